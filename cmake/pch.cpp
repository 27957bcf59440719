// The donor of a kind of precompiled headers (cmake/Veltrane.cmake, veltrane_precompile): nothing of its own.
