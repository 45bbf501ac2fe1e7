// The program entry: the start-up and the message loop live in ProgramStart, which
// the tests that run the whole program in a process of their own call too.

#include "app/ProgramStart.h"

// Before anything else runs: the windowing toolkit's libraries and the program's parts set
// themselves up before main, and that allocates too.
[[gnu::used, gnu::section(".preinit_array")]] static void (*const BeforeAnythingElse)(int, char**, char**) =
    [](int, char**, char**) { ProgramStart::BeforeAnythingElse(); };

int main(int argc, char** argv) { return ProgramStart::RunProgram(argc, argv); }
