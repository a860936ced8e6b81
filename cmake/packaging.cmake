# Packages, all written by `--target package` into the build tree: a tarball and a .deb on
# Linux, a .zip on Windows. Each takes its files from install components, so that the tarball
# keeps the plain layout and the .deb the one Debian asks for.

set(CPACK_PACKAGE_NAME greeting)
# Kept in names of our own too: CPack rewrites its variables as it writes its source config.
if(WIN32)
  set(GREETING_PACKAGE_FILE_NAME greeting-${PROJECT_VERSION}-win32)
else()
  set(GREETING_PACKAGE_FILE_NAME greeting-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
endif()
set(CPACK_PACKAGE_FILE_NAME ${GREETING_PACKAGE_FILE_NAME})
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
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_components.cmake)
set(GREETING_MAINTAINER "${GREETING_AUTHORS} <authors@greeting.example>")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # Windows users open text files in Notepad and the like: CRLF line endings, .txt names.
  foreach(text README.md LICENSE)
    get_filename_component(stem ${text} NAME_WE)
    configure_file(${PROJECT_SOURCE_DIR}/${text} ${CMAKE_BINARY_DIR}/${stem}.txt @ONLY
                   NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/${stem}.txt DESTINATION . COMPONENT docs)
  endforeach()
else()
  set(CPACK_GENERATOR TGZ)
  install(FILES doc/greeting.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)

  find_program(DPKG_PROGRAM dpkg)
  find_program(GZIP_PROGRAM gzip)
  if(DPKG_PROGRAM AND GZIP_PROGRAM)
    list(APPEND CPACK_GENERATOR DEB)
    execute_process(COMMAND ${DPKG_PROGRAM} --print-architecture
                    OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_architecture})
    set(CPACK_DEBIAN_FILE_NAME greeting_${PROJECT_VERSION}_${deb_architecture}.deb)
    set(GREETING_DEB_FILE ${CMAKE_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME})
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GREETING_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    # A static program needs no library; a dynamic one gets its dependencies worked out.
    if(NOT GREETING_STATIC)
      set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    endif()

    # Debian's layout: a compressed manual page and changelog, the license as `copyright`.
    # gzip -n keeps the time and name out of the header, so the package is reproducible.
    configure_file(packaging/debian/changelog.in changelog @ONLY)
    add_custom_command(
      OUTPUT greeting.1.gz changelog.gz
      COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/doc/greeting.1 > greeting.1.gz
      COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/changelog > changelog.gz
      DEPENDS doc/greeting.1 ${CMAKE_BINARY_DIR}/changelog
      COMMENT "Compressing the manual page and changelog for the .deb")
    add_custom_target(debian_files ALL DEPENDS greeting.1.gz changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/greeting.1.gz DESTINATION share/man/man1
            COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES packaging/debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz
            DESTINATION share/doc/greeting COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES packaging/debian/lintian-overrides DESTINATION share/lintian/overrides
            RENAME greeting COMPONENT debian EXCLUDE_FROM_ALL)
  endif()
endif()

include(CPack)
