# Run by cpack after each generator has written its packages, which are still in the staging
# area (CPACK_PACKAGE_FILES) until cpack copies them out. Each archive is written again as a
# distribution makes it, whatever the file system listed first and whoever built it: entries
# sorted by name, owned by root, every time SOURCE_DATE_EPOCH's. Then SHA256SUMS beside the
# packages lists every package of this tree that is there, as `sha256sum -c SHA256SUMS` reads.

# Packs `members` of `folder` into the gzipped tarball `out`: sorted, owner and group 0 named
# root, folders and programs 0755 and other files 0644 whatever the umask made of a folder,
# times SOURCE_DATE_EPOCH's where it is set, and no name or time in the gzip header.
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

# Unpacks `archive` into a fresh `folder`, modes as they are in it.
function(unpack archive folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CPACK_GREETING_TAR} -C ${folder} -xpf ${archive}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not unpack ${archive}")
  endif()
endfunction()

# What dpkg itself would write as Installed-Size for the files under `folder`: each file or
# link rounded up to a KiB, and a KiB for every other entry, the top folder included. CPack adds
# up sizes as the file system reports them, and a folder is 4096 bytes on one and 40 on another.
function(installed_size folder out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${folder}/*)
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

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(work ${package}.work)
  if(package MATCHES "\\.tar\\.gz$")
    unpack(${package} ${work})
    file(GLOB top RELATIVE ${work} ${work}/*)
    pack_tarball(${work} ${package} ${top})
  elseif(package MATCHES "\\.zip$")
    execute_process(COMMAND ${CPACK_GREETING_PYTHON} ${CPACK_GREETING_ZIP_SCRIPT} ${package}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not sort ${package}")
    endif()
  elseif(package MATCHES "\\.deb$")
    # The control file gets dpkg's Installed-Size; the outer ar archive's members, written under
    # the builder's umask, are written again in GNU ar's deterministic mode (0644, owner 0,
    # time 0).
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work}/members)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
                    WORKING_DIRECTORY ${work}/members RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not read ${package}")
    endif()
    unpack(${work}/members/data.tar.gz ${work}/data)
    installed_size(${work}/data kib)
    unpack(${work}/members/control.tar.gz ${work}/control)
    file(READ ${work}/control/control control)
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
    file(WRITE ${work}/control/control "${control}")
    pack_tarball(${work}/control ${work}/members/control.tar.gz .)
    file(REMOVE ${package})
    execute_process(COMMAND ${CPACK_GREETING_AR} rcD ${package} debian-binary control.tar.gz
                            data.tar.gz
                    WORKING_DIRECTORY ${work}/members RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not write ${package} again")
    endif()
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
