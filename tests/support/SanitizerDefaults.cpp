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

// Only what a library drops and LeakSanitizer cannot tell apart from ours:
// every libsmbclient context made leaves the name of its log file behind, a
// talloc string, and the fast unwinder sees no frame past libtalloc. A broader
// rule (a whole Qt library, say) would also hide our own leaks, since every
// handler runs below Qt's frames.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libtalloc.so\n";
}
