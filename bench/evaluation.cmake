# Characteristic points and properties on realistic and worst-case curves (curves from the test fixture).
hk240_core_bench(evaluation_bench ${CMAKE_CURRENT_LIST_DIR}/evaluation_bench.cpp)
target_include_directories(evaluation_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/evaluation)
