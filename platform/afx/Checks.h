// Programming errors the framework would assert on (an index outside a string or a collection). Going on would
// read or write memory that is not there, so the program stops with a message that names the call.
#pragma once

[[noreturn]] void AfxAbortOutOfRange(const char* where, long long index, long long size);
