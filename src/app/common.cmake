# Theme singletons (brixo.Theme), the QML module brixo.Common with its window,
# shortcut, theme, update and AI services, and the documents it carries.
# Paths are taken from this file's folder so that the fragment can be included
# from anywhere.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick QuickControls2 Network)
find_package(Qt6Keychain QUIET)

set(_bx_app_dir "${CMAKE_CURRENT_LIST_DIR}")

add_library(bx_theme STATIC
    ${_bx_app_dir}/theme/bxcolors.h ${_bx_app_dir}/theme/bxcolors.cpp
    ${_bx_app_dir}/theme/bxfonts.h ${_bx_app_dir}/theme/bxfonts.cpp
    ${_bx_app_dir}/theme/bxspacing.h ${_bx_app_dir}/theme/bxspacing.cpp
    ${_bx_app_dir}/theme/bxradius.h ${_bx_app_dir}/theme/bxradius.cpp
    ${_bx_app_dir}/theme/bxanimation.h ${_bx_app_dir}/theme/bxanimation.cpp
    ${_bx_app_dir}/theme/bxshadowvalue.h ${_bx_app_dir}/theme/bxshadowvalue.cpp
    ${_bx_app_dir}/theme/bxshadow.h ${_bx_app_dir}/theme/bxshadow.cpp
    ${_bx_app_dir}/theme/bxthemeregistration.h ${_bx_app_dir}/theme/bxthemeregistration.cpp)
target_include_directories(bx_theme PUBLIC ${_bx_app_dir}/.. )
target_link_libraries(bx_theme PUBLIC Qt6::Core Qt6::Gui Qt6::Qml)

set(_bx_common_qml_dir "${_bx_app_dir}/../../qt/qml/brixo/Common/qml")
set(_bx_common_qml_files
    ${_bx_common_qml_dir}/BxTheme.qml
    ${_bx_common_qml_dir}/BxTitleBarBase.qml
    ${_bx_common_qml_dir}/BxWindowResizer.qml
    ${_bx_common_qml_dir}/BxThemeToggle.qml)
foreach(_bx_qml IN LISTS _bx_common_qml_files)
    get_filename_component(_bx_qml_name "${_bx_qml}" NAME)
    set_source_files_properties(${_bx_qml} PROPERTIES QT_RESOURCE_ALIAS "qml/${_bx_qml_name}")
endforeach()
set_source_files_properties(${_bx_common_qml_dir}/BxTheme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

qt_add_qml_module(bx_common
    URI brixo.Common
    VERSION 1.0
    STATIC
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qml/brixo/Common
    DEPENDENCIES QtQuick
    SOURCES
        ${_bx_app_dir}/common/bxaiclient.h ${_bx_app_dir}/common/bxaiclient.cpp
        ${_bx_app_dir}/common/bxcredentialstore.h
        ${_bx_app_dir}/common/bxkeychainstore.h ${_bx_app_dir}/common/bxkeychainstore.cpp
        ${_bx_app_dir}/common/bxnetworkpolicy.h ${_bx_app_dir}/common/bxnetworkpolicy.cpp
        ${_bx_app_dir}/common/bxupdatechecker.h ${_bx_app_dir}/common/bxupdatechecker.cpp
        ${_bx_app_dir}/common/bxshortcutmanager.h ${_bx_app_dir}/common/bxshortcutmanager.cpp
        ${_bx_app_dir}/common/bxeditorviewmodelforeign.h
        ${_bx_app_dir}/theme/bxthememanager.h ${_bx_app_dir}/theme/bxthememanager.cpp
        ${_bx_app_dir}/window/bxframelesshelper.h ${_bx_app_dir}/window/bxframelesshelper.cpp
        ${_bx_app_dir}/window/bxwindoweffect.h ${_bx_app_dir}/window/bxwindoweffect.cpp
    QML_FILES ${_bx_common_qml_files})
target_include_directories(bx_common PUBLIC ${_bx_app_dir}/..)
# The generated type registration includes the headers by their file names.
target_include_directories(bx_common PRIVATE
    ${_bx_app_dir}/common ${_bx_app_dir}/theme ${_bx_app_dir}/window)
target_link_libraries(bx_common PUBLIC bx_ui Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6::Network)
if(Qt6Keychain_FOUND)
    target_link_libraries(bx_common PRIVATE qt6keychain)
    target_compile_definitions(bx_common PRIVATE BX_HAVE_KEYCHAIN)
endif()

# What the program links: the module with its plugin, kept in the link by
# brixo::Common::registerCommonModule().
add_library(bx_common_module STATIC
    ${_bx_app_dir}/common/bxcommonmodule.h ${_bx_app_dir}/common/bxcommonmodule.cpp)
target_include_directories(bx_common_module PUBLIC ${_bx_app_dir}/..)
target_link_libraries(bx_common_module PUBLIC bx_common bx_commonplugin Qt6::Qml)
