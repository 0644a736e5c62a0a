# Binary packages: `cpack` in a build directory writes a .tar.gz (unpack it
# anywhere: bin/, share/man/, share/doc/) and a .deb (installs under /usr).
set(CPACK_PACKAGE_NAME speciation-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Assign VOC speciation profiles to the model species of a chemical mechanism")
# Lines of at most 80 characters, as Debian's control file wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel turns VOC speciation profiles given as compounds into GSPRO profiles
of one chemical mechanism's model species, with a CSV summary; Tindrel converts
multi-profile database files (SAROAD or SPECIATE 4 species codes) into the
compound profile files that Quorvel reads. With the files of twelve mechanisms
of EPA's SPECIATE mapping and the SPECIATE tables.")
set(CPACK_PACKAGE_VENDOR "speciation tools maintainers")
set(CPACK_PACKAGE_CONTACT "speciation tools maintainers <maintainers@speciation-tools.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# What Debian wants of a package besides the programs: a changelog in its
# own format (the changes themselves are in CHANGELOG.md), and a word for the
# statically linked programs, which start in a fraction of the time.
string(TIMESTAMP qt_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/debian/changelog
"${CPACK_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}; the changes are in CHANGELOG.md.

 -- ${CPACK_PACKAGE_CONTACT}  ${qt_changelog_date}
")
find_program(QT_GZIP gzip)
if(QT_GZIP)
  execute_process(COMMAND ${QT_GZIP} -9 -n -f -k ${PROJECT_BINARY_DIR}/debian/changelog)
  install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
if(QT_STATIC AND NOT QT_SANITIZE AND NOT QT_TSAN AND NOT QT_FUZZ AND NOT WIN32)
  file(WRITE ${PROJECT_BINARY_DIR}/debian/lintian-overrides
       "# Linked statically on purpose: a short run starts in a fraction of the time.\n"
       "${CPACK_PACKAGE_NAME}: statically-linked-binary [usr/bin/Quorvel]\n"
       "${CPACK_PACKAGE_NAME}: statically-linked-binary [usr/bin/Tindrel]\n")
  install(FILES ${PROJECT_BINARY_DIR}/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
find_program(QT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

if(QT_MAXSPC LESS 3036 OR QT_MAXSAR LESS 3036)
  message(STATUS "Packages of this build hold the documented capacities, too few for SPECIATE: "
                 "package a build of the programs alone (the programs preset)")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git" "/__pycache__/")
include(CPack)
