# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(simulator_values_test ${CMAKE_CURRENT_LIST_DIR}/simulator_values_test.cpp)
hk240_ui_test(simulator_dlg_test ${CMAKE_CURRENT_LIST_DIR}/simulator_dlg_test.cpp)
hk240_core_test(curve_replay_test ${CMAKE_CURRENT_LIST_DIR}/curve_replay_test.cpp)
