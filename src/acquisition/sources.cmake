list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/reading_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/acquisition.cpp
)
