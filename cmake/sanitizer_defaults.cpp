// Linked into every executable of the sanitizer build: what LeakSanitizer is not to report.
// Fontconfig, which cairo asks for the fonts of a print's legend, keeps its configuration and
// caches for the life of the process and never frees them; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// The list of suppressions used stays off standard error: the programs' own messages there are
// part of what their tests check.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
