#pragma once

// The program's start: working folder, command line, main form, splash, data module and login,
// in that order. Answers the process exit code.
int IniciaAplicativo(int argc, char** argv);
