# HWPX reader frame, manifest, comments, document information and header definitions.

# Members of the paragraph reader that the library does not define yet are
# stood in for by bxhwpxparagraph_stub.cpp, each only while it is missing.
set(_bx_h1_stub_defs "")
get_target_property(_bx_h1_sources bx_hwpx SOURCES)
get_target_property(_bx_h1_dir bx_hwpx SOURCE_DIR)
set(_bx_h1_text "")
foreach(_bx_h1_source IN LISTS _bx_h1_sources)
  if(_bx_h1_source MATCHES "\\.cpp$")
    if(NOT IS_ABSOLUTE "${_bx_h1_source}")
      set(_bx_h1_source "${_bx_h1_dir}/${_bx_h1_source}")
    endif()
    if(EXISTS "${_bx_h1_source}")
      file(READ "${_bx_h1_source}" _bx_h1_content)
      string(APPEND _bx_h1_text "${_bx_h1_content}")
    endif()
  endif()
endforeach()
foreach(_bx_h1_pair
    "BxHwpxParserPrivate::parseOwpmlParagraph(|BX_STUB_PARSE_OWPML_PARAGRAPH"
    "BxHwpxParserPrivate::parseSimpleRunProperties(|BX_STUB_PARSE_SIMPLE_RUN_PROPERTIES"
    "BxHwpxParserPrivate::assignTextAnchor(|BX_STUB_ASSIGN_TEXT_ANCHOR"
    "bool isBlockLikeFloatingTable(|BX_STUB_IS_BLOCK_LIKE_FLOATING_TABLE"
    "void parseBorderLineSpec(|BX_STUB_PARSE_BORDER_LINE_SPEC")
  string(REPLACE "|" ";" _bx_h1_parts "${_bx_h1_pair}")
  list(GET _bx_h1_parts 0 _bx_h1_needle)
  list(GET _bx_h1_parts 1 _bx_h1_define)
  string(FIND "${_bx_h1_text}" "${_bx_h1_needle}" _bx_h1_at)
  if(_bx_h1_at EQUAL -1)
    list(APPEND _bx_h1_stub_defs ${_bx_h1_define})
  endif()
endforeach()

foreach(_bx_h1_test tst_hwpxheader tst_hwpxframe tst_hwpxhelpers)
  if(EXISTS "${BX_TEST_DIR}/${_bx_h1_test}.cpp")
    set(_bx_h1_extra "")
    if(_bx_h1_stub_defs AND EXISTS "${BX_TEST_DIR}/bxhwpxparagraph_stub.cpp")
      set(_bx_h1_extra ${BX_TEST_DIR}/bxhwpxparagraph_stub.cpp)
    endif()
    bx_add_test(${_bx_h1_test}
        SOURCES ${BX_TEST_DIR}/${_bx_h1_test}.cpp ${_bx_h1_extra}
        LIBS bx_hwpx bx_doc bx_package)
    target_compile_definitions(${_bx_h1_test} PRIVATE ${_bx_h1_stub_defs})
  endif()
endforeach()
