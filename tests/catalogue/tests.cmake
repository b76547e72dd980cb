# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(sql_connection_test ${CMAKE_CURRENT_LIST_DIR}/sql_connection_test.cpp LABELS catalogue)
# Every case runs on SQLite; on PostgreSQL too when HK240_TEST_POSTGRES_URI names a server.
hk240_core_test(catalogue_test ${CMAKE_CURRENT_LIST_DIR}/catalogue_test.cpp LABELS catalogue)
# The filters are written as designated initializers naming only the fields a case sets.
target_compile_options(catalogue_test PRIVATE -Wno-missing-field-initializers)
hk240_core_test(catalogue_tool_test ${CMAKE_CURRENT_LIST_DIR}/catalogue_tool_test.cpp LABELS "catalogue;tool")
target_link_libraries(catalogue_tool_test PRIVATE hk240_tool_lib)
