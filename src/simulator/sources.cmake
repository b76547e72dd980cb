list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/simulator_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/curve_replay.cpp
)

list(APPEND HK240_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/simulator_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulator_icon_paint.cpp
)
