# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(evaluation_test ${CMAKE_CURRENT_LIST_DIR}/evaluation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chord_deviation_test.cpp)
hk240_core_test(reference_curve_test ${CMAKE_CURRENT_LIST_DIR}/reference_curve_test.cpp)
target_compile_definitions(reference_curve_test PRIVATE HK240_EVALUATION_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/42CrMoS4")
hk240_core_test(axis_correction_test ${CMAKE_CURRENT_LIST_DIR}/axis_correction_test.cpp)
hk240_core_test(iso_results_test ${CMAKE_CURRENT_LIST_DIR}/iso_results_test.cpp)
