// What the system hands the program at its start.
#pragma once

#include "app/CommandLine.h"

// The program's options, read from the command line as the system keeps
// it: on Windows the wide one, as a narrow argv loses any character the
// code page lacks, such as those of a drive folder named "Kämera 相机".
StartOptions ReadProgramCommandLine(int argc, char** argv);

// Makes the usage and the error reports reach the console the program was
// started from. A Windows program with a window has no console of its own;
// elsewhere the terminal is already there.
void AttachToParentConsole();
