# The .deb of a Linux build, beside its tarball: Debian's layout (a compressed manual page and
# changelog, the licences as `copyright`), its dependencies or, for a static program, the
# sources it carries parts of (Built-Using). Included by packaging.cmake once the tarball's
# files are named.
list(APPEND CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GREETING_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME greeting_${PROJECT_VERSION}_${GREETING_ARCHITECTURE}.deb)
list(APPEND CPACK_GREETING_PACKAGES ${CPACK_DEBIAN_FILE_NAME})
set(CPACK_GREETING_DPKG_DEB ${GREETING_DPKG_DEB_PROGRAM})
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
# The licence's text as LICENSE has it, after its copyright line, as Debian's format writes it:
# a space before each line, and a full stop for a blank one.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(GREETING_LICENCE_TEXT "")
set(after_copyright FALSE)
foreach(line IN LISTS licence_lines)
  if(after_copyright AND (GREETING_LICENCE_TEXT OR line))
    if(line)
      string(APPEND GREETING_LICENCE_TEXT " ${line}\n")
    else()
      string(APPEND GREETING_LICENCE_TEXT " .\n")
    endif()
  elseif(line MATCHES "^Copyright ")
    set(after_copyright TRUE)
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" GREETING_LICENCE_TEXT "${GREETING_LICENCE_TEXT}")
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
