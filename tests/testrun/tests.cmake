# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_ui_test(range_select_dlg_test ${CMAKE_CURRENT_LIST_DIR}/range_select_dlg_test.cpp)
hk240_core_test(range_select_test ${CMAKE_CURRENT_LIST_DIR}/range_select_test.cpp)
hk240_core_test(new_test_flow_test
    ${CMAKE_CURRENT_LIST_DIR}/new_test_flow_test.cpp
)
hk240_ui_test(new_test_dlg_test
    ${CMAKE_CURRENT_LIST_DIR}/new_test_dlg_test.cpp
)
hk240_core_test(measurement_test ${CMAKE_CURRENT_LIST_DIR}/measurement_test.cpp LABELS testrun)
hk240_ui_test(measure_dlg_test ${CMAKE_CURRENT_LIST_DIR}/measure_dlg_test.cpp LABELS testrun)
