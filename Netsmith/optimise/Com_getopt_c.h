#pragma once
// Option scanner of the optimiser commands. Its state is shared by all
// handlers and valid from a handler's com_getopt_reset until it returns.
#include <cstdint>

extern char* com_optarg;     // argument of the option just scanned, or nil
extern int32_t com_optind;   // next word to scan; 0 before the first scan

void com_getopt_reset();
// The next option letter, '?' after an error, -1 when the options end.
// A letter followed by ':' in letters takes an argument, glued to it or the
// next word. "--" ends the options and is consumed; "-" alone ends them.
int com_getopt(int32_t argc, char** argv, const char* letters);
