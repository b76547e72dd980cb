hk240_core_test(series_test
    ${CMAKE_CURRENT_LIST_DIR}/series_data_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/point_counts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_journal_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/polish_order_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/results_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/description_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_entry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quantities_test.cpp
)
# The curve file reader of hk240-tool import and hk240-ctrl --replay, over the tool's sample curves.
hk240_core_test(curve_csv_test ${CMAKE_CURRENT_LIST_DIR}/curve_csv_test.cpp)
target_compile_definitions(curve_csv_test PRIVATE HK240_TOOL_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
hk240_core_test(series_statistics_test ${CMAKE_CURRENT_LIST_DIR}/series_statistics_test.cpp)
# The search job's thread, queue and cancel; also run under ThreadSanitizer by scripts/test.
hk240_core_test(file_search_test ${CMAKE_CURRENT_LIST_DIR}/file_search_test.cpp)
hk240_ui_test(sample_data_dlg_test
    ${CMAKE_CURRENT_LIST_DIR}/sample_data_dlg_test.cpp
)

# LoadSeries under libFuzzer: a clang sub-build, a seed corpus written by the saver, and a bounded run.
if(HK240_FUZZ)
    hk240_fuzz_build(series_fuzz series_load_fuzz description_text_fuzz)
    set(series_fuzz_dir ${HK240_FUZZ_DIR})

    add_executable(series_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/series_fuzz_seeds.cpp)
    target_include_directories(series_fuzz_seeds PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(series_fuzz_seeds PRIVATE hk240_core)
    add_test(NAME series_fuzz_seeds COMMAND series_fuzz_seeds ${series_fuzz_dir}/seeds ${series_fuzz_dir}/corpus)
    add_test(NAME series_load_fuzz COMMAND ${series_fuzz_dir}/series_load_fuzz -runs=40000 -seed=1
        -max_len=4096 -timeout=10 ${series_fuzz_dir}/corpus ${series_fuzz_dir}/seeds)
    set_tests_properties(series_fuzz_seeds PROPERTIES FIXTURES_SETUP series_fuzz LABELS "core;fuzz")
    set_tests_properties(series_load_fuzz PROPERTIES FIXTURES_REQUIRED series_fuzz LABELS "core;fuzz" TIMEOUT 180)

    # The description's stored form: checked-in seeds, new finds go to a scratch corpus.
    file(MAKE_DIRECTORY ${series_fuzz_dir}/description_corpus)
    add_test(NAME description_text_fuzz COMMAND ${series_fuzz_dir}/description_text_fuzz -runs=40000 -seed=1
        -max_len=2048 -timeout=10 ${series_fuzz_dir}/description_corpus ${CMAKE_CURRENT_LIST_DIR}/fuzz/description_seeds)
    set_tests_properties(description_text_fuzz PROPERTIES LABELS "core;fuzz" TIMEOUT 180)
endif()

hk240_ui_test(archive_dlg_test ${CMAKE_CURRENT_LIST_DIR}/archive_dlg_test.cpp)
hk240_ui_test(series_dlg_test ${CMAKE_CURRENT_LIST_DIR}/series_dlg_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_statistics_dlg_test.cpp)
