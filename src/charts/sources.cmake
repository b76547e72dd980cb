# Sources of this subsystem: HK240_SYS_SOURCES (platform only, no Qt), HK240_CORE_SOURCES (no Qt),
# HK240_UI_SOURCES (files ending in _dlg, _widget or _paint, and the Qt half of the platform layer).
list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/chart_scale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_column_scan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_column_scan_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_raster.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_navigator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_quantities.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_chart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/summary_colours.cpp
    ${CMAKE_CURRENT_LIST_DIR}/summary_chart.cpp
)

list(APPEND HK240_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/chart_paint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reading_panel_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_chart_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_icons_paint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_navigation_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/axis_settings_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/auto_correction_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/summary_chart_dlg.cpp
)
