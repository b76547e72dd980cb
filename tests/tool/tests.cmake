# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(tool_test
    tool/allocation_failure.cpp
    tool/series_json_stream_test.cpp
    tool/tool_app_test.cpp
    LABELS tool)
target_link_libraries(tool_test PRIVATE hk240_tool_lib)
target_compile_definitions(tool_test PRIVATE HK240_TOOL_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
