# The self-test's own routines, each on a small scene of its own.
bx_add_test(tst_bxselftestwalkers SOURCES ${BX_TEST_DIR}/tst_bxselftestwalkers.cpp LIBS bx_selftest)
bx_add_test(tst_bxselftestprobes SOURCES ${BX_TEST_DIR}/tst_bxselftestprobes.cpp LIBS bx_selftest bx_ui bx_canvas)
bx_add_test(tst_bxselftestvisualaudit SOURCES ${BX_TEST_DIR}/tst_bxselftestvisualaudit.cpp LIBS bx_selftest)
bx_add_test(tst_bxselftesticonaudit SOURCES ${BX_TEST_DIR}/tst_bxselftesticonaudit.cpp LIBS bx_selftest)
bx_add_test(tst_bxselftesttextaudit SOURCES ${BX_TEST_DIR}/tst_bxselftesttextaudit.cpp LIBS bx_selftest)
bx_add_test(tst_bxselftestdialogaudit
    SOURCES ${BX_TEST_DIR}/tst_bxselftestdialogaudit.cpp ${CMAKE_SOURCE_DIR}/tests/app/bxqmlharness.h
    LIBS bx_selftest bx_pennix bx_theme bx_common_module Qt6::Quick)
# The screen-grab mode, run in the built program.
bx_add_test(tst_bxselftestgrab SOURCES ${BX_TEST_DIR}/tst_bxselftestgrab.cpp LIBS Qt6::Gui)
target_compile_definitions(tst_bxselftestgrab PRIVATE BX_PENNIX_EXE="$<TARGET_FILE:pennix>")
add_dependencies(tst_bxselftestgrab pennix)
# The icon rendering audit on the program's own ribbon and mini toolbar.
bx_add_test(tst_bxselftesticonsonscreen
    SOURCES ${BX_TEST_DIR}/tst_bxselftesticonsonscreen.cpp ${CMAKE_SOURCE_DIR}/tests/app/bxqmlharness.h
    LIBS bx_selftest bx_pennix bx_theme bx_common_module Qt6::Quick)
