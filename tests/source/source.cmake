# Rules that hold for the source tree as a whole: where the version number is
# written and which layer may include which.
bx_add_test(tst_sourcerules SOURCES ${BX_TEST_DIR}/tst_sourcerules.cpp LIBS Qt6::Core bx_version)
target_compile_definitions(tst_sourcerules PRIVATE BX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
