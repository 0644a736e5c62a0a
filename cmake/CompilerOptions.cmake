# Warnings and floating-point settings shared by every target of the project.
# Numbers must come out byte for byte the same on every platform, so no
# compiler may fuse a multiply and an add.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -ffp-contract=off)
# A section for every function and datum, which the programs' static link
# leaves out when nothing uses it (see the top-level CMakeLists.txt).
target_compile_options(project_options INTERFACE -ffunction-sections -fdata-sections)
# The portable forms of the vector scans, on a machine with SSE2 too
# (common/system/simd.h).
if(QT_SCALAR_SCANS)
  target_compile_definitions(project_options INTERFACE QT_SCALAR_SCANS)
endif()
if(QT_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()
