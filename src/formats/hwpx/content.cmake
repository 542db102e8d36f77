# Paragraph content: runs, text, controls, fields, notes, pictures, drawing
# objects, simple-dialect run properties and the shared anchoring helpers.
target_sources(bx_hwpx PRIVATE
    bxhwpxparagraph.cpp
    bxhwpxcontrols.cpp
    bxhwpxnotes.cpp
    bxhwpxpicture.cpp
    bxhwpxdrawing.cpp
    bxhwpxsimplerunprops.cpp
    bxhwpxanchoring.cpp
)
