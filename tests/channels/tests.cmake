# Executables of this subsystem, if any.
hk240_core_test(channel_calibration_test ${CMAKE_CURRENT_LIST_DIR}/channel_calibration_test.cpp)
hk240_core_test(calibration_editor_test ${CMAKE_CURRENT_LIST_DIR}/calibration_editor_test.cpp)
hk240_ui_test(calibration_dlg_test ${CMAKE_CURRENT_LIST_DIR}/calibration_dlg_test.cpp)
