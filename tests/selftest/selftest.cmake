# The self-test's own routines, each on a small scene of its own.
bx_add_test(tst_bxselftestwalkers SOURCES ${BX_TEST_DIR}/tst_bxselftestwalkers.cpp LIBS bx_selftest)
bx_add_test(tst_bxselftestprobes SOURCES ${BX_TEST_DIR}/tst_bxselftestprobes.cpp LIBS bx_selftest bx_ui bx_canvas)
