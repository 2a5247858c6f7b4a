# Cross-builds the program for 64-bit Windows with Debian's mingw-w64 (posix threads, which
# std::thread needs) against the Windows libraries of scripts/windows-sdk.sh:
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake -DTIRVO_WINDOWS_SDK=<prefix>
# Qt's host tools (moc, uic, rcc) come from Debian's qt6-base-dev-tools of the same version.
# The test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TIRVO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TIRVO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIRVO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TIRVO_MINGW}-windres)

set(TIRVO_WINDOWS_SDK "" CACHE PATH "The unpacked prefix of the Windows libraries")
if(NOT IS_DIRECTORY "${TIRVO_WINDOWS_SDK}/qt6")
  message(FATAL_ERROR "TIRVO_WINDOWS_SDK must name an unpacked Windows SDK prefix")
endif()
# try_compile projects see the toolchain file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TIRVO_WINDOWS_SDK)

set(CMAKE_FIND_ROOT_PATH /usr/${TIRVO_MINGW} ${TIRVO_WINDOWS_SDK} ${TIRVO_WINDOWS_SDK}/qt6)
set(CMAKE_PREFIX_PATH ${TIRVO_WINDOWS_SDK}/qt6 ${TIRVO_WINDOWS_SDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(QT_HOST_PATH /usr)

# pkg-config finds only the SDK's libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${TIRVO_WINDOWS_SDK}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

find_program(TIRVO_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TIRVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIRVO_WINE})
endif()
