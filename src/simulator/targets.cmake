add_executable(hk240-ctrl ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hk240-ctrl PRIVATE hk240_ui)
set_target_properties(hk240-ctrl PROPERTIES AUTOMOC ON)
