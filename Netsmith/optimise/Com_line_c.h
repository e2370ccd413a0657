#pragma once
// Running optimiser command lines: commands split at ";", "#" comments,
// quoted words, aliases, dispatch through the command table, and the shell
// escape "!".
#include <cstdint>

struct network_record;

// Runs every command of the line on the network (a handler may replace it)
// until one fails; the status of the last command run, 0 for an empty line.
int32_t com_run_line(network_record** network, const char* line);

// The shell escape runs outside programs and is off until a caller turns it
// on (command_packages_init turns it off). Off, a "!" line is an unknown
// command.
void com_shell_escape_enable(bool on);
bool com_shell_escape_enabled();

// Starts the program named by the command text (words split at blanks,
// double quotes group; no shell) and waits for it. False when it could not
// be started or ended with a non-zero status.
bool run_process_and_wait(const char* command_text);
