# End-to-end tests under Xvfb (label e2e).
hk240_e2e_test(acquisition_e2e_test ${CMAKE_CURRENT_LIST_DIR}/acquisition_e2e_test.cpp LIBS hk240_core)
add_dependencies(acquisition_e2e_test hk240-ctrl)
hk240_e2e_test(single_instance_e2e_test ${CMAKE_CURRENT_LIST_DIR}/single_instance_e2e_test.cpp LIBS hk240_core)
add_dependencies(single_instance_e2e_test hk240)
