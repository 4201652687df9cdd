/*
 * Passes the command line to ProgramMain, whose result becomes the exit status.
 */
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
  return ProgramMain(argc, argv);
}
