# DOCX reader: a text dumper for the interoperability check, and the reading
# benchmark of a generated 300-page Korean document.
bx_add_bench(bxdocxdump SOURCES bxdocxdump.cpp LIBS bx_docx Qt6::Core)
