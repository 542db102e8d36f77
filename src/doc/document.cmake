# Document, sections, styles, comments and tracked changes.
target_sources(bx_doc PRIVATE
    bxposition.h bxposition.cpp
    bxcomment.h bxcomment.cpp
    bxcommentmanager.h bxcommentmanager.cpp
    bxcommentrange.h bxcommentrange.cpp
    bxtrackedchange.h bxtrackedchange.cpp
    bxtrackchangesmanager.h bxtrackchangesmanager.cpp
)
