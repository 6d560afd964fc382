# SPDX-License-Identifier: GPL-3.0-or-later
# Installation into the usual FHS places, and a Debian package made by CPack (`make package`).
include(GNUInstallDirs)

# The AppStream id; the desktop entry and the metainfo file are named after it.
set(KURVILON_APP_ID io.github.kurvilon.Kurvilon)
set(KURVILON_CONTACT "Kurvilon developers <kurvilon@users.noreply.github.com>")
set(KURVILON_DEBIAN_REVISION 1)

install(TARGETS kurvilon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kurvilon-render)
    install(TARGETS kurvilon-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES resources/${KURVILON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/${KURVILON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/kurvilon-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kurvilon.xml)
install(FILES resources/artwork/kurvilon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The generator files alone: a folder install would leave the pictures' folder behind empty.
file(GLOB KURVILON_GALLERY_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.kvl)
install(FILES ${KURVILON_GALLERY_FILES} DESTINATION ${KURVILON_GALLERY_DIR})

# The release named in the Debian changelog and the metainfo must be this one.
file(STRINGS cmake/debian/changelog KURVILON_CHANGELOG_HEAD LIMIT_COUNT 1)
file(READ resources/${KURVILON_APP_ID}.metainfo.xml KURVILON_METAINFO)
string(REGEX MATCH "<release version=\"([^\"]*)\"" KURVILON_METAINFO_RELEASE "${KURVILON_METAINFO}")
if(NOT KURVILON_CHANGELOG_HEAD MATCHES "^kurvilon \\(${PROJECT_VERSION}-${KURVILON_DEBIAN_REVISION}\\) "
   OR NOT KURVILON_METAINFO_RELEASE STREQUAL "<release version=\"${PROJECT_VERSION}\"")
    set(mode WARNING)
    if(KURVILON_PACKAGE)
        set(mode FATAL_ERROR)
    endif()
    message(${mode} "Version ${PROJECT_VERSION}: add its entry to cmake/debian/changelog "
                    "(${PROJECT_VERSION}-${KURVILON_DEBIAN_REVISION}) and its release to the metainfo file")
endif()

if(KURVILON_PACKAGE)
    set(KURVILON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kurvilon)
    set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
    add_custom_command(OUTPUT ${changelog_gz}
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${changelog_gz}
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
    add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})
    install(FILES cmake/debian/copyright ${changelog_gz} DESTINATION ${KURVILON_DOC_DIR})
    install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME kurvilon)
    # Stripped as Debian strips programs: no symbols, no compiler notes.
    install(CODE "foreach(program kurvilon kurvilon-render)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kurvilon)
set(CPACK_PACKAGE_VENDOR "Kurvilon developers")
set(CPACK_PACKAGE_CONTACT "${KURVILON_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer and viewer for self-similar replacement curves")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Kurvilon is a small desktop program for designing and viewing self-similar
replacement curves. The user edits a generator, an open polyline of 1 to 20
segments in which every segment is either plain or replaced by a copy of the
whole generator: forwards or in reverse, as drawn or mirrored. Expanding the
generator recursively gives Koch curves, dragons, Peano-Gosper curves and many
more, drawn as pictures that can be zoomed, fitted, recoloured and copied.

The window speaks Japanese. The command-line program kurvilon-render writes
the same pictures as SVG, PDF or PNG, or the curve's points, without a display.
A gallery of classic curves is included.]])
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KURVILON_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/kurvilon/kurvilon)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared-library scan cannot see: translations and fonts loaded at run time. The X11 and offscreen
# platform plugins ship in libqt6gui6 and the SVG icon engine in libqt6svg6, both found by the scan.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-ipafont-gothic, fonts-liberation")
# Without qt6-wayland the window still runs on a Wayland desktop, through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, qt6-wayland")
include(CPack)
