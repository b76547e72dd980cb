list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/channel_calibration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calibration_editor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/live_readings.cpp
)
list(APPEND HK240_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/calibration_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readings_dlg.cpp
)
