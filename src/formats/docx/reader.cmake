# DOCX reader: frame, body, paragraphs and runs, properties, styles with theme,
# fonts and numbering, tables, sections with headers, footers and notes,
# drawings and Office Math.
target_sources(bx_docx PRIVATE
    bxdocxreader.h bxdocxreader.cpp
    bxdocxreader_p.h
    bxdocxparts_p.h bxdocxparts.cpp
    bxdocxkeptproperties.h bxdocxkeptproperties.cpp
    bxdocxbodyreader.cpp
    bxdocxparagraphreader.cpp
    bxdocxfieldreader.cpp
    bxdocxpropertiesreader.cpp
    bxdocxstylesreader.cpp
    bxdocxtablereader.cpp
    bxdocxsectionreader.cpp
    bxdocxdrawingreader.cpp
    bxdocxgroupspace_p.h bxdocxgroupreader.cpp
    bxdocxvml_p.h bxdocxvmlgroupreader.cpp
    bxdocxdrawingoutline.cpp
    bxdocxthemecolors.cpp
    bxdocxmathreader.cpp
)
