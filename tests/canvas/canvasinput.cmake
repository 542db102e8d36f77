# Keys, input methods, navigation, hit resolution and mouse gestures of the canvas.
bx_add_test(tst_canvasinput
            SOURCES ${BX_TEST_DIR}/tst_canvasinput.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
            LIBS bx_canvas bx_app Qt6::Quick)
set_target_properties(tst_canvasinput PROPERTIES AUTOMOC ON)
