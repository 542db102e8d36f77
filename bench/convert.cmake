# bx_convert: reads a document with our own readers and writes it with our
# own writers, chosen by the file extensions. The interoperability scripts
# use it to produce the files other programs then open.
bx_add_bench(bx_convert SOURCES bxconvert.cpp LIBS bx_hwpx bx_hwp bx_rtf bx_misc bx_package bx_doc Qt6::Gui)
