#include "app/ProcessStart.h"

StartOptions ReadProgramCommandLine(int argc, char** argv)
{
    return ReadCommandLine(argc, argv);
}

void AttachToParentConsole() {}
