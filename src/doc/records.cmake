# Leaf value records of the document model: character, paragraph and page
# formats, border lines, tab stops, file-format ids, HWPX list helpers and
# the shared text constants.
target_sources(bx_doc PRIVATE
    bxrecordjson_p.h
    bxboxed.h
    bxshared.h
    bxsharedpool.h
    bxborderline.h
    bxborderline.cpp
    bxcharformat.h
    bxcharformat.cpp
    bxcharfaces.h
    bxtabstop.h
    bxtabstop.cpp
    bxlinesegments.h
    bxlinesegments.cpp
    bxparaformat.h
    bxparaformat.cpp
    bxpagesetup.h
    bxpagesetup.cpp
    bxpageplaceholder.h
    bxpageplaceholder.cpp
    bxkeptattributes.h
    bxkeptattributes.cpp
    bxfileformat.h
    bxfileformat.cpp
    bxhwpxlisthelpers.h
    bxhwpxlisthelpers.cpp
    bxlistmarkroom.h
    bxlistmarkroom.cpp
    bxtablelines.h
    bxtextconstants.h
    bxtextconstants.cpp
)
