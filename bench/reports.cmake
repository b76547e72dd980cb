hk240_core_bench(reports_bench ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp)
