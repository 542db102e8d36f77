find_package(Qt6 REQUIRED COMPONENTS Pdf)
bx_add_test(tst_bxextendedcanvas
            SOURCES ${BX_TEST_DIR}/tst_bxextendedcanvas.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
            LIBS bx_canvas bx_hwpx Qt6::Pdf Qt6::Quick)
set_target_properties(tst_bxextendedcanvas PROPERTIES AUTOMOC ON)
