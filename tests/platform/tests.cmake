hk240_core_test(platform_test ${CMAKE_CURRENT_LIST_DIR}/platform_test.cpp)
hk240_ui_test(modal_dialog_test ${CMAKE_CURRENT_LIST_DIR}/modal_dialog_test.cpp)
