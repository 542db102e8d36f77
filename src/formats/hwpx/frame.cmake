# Reader frame, manifest, comments, document information and header definitions.
target_sources(bx_hwpx PRIVATE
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
)
