add_executable(hk240 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hk240 PRIVATE hk240_ui)
set_target_properties(hk240 PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Build step only: the PNG sizes of both icons for the desktop's icon theme.
add_executable(hk240-icons ${CMAKE_CURRENT_LIST_DIR}/icon_export.cpp)
target_link_libraries(hk240-icons PRIVATE hk240_ui)
