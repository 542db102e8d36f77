# ODT: the read and write benchmark beside LibreOffice's headless conversion.
if(TARGET bx_odt)
  bx_add_bench(bxodtbench SOURCES bxodtbench.cpp LIBS bx_odt bx_benchdocument bx_package bx_doc)
endif()
