// What every fuzz target shares: a program folder of its own in a temporary folder (the readers find their files
// below the program folder), with the data the readers look beside the input for, and message boxes answered at
// once, so a reader's error box never waits for a person. Inputs go in as files where the program reads files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace fuzz {

// Made once per process, removed at its end; copies the named folders of data/ into it ("SYS", "zrrtuconf").
void Prepare(std::initializer_list<const char*> dataFolders = {});
// For readers whose caller opens dialogs or sleeps (the station editor's replies): the clock made virtual, so a sleep
// costs nothing, and every dialog cancelled as soon as it waits for input, as a person closing it would. A loop that
// still has nothing to do ends as the program's loops end at WM_QUIT.
void AnswerDialogs();
// The program folder's host path.
const std::string& ProgramFolder();
// Writes the bytes to a file below the program folder (relative path with '/'); returns its host path.
std::string WriteProgramFile(const std::string& relative, const uint8_t* data, size_t size);
// Gives the file a modification time long past and unlike the one of any earlier input, as a file installed well
// before the user's action: readers that keep settled files read it once per input, and never mistake it for the
// last input's file.
void SettleFile(const std::string& hostPath);
// The same path as the program names it ("Z:\...").
std::string WindowsPath(const std::string& hostPath);

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target's one-time setup (fixtures, catalogues), where it has one: libFuzzer calls it before the first input, the
// replay main likewise.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
