# DOCX writer: the writing benchmark of the generated 300-page Korean document.
bx_add_bench(bench_docxwrite SOURCES bench_docxwrite.cpp LIBS bx_benchdocument bx_docx bx_package bx_doc Qt6::Core)
