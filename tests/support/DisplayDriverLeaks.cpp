// Sanitizer builds of the tests that drive a real display. Xlib, its input method and Mesa's
// EGL and software rasteriser keep process-lifetime allocations, some of them made where the
// stack cannot be walked back to a library a suppression could name. Leak checking stays on
// for every other test, the dialogs' headless and scripted paths included.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "detect_leaks=0";
}
