# bx_formatsbench: RTF, Markdown, text and CSV writing and reading of the
# generated Korean document at growing sizes.
bx_add_bench(bx_formatsbench SOURCES bxformatsbench.cpp LIBS bx_benchdocument bx_rtf bx_misc bx_doc Qt6::Gui)
