# Tests of this subsystem: hk240_core_test(name file...) / hk240_ui_test(name file...).
