# Table capacities of both programs, as build options. The defaults are the
# documented limits; the `raised` preset sets values large enough for the
# whole SPECIATE species list. Overflow messages name the limit whatever its
# value.
set(QT_MAXMS 1200 CACHE STRING "Quorvel: model species (MAXMS)")
set(QT_MAXSPC 2000 CACHE STRING "Quorvel: compounds of the mechanism assignment file (MAXSPC)")
set(QT_MAXASN 5000 CACHE STRING "Quorvel: assignment entries (MAXASN)")
set(QT_PREP_MAXSPC 16000 CACHE STRING "Tindrel: compound assignments of SPECASN.DAT (MAXSPC)")
set(QT_MAXUID 4000 CACHE STRING "Tindrel: UIDs of SPECASN.DAT (MAXUID)")
set(QT_MAXSAR 2000 CACHE STRING "Tindrel: SAROAD assignments (MAXSAR)")
set(QT_MAXCMP 2000 CACHE STRING "Tindrel: compounds of one profile (MAXCMP)")

add_library(capacities INTERFACE)
foreach(cap QT_MAXMS QT_MAXSPC QT_MAXASN QT_PREP_MAXSPC QT_MAXUID QT_MAXSAR QT_MAXCMP)
  if(NOT ${cap} MATCHES "^[1-9][0-9]*$" OR ${cap} GREATER 100000000)
    message(FATAL_ERROR "${cap} must be a whole number from 1 to 100000000, not '${${cap}}'")
  endif()
  target_compile_definitions(capacities INTERFACE ${cap}=${${cap}})
endforeach()
