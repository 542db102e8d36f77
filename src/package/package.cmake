target_sources(bx_package PRIVATE
    bxzip.h bxzip_p.h bxzip.cpp
    bxpackedpartdevice.h bxpackedpartdevice.cpp
    bxpackagepath.h bxpackagepath.cpp
    bxpackagemanifest.h bxpackagemanifest.cpp
    bxxmlcapture.h bxxmlcapture.cpp
    bxxmlcheck.h bxxmlcheck.cpp
    bxvaluetext.h bxvaluetext.cpp
    bxjsontext.h bxjsontext.cpp
    bxrawxml.h bxrawxml.cpp
    bxopcparts.h bxopcparts.cpp
    bxsourcebytes.h bxsourcebytes.cpp
    bxinordermatch.h bxinordermatch.cpp
    bxxmlwrite.h bxxmlwrite.cpp
    # Loops over the content of an XML element (header only).
    bxxmlwalk.h
    bxstylenamemap.h bxstylenamemap.cpp)
