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

# Fcitx loads "<Library>.so", so no "lib" prefix. Only the factory entry is exported.
add_library(marigold-tinkle MODULE ${CMAKE_CURRENT_SOURCE_DIR}/fcitx5_engine.cpp)
target_link_libraries(marigold-tinkle PRIVATE tinkle_frontend)
target_link_options(marigold-tinkle PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/addon.map -Wl,--no-undefined)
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

# Installed beside Fcitx's own addons when the prefix is Fcitx's; elsewhere the daemon
# does not search the addon directory, so the .conf names the library by its full path.
if(NOT FCITX_INSTALL_USE_FCITX_SYS_PATHS)
  set(TINKLE_ADDON_LIBRARY ${FCITX_INSTALL_ADDONDIR}/marigold-tinkle)
endif()
configure_file(${TINKLE_FCITX_SOURCE_DIR}/addon/marigold-tinkle.conf.in
               ${CMAKE_CURRENT_BINARY_DIR}/install/marigold-tinkle.conf @ONLY)
install(TARGETS marigold-tinkle LIBRARY DESTINATION ${FCITX_INSTALL_ADDONDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/marigold-tinkle.conf DESTINATION ${FCITX_INSTALL_PKGDATADIR}/addon)
install(FILES ${TINKLE_INPUT_METHOD_FILES} DESTINATION ${FCITX_INSTALL_PKGDATADIR}/inputmethod)
