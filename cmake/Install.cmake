# What `cmake --install` puts where: the programs in bin/, a manual page for
# each in man1 and the file-format page in man5, the documents and the
# examples in share/doc/speciation-tools/. Manual pages are built from
# Markdown pages by tools/md2man.cpp, so they need nothing but the compiler.
#
# A new program takes one line in its CMakeLists.txt:
#   qt_install_program(<target> MAN <its manual page in Markdown>)
# and a further manual page one more:
#   qt_add_man_page(<name> <section> <Markdown source>)

option(QT_MAN_PAGES "Build and install the manual pages" ON)
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # The page builder runs at build time; a cross-built one cannot.
  set(QT_MAN_PAGES OFF)
endif()

if(QT_MAN_PAGES)
  add_executable(md2man ${PROJECT_SOURCE_DIR}/tools/md2man.cpp)
  target_link_libraries(md2man PRIVATE project_options)
  # Installed pages are compressed, as man finds them on Debian and others
  # (gzip -n: no name or time in the file, so a package is reproducible).
  find_program(QT_GZIP gzip)
endif()

# Builds the page <name>.<section> from a Markdown source (relative to the
# calling directory) and installs it in man<section>.
function(qt_add_man_page name section source)
  if(NOT QT_MAN_PAGES)
    return()
  endif()
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(page ${PROJECT_BINARY_DIR}/man/man${section}/${name}.${section})
  set(installed ${page})
  set(compress)
  if(QT_GZIP)
    set(installed ${page}.gz)
    set(compress COMMAND ${QT_GZIP} -9 -n -k -f ${page})
  endif()
  add_custom_command(
    OUTPUT ${installed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/man${section}
    COMMAND md2man ${name} ${section} ${PROJECT_VERSION} ${source} ${page}
    ${compress}
    DEPENDS md2man ${source}
    COMMENT "Manual page ${name}(${section})"
    VERBATIM)
  add_custom_target(man_${name}_${section} ALL DEPENDS ${installed})
  install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# Installs a program in bin/ and, with MAN, its manual page in man1.
function(qt_install_program target)
  cmake_parse_arguments(arg "" "MAN" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(arg_MAN)
    qt_add_man_page(${target} 1 ${arg_MAN})
  endif()
endfunction()

# The documents and the example data; the licence also as the package's
# copyright file.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.svg")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        USE_SOURCE_PERMISSIONS)

# The data: every folder of data/ (the mechanisms with the SPECIATE 4 code
# tables, the SPECIATE tables, and whatever is added there) in
# share/speciation-tools/, where the programs look for a mechanism's files and
# the pre-processor's tables that are not in the working directory
# (share/speciation-tools/mechanisms, see common/formats/data_search.h). The scripts
# that regenerate the data stay in the source tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/speciation-tools
        PATTERN "*.sh" EXCLUDE PATTERN "*.py" EXCLUDE PATTERN "*.R" EXCLUDE
        PATTERN "*.tar.xz" EXCLUDE)
