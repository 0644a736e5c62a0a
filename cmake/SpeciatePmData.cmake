# The PM tables smokeset reads (data/speciate_pm), staged in the build tree
# where an installed program finds its data: <build>/share/speciation-tools/
# speciate_pm beside <build>/bin, so that the programs of a build tree and of
# an installation look in the same place. The species weights are kept in
# the repository as a compressed archive and unpacked here; the other tables
# are copied. The installation takes the tables from data/ (Install.cmake)
# and the unpacked weights from here, all in
# <prefix>/share/speciation-tools/speciate_pm.
set(QT_PM_DATA_SOURCE ${PROJECT_SOURCE_DIR}/data/speciate_pm)
set(QT_PM_DATA_DIR ${PROJECT_BINARY_DIR}/share/speciation-tools/speciate_pm)

file(GLOB qt_pm_tables CONFIGURE_DEPENDS ${QT_PM_DATA_SOURCE}/*.csv)
foreach(table IN LISTS qt_pm_tables)
  get_filename_component(name ${table} NAME)
  configure_file(${table} ${QT_PM_DATA_DIR}/${name} COPYONLY)
endforeach()

set(qt_pm_archive ${QT_PM_DATA_SOURCE}/speciate_pm_species.tar.xz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qt_pm_archive})
if(NOT EXISTS ${QT_PM_DATA_DIR}/speciate_pm_species.csv
   OR ${qt_pm_archive} IS_NEWER_THAN ${QT_PM_DATA_DIR}/speciate_pm_species.csv)
  file(ARCHIVE_EXTRACT INPUT ${qt_pm_archive} DESTINATION ${QT_PM_DATA_DIR} TOUCH)
endif()

install(FILES ${QT_PM_DATA_DIR}/speciate_pm_species.csv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/speciation-tools/speciate_pm)
