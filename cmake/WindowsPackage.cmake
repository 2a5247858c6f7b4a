# The Windows package: a zip (cpack -G ZIP in the Windows build) that runs where it is unpacked.
# Player.exe with its media module and skin pictures, and every DLL that they load: Qt with its
# Windows platform plugin and image formats, FFmpeg, SDL2 and the mingw-w64 runtime
# (WindowsDlls.cmake). Windows finds the DLLs of the module, too, in the program's folder.
install(TARGETS Player RUNTIME DESTINATION .)
install(TARGETS media_module LIBRARY DESTINATION media)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Buttons DESTINATION .)
# Qt looks for its plugins in the folder that qt.conf names, beside the program.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)

install(FILES ${TIRVO_QT_DLLS} ${TIRVO_MEDIA_DLLS} ${TIRVO_RUNTIME_DLLS} DESTINATION .)
install(FILES ${TIRVO_QT_DIR}/plugins/platforms/qwindows.dll DESTINATION plugins/platforms)
install(FILES ${TIRVO_QT_DIR}/plugins/styles/qwindowsvistastyle.dll DESTINATION plugins/styles)
install(DIRECTORY ${TIRVO_QT_DIR}/plugins/imageformats DESTINATION plugins)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tirvo-prehravac)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
