# Sources of this subsystem: HK240_SYS_SOURCES (platform only, no Qt), HK240_CORE_SOURCES (no Qt),
# HK240_UI_SOURCES (files ending in _dlg, _widget or _paint, and the Qt half of the platform layer).
list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/new_test_flow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/range_select.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measurement.cpp
)
list(APPEND HK240_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/measure_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measure_settings_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/range_select_dlg.cpp
)
