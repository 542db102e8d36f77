# Section files, simple dialect, package parts, section properties and tables.

# Paragraph-reader members that these tests call are stood in for by
# bxhwpxparagraph_stub.cpp until the library defines them itself.
set(_bx_h2_stub_defs "")
get_target_property(_bx_h2_sources bx_hwpx SOURCES)
get_target_property(_bx_h2_dir bx_hwpx SOURCE_DIR)
set(_bx_h2_text "")
foreach(_bx_h2_source IN LISTS _bx_h2_sources)
  if(_bx_h2_source MATCHES "\\.cpp$")
    if(NOT IS_ABSOLUTE "${_bx_h2_source}")
      set(_bx_h2_source "${_bx_h2_dir}/${_bx_h2_source}")
    endif()
    if(EXISTS "${_bx_h2_source}")
      file(READ "${_bx_h2_source}" _bx_h2_content)
      string(APPEND _bx_h2_text "${_bx_h2_content}")
    endif()
  endif()
endforeach()
foreach(_bx_h2_pair
    "BxHwpxParserPrivate::parseOwpmlParagraph(|BX_STUB_PARSE_OWPML_PARAGRAPH"
    "BxHwpxParserPrivate::parseSimpleRunProperties(|BX_STUB_PARSE_SIMPLE_RUN_PROPERTIES"
    "BxHwpxParserPrivate::assignTextAnchor(|BX_STUB_ASSIGN_TEXT_ANCHOR"
    "bool isBlockLikeFloatingTable(|BX_STUB_IS_BLOCK_LIKE_FLOATING_TABLE"
    "void parseBorderLineSpec(|BX_STUB_PARSE_BORDER_LINE_SPEC")
  string(REPLACE "|" ";" _bx_h2_parts "${_bx_h2_pair}")
  list(GET _bx_h2_parts 0 _bx_h2_needle)
  list(GET _bx_h2_parts 1 _bx_h2_define)
  string(FIND "${_bx_h2_text}" "${_bx_h2_needle}" _bx_h2_at)
  if(_bx_h2_at EQUAL -1)
    list(APPEND _bx_h2_stub_defs ${_bx_h2_define})
  endif()
endforeach()

foreach(_bx_h2_test tst_hwpxsections tst_hwpxtables)
  if(EXISTS "${BX_TEST_DIR}/${_bx_h2_test}.cpp")
    bx_add_test(${_bx_h2_test}
        SOURCES ${BX_TEST_DIR}/${_bx_h2_test}.cpp
        LIBS bx_hwpx bx_doc)
    target_compile_definitions(${_bx_h2_test} PRIVATE ${_bx_h2_stub_defs})
  endif()
endforeach()
