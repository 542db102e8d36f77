# Section files, simple paragraph dialect, package parts, section properties,
# tables and table grid geometry.
target_sources(bx_hwpx PRIVATE
    bxhwpxpackageparts.cpp
    bxhwpxsimpleparagraph.cpp
    bxhwpxsectionproperties.cpp
    bxhwpxsectionreader.cpp
    bxhwpxtablereader.cpp
    bxhwpxtablegrid.h bxhwpxtablegrid.cpp
)
