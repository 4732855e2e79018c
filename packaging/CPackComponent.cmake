# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack after its configuration: when a run makes the Python
# module's or the R package's package alone (scripts/package.sh), that
# package's summary line replaces the program's.
if(CPACK_COMPONENTS_ALL STREQUAL "python")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_VANTREL_PYTHON_SUMMARY}")
elseif(CPACK_COMPONENTS_ALL STREQUAL "r")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_VANTREL_R_SUMMARY}")
endif()
