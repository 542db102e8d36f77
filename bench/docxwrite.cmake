# DOCX writer: a small converter for the interoperability check, and the
# writing benchmark of the generated 300-page Korean document.
bx_add_bench(bxdocxconvert SOURCES bxdocxconvert.cpp LIBS bx_docx bx_hwpx bx_package bx_doc Qt6::Core)
bx_add_bench(bench_docxwrite SOURCES bench_docxwrite.cpp LIBS bx_benchdocument bx_docx bx_package bx_doc Qt6::Core)
