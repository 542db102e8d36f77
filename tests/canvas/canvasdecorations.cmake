bx_add_test(tst_canvasdecorations
            SOURCES ${BX_TEST_DIR}/tst_canvasdecorations.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvasdecorations PROPERTIES AUTOMOC ON)
