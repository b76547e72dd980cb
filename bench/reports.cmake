hk240_core_bench(reports_bench ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp)
hk240_ui_bench(report_paint_bench ${CMAKE_CURRENT_LIST_DIR}/report_paint_bench.cpp)
target_include_directories(report_paint_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
