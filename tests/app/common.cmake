# Theme singletons, the module brixo.Common and its services.
if(TARGET bx_theme)
  bx_add_test(tst_bxtheme SOURCES ${BX_TEST_DIR}/tst_bxtheme.cpp LIBS bx_theme Qt6::Qml)
endif()
if(TARGET bx_common_module)
  bx_add_test(tst_bxthememanager SOURCES ${BX_TEST_DIR}/tst_bxthememanager.cpp LIBS bx_common)
  bx_add_test(tst_bxframelesshelper SOURCES ${BX_TEST_DIR}/tst_bxframelesshelper.cpp LIBS bx_common)
  bx_add_test(tst_bxshortcutmanager SOURCES ${BX_TEST_DIR}/tst_bxshortcutmanager.cpp LIBS bx_common)
  bx_add_test(tst_bxupdatechecker
      SOURCES ${BX_TEST_DIR}/tst_bxupdatechecker.cpp ${BX_TEST_DIR}/bxfakehttpserver.h LIBS bx_common)
  bx_add_test(tst_bxaiclient
      SOURCES ${BX_TEST_DIR}/tst_bxaiclient.cpp ${BX_TEST_DIR}/bxfakehttpserver.h LIBS bx_common)
  bx_add_test(tst_bxcommonmodule SOURCES ${BX_TEST_DIR}/tst_bxcommonmodule.cpp LIBS bx_common_module Qt6::Quick)
endif()
