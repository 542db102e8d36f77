target_sources(bx_package PRIVATE
    bxzip.h bxzip_p.h bxzip.cpp
    bxpackagepath.h bxpackagepath.cpp
    bxxmlcapture.h bxxmlcapture.cpp
    bxstylenamemap.h bxstylenamemap.cpp)
