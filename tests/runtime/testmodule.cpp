// A module for the loader's tests: one exported function.

extern "C" __attribute__((visibility("default"))) int qumaTestModuleAnswer() { return 42; }
