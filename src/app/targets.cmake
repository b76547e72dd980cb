add_executable(hk240 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hk240 PRIVATE hk240_ui)
set_target_properties(hk240 PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

