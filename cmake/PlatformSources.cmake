# A unit that calls the operating system directly has one source per system:
# name_posix.cpp and name_windows.cpp. A build compiles the one for its target.
function(qt_platform_sources var)
  if(WIN32)
    set(other posix)
  else()
    set(other windows)
  endif()
  set(kept ${${var}})
  list(FILTER kept EXCLUDE REGEX "_${other}\\.cpp$")
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
