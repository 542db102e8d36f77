# Shared build helpers.

# Turns on the common warnings for every target defined in the calling folder
# and below it, so that a new library or test gets them without asking.
# Warnings never fail the build.
function(bx_enable_warnings)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>)
  endif()
endfunction()

# Includes every *.cmake fragment of the calling folder, in name order. Several
# people can add sources to one library this way without editing one list.
macro(bx_include_fragments)
  file(GLOB _bx_fragments CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cmake")
  list(SORT _bx_fragments)
  foreach(_bx_fragment IN LISTS _bx_fragments)
    include(${_bx_fragment})
  endforeach()
endmacro()

# bx_add_test(<name> SOURCES <files...> LIBS <targets...> [FUNCTIONS <slots...>])
# A Qt Test executable registered with CTest, run headless. With FUNCTIONS,
# each named test function is a CTest entry of its own (<name>_<slot>), so
# that a long test runs in parallel.
function(bx_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;FUNCTIONS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # Helpers shared by tests of every folder (growth checks and the like).
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
      BX_CORPUS_DIR="${BX_CORPUS_DIR}"
      BX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(tests ${name})
  if(T_FUNCTIONS)
    set(tests)
    foreach(slot IN LISTS T_FUNCTIONS)
      add_test(NAME ${name}_${slot} COMMAND ${name} ${slot})
      list(APPEND tests ${name}_${slot})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # Qt Test stops a single test function after five minutes of its own: it
  # gets the test's whole limit, so that a longer TIMEOUT means what it says.
  set_tests_properties(${tests} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QTEST_FUNCTION_TIMEOUT=${T_TIMEOUT}000")
endfunction()
