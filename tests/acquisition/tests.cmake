# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(acquisition_test ${CMAKE_CURRENT_LIST_DIR}/acquisition_test.cpp LABELS acquisition)
