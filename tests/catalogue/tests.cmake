# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(sql_connection_test ${CMAKE_CURRENT_LIST_DIR}/sql_connection_test.cpp LABELS catalogue)
