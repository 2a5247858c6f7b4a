# On Linux the decoders link the FFmpeg that scripts/media-ffmpeg.sh builds with only the parts
# the player decodes with (four libraries named *-tirvo); Debian's FFmpeg would map about 150
# libraries into the player. scripts/install-deps.sh builds it; this only finds it. The
# libraries go beside the media module (cmake/Packaging.cmake), which finds them through its
# RUNPATH.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scripts/media-ffmpeg.sh ${CMAKE_SOURCE_DIR}/scripts/ffmpeg-parts.sh)
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/media-ffmpeg.sh --find
  OUTPUT_VARIABLE TIRVO_FFMPEG_PREFIX ERROR_VARIABLE why RESULT_VARIABLE result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${why}")
endif()
message(STATUS "FFmpeg: ${TIRVO_FFMPEG_PREFIX}")

add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
target_include_directories(PkgConfig::FFMPEG SYSTEM INTERFACE ${TIRVO_FFMPEG_PREFIX}/include)
set(TIRVO_FFMPEG_LIBRARIES)
foreach(name avformat avcodec swresample avutil)
  set(library ${TIRVO_FFMPEG_PREFIX}/lib/lib${name}-tirvo.so)
  if(NOT EXISTS ${library})
    message(FATAL_ERROR "lib${name}-tirvo is missing from ${TIRVO_FFMPEG_PREFIX}")
  endif()
  add_library(ffmpeg::${name} SHARED IMPORTED)
  set_target_properties(ffmpeg::${name} PROPERTIES IMPORTED_LOCATION ${library})
  target_link_libraries(PkgConfig::FFMPEG INTERFACE ffmpeg::${name})
  # The library under each name the loader may ask for: the file and its soname.
  file(GLOB names ${library}.*)
  list(APPEND TIRVO_FFMPEG_LIBRARIES ${names})
endforeach()
