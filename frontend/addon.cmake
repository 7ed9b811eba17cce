# SPDX-License-Identifier: LGPL-2.1-or-later
# The addon marigold-tinkle.so and the Fcitx data files that declare it and its three
# input methods. Included from frontend/CMakeLists.txt.
find_package(Fcitx5Utils REQUIRED)
find_package(Fcitx5Core REQUIRED)
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
include(GNUInstallDirs)

# Everything but the entry point, as a library the tests link too.
set(TINKLE_FRONTEND_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/associated_list.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/data_directory.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/entry_guard.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/fcitx_state.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/focus_loss.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/font_check.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/input_panel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/key_handler.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/key_input.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/mode_toggle.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/session_results.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/session_setup.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/typing_sound.cpp)
add_library(tinkle_frontend STATIC ${TINKLE_FRONTEND_SOURCES})
target_include_directories(tinkle_frontend PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tinkle_frontend PUBLIC tinkle_frontend_config tinkle_linux_ime Fcitx5::Core PkgConfig::CANBERRA)
set_target_properties(tinkle_frontend PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Optional: with ALSA's headers the addon silences ALSA's error output (no sound card).
pkg_check_modules(ALSA IMPORTED_TARGET alsa)
if(ALSA_FOUND)
  target_link_libraries(tinkle_frontend PUBLIC PkgConfig::ALSA)
  target_compile_definitions(tinkle_frontend PUBLIC TINKLE_HAVE_ALSA)
endif()

# Fcitx loads "<Library>.so", so no "lib" prefix. Only the factory entry is exported.
add_library(marigold-tinkle MODULE ${CMAKE_CURRENT_SOURCE_DIR}/fcitx5_engine.cpp)
target_link_libraries(marigold-tinkle PRIVATE tinkle_frontend)
target_link_options(marigold-tinkle PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/addon.map)
# clang leaves the sanitizer runtimes of a module to the program that loads it, so a
# fuzzing build cannot have every symbol resolved at link time.
if(NOT TINKLE_BUILD_FUZZERS)
  target_link_options(marigold-tinkle PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(marigold-tinkle PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                                 LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/addon)
set(TINKLE_ADDON_BUILD_DIR ${PROJECT_BINARY_DIR}/addon CACHE INTERNAL "Directory of the built addon library")

# The build tree gets the data files laid out as Fcitx looks for them (addon/,
# inputmethod/), so tests and the daemon can load the addon straight from the build.
set(TINKLE_FCITX_DATA_DIR ${PROJECT_BINARY_DIR}/fcitx5 CACHE INTERNAL "Fcitx data files of the build tree")
set(TINKLE_FCITX_SOURCE_DIR ${PROJECT_SOURCE_DIR}/data/fcitx)
set(TINKLE_INPUT_METHOD_FILES
    ${TINKLE_FCITX_SOURCE_DIR}/inputmethod/marigold-tinkle-bopomofo.conf
    ${TINKLE_FCITX_SOURCE_DIR}/inputmethod/marigold-tinkle-cangjie.conf
    ${TINKLE_FCITX_SOURCE_DIR}/inputmethod/marigold-tinkle-simplex.conf)
set(TINKLE_ADDON_LIBRARY marigold-tinkle)
configure_file(${TINKLE_FCITX_SOURCE_DIR}/addon/marigold-tinkle.conf.in ${TINKLE_FCITX_DATA_DIR}/addon/marigold-tinkle.conf
               @ONLY)
file(COPY ${TINKLE_INPUT_METHOD_FILES} DESTINATION ${TINKLE_FCITX_DATA_DIR}/inputmethod)

# Everything goes under the prefix, as with every Fcitx addon. The daemon finds the
# .conf files through XDG_DATA_DIRS (by default /usr/local/share and /usr/share), and
# the library in the directories FCITX_ADDON_DIRS lists, by default only its own.
install(TARGETS marigold-tinkle LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/fcitx5 COMPONENT marigold-tinkle)
install(FILES ${TINKLE_FCITX_DATA_DIR}/addon/marigold-tinkle.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/fcitx5/addon
        COMPONENT marigold-tinkle)
install(FILES ${TINKLE_INPUT_METHOD_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/fcitx5/inputmethod
        COMPONENT marigold-tinkle)
# Under the default prefix, /usr/local, everything the addon reads by default is found
# with no setting but the library, which is linked into the daemon's own directory (see
# cmake/addon_link.cmake). Other prefixes need the session settings that
# scripts/build.sh prints.
install(CODE "include(\"${PROJECT_BINARY_DIR}/link_addon.cmake\")\ntinkle_link_addon()" COMPONENT marigold-tinkle)

# The daemon test loads the addon into the real fcitx5, which is not built with the
# sanitizers and cannot load a sanitized library; a sanitized build therefore also
# builds a plain copy of the same sources for that test.
if(TINKLE_SANITIZE AND TINKLE_BUILD_TESTS)
  pkg_check_modules(PLAIN_JSONC REQUIRED IMPORTED_TARGET json-c)
  pkg_check_modules(PLAIN_PANGOFT2 REQUIRED IMPORTED_TARGET pangoft2)
  set(plain_sources ${CMAKE_CURRENT_SOURCE_DIR}/fcitx5_engine.cpp)
  foreach(library tinkle_shared quillmark_json quillmark_messages quillmark_storage quillmark_composition
                  quillmark_session quillmark_capi tinkle_linux_ime tinkle_frontend_config tinkle_frontend)
    get_target_property(library_sources ${library} SOURCES)
    get_target_property(library_dir ${library} SOURCE_DIR)
    foreach(source ${library_sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${library_dir}/${source})
      endif()
      list(APPEND plain_sources ${source})
    endforeach()
  endforeach()
  add_library(marigold-tinkle-plain MODULE ${plain_sources})
  target_include_directories(marigold-tinkle-plain PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(marigold-tinkle-plain PRIVATE -fno-sanitize=all -g0)
  target_link_options(marigold-tinkle-plain PRIVATE -fno-sanitize=all
                      -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/addon.map -Wl,--no-undefined)
  target_link_libraries(marigold-tinkle-plain PRIVATE Fcitx5::Core Fcitx5::Config Fcitx5::Utils PkgConfig::CANBERRA
                        PkgConfig::PLAIN_JSONC PkgConfig::PLAIN_PANGOFT2 PkgConfig::SQLITE3)
  if(ALSA_FOUND)
    target_link_libraries(marigold-tinkle-plain PRIVATE PkgConfig::ALSA)
    target_compile_definitions(marigold-tinkle-plain PRIVATE TINKLE_HAVE_ALSA)
  endif()
  set_target_properties(marigold-tinkle-plain PROPERTIES OUTPUT_NAME marigold-tinkle PREFIX ""
                        CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/addon-plain)
  set(TINKLE_PLAIN_ADDON $<TARGET_FILE:marigold-tinkle-plain> CACHE INTERNAL "Unsanitized addon for the daemon test")
else()
  set(TINKLE_PLAIN_ADDON "" CACHE INTERNAL "Unsanitized addon for the daemon test")
endif()
