# The generated Korean document every benchmark measures.
add_library(bx_benchdocument STATIC bxbenchdocument.h bxbenchdocument.cpp bxbenchtools.h)
target_include_directories(bx_benchdocument PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(bx_benchdocument PUBLIC bx_doc Qt6::Gui)
