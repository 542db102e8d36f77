# DOCX writer: the package frame and one source per group of parts.
target_sources(bx_docx PRIVATE
    bxdocxwriter.h bxdocxwriter_p.h bxdocxwriter.cpp
    bxdocxbodywriter.cpp
    bxdocxsourcebytes.cpp
    bxdocxparagraphwriter.cpp
    bxdocxfieldwriter.cpp
    bxdocxtablewriter.cpp
    bxdocxdrawingwriter.cpp
    bxdocxdrawingframe.h bxdocxdrawingframe.cpp
    bxdocxshapewriter.cpp
    bxdocxmathwriter.cpp
    bxdocxnumberingwriter.cpp
    bxdocxstyleswriter.cpp
    bxdocxsettingswriter.cpp
    bxdocxfonttablewriter.cpp
    bxdocxnoteswriter.cpp
    bxdocxcommentswriter.cpp
    bxdocxheaderfooterwriter.cpp
    bxdocxsectionwriter.cpp
    bxdocxrelationshipids.cpp
    bxdocxbookmarkids.cpp
    bxdocxsourcemarks.cpp
    bxdocxsourcecontrols.cpp
    bxdocxstoryframe.h bxdocxstoryframe.cpp
    bxdocxtypednote.h bxdocxtypednote.cpp
    bxdocxconnectorwriter.cpp
    bxdocxgroupwriter.cpp)
