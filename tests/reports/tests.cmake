# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(text_protocol_test
    ${CMAKE_CURRENT_LIST_DIR}/text_protocol_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fixed_number_format_test.cpp)
target_compile_definitions(text_protocol_test PRIVATE HK240_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden")
hk240_core_test(report_layout_test ${CMAKE_CURRENT_LIST_DIR}/report_layout_test.cpp)
hk240_ui_test(report_paint_test ${CMAKE_CURRENT_LIST_DIR}/report_paint_test.cpp)
