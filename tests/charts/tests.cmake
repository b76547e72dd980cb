# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
hk240_core_test(chart_geometry_test ${CMAKE_CURRENT_LIST_DIR}/chart_geometry_test.cpp)
hk240_ui_test(chart_paint_test ${CMAKE_CURRENT_LIST_DIR}/chart_paint_test.cpp)
hk240_core_test(chart_navigator_test ${CMAKE_CURRENT_LIST_DIR}/chart_navigator_test.cpp)
target_compile_definitions(chart_navigator_test PRIVATE HK240_EVALUATION_DATA="${CMAKE_CURRENT_LIST_DIR}/../data/42CrMoS4")
hk240_ui_test(chart_dlg_test ${CMAKE_CURRENT_LIST_DIR}/chart_dlg_test.cpp)

# The hk240.kol reader under libFuzzer: a clang sub-build, checked-in seeds and a bounded run.
if(HK240_FUZZ)
    hk240_fuzz_build(charts_fuzz summary_colours_fuzz)
    set(charts_fuzz_dir ${HK240_FUZZ_DIR})
    file(MAKE_DIRECTORY ${charts_fuzz_dir}/corpus)
    add_test(NAME summary_colours_fuzz COMMAND ${charts_fuzz_dir}/summary_colours_fuzz -runs=40000 -seed=1
        -max_len=2048 -timeout=10 ${charts_fuzz_dir}/corpus ${CMAKE_CURRENT_LIST_DIR}/fuzz/summary_colours_seeds)
    set_tests_properties(summary_colours_fuzz PROPERTIES LABELS "core;fuzz" TIMEOUT 180)
endif()
