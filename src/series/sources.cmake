list(APPEND HK240_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/series_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quantities.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/point_counts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/point_counts_sse2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_alteration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_journal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_changes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recent_series.cpp
    ${CMAKE_CURRENT_LIST_DIR}/polish_order.cpp
    ${CMAKE_CURRENT_LIST_DIR}/results_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_statistics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statistics_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/description_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/curve_csv.cpp
)

list(APPEND HK240_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/series_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_statistics_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/description_edit_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_search_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_data_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recent_series_dlg.cpp
)
