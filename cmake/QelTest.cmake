# qel_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>])
# Builds one GoogleTest executable and registers its tests with CTest under the
# given label, so `ctest -L <label>` runs one subsystem.
function(qel_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qeltestsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABEL}"
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu"
    DISCOVERY_TIMEOUT 60)
endfunction()
