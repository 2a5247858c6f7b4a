# The Windows package: a zip (cpack -G ZIP in the Windows build) that runs where it is unpacked.
# Player.exe with its media module and skin pictures, and every DLL that they load: Qt with its
# Windows platform plugin and image formats, FFmpeg, SDL2 and the mingw-w64 runtime.
set(TIRVO_SDK_BIN ${TIRVO_WINDOWS_SDK}/bin)
set(TIRVO_QT_DIR ${TIRVO_WINDOWS_SDK}/qt6)

install(TARGETS Player RUNTIME DESTINATION .)
install(TARGETS media_module LIBRARY DESTINATION media)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Buttons DESTINATION .)
# Qt looks for its plugins in the folder that qt.conf names, beside the program.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)

install(FILES ${TIRVO_QT_DIR}/bin/Qt6Core.dll ${TIRVO_QT_DIR}/bin/Qt6Gui.dll
              ${TIRVO_QT_DIR}/bin/Qt6Widgets.dll DESTINATION .)
install(FILES ${TIRVO_QT_DIR}/plugins/platforms/qwindows.dll DESTINATION plugins/platforms)
install(FILES ${TIRVO_QT_DIR}/plugins/styles/qwindowsvistastyle.dll DESTINATION plugins/styles)
install(DIRECTORY ${TIRVO_QT_DIR}/plugins/imageformats DESTINATION plugins)
# The module's libraries: Windows looks for a loaded module's DLLs in the program's folder.
file(GLOB TIRVO_MEDIA_DLLS ${TIRVO_SDK_BIN}/avcodec-*.dll ${TIRVO_SDK_BIN}/avformat-*.dll
     ${TIRVO_SDK_BIN}/avutil-*.dll ${TIRVO_SDK_BIN}/swresample-*.dll ${TIRVO_SDK_BIN}/SDL2.dll)
install(FILES ${TIRVO_MEDIA_DLLS} DESTINATION .)
# The compiler's own runtime, which Qt and the program link.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "The mingw-w64 runtime ${runtime} is not at hand")
  endif()
  install(FILES ${path} DESTINATION .)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tirvo-prehravac)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
