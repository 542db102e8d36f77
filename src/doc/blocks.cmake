# Block hierarchy: paragraphs and runs, tables, pictures, code, equations,
# rules, breaks, shapes, groups and connectors.
target_sources(bx_doc PRIVATE
    bxblock.h bxblock.cpp bxblockextras.h bxwordplace.h
    bxsourcespan.h bxsourcespan.cpp bxsourcecommentends.h
    bxblockjson_p.h
    bxrun.h bxrun.cpp bxrunextras.h
    bxparagraph.h bxparagraph.cpp
    bximage.h bximage.cpp
    bxcodeblock.h bxcodeblock.cpp
    bxmathblock.h bxmathblock.cpp
    bxmathnames.h bxmathnames.cpp
    bxequationtree_p.h bxequationtree.cpp
    bxequationscript.h bxequationscript.cpp
    bxequationmathml.h bxequationmathml.cpp
    bxhorizontalrule.h bxhorizontalrule.cpp
    bxpagebreak.h bxpagebreak.cpp
    bxshape.h bxshape.cpp
    bxshapeoutline.h bxshapeoutline.cpp
    bxshapegroup.h bxshapegroup.cpp
    bxgroupmembers.h bxgroupmembers.cpp
    bxconnector.h bxconnector.cpp
    bxcellzone.h bxcellzone.cpp
    bxrowspanheight.h
    bxtablerowfloor.h
    bxtablecell.h bxtablecell.cpp
    bxtableproperties.h bxtableproperties.cpp
    bxtable.h bxtable.cpp
)
