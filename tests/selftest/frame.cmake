# The self-test's frame and the probes its checks are built from.
bx_add_test(tst_bxselftestframe SOURCES ${BX_TEST_DIR}/tst_bxselftestframe.cpp LIBS bx_selftest)
bx_add_test(tst_bxcheckprobes SOURCES ${BX_TEST_DIR}/tst_bxcheckprobes.cpp LIBS bx_selftest)
