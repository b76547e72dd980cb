# Measuring program: time from start to the first mapped window and the memory once idle, for hk240
# beside a bare Qt dialog and a dialog showing text in the same run (run under X, e.g. xvfb-run -a);
# startup_files writes the files of a configured workstation for its --files.
add_executable(startup_window ${CMAKE_CURRENT_LIST_DIR}/startup_window.cpp)
target_link_libraries(startup_window PRIVATE PkgConfig::XCB)
add_executable(bare_dialog ${CMAKE_CURRENT_LIST_DIR}/bare_dialog.cpp)
target_link_libraries(bare_dialog PRIVATE Qt6::Widgets)
add_executable(text_dialog ${CMAKE_CURRENT_LIST_DIR}/text_dialog.cpp)
target_link_libraries(text_dialog PRIVATE Qt6::Widgets)
add_executable(startup_files ${CMAKE_CURRENT_LIST_DIR}/startup_files.cpp)
target_link_libraries(startup_files PRIVATE hk240_ui)
