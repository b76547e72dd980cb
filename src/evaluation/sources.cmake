# Sources of this subsystem: HK240_SYS_SOURCES (platform only, no Qt), HK240_CORE_SOURCES (no Qt),
# HK240_UI_SOURCES (files ending in _dlg, _widget or _paint, and the Qt half of the platform layer).
list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/curve_lookup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/characteristic_points.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chord_deviation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chord_deviation_simd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/property_evaluation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/derived_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/iso_results.cpp
    ${CMAKE_CURRENT_LIST_DIR}/evaluation_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/axis_correction.cpp
)
