# SPDX-License-Identifier: GPL-3.0-or-later
# Installation into the usual FHS places, and a Debian package made by CPack (`make package`).
include(GNUInstallDirs)

install(TARGETS kurvilon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kurvilon-render)
    install(TARGETS kurvilon-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES resources/kurvilon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/kurvilon-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kurvilon.xml)
install(FILES resources/artwork/kurvilon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(EXISTS ${PROJECT_SOURCE_DIR}/examples)
    install(DIRECTORY examples/ DESTINATION ${KURVILON_GALLERY_DIR} FILES_MATCHING PATTERN "*.kvl")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kurvilon)
set(CPACK_PACKAGE_VENDOR "Kurvilon developers")
set(CPACK_PACKAGE_CONTACT "Kurvilon developers <kurvilon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Designer and viewer for self-similar replacement curves")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared-library scan cannot see: plugins, translations and fonts loaded at run time. The X11 and
# offscreen platform plugins ship in libqt6gui6, which the scan finds; the SVG icon engine in libqt6svg6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, fonts-ipafont-gothic, fonts-liberation")
# Without qt6-wayland the window still runs on a Wayland desktop, through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, qt6-wayland")
include(CPack)
