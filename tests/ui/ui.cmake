# The editor view model.
bx_add_test(tst_bxviewmodelinterface SOURCES ${BX_TEST_DIR}/tst_bxviewmodelinterface.cpp LIBS bx_ui)
set_target_properties(tst_bxviewmodelinterface PROPERTIES AUTOMOC ON)
bx_add_test(tst_bxeditorviewmodel SOURCES ${BX_TEST_DIR}/tst_bxeditorviewmodel.cpp LIBS bx_ui)
set_target_properties(tst_bxeditorviewmodel PROPERTIES AUTOMOC ON)
bx_add_test(tst_viewmodelcanvas SOURCES ${BX_TEST_DIR}/tst_viewmodelcanvas.cpp
            LIBS bx_ui bx_canvas bx_common_module Qt6::Quick)
set_target_properties(tst_viewmodelcanvas PROPERTIES AUTOMOC ON)
