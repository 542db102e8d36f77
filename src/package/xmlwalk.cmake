# Loops over the content of an XML element (header only).
target_sources(bx_package PRIVATE bxxmlwalk.h)
