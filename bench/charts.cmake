hk240_ui_bench(charts_bench ${CMAKE_CURRENT_LIST_DIR}/charts_bench.cpp)
