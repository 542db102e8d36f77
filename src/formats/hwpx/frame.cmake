# Reader frame, manifest, comments, document information and header definitions.
target_sources(bx_hwpx PRIVATE
    bxhwpxparser.h
    bxhwpxparser_p.h
    bxhwpxhelpers.h bxhwpxhelpers.cpp
)
