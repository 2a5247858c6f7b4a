# Installs the player with its skin pictures beside it, the desktop entry, the icons, the
# AppStream metadata, the manual page and the Debian documents, and describes the Debian package
# that CPack makes of it: stripped, its debug symbols in a separate -dbgsym package
# (DebugSymbols.cmake).
include(GNUInstallDirs)
set(TIRVO_APP_DIR ${CMAKE_INSTALL_LIBDIR}/tirvo-prehravac)
set(TIRVO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tirvo-prehravac)
set(TIRVO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tirvo-prehravac)
set(TIRVO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# Debian wants its documents compressed with gzip -9n: the most, and no timestamp inside.
find_program(TIRVO_GZIP gzip REQUIRED)
set(TIRVO_GZIPPED)
foreach(document changelog tirvo-prehravac.1)
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/packaging/${document}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
    COMMAND ${TIRVO_GZIP} -9n -c ${TIRVO_PACKAGING_DIR}/${document} > ${gzipped}
    DEPENDS ${TIRVO_PACKAGING_DIR}/${document} VERBATIM)
  list(APPEND TIRVO_GZIPPED ${gzipped})
endforeach()
add_custom_target(packaging_documents ALL DEPENDS ${TIRVO_GZIPPED})

install(TARGETS Player RUNTIME DESTINATION ${TIRVO_APP_DIR})
# The decoders and sound output, which the player loads from beside itself at the first Open;
# in a folder of their own, so the package does not take the module for a public library.
install(TARGETS media_module LIBRARY DESTINATION ${TIRVO_APP_DIR}/media)
# The module's own FFmpeg (MediaFfmpeg.cmake) beside it, where its RUNPATH finds it.
install(FILES ${TIRVO_FFMPEG_LIBRARIES} DESTINATION ${TIRVO_APP_DIR}/media)
set_target_properties(media_module PROPERTIES INSTALL_RPATH "$ORIGIN")
# Pictures belong under share; the player finds them beside itself through a link.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Buttons DESTINATION ${TIRVO_DATA_DIR})
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${TIRVO_APP_DIR}/Player
       \"\${root}/${CMAKE_INSTALL_BINDIR}/tirvo-prehravac\" SYMBOLIC)
  file(RELATIVE_PATH buttons \"\${root}/${TIRVO_APP_DIR}\" \"\${root}/${TIRVO_DATA_DIR}/Buttons\")
  file(CREATE_LINK \${buttons} \"\${root}/${TIRVO_APP_DIR}/Buttons\" SYMBOLIC)")
install(FILES ${TIRVO_PACKAGING_DIR}/tirvo-prehravac.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TIRVO_PACKAGING_DIR}/io.github.tirvo.Prehravac.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/src/res/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME tirvo-prehravac.png)
install(FILES ${PROJECT_SOURCE_DIR}/src/res/icon-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME tirvo-prehravac.png)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/tirvo-prehravac.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz ${TIRVO_PACKAGING_DIR}/copyright
        DESTINATION ${TIRVO_DOC_DIR})
install(FILES ${TIRVO_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tirvo-prehravac)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tirvo-prehravac)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tirvo Přehrávač developers <tirvo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio player with a power-off timer")
# Lines of the description as Debian shows them: at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Tirvo Přehrávač plays a set of 1 to 1000 tracks from a folder of audio files
(mp3, wav, wma, au, aiff, mid, midi), in list order or at random. Once the set
has been played, or once a countdown of hours and minutes has run out, it can
shut the computer down, put it to sleep or hibernate it.

A small preview player beside the set player plays one file of the list on
request. The keyboard's media keys and the desktop's media controls (MPRIS 2)
play, pause, stop and seek the set. The window's texts are Czech.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/tirvo/prehravac)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebugSymbols.cmake)
set(CPACK_TIRVO_OUTPUT_DIR ${PROJECT_BINARY_DIR})
# The General MIDI sounds are data, which no library dependency brings. Qt's Wayland platform
# plugin is loaded at run time, so no library dependency brings it either: without it a Wayland
# session with XWayland shows the window through X11 (blurred on a scaled screen), and one
# without XWayland cannot show it at all.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
