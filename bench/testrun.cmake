# One tick of the test run window at a full curve, beside the chart alone (offscreen).
add_executable(measure_tick_bench ${CMAKE_CURRENT_LIST_DIR}/measure_tick_bench.cpp)
target_link_libraries(measure_tick_bench PRIVATE hk240_ui benchmark::benchmark)
# Measuring program: the sampling grid while the real test run window runs (under X with hk240-ctrl).
add_executable(measure_window_grid ${CMAKE_CURRENT_LIST_DIR}/measure_window_grid.cpp)
target_link_libraries(measure_window_grid PRIVATE hk240_ui)
