bx_add_test(tst_canvasprotocol SOURCES ${BX_TEST_DIR}/tst_canvasprotocol.cpp LIBS bx_canvas)
set_target_properties(tst_canvasprotocol PROPERTIES AUTOMOC ON)
