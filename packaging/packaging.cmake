# Packages, all written by `--target package` into the build tree: a tarball and a .deb on
# Linux, a .zip on Windows, with SHA256SUMS beside them; `--target package_source` writes the
# source tarball. Each binary package takes its files from install components, so that the
# tarball keeps the plain layout and the .deb the one Debian asks for. Every archive is the same
# byte for byte from every build of one commit (see cpack_project_config.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/runtime_sources.cmake)

set(CPACK_PACKAGE_NAME greeting)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

# Debian's name for the architecture the compiler builds for, from its target triplet: the
# build machine's own architecture says nothing about a cross build. dpkg knows every triplet;
# without it (not a Debian system), the processor's name stands in.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target_triplet
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_program(DPKG_ARCHITECTURE_PROGRAM dpkg-architecture)
set(GREETING_ARCHITECTURE "")
if(DPKG_ARCHITECTURE_PROGRAM AND target_triplet)
  execute_process(COMMAND ${DPKG_ARCHITECTURE_PROGRAM} -t ${target_triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE GREETING_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
if(NOT GREETING_ARCHITECTURE)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" GREETING_ARCHITECTURE)
endif()

# Kept in names of our own too: CPack rewrites its variables as it writes its source config.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(GREETING_WINDOWS_NAME win64)
    set(GREETING_WINDOWS_PLATFORM "64-bit x86")
    set(GREETING_WINDOWS_NEEDS "64-bit Windows Vista or later, on x86 (x64).")
  else()
    set(GREETING_WINDOWS_NAME win32)
    set(GREETING_WINDOWS_PLATFORM "32-bit x86")
    set(GREETING_WINDOWS_NEEDS "Windows Vista or later, 32-bit or 64-bit, on x86.")
  endif()
  set(GREETING_PACKAGE_FILE_NAME greeting-${PROJECT_VERSION}-${GREETING_WINDOWS_NAME})
elseif(APPLE)
  set(GREETING_SYSTEM macOS)
  set(GREETING_PACKAGE_FILE_NAME greeting-${PROJECT_VERSION}-macos-${CMAKE_SYSTEM_PROCESSOR})
else()
  set(GREETING_SYSTEM ${CMAKE_SYSTEM_NAME})
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" system_name)
  set(GREETING_PACKAGE_FILE_NAME greeting-${PROJECT_VERSION}-${system_name}-${GREETING_ARCHITECTURE})
endif()
set(CPACK_PACKAGE_FILE_NAME ${GREETING_PACKAGE_FILE_NAME})
set(GREETING_SOURCE_FILE_NAME greeting-${PROJECT_VERSION})
set(GREETING_DEB_FILE "")
set(CPACK_PACKAGE_VENDOR "${GREETING_AUTHORS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Plain words only: quotes and semicolons would be taken as CMake list syntax on the way.
set(CPACK_PACKAGE_DESCRIPTION
    "greeting writes Hello World, the number 9 and Press ENTER TO Exit, then
waits for one key at the terminal. The key is read from the terminal
itself, not from standard input, with echo and all input processing off.
Exactly one whole keystroke is taken, and the terminal's mode is put back
on every way out, signals included.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The Linux image is stripped as it is packed. The Windows one is linked stripped (-s), and a
# second strip would write a time into its header; the Mac one is stripped as it is built.
if(NOT WIN32 AND NOT APPLE)
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
# Files get 0644 and programs 0755 from install(); staged folders 0755 from cpack_pre_build.cmake.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_pre_build.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_post_build.cmake)
set(CPACK_GREETING_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# CPack takes each archive's entry order from the file system and their owners from the files:
# cpack_post_build.cmake writes them again, sorted and owned by root, with GNU tar and, for
# the zip, Python's zipfile.
find_program(GREETING_TAR_PROGRAM NAMES gtar tar)
find_program(GREETING_GZIP_PROGRAM gzip)
set(CPACK_GREETING_TAR ${GREETING_TAR_PROGRAM})
set(CPACK_GREETING_GZIP ${GREETING_GZIP_PROGRAM})
set(CPACK_GREETING_ZIP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/normalize_zip.py)
if(WIN32)
  # Only the interpreter is wanted: find_package(Python3) would spend a second asking it about
  # its libraries.
  find_program(GREETING_PYTHON_PROGRAM NAMES python3 REQUIRED)
  set(CPACK_GREETING_PYTHON ${GREETING_PYTHON_PROGRAM})
endif()
set(GREETING_MAINTAINER "${GREETING_AUTHORS} <authors@greeting.example>")

# The source tarball: the tracked files only, staged by cpack_project_config.cmake.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${GREETING_SOURCE_FILE_NAME})
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${CMAKE_BINARY_DIR}/source-tree;/")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/")

# Licence notices for the runtime linked into the image, with the versions really linked.
if(WIN32)
  runtime_sources(libstdc++.a GREETING_GCC libmsvcrt.a GREETING_MINGW)
  set(notices_template ${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.in)
  set(notices_file ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
elseif(APPLE)
  # libc++ and libc++abi as zig carries them, from the LLVM release its clang is.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} version OUTPUT_VARIABLE GREETING_ZIG_VERSION
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(GREETING_LLVM_VERSION ${CMAKE_CXX_COMPILER_VERSION})
  set(notices_template ${PROJECT_SOURCE_DIR}/packaging/macos/THIRD-PARTY-NOTICES.in)
  set(notices_file ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES)
  set(GREETING_NEEDS "macOS ${GREETING_MACOS_MINIMUM} or later, on ${GREETING_BASELINE}. Nothing \
else: libc++ is inside the program, which uses only the system library every Mac has.")
else()
  runtime_sources(libstdc++.a GREETING_GCC libc.a GREETING_LIBC)
  set(notices_template ${PROJECT_SOURCE_DIR}/packaging/linux/THIRD-PARTY-NOTICES.in)
  set(notices_file ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES)
  # The notices say how the image was linked, as it was.
  if(GREETING_LINKED_STATICALLY)
    set(GREETING_RUNTIME_NOTICE "bin/greeting is linked statically. Besides greeting's own code \
(MIT licence, see LICENSE) it\ncarries parts of these runtime libraries, as built by Debian:")
  else()
    set(GREETING_RUNTIME_NOTICE "bin/greeting is linked dynamically: it loads these runtime \
libraries from the system it\nruns on, and carries only the small start-up parts of them that \
every program linked\nwith them carries. It was built against these, as built by Debian:")
  endif()
  set(processor "")
  if(GREETING_BASELINE)
    set(processor ", on ${GREETING_BASELINE} or newer")
  endif()
  if(GREETING_LINKED_STATICALLY)
    set(GREETING_NEEDS "Linux on ${GREETING_ARCHITECTURE}${processor}. Nothing else: the program \
is linked statically and needs no library at all, not even the C library.")
  else()
    set(GREETING_NEEDS "Linux on ${GREETING_ARCHITECTURE}${processor}, with the GNU C Library and \
libstdc++ it was built against (${GREETING_LIBC_VERSION} and ${GREETING_GCC_VERSION} as Debian \
numbers them) or newer.")
  endif()
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_GREETING_PACKAGES ${GREETING_PACKAGE_FILE_NAME}.zip)
  # Windows users open text files in Notepad and the like: CRLF line endings, .txt names.
  configure_file(${notices_template} ${notices_file} @ONLY NEWLINE_STYLE CRLF)
  # A Windows user's README, not the project's.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
                 ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION . COMPONENT docs)
  foreach(text LICENSE NEWS.md)
    get_filename_component(stem ${text} NAME_WE)
    configure_file(${PROJECT_SOURCE_DIR}/${text} ${CMAKE_BINARY_DIR}/${stem}.txt @ONLY
                   NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/${stem}.txt DESTINATION . COMPONENT docs)
  endforeach()
  install(FILES ${notices_file} DESTINATION . COMPONENT docs)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_GREETING_PACKAGES ${GREETING_PACKAGE_FILE_NAME}.tar.gz)
  configure_file(${notices_template} ${notices_file} @ONLY)
  install(FILES doc/greeting.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
  # A user's README, not the project's: what the program does, how to run it, what it needs.
  wrap_words("${GREETING_NEEDS}" "" "" 78 GREETING_NEEDS)
  string(STRIP "${GREETING_NEEDS}" GREETING_NEEDS)
  set(GREETING_SYSTEM_NOTES "") # what a Mac user meets that a Linux user does not
  if(APPLE)
    file(READ ${PROJECT_SOURCE_DIR}/packaging/macos/README-notes.in notes)
    string(CONFIGURE "${notes}" GREETING_SYSTEM_NOTES @ONLY)
    string(STRIP "${GREETING_SYSTEM_NOTES}" GREETING_SYSTEM_NOTES)
    string(PREPEND GREETING_SYSTEM_NOTES "\n\n\n")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/tarball/README.in ${CMAKE_BINARY_DIR}/README @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/README LICENSE NEWS.md ${notices_file}
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)

  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND GREETING_GZIP_PROGRAM)
    list(APPEND CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GREETING_ARCHITECTURE})
    set(CPACK_DEBIAN_FILE_NAME greeting_${PROJECT_VERSION}_${GREETING_ARCHITECTURE}.deb)
    list(APPEND CPACK_GREETING_PACKAGES ${CPACK_DEBIAN_FILE_NAME})
    set(CPACK_GREETING_AR ${CMAKE_AR})
    set(GREETING_DEB_FILE ${CMAKE_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME})
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GREETING_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    # A static program needs no library; a dynamic one gets its dependencies worked out.
    if(NOT GREETING_LINKED_STATICALLY)
      set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
      # A cross compiler's libraries are outside this machine's own library paths.
      if(CMAKE_CROSSCOMPILING)
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_FIND_ROOT_PATH}/lib)
      endif()
    elseif(GREETING_LIBC_SOURCE AND GREETING_GCC_SOURCE)
      # Static linking includes parts of other source packages; Debian asks that they be
      # named. CPack has no Built-Using field, so it follows Source: on a line of its own.
      set(GREETING_BUILT_USING
          "${GREETING_LIBC_SOURCE} (= ${GREETING_LIBC_VERSION}), ${GREETING_GCC_SOURCE} (= ${GREETING_GCC_VERSION})")
      set(CPACK_DEBIAN_PACKAGE_SOURCE "greeting\nBuilt-Using: ${GREETING_BUILT_USING}")
      message(STATUS "Built-Using: ${GREETING_BUILT_USING}")
    else()
      message(WARNING "dpkg does not know where the static C or C++ library comes from: "
                      "the .deb carries no Built-Using field")
    endif()

    # Debian's layout: a compressed manual page and changelog, the licences as `copyright`.
    # gzip -n keeps the time and name out of the header, so the package is reproducible.
    news_to_changelog(${PROJECT_SOURCE_DIR}/NEWS.md greeting "${GREETING_MAINTAINER}"
                      ${CMAKE_BINARY_DIR}/changelog)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md)
    set(GREETING_STATIC_COPYRIGHT "")
    if(GREETING_LINKED_STATICALLY)
      file(READ packaging/debian/copyright-static.in static_copyright)
      string(CONFIGURE "${static_copyright}\n" GREETING_STATIC_COPYRIGHT @ONLY)
    endif()
    configure_file(packaging/debian/copyright.in copyright @ONLY)
    add_custom_command(
      OUTPUT greeting.1.gz changelog.gz
      COMMAND ${GREETING_GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/doc/greeting.1 > greeting.1.gz
      COMMAND ${GREETING_GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/changelog > changelog.gz
      DEPENDS doc/greeting.1 ${CMAKE_BINARY_DIR}/changelog
      COMMENT "Compressing the manual page and changelog for the .deb")
    add_custom_target(debian_files ALL DEPENDS greeting.1.gz changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/greeting.1.gz DESTINATION share/man/man1
            COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
            DESTINATION share/doc/greeting COMPONENT debian EXCLUDE_FROM_ALL)
    if(GREETING_LINKED_STATICALLY)
      install(FILES packaging/debian/lintian-overrides DESTINATION share/lintian/overrides
              RENAME greeting COMPONENT debian EXCLUDE_FROM_ALL)
    endif()
  endif()
endif()
list(APPEND CPACK_GREETING_PACKAGES ${GREETING_SOURCE_FILE_NAME}.tar.gz)

include(CPack)
