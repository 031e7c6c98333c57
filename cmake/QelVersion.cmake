# The version of this build, QEL_BUILD_VERSION: the release number with what it was built from, so
# that every package of new sources has a version of its own that sorts above the last one.
#   4.0.0+git20261213.ef9d483   from a git checkout: the day of the commit (UTC) and its short hash
#   4.0.0+build20261213172550   without git: the moment of configuring (UTC)
# Also sets QEL_BUILD_DATE_RFC2822, the moment the version stands for, for the Debian changelog.
# A new commit makes CMake configure again, so the version follows the checkout.

set(_epoch "")
find_package(Git QUIET)
if(GIT_EXECUTABLE)
  # Only the sources' own repository counts: unpacked sources inside another checkout have none.
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE _top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct%x20%h
                  OUTPUT_VARIABLE _head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status ERROR_QUIET)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" _sources)
  if(_top)
    file(REAL_PATH "${_top}" _top)
  endif()
  if(_top STREQUAL _sources AND _status EQUAL 0 AND _head MATCHES "^([0-9]+) ([0-9a-f]+)$")
    set(_epoch "${CMAKE_MATCH_1}")
    set(_hash "${CMAKE_MATCH_2}")
    # HEAD (a checkout) and its log (a commit) live in this worktree's own git folder.
    foreach(_name HEAD logs/HEAD)
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" rev-parse --path-format=absolute
                              --git-path "${_name}"
                      OUTPUT_VARIABLE _file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(_file AND EXISTS "${_file}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_file}")
      endif()
    endforeach()
  endif()
endif()

# string(TIMESTAMP) reads the moment from SOURCE_DATE_EPOCH when that is set: the commit's, here.
set(_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(_epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
  string(TIMESTAMP _day "%Y%m%d" UTC)
  set(QEL_BUILD_VERSION "${PROJECT_VERSION}+git${_day}.${_hash}")
else()
  string(TIMESTAMP _moment "%Y%m%d%H%M%S" UTC)
  set(QEL_BUILD_VERSION "${PROJECT_VERSION}+build${_moment}")
endif()
string(TIMESTAMP QEL_BUILD_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(_saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${_saved_epoch}")
endif()
message(STATUS "QEL version: ${QEL_BUILD_VERSION}")
