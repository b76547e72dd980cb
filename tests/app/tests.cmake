# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(program_config_test ${CMAKE_CURRENT_LIST_DIR}/program_config_test.cpp)
hk240_core_test(user_profiles_test ${CMAKE_CURRENT_LIST_DIR}/user_profiles_test.cpp)
hk240_ui_test(shell_dlg_test ${CMAKE_CURRENT_LIST_DIR}/shell_dlg_test.cpp)
hk240_core_test(start_test ${CMAKE_CURRENT_LIST_DIR}/start_test.cpp)
target_compile_definitions(start_test PRIVATE HK240_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
