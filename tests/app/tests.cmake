# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(program_config_test ${CMAKE_CURRENT_LIST_DIR}/program_config_test.cpp)
hk240_core_test(user_profiles_test ${CMAKE_CURRENT_LIST_DIR}/user_profiles_test.cpp)
hk240_ui_test(shell_dlg_test ${CMAKE_CURRENT_LIST_DIR}/shell_dlg_test.cpp)
hk240_core_test(program_settings_test ${CMAKE_CURRENT_LIST_DIR}/program_settings_test.cpp)
hk240_ui_test(program_settings_dlg_test ${CMAKE_CURRENT_LIST_DIR}/program_settings_dlg_test.cpp)
hk240_core_test(start_test ${CMAKE_CURRENT_LIST_DIR}/start_test.cpp ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp)
target_compile_definitions(start_test PRIVATE HK240_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# cmake --install into a temporary DESTDIR and cpack -G DEB over the built programs.
add_test(NAME install_test COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_test PROPERTIES LABELS "install" RUN_SERIAL TRUE TIMEOUT 600)

# The README's set-up commands in order (configure steps only) and scripts/run's start-up.
add_test(NAME setup_scripts_test COMMAND ${CMAKE_CURRENT_LIST_DIR}/setup_scripts_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(setup_scripts_test PROPERTIES LABELS "scripts" TIMEOUT 300)
hk240_ui_test(window_keys_test ${CMAKE_CURRENT_LIST_DIR}/window_keys_test.cpp)
