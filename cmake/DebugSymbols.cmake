# Run by CPack once the files are staged, before it packs them: moves the debug symbols of the
# player and its media module into a -dbgsym package of their own, as Debian's own tools do, and
# strips both.
set(version ${CPACK_PACKAGE_VERSION})
set(app "${CPACK_TEMPORARY_DIRECTORY}/usr/lib/tirvo-prehravac")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(root ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/DEBIAN ${root}/usr/share/doc)

# The player and its media module: each one's symbols go under its build id, then it is stripped.
set(ids)
set(md5sums)
set(bytes 0)
foreach(binary ${app}/Player ${app}/media/libtirvo-media.so)
  execute_process(COMMAND readelf -n ${binary} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
  if(NOT notes MATCHES "Build ID: ([0-9a-f]+)")
    message(FATAL_ERROR "${binary} has no build id, which its debug symbols are found by.")
  endif()
  set(id ${CMAKE_MATCH_1})
  list(APPEND ids ${id})
  string(SUBSTRING ${id} 0 2 idHead)
  string(SUBSTRING ${id} 2 -1 idTail)
  set(relative usr/lib/debug/.build-id/${idHead}/${idTail}.debug)
  file(MAKE_DIRECTORY ${root}/usr/lib/debug/.build-id/${idHead})
  execute_process(COMMAND objcopy --only-keep-debug --compress-debug-sections ${binary}
                          ${root}/${relative} COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${root}/${relative} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${binary}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(MD5 ${root}/${relative} md5)
  string(APPEND md5sums "${md5}  ${relative}\n")
  file(SIZE ${root}/${relative} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
list(JOIN ids " " ids)
# The copyright and changelog are the main package's, which this one depends on exactly.
file(CREATE_LINK tirvo-prehravac ${root}/usr/share/doc/tirvo-prehravac-dbgsym SYMBOLIC)

math(EXPR kib "(${bytes} + 1023) / 1024")
file(WRITE ${root}/DEBIAN/md5sums "${md5sums}")
file(WRITE ${root}/DEBIAN/control "Package: tirvo-prehravac-dbgsym
Source: tirvo-prehravac
Version: ${version}
Auto-Built-Package: debug-symbols
Architecture: ${arch}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${kib}
Depends: tirvo-prehravac (= ${version})
Section: debug
Priority: optional
Description: debug symbols for tirvo-prehravac
Build-Ids: ${ids}
")
execute_process(
  COMMAND dpkg-deb --root-owner-group -Zxz -b ${root}
          ${CPACK_TIRVO_OUTPUT_DIR}/tirvo-prehravac-dbgsym_${version}_${arch}.ddeb
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
