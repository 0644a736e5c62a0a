# Table capacities of both programs, as build options. A build of the
# programs alone (no tests: the `programs` preset, an installation, a
# package) is sized for SPECIATE: its whole species list, with room for about
# three times as many species. A build with tests keeps the documented
# limits, which the tests check. Overflow messages name the limit whatever
# its value. (A value is chosen when a build directory is first configured;
# set one with -D to change it later.)
if(QT_TESTS)
  set(qt_sizes 1200 2000 5000 16000 4000 2000 2000)
  set(qt_sized_for "the documented limits")
else()
  set(qt_sizes 1200 10000 20000 16000 10000 10000 2000)
  set(qt_sized_for "SPECIATE")
endif()
list(GET qt_sizes 0 qt_maxms)
list(GET qt_sizes 1 qt_maxspc)
list(GET qt_sizes 2 qt_maxasn)
list(GET qt_sizes 3 qt_prep_maxspc)
list(GET qt_sizes 4 qt_maxuid)
list(GET qt_sizes 5 qt_maxsar)
list(GET qt_sizes 6 qt_maxcmp)
set(QT_MAXMS ${qt_maxms} CACHE STRING "Quorvel: model species (MAXMS)")
set(QT_MAXSPC ${qt_maxspc} CACHE STRING "Quorvel: compounds of the mechanism assignment file (MAXSPC)")
set(QT_MAXASN ${qt_maxasn} CACHE STRING "Quorvel: assignment entries (MAXASN)")
set(QT_PREP_MAXSPC ${qt_prep_maxspc} CACHE STRING "Tindrel: compound assignments of SPECASN.DAT (MAXSPC)")
set(QT_MAXUID ${qt_maxuid} CACHE STRING "Tindrel: UIDs of SPECASN.DAT (MAXUID)")
set(QT_MAXSAR ${qt_maxsar} CACHE STRING "Tindrel: SAROAD assignments (MAXSAR)")
set(QT_MAXCMP ${qt_maxcmp} CACHE STRING "Tindrel: compounds of one profile (MAXCMP)")
message(STATUS "Table capacities (default: ${qt_sized_for}): MAXSPC ${QT_MAXSPC}, MAXASN ${QT_MAXASN}, "
               "MAXUID ${QT_MAXUID}, MAXSAR ${QT_MAXSAR}")

add_library(capacities INTERFACE)
foreach(cap QT_MAXMS QT_MAXSPC QT_MAXASN QT_PREP_MAXSPC QT_MAXUID QT_MAXSAR QT_MAXCMP)
  if(NOT ${cap} MATCHES "^[1-9][0-9]*$" OR ${cap} GREATER 100000000)
    message(FATAL_ERROR "${cap} must be a whole number from 1 to 100000000, not '${${cap}}'")
  endif()
  target_compile_definitions(capacities INTERFACE ${cap}=${${cap}})
endforeach()
