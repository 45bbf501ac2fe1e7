// The program entry: the start-up and the message loop live in ProgramStart, which
// the tests that run the whole program in a process of their own call too.

#include "app/ProgramStart.h"

int main(int argc, char** argv) { return ProgramStart::RunProgram(argc, argv); }
