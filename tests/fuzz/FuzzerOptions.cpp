// The address sanitizer's settings of a target run under libFuzzer. Freed memory waits in a quarantine of 32 MB rather
// than 256: one input's reads allocate far less, so a use after free within an input is still caught, and the
// allocator keeps reusing memory it has touched instead of faulting in fresh pages for the first minutes of a run.
// For the same reason freed pages stay with the process (allocator_release_to_os_interval_ms=-1): the allocator
// would otherwise hand them back every few seconds, scanning its regions to do so, and fault them in again at once.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1";
}
