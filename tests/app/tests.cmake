# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(program_config_test ${CMAKE_CURRENT_LIST_DIR}/program_config_test.cpp)
hk240_core_test(user_profiles_test ${CMAKE_CURRENT_LIST_DIR}/user_profiles_test.cpp)
hk240_ui_test(shell_dlg_test ${CMAKE_CURRENT_LIST_DIR}/shell_dlg_test.cpp)
hk240_core_test(program_settings_test ${CMAKE_CURRENT_LIST_DIR}/program_settings_test.cpp)
hk240_ui_test(program_settings_dlg_test ${CMAKE_CURRENT_LIST_DIR}/program_settings_dlg_test.cpp)
