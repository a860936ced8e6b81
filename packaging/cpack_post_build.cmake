# Run by cpack after each generator has written its packages, which are still in the staging
# area (CPACK_PACKAGE_FILES) until cpack copies them out. Each archive is written again as a
# distribution makes it, whatever the file system listed first and whoever built it: entries
# sorted by name, owned by root, every time SOURCE_DATE_EPOCH's. Then SHA256SUMS beside the
# packages lists every package of this tree that is there, as `sha256sum -c SHA256SUMS` reads.

# Packs `members` of `folder` into the gzipped tarball `out`: sorted, owner and group 0 named
# root, folders and programs 0755 and other files 0644 whatever the umask made of a folder,
# times SOURCE_DATE_EPOCH's where it is set, and no name or time in the gzip header. These are
# GNU tar's and gzip's own options for it; strip-nondeterminism has no tarball handler.
function(pack_tarball folder out)
  set(time "")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(time --mtime=@$ENV{SOURCE_DATE_EPOCH})
  endif()
  execute_process(
    COMMAND ${CPACK_GREETING_TAR} -C ${folder} --sort=name --owner=root:0 --group=root:0
            --numeric-owner --mode=go=rX,u+rw,a-s ${time} --format=gnu -cf - ${ARGN}
    COMMAND ${CPACK_GREETING_GZIP} -9n
    OUTPUT_FILE ${out} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not pack ${out}")
  endif()
endfunction()

# What dpkg itself would write as Installed-Size for the files under `folder`, leaving out its
# DEBIAN/: each file or link rounded up to a KiB, and a KiB for every other entry, the top
# folder included. CPack adds up sizes as the file system reports them, and a folder is 4096
# bytes on one and 40 on another; dpkg-deb writes none, and dpkg-gencontrol, which counts so,
# works only in a Debian source tree.
function(installed_size folder out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${folder}/*)
  list(FILTER entries EXCLUDE REGEX "^${folder}/DEBIAN(/|$)")
  set(kib 1)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry})
      file(READ_SYMLINK ${entry} target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY ${entry})
      math(EXPR kib "${kib} + 1")
      continue()
    else()
      file(SIZE ${entry} bytes)
    endif()
    math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
  endforeach()
  set(${out} ${kib} PARENT_SCOPE)
endfunction()

# Runs a packaging tool, and stops with what it said if it fails.
function(run what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE said ERROR_VARIABLE said
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not ${what}:\n${said}")
  endif()
endfunction()

# The .deb unpacked as dpkg-deb lays it out, its control file mended, and built again by
# dpkg-deb as a Debian package is: entries sorted, owned by root, times clamped to
# SOURCE_DATE_EPOCH, the outer archive's members 0644 with that time.
function(rebuild_deb package work)
  file(REMOVE_RECURSE ${work})
  run("read ${package}" ${CPACK_GREETING_DPKG_DEB} --raw-extract ${package} ${work})
  file(CHMOD ${work} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                 WORLD_READ WORLD_EXECUTE) # made under the builder's umask
  installed_size(${work} kib)
  file(READ ${work}/DEBIAN/control control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
                       "${control}")
  # Debian's cross toolchains name each library's package with its architecture, which in a
  # package of that same architecture says nothing: the dependency is written plain.
  if(control MATCHES "(^|\n)Architecture: ([^\n]+)\n")
    set(qualifier ":${CMAKE_MATCH_2}")
    if(control MATCHES "\nDepends: [^\n]+\n")
      set(line "${CMAKE_MATCH_0}")
      string(REPLACE "${qualifier}" "" plain "${line}")
      string(REPLACE "${line}" "${plain}" control "${control}")
    endif()
  endif()
  file(WRITE ${work}/DEBIAN/control "${control}")
  file(REMOVE ${package})
  run("write ${package} again" ${CPACK_GREETING_DPKG_DEB} --root-owner-group -Zgzip -z9
      --build ${work} ${package})
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(work ${package}.work)
  if(package MATCHES "\\.tar\\.gz$")
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    run("read ${package}" ${CPACK_GREETING_TAR} -C ${work} -xpf ${package})
    file(GLOB top RELATIVE ${work} ${work}/*)
    pack_tarball(${work} ${package} ${top})
  elseif(package MATCHES "\\.zip$")
    # Sorted, each entry 0644 or 0755 and SOURCE_DATE_EPOCH's time, in UTC: a zip holds local
    # times.
    set(time "")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      set(time --timestamp $ENV{SOURCE_DATE_EPOCH})
    endif()
    run("sort ${package}" ${CMAKE_COMMAND} -E env TZ=UTC ${CPACK_GREETING_STRIP_NONDETERMINISM}
        --type zip ${time} ${package})
  elseif(package MATCHES "\\.deb$")
    rebuild_deb(${package} ${work})
  endif()
  file(REMOVE_RECURSE ${work})
endforeach()

set(lines "")
foreach(name IN LISTS CPACK_GREETING_PACKAGES)
  set(path ${CPACK_PACKAGE_DIRECTORY}/${name})
  foreach(written IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(written_name ${written} NAME)
    if(written_name STREQUAL name)
      set(path ${written})
    endif()
  endforeach()
  if(EXISTS ${path})
    file(SHA256 ${path} hash)
    string(APPEND lines "${hash}  ${name}\n")
  endif()
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${lines}")
file(CHMOD ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
                                                            WORLD_READ)
