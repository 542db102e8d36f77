# Process start to the first frames of the splash and the main window, with and
# without a 300-page document, and the peak memory then.
bx_add_bench(bench_startup SOURCES bench_startup.cpp LIBS bx_hwpx bx_benchdocument Qt6::Core)
target_compile_definitions(bench_startup PRIVATE BX_PENNIX_EXE="$<TARGET_FILE:pennix>")
add_dependencies(bench_startup pennix)
