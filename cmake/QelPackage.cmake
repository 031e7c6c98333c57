# What an installation holds beside the program file, and the Debian package made of it
# (`cpack -G DEB`, run by scripts/package.sh).

# The AppStream id, also the name of the menu entry, as the desktop's software centres pair them.
set(QEL_APPSTREAM_ID "io.github.qel_developers.QEL" CACHE STRING "AppStream component id and menu entry name")
# AppStream names screenshots by web address: those of resources/screenshots, as published on the
# project's pages, the site its id is made from.
set(QEL_SCREENSHOTS_URL "https://qel-developers.github.io/QEL/screenshots"
    CACHE STRING "Web folder of the AppStream screenshots (resources/screenshots)")
# The package's maintainer: Debian asks for a mail address, and the project has none that takes
# mail, so it is a no-reply one.
set(QEL_PACKAGE_MAINTAINER "The QEL developers <qel-developers@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
# QEL's licence (LICENSE), as an SPDX name for the AppStream metadata.
set(QEL_LICENSE MIT)

install(FILES ${PROJECT_SOURCE_DIR}/resources/qel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${QEL_APPSTREAM_ID}.desktop)
# The icon in the hicolor theme: drawn as resources/qel.svg, 48 px rendered from it
# (rsvg-convert -w 48 -h 48 qel.svg -o qel-48.png); the 32 and 128 px ones are the program's own.
set(_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/resources/qel.png DESTINATION ${_icons}/32x32/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/qel-48.png DESTINATION ${_icons}/48x48/apps RENAME qel.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/qel-128.png DESTINATION ${_icons}/128x128/apps RENAME qel.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/qel.svg DESTINATION ${_icons}/scalable/apps)

configure_file(${PROJECT_SOURCE_DIR}/resources/qel.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/resources/${QEL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/resources/${QEL_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright file in Debian's machine-readable form, with the licence's text from LICENSE: its
# lines after the copyright line, indented by one blank, an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _license)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" _license "${_license}")
string(STRIP "${_license}" _license)
string(REPLACE "\n\n" "\n.\n" _license "${_license}")
string(REPLACE "\n" "\n " QEL_LICENSE_TEXT " ${_license}")
configure_file(${PROJECT_SOURCE_DIR}/resources/copyright.in ${PROJECT_BINARY_DIR}/resources/copyright @ONLY)
set(QEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/qel)
install(FILES ${PROJECT_BINARY_DIR}/resources/copyright ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QEL_DOC_DIR})

# Compressed as Debian wants its manual pages and changelogs: at the highest level, without the
# file's name and time, so that the same text gives the same bytes.
find_program(QEL_GZIP gzip REQUIRED)
function(qel_gzip source target)
  get_filename_component(_folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${_folder}")
  execute_process(COMMAND "${QEL_GZIP}" -9 -n -c INPUT_FILE "${source}" OUTPUT_FILE "${target}"
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/resources/qel.1 ${PROJECT_SOURCE_DIR}/resources/changelog
             ${PROJECT_SOURCE_DIR}/LICENSE)

# The manual page, also under the program's other name.
qel_gzip(${PROJECT_SOURCE_DIR}/resources/qel.1 ${PROJECT_BINARY_DIR}/resources/man/qel.1.gz)
file(CREATE_LINK qel.1.gz ${PROJECT_BINARY_DIR}/resources/man/QEL.1.gz SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/resources/man/qel.1.gz ${PROJECT_BINARY_DIR}/resources/man/QEL.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog: the release history (resources/changelog) under an entry for this build's version.
# That version has no Debian revision, since the package is made from its own sources: Debian's
# tools take it for a native package, whose changelog is changelog.gz.
if(QEL_BUILD_VERSION MATCHES "\\+git[0-9]+\\.([0-9a-f]+)$")
  set(_built_from "commit ${CMAKE_MATCH_1}")
else()
  set(_built_from "sources without their\n    git history")
endif()
file(READ ${PROJECT_SOURCE_DIR}/resources/changelog _history)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/resources/changelog CONTENT
"qel (@QEL_BUILD_VERSION@) UNRELEASED; urgency=medium

  * Release @PROJECT_VERSION@ and the changes after it, built from @_built_from@.

 -- @QEL_PACKAGE_MAINTAINER@  @QEL_BUILD_DATE_RFC2822@

@_history@" @ONLY)
qel_gzip(${PROJECT_BINARY_DIR}/resources/changelog ${PROJECT_BINARY_DIR}/resources/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/resources/changelog.gz DESTINATION ${QEL_DOC_DIR})

set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VERSION "${QEL_BUILD_VERSION}")
set(CPACK_PACKAGE_VENDOR "${QEL_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${QEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for the Kivu Game Boy emulator")
# One paragraph, lines of at most 80 characters as Debian wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "QEL lets you browse folders of Game Boy ROM images, set the options of\n"
       "the Kivu emulator and start games in it. Kivu runs as a separate program.\n"
       "QEL also keeps favourite games, Game Genie cheat codes, a checklist of\n"
       "the games you own, manuals and box art, and packs ROM images into ZIP\n"
       "archives and unpacks them.")
# The program decides by its install folder whether it runs as an installed copy: the package
# must put it where the build expects it.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Where Debian keeps emulators and what goes with them.
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
# Left out while the project has no home page.
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QEL_HOME_PAGE}")
# The libraries the program links (Qt) become the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libzip is loaded on first use rather than linked, so dpkg-shlibdeps does not see it: the package
# depends on the one that holds the library the build found, at the version built against.
find_program(QEL_DPKG_QUERY dpkg-query)
if(QEL_DPKG_QUERY)
  execute_process(COMMAND "${QEL_DPKG_QUERY}" -S "${QEL_LIBZIP_REAL_FILE}"
                  OUTPUT_VARIABLE _libzip_owner ERROR_QUIET)
  if(_libzip_owner MATCHES "^([^:, ]+)")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1} (>= ${LIBZIP_VERSION})")
  endif()
endif()
# Opening pictures, manuals and links goes through the desktop's handlers. The emulator is a
# program of its era: a Windows one runs through wine (a 32-bit one needs wine32:i386 too, which
# only an i386-enabled machine can install, so it is not named here), a DOS one in DOSBox.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, wine, dosbox")
set(CPACK_GENERATOR DEB)
include(CPack)
