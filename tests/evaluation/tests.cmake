# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(evaluation_test ${CMAKE_CURRENT_LIST_DIR}/evaluation_test.cpp)
