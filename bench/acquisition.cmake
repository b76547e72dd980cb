# Measuring program: the sampling grid against the real clipboard (run under X with hk240-ctrl).
add_executable(acquisition_grid ${CMAKE_CURRENT_LIST_DIR}/acquisition_grid.cpp)
target_link_libraries(acquisition_grid PRIVATE hk240_core)
