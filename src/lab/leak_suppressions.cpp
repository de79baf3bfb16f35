// Pango, which both PLplot's cairo driver and Graphviz use to lay out text,
// keeps fontconfig patterns in caches that it never releases and offers no
// call that would; LeakSanitizer (sanitizer build) reports them at exit.
// Allocations made inside fontconfig, and only those, are left out of this
// suite's leak check, so that a leak of the report's own code still fails it.
// LeakSanitizer asks for this function at start; other builds never call it.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
