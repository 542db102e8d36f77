# Opening, saving, exporting, templates, recovery copies, versions and the
# paragraph comparison of the view model: units that need only the model,
# the converters and the text layouter.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(bx_ui PRIVATE
    bxdocumentio.h bxdocumentreading.cpp bxdocumentwriting.cpp bxpdfimport.cpp
    bxremotestaging.h bxremotestaging.cpp
    bxrecoverycopy.h bxrecoverycopy.cpp
    bxtemplatefolders.h bxtemplatefolders.cpp
    bxparagraphdiff.h bxparagraphdiff.cpp
    bxdocumentmerge.h bxdocumentmerge.cpp
    bxbusycursor.h
    bxpagepainting.h bxpagepainting.cpp)
target_link_libraries(bx_ui PUBLIC
    bx_doc bx_text bx_hwpx bx_hwp bx_docx bx_odt bx_epub bx_rtf bx_html bx_misc
    Qt6::PrintSupport)
