# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(chart_geometry_test ${CMAKE_CURRENT_LIST_DIR}/chart_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quantities_test.cpp)
hk240_ui_test(chart_renderer_test ${CMAKE_CURRENT_LIST_DIR}/chart_renderer_test.cpp)
hk240_core_test(chart_navigator_test ${CMAKE_CURRENT_LIST_DIR}/chart_navigator_test.cpp)
target_compile_definitions(chart_navigator_test PRIVATE HK240_EVALUATION_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/42CrMoS4")
hk240_ui_test(chart_dlg_test ${CMAKE_CURRENT_LIST_DIR}/chart_dlg_test.cpp)
