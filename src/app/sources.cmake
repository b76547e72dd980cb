list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_config.cpp
    ${CMAKE_CURRENT_LIST_DIR}/accelerator_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/user_profiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/start_options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
)

list(APPEND HK240_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/picture_panel_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/login_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_menu_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_menu_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profiles_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_settings_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_entries.cpp
)
