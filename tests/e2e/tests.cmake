# End-to-end tests under Xvfb (label e2e).
hk240_e2e_test(acquisition_e2e_test ${CMAKE_CURRENT_LIST_DIR}/acquisition_e2e_test.cpp LIBS hk240_core)
add_dependencies(acquisition_e2e_test hk240-ctrl)
hk240_e2e_test(single_instance_e2e_test ${CMAKE_CURRENT_LIST_DIR}/single_instance_e2e_test.cpp LIBS hk240_core)
add_dependencies(single_instance_e2e_test hk240)
# The test run window alone, on the real acquisition and clipboard, opened as the sample data dialog does.
add_executable(hk240-measure-driver ${CMAKE_CURRENT_LIST_DIR}/measure_driver.cpp)
target_link_libraries(hk240-measure-driver PRIVATE hk240_ui)
set_target_properties(hk240-measure-driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# Links the replay planner to know the line a replay ends on.
hk240_e2e_test(measurement_e2e_test ${CMAKE_CURRENT_LIST_DIR}/measurement_e2e_test.cpp
    LIBS hk240_replay_lib nlohmann_json::nlohmann_json)
target_compile_definitions(measurement_e2e_test PRIVATE HK240_E2E_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/42CrMoS4")
add_dependencies(measurement_e2e_test hk240 hk240-ctrl hk240-tool hk240-measure-driver)
hk240_e2e_test(window_capture_e2e_test ${CMAKE_CURRENT_LIST_DIR}/window_capture_e2e_test.cpp LIBS hk240_core)
add_dependencies(window_capture_e2e_test hk240)
