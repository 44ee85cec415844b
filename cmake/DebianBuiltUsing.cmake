# SPDX-License-Identifier: MIT
# Run by CPack once it has made the packages. A Debian package whose program embeds code of other
# packages, as a static link does, names their source packages and exact versions in Built-Using
# (Debian Policy 7.8), which CPack has no variable for. Each archive that the link copied code from is
# traced here to its source package in dpkg's database, and the package is rebuilt with the field.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$" OR NOT CPACK_SONG_DEMO_EMBEDDED_ARCHIVES)
    continue()
  endif()
  set(sources "")
  foreach(archive IN LISTS CPACK_SONG_DEMO_EMBEDDED_ARCHIVES)
    # "libc6-dev:amd64: /usr/lib/x86_64-linux-gnu/libc.a": the first package named is the owner.
    execute_process(COMMAND dpkg-query --search ${archive}
                    OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "[:,].*" "" owner "${owner}")
    execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} (= \${source:Version})" ${owner}
                    OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND sources "${source}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  list(JOIN sources ", " built_using)

  get_filename_component(tree ${package} NAME_WLE)
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/${tree}-with-built-using)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(REPLACE "\nDescription:" "\nBuilt-Using: ${built_using}\nDescription:" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  # Compressed as CPack compressed it (gzip unless CPACK_DEBIAN_COMPRESSION_TYPE says otherwise).
  set(compression gzip)
  if(CPACK_DEBIAN_COMPRESSION_TYPE)
    set(compression ${CPACK_DEBIAN_COMPRESSION_TYPE})
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Z${compression} --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  message(STATUS "Built-Using: ${built_using}")
endforeach()
