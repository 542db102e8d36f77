# The editor view model.
bx_add_test(tst_bxviewmodelinterface SOURCES ${BX_TEST_DIR}/tst_bxviewmodelinterface.cpp LIBS bx_ui)
set_target_properties(tst_bxviewmodelinterface PROPERTIES AUTOMOC ON)
bx_add_test(tst_bxeditorviewmodel SOURCES ${BX_TEST_DIR}/tst_bxeditorviewmodel.cpp LIBS bx_ui bx_version)
set_target_properties(tst_bxeditorviewmodel PROPERTIES AUTOMOC ON)
bx_add_test(tst_viewmodelcanvas SOURCES ${BX_TEST_DIR}/tst_viewmodelcanvas.cpp
            LIBS bx_ui bx_canvas bx_common_module Qt6::Quick bx_version)
set_target_properties(tst_viewmodelcanvas PROPERTIES AUTOMOC ON)
bx_add_test(tst_viewmodeltext SOURCES ${BX_TEST_DIR}/tst_viewmodeltext.cpp LIBS bx_ui)
set_target_properties(tst_viewmodeltext PROPERTIES AUTOMOC ON)
bx_add_test(tst_viewmodelreview SOURCES ${BX_TEST_DIR}/tst_viewmodelreview.cpp LIBS bx_ui)
set_target_properties(tst_viewmodelreview PROPERTIES AUTOMOC ON)
set_tests_properties(tst_viewmodelreview PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC")
