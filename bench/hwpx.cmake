# HWPX read and write of a generated 2,000-page document beside a bare XML pass.
bx_add_bench(bench_hwpx SOURCES bench_hwpx.cpp LIBS bx_hwpx bx_package bx_benchdocument Qt6::Core)
