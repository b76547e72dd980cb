list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/channel_calibration.cpp
)
