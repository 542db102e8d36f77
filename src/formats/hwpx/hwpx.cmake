target_sources(bx_hwpx PRIVATE
    # Paragraph content: runs, text, controls, fields, notes, pictures,
    # drawing objects, simple-dialect run properties and anchoring helpers.
    bxhwpxparagraph.cpp
    bxhwpxcontrols.cpp
    bxhwpxnotes.cpp
    bxhwpxpicture.cpp
    bxhwpxdrawing.cpp
    bxhwpxcontainerplace.cpp
    bxhwpxsimplerunprops.cpp
    bxhwpxanchoring.cpp
    # Reader frame, manifest, comments, document information and header
    # definitions.
    bxhwpxparser.h bxhwpxparser.cpp
    bxhwpxparser_p.h
    bxhwpxhelpers.h bxhwpxhelpers.cpp
    bxhwpxmanifest.cpp
    bxhwpxcomments.cpp
    bxhwpxdocinfo.cpp
    bxhwpxheader.cpp
    bxhwpxcharprops.cpp
    bxhwpxparaprops.cpp
    bxhwpxlists.cpp
    # Section files, simple paragraph dialect, package parts, section
    # properties, tables and table grid geometry.
    bxhwpxpackageparts.cpp
    bxhwpxpendingobjects.cpp
    bxhwpxsimpleparagraph.cpp
    bxhwpxsectionproperties.cpp
    bxhwpxsectionreader.cpp
    bxhwpxtablereader.cpp
    bxhwpxtablegrid.h bxhwpxtablegrid.cpp
)
