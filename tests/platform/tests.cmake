hk240_core_test(platform_test ${CMAKE_CURRENT_LIST_DIR}/platform_test.cpp)
