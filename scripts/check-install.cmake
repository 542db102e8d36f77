# Installs the build into a scratch prefix and checks that the program finds
# what it looks for beside itself: the page renderer, the licence and the
# third-party notices (the About dialog) and the templates ("templates/").
#
#     cmake -DBUILD_DIR=... -DPREFIX=... -DPROGRAM_DIR=... -P check-install.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${_rc})")
endif()

set(_dir "${PREFIX}/${PROGRAM_DIR}")
foreach(_file pennix render_pages_extended LICENSE THIRD_PARTY_LICENSES.md
              templates/공문.hwpx templates/보고서.hwpx templates/회의록.hwpx)
  if(NOT EXISTS "${_dir}/${_file}")
    message(FATAL_ERROR "not installed beside the program: ${_file}")
  endif()
endforeach()
file(SIZE "${_dir}/templates/공문.hwpx" _size)
if(_size LESS 1000)
  message(FATAL_ERROR "the installed template is not a document (${_size} bytes)")
endif()

if(NOT IS_SYMLINK "${PREFIX}/bin/pennix")
  message(FATAL_ERROR "bin/pennix is not a link to the program")
endif()
get_filename_component(_target "${PREFIX}/bin/pennix" REALPATH)
get_filename_component(_program "${_dir}/pennix" REALPATH)
if(NOT _target STREQUAL _program)
  message(FATAL_ERROR "bin/pennix leads to ${_target}, not ${_program}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
