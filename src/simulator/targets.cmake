# The replay reads curve files with the core's reader and the command-line options the tool names them
# with (header only), not with the tool's library.
find_package(CLI11 CONFIG REQUIRED)
add_library(hk240_replay_lib STATIC ${CMAKE_CURRENT_LIST_DIR}/replay_input.cpp)
target_link_libraries(hk240_replay_lib PUBLIC hk240_core CLI11::CLI11)

add_executable(hk240-ctrl ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hk240-ctrl PRIVATE hk240_ui hk240_replay_lib)
set_target_properties(hk240-ctrl PROPERTIES AUTOMOC ON)
target_compile_definitions(hk240-ctrl PRIVATE HK240_VERSION="${PROJECT_VERSION}")

# Build step only: the PNG sizes of both programs' icons for the desktop's icon theme. It sits with
# the simulator, the topmost folder, because it paints the workstation's icon too.
add_executable(hk240-icons ${CMAKE_CURRENT_LIST_DIR}/icon_export.cpp)
target_link_libraries(hk240-icons PRIVATE hk240_ui)
