hk240_core_test(series_test
    ${CMAKE_CURRENT_LIST_DIR}/series_data_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/polish_order_test.cpp
)
