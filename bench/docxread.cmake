# DOCX reader: a text dumper for the interoperability check, and the reading
# benchmark of a generated 300-page Korean document.
bx_add_bench(bxdocxdump SOURCES bxdocxdump.cpp LIBS bx_docx Qt6::Core)
bx_add_bench(bxbenchdocxread SOURCES bxbenchdocxread.cpp LIBS bx_docx bx_package bx_benchdocument Qt6::Core)
