# qel_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>])
# Builds one GoogleTest executable and registers its tests with CTest under the
# given label, so `ctest -L <label>` runs one subsystem.
#
# The test support part follows from LIBS: a test that links qelgui gets the GUI
# part (window fixtures, widget fakes, a QApplication main); any other test gets
# only the core part (Qt Core, a QCoreApplication main). Deriving it leaves no
# flag to disagree with the libraries, and a core test cannot reach a widget
# through its support: it links no widget code at all.
function(qel_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(qelgui IN_LIST ARG_LIBS)
    set(support qeltestmain_gui)
  else()
    set(support qeltestmain_core)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${support} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABEL}"
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu"
    DISCOVERY_TIMEOUT 60)
endfunction()
