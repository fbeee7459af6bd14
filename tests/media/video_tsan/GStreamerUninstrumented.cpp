// GStreamer, GLib and the sound server's client are not built with
// ThreadSanitizer: their objects pass between threads through lock-free
// queues and atomic reference counts it cannot see, so their own work looks
// like races. Only calls from instrumented code (the engine's) are checked.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
