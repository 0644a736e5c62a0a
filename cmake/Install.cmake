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
endif()

# Builds the page <name>.<section> from a Markdown source (relative to the
# calling directory) and installs it in man<section>.
function(qt_add_man_page name section source)
  if(NOT QT_MAN_PAGES)
    return()
  endif()
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(page ${PROJECT_BINARY_DIR}/man/man${section}/${name}.${section})
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/man${section}
    COMMAND md2man ${name} ${section} ${PROJECT_VERSION} ${source} ${page}
    DEPENDS md2man ${source}
    COMMENT "Manual page ${name}(${section})"
    VERBATIM)
  add_custom_target(man_${name}_${section} ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# Installs a program in bin/ and, with MAN, its manual page in man1.
function(qt_install_program target)
  cmake_parse_arguments(arg "" "MAN" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(arg_MAN)
    qt_add_man_page(${target} 1 ${arg_MAN})
  endif()
endfunction()

# The documents and the example data.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.svg")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        USE_SOURCE_PERMISSIONS)
