// libsmbclient keeps the name of its log file, a talloc string, for the life
// of the process; the fast unwinder sees no frame past libtalloc. These
// binaries carry that suppression themselves, so it holds however they are
// started.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libtalloc.so\n";
}
