/*
 * Hands the command line to runHostProgram and exits with its result.
 */
#include "HostProgram.h"

int main(int argc, char** argv)
{
    return runHostProgram(argc, argv);
}
