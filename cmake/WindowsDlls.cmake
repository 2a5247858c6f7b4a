# The DLLs that the Windows build's programs load, from the SDK and the compiler: Qt's
# (TIRVO_QT_DLLS), the media module's (TIRVO_MEDIA_DLLS) and the mingw-w64 runtime
# (TIRVO_RUNTIME_DLLS).
set(TIRVO_QT_DIR ${TIRVO_WINDOWS_SDK}/qt6)
set(TIRVO_QT_DLLS ${TIRVO_QT_DIR}/bin/Qt6Core.dll ${TIRVO_QT_DIR}/bin/Qt6Gui.dll
    ${TIRVO_QT_DIR}/bin/Qt6Widgets.dll)
file(GLOB TIRVO_MEDIA_DLLS
  ${TIRVO_WINDOWS_SDK}/bin/avcodec-*.dll ${TIRVO_WINDOWS_SDK}/bin/avformat-*.dll
  ${TIRVO_WINDOWS_SDK}/bin/avutil-*.dll ${TIRVO_WINDOWS_SDK}/bin/swresample-*.dll
  ${TIRVO_WINDOWS_SDK}/bin/SDL2.dll)
set(TIRVO_RUNTIME_DLLS)
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "The mingw-w64 runtime ${runtime} is not at hand")
  endif()
  list(APPEND TIRVO_RUNTIME_DLLS ${path})
endforeach()
