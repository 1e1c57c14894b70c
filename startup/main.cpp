/*
 * Hands the command line to RunPlaydock, whose result becomes the exit code.
 */
#include "startup/entry.h"

int main(int argc, char** argv) { return playdock::startup::RunPlaydock(argc, argv); }
