// The address sanitizer's settings of a target run under libFuzzer. Freed memory waits in a quarantine of 32 MB rather
// than 256: one input's reads allocate far less, so a use after free within an input is still caught, and the
// allocator keeps reusing memory it has touched instead of faulting in fresh pages for the first minutes of a run.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
