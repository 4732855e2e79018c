# SPDX-License-Identifier: GPL-3.0-or-later
# Manual pages in section 1. Each page is compressed the way Debian asks
# (gzip -9n: best compression, no file name or time stamp inside, so a
# rebuild gives the same bytes) and installed; the uncompressed pages are
# listed in the global property VANTREL_MAN_PAGES for the page checks.
include(GNUInstallDirs)
find_program(VANTREL_GZIP gzip REQUIRED)

# vantrel_man_page(<page>): <page> is an absolute path in the build tree,
# made by a rule of the calling folder.
function(vantrel_man_page page)
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${VANTREL_GZIP} -9n --keep --force ${page}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set_property(GLOBAL APPEND PROPERTY VANTREL_MAN_PAGES ${page})
endfunction()
