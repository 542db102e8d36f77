# HWPX writer: package assembly, head part, sections and objects.
target_sources(bx_hwpx PRIVATE
    bxhwpxwriter.h bxhwpxwriter.cpp
    bxhwpxwriter_p.h
    bxhwpxwriterdefs.cpp
    bxhwpxwritergroups.cpp
    bxhwpxwriterhead.cpp
    bxhwpxwritersection.cpp
    bxhwpxwriterruns.cpp
    bxhwpxwriterleadrun.cpp
    bxhwpxwriterrunbounds.cpp
    bxhwpxwriterlayout.cpp
    bxhwpxwriterobjects.cpp
    bxhwpxwriterpagefields.cpp
    bxhwpxwriterreadobjects.cpp
    bxhwpxwriterkept.cpp
    bxhwpxwriterreuse.cpp
    bxhwpxwriterpreview.cpp
    bxhwpxheadpatch.h bxhwpxheadpatch.cpp
    bxhwpxstories.h bxhwpxstories.cpp
    bxhwpxgrain.h bxhwpxgrain.cpp
    bxhwpxwritergrain.cpp
)
