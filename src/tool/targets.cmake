# Executables of this subsystem, if any.
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# The tool's own code, apart from the core so the core stays free of the command-line and JSON libraries.
add_library(hk240_tool_lib STATIC
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/curve_import.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output_guard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_command.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_io.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_json.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_views.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_app.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trend_paint.cpp
)
target_include_directories(hk240_tool_lib PUBLIC src)
# The report command paints the printed report, so the tool links the Qt half too.
target_link_libraries(hk240_tool_lib PUBLIC hk240_ui CLI11::CLI11 nlohmann_json::nlohmann_json)

add_executable(hk240-tool ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hk240-tool PRIVATE hk240_tool_lib)
