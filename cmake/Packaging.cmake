# Installs the player with its skin pictures beside it, a desktop entry and the icon, and
# describes the Debian package that CPack makes of it.
include(GNUInstallDirs)
set(TIRVO_APP_DIR ${CMAKE_INSTALL_LIBDIR}/tirvo-prehravac)

install(TARGETS Player RUNTIME DESTINATION ${TIRVO_APP_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Buttons DESTINATION ${TIRVO_APP_DIR})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${TIRVO_APP_DIR}/Player
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tirvo-prehravac\" SYMBOLIC)")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tirvo-prehravac.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/res/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME tirvo-prehravac.png)
install(FILES ${PROJECT_SOURCE_DIR}/src/res/icon-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME tirvo-prehravac.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tirvo-prehravac)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tirvo Přehrávač developers <tirvo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Audio player with a power-off timer")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The General MIDI sounds are data, which no library dependency brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
