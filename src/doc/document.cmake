# Document, sections, styles, comments and tracked changes.
target_sources(bx_doc PRIVATE
    bxposition.h bxposition.cpp
    bxcomment.h bxcomment.cpp
    bxcommentmanager.h bxcommentmanager.cpp
    bxcommentrange.h bxcommentrange.cpp
    bxcommentanchors.h bxcommentanchors.cpp
    bxtrackedchange.h bxtrackedchange.cpp
    bxtrackchangesmanager.h bxtrackchangesmanager.cpp
    bxstyle.h bxstyle.cpp
    bxblocklist.h bxblocklist.cpp
    bxdocumentbudget.h bxdocumentbudget.cpp
    bxdocumentmetadata.h bxdocumentmetadata.cpp
    bxsection.h bxsection.cpp
    bxlinepictures.h bxlinepictures.cpp
    bxdocument.h bxdocument_p.h bxdocument.cpp bxmarginconvention.h
    bxpagenumberline.h bxpagenumberline.cpp
    # The document keeps its source parts packed, as the ZIP layer read them.
    bxpackedpart.h bxpackedpart.cpp
    bxpackedcodec.h bxpackedcodec.cpp
)
