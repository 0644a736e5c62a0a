# Binary packages: `cpack` in a build directory writes a .tar.gz (unpack it
# anywhere: bin/, share/man/, share/doc/) and a .deb (installs under /usr).
set(CPACK_PACKAGE_NAME speciation-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Assign VOC speciation profiles to the model species of a chemical mechanism")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel turns VOC speciation profiles given as compounds into GSPRO profiles of one\
 chemical mechanism's model species, with a CSV summary; Tindrel converts multi-profile\
 database files (SAROAD or SPECIATE 4 species codes) into the compound profile files that\
 Quorvel reads.")
set(CPACK_PACKAGE_VENDOR "speciation tools maintainers")
set(CPACK_PACKAGE_CONTACT "speciation tools maintainers <maintainers@speciation-tools.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
find_program(QT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git" "/__pycache__/")
include(CPack)
