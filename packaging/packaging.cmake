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
if(GREETING_PACKAGE_ARCHITECTURE) # a port that names it: dpkg knows no triplet of zig's
  set(GREETING_ARCHITECTURE ${GREETING_PACKAGE_ARCHITECTURE})
elseif(NOT GREETING_ARCHITECTURE)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" GREETING_ARCHITECTURE)
endif()

# Kept in names of our own too: CPack rewrites its variables as it writes its source config.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(GREETING_WINDOWS_PLATFORM "64-bit x86")
    set(GREETING_WINDOWS_NEEDS "64-bit Windows Vista or later, on x86 (x64).")
  else()
    set(GREETING_WINDOWS_PLATFORM "32-bit x86")
    set(GREETING_WINDOWS_NEEDS "Windows Vista or later, 32-bit or 64-bit, on x86.")
  endif()
endif()
# A port's package is named as the port, whose toolchain file is named as its preset; the native
# Linux build's, for its system and architecture.
get_filename_component(port "${CMAKE_TOOLCHAIN_FILE}" NAME_WE)
if(WIN32)
  set(GREETING_PACKAGE_FILE_NAME greeting-${PROJECT_VERSION}-${port})
elseif(APPLE)
  set(GREETING_SYSTEM macOS)
  set(GREETING_PACKAGE_FILE_NAME greeting-${PROJECT_VERSION}-${port})
else()
  set(GREETING_SYSTEM ${CMAKE_SYSTEM_NAME})
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" system_name)
  if(GREETING_C_LIBRARY STREQUAL "musl")
    string(APPEND system_name "-musl")
  endif()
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
set(CPACK_GREETING_C_LIBRARY "${GREETING_C_LIBRARY}")
# CPack takes each archive's entry order from the file system and their owners from the files:
# cpack_post_build.cmake writes them again, sorted and owned by root, with GNU tar, dpkg-deb for
# the .deb and strip-nondeterminism for the zip.
find_program(GREETING_TAR_PROGRAM NAMES gtar tar)
find_program(GREETING_GZIP_PROGRAM gzip)
find_program(GREETING_DPKG_DEB_PROGRAM dpkg-deb)
set(CPACK_GREETING_TAR ${GREETING_TAR_PROGRAM})
set(CPACK_GREETING_GZIP ${GREETING_GZIP_PROGRAM})
if(WIN32)
  find_program(GREETING_STRIP_NONDETERMINISM_PROGRAM strip-nondeterminism REQUIRED)
  set(CPACK_GREETING_STRIP_NONDETERMINISM ${GREETING_STRIP_NONDETERMINISM_PROGRAM})
endif()
set(GREETING_MAINTAINER "${GREETING_AUTHORS} <authors@greeting.example>")

# The source tarball: the tracked files only, staged by cpack_project_config.cmake.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${GREETING_SOURCE_FILE_NAME})
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${CMAKE_BINARY_DIR}/source-tree;/")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/")

# The keys that end the wait, as every user document says them: the packages' READMEs take them
# from packaging/keys.txt, and a test holds the README and the manual page to the same words.
file(READ ${PROJECT_SOURCE_DIR}/packaging/keys.txt keys)
string(STRIP "${keys}" keys)
wrap_words("${keys}" "" "" 78 GREETING_KEYS)
string(STRIP "${GREETING_KEYS}" GREETING_KEYS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/packaging/keys.txt)

# Licence notices for the runtime linked into the image, with the versions really linked.
if(WIN32)
  runtime_sources(libstdc++.a GREETING_GCC libmsvcrt.a GREETING_MINGW)
  set(notices_template ${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.in)
  set(notices_file ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
elseif(APPLE OR GREETING_C_LIBRARY STREQUAL "musl")
  # zig's runtimes, as zig carries them, from the LLVM release its clang is: libc++ and
  # libc++abi on a Mac; those, libunwind, compiler-rt and musl on musl.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} version OUTPUT_VARIABLE GREETING_ZIG_VERSION
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(GREETING_LLVM_VERSION ${CMAKE_CXX_COMPILER_VERSION})
  set(notices_file ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES)
  if(APPLE)
    set(notices_template ${PROJECT_SOURCE_DIR}/packaging/macos/THIRD-PARTY-NOTICES.in)
    string(SUBSTRING "${GREETING_BASELINE}" 0 1 first) # the baseline's words, as a sentence
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${GREETING_BASELINE}" 1 -1 rest)
    set(GREETING_NEEDS "${first}${rest}. Nothing \
else: libc++ is inside the program, which uses only the system library every Mac has.")
  else()
    set(notices_template ${PROJECT_SOURCE_DIR}/packaging/musl/THIRD-PARTY-NOTICES.in)
    get_filename_component(zig_home "${CMAKE_CXX_COMPILER}" DIRECTORY)
    file(STRINGS ${zig_home}/lib/libc/musl/src/internal/version.h GREETING_MUSL_VERSION
         REGEX "#define VERSION ")
    string(REGEX REPLACE ".*\"(.*)\".*" "\\1" GREETING_MUSL_VERSION "${GREETING_MUSL_VERSION}")
  endif()
else()
  runtime_sources(libstdc++.a GREETING_GCC libc.a GREETING_LIBC)
  # The binary package that holds GCC's copyright file, named for the compiler its source is.
  string(REGEX REPLACE "-cross$" "" gcc "${GREETING_GCC_SOURCE}")
  if(NOT gcc AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU") # dpkg does not know the library
    string(REGEX REPLACE "\\..*" "" major "${CMAKE_CXX_COMPILER_VERSION}")
    set(gcc gcc-${major})
  endif()
  set(GREETING_GCC_BASE "${gcc}-base")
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
endif()
# What a Linux image needs, glibc's or musl's; only glibc's may be linked dynamically.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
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
  # A Windows user's README, not the project's. NEWLINE_STYLE ends the template's lines with
  # CR LF, not those of what it takes in.
  string(REPLACE "\n" "\r\n" GREETING_KEYS "${GREETING_KEYS}")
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

  # A .deb is Debian's compiler's and C library's: a musl tree packs the tarball alone, and so
  # does a machine with no dpkg-deb.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND GREETING_GZIP_PROGRAM AND GREETING_DPKG_DEB_PROGRAM
     AND NOT GREETING_C_LIBRARY STREQUAL "musl")
    include(${CMAKE_CURRENT_LIST_DIR}/deb.cmake)
  endif()
endif()
list(APPEND CPACK_GREETING_PACKAGES ${GREETING_SOURCE_FILE_NAME}.tar.gz)

include(CPack)
