# bx_convert: reads a document with our own readers and writes it with our
# own writers, each chosen by the file's suffix, or prints its text. Every
# interoperability script in scripts/interop/ uses it.
bx_add_bench(bx_convert SOURCES bxconvert.cpp
             LIBS bx_hwpx bx_hwp bx_docx bx_odt bx_rtf bx_html bx_epub bx_misc bx_package bx_doc Qt6::Gui)
