list(APPEND HK240_SYS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cp1250.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_io.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipboard_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbers.cpp
)

list(APPEND HK240_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
)
