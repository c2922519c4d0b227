// Sanitizer settings built into every test binary, so they hold however the
// test is started (ctest, by hand, under a debugger).

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Allocations that Qt, fontconfig and the system libraries keep for the
// process's lifetime; never the project's own. libsmbclient keeps the name of
// its log file, a talloc string, and the fast unwinder sees no frame past
// libtalloc.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libsmbclient.so\n"
           "leak:libsamba\n"
           "leak:libgnutls.so\n"
           "leak:libtalloc.so\n";
}
