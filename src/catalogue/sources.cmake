# Sources of this subsystem: HK240_SYS_SOURCES (platform only, no Qt), HK240_CORE_SOURCES (no Qt),
# HK240_UI_SOURCES (files ending in _dlg, _widget or _paint, and the Qt half of the platform layer).
list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sqlite_connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/postgres_connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_query.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_location.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_listener.cpp
)
