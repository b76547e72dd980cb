hk240_ui_bench(charts_bench ${CMAKE_CURRENT_LIST_DIR}/charts_bench.cpp)
hk240_ui_bench(chart_windows_bench ${CMAKE_CURRENT_LIST_DIR}/chart_windows_bench.cpp)
