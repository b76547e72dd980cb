hk240_core_bench(catalogue_bench ${CMAKE_CURRENT_LIST_DIR}/catalogue_bench.cpp)
