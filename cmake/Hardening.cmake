# SPDX-License-Identifier: GPL-3.0-or-later
# Hardening of the optimised builds, as Debian builds its own packages: fortified libc calls,
# stack protector, read-only relocations bound at start-up and position-independent programs.
# It is a target property like the warnings, so only our own targets get it.
option(TSIFROSLOV_HARDEN "Build the optimised configurations with the hardening flags" ON)

add_library(tsifroslov_hardening INTERFACE)
# The sanitizers bring their own checks and do not mix with the fortified calls; a build
# without optimisation cannot fortify at all.
if(TSIFROSLOV_HARDEN AND NOT TSIFROSLOV_SANITIZE)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(tsifroslov_hardening INTERFACE
    "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
  target_link_options(tsifroslov_hardening INTERFACE "$<${optimised}:LINKER:-z,relro,-z,now>")
  # Passed on to every target that links this one: -fPIE for programs, -fPIC for libraries,
  # and -pie at the link once check_pie_supported has enabled it.
  set_property(TARGET tsifroslov_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  unset(optimised)
endif()
