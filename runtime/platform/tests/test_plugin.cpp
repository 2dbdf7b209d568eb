// A tiny plug-in library for the loader tests.
extern "C" int GRUV_TEST_ENTRY() { return 42; }
