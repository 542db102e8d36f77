# Process start to the first frames of the splash and the main window, with and
# without a 300-page document, the peak memory then, and opening the document
# in a running main window.
bx_add_bench(bench_startup SOURCES bench_startup.cpp
    LIBS bx_hwpx bx_docx bx_benchdocument bx_pennix bx_app bx_theme bx_common_module Qt6::Quick Qt6::Widgets)
target_compile_definitions(bench_startup PRIVATE BX_PENNIX_EXE="$<TARGET_FILE:pennix>")
add_dependencies(bench_startup pennix bx_templates)
