// Pango, which both PLplot's cairo driver and Graphviz use to lay out text,
// keeps fontconfig patterns in caches that it never releases and offers no
// call that would; Graphviz's layout keeps a few small blocks of its own (and
// of GLib, which it lays text out with) past gvFreeLayout; D-Bus, loaded by
// SDL while `play` looks for a display, keeps a buffer when none opens. LeakSanitizer
// (sanitizer build) reports them at exit. Allocations made inside those
// libraries, and only those, are left out of the leak check, so that a leak
// of the report's own code still fails it.
// LeakSanitizer asks for these functions at start; other builds never call
// them. Its table of the suppressions used would follow a failure's one line
// on standard error, so it is not printed.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libgvc.so\n"
           "leak:libglib-2.0.so\n"
           // D-Bus, which SDL's display probes load, keeps a connection
           // buffer when no display could be opened.
           "leak:libdbus-1.so\n";
}
