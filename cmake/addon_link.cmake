# SPDX-License-Identifier: LGPL-2.1-or-later
# addon_link.cmake — where an install under the default prefix links the addon library
# into the Fcitx daemon's own addon directory (see link_addon.cmake.in). Included from
# the top CMakeLists.txt before any other install rule, so that the check which may
# refuse the install runs first, before anything is written.
include(GNUInstallDirs)
pkg_get_variable(TINKLE_FCITX_LIBDIR Fcitx5Core libdir)
set(TINKLE_ADDON_LINK "")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr/local" AND NOT "${TINKLE_FCITX_LIBDIR}/fcitx5" STREQUAL
                                                      "${CMAKE_INSTALL_FULL_LIBDIR}/fcitx5")
  set(TINKLE_ADDON_LINK "${TINKLE_FCITX_LIBDIR}/fcitx5/marigold-tinkle.so")
endif()
set(TINKLE_INSTALLED_ADDON "${CMAKE_INSTALL_FULL_LIBDIR}/fcitx5/marigold-tinkle.so")
configure_file(${PROJECT_SOURCE_DIR}/cmake/link_addon.cmake.in ${PROJECT_BINARY_DIR}/link_addon.cmake @ONLY)
install(CODE "include(\"${PROJECT_BINARY_DIR}/link_addon.cmake\")\ntinkle_check_addon_link()"
        COMPONENT marigold-tinkle)
