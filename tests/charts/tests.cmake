# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(chart_geometry_test ${CMAKE_CURRENT_LIST_DIR}/chart_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quantities_test.cpp)
hk240_ui_test(chart_renderer_test ${CMAKE_CURRENT_LIST_DIR}/chart_renderer_test.cpp)
