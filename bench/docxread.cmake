# DOCX reader: the reading benchmark of a generated 300-page Korean document.
bx_add_bench(bxbenchdocxread SOURCES bxbenchdocxread.cpp LIBS bx_docx bx_package bx_benchdocument Qt6::Core)
