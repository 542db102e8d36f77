# Shared build helpers.

# Includes every *.cmake fragment of the calling folder, in name order. Several
# people can add sources to one library this way without editing one list.
macro(bx_include_fragments)
  file(GLOB _bx_fragments CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cmake")
  list(SORT _bx_fragments)
  foreach(_bx_fragment IN LISTS _bx_fragments)
    include(${_bx_fragment})
  endforeach()
endmacro()

# bx_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A Qt Test executable registered with CTest, run headless.
function(bx_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
      BX_CORPUS_DIR="${BX_CORPUS_DIR}"
      BX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()
