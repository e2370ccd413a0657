#pragma once
// The run's process: clocks, environment variables, and starting outside
// programs without a shell.
#include <cstdint>
#include <string>
#include <vector>

std::uint32_t tick_time_ms();
std::uint32_t process_time_ms();

// A calendar time of day, to the second.
struct run_clock_time {
  int year, month, day, hour, minute, second;
};
// "Now" as every writer stamps it: SOURCE_DATE_EPOCH (seconds since 1970,
// read as UTC) when it is set to a whole number, else the local time.
run_clock_time run_now();
// "yyyy-mm-dd hh:nn:ss" and "hh:nn:ss" of run_now().
std::string run_now_date_time_text();
std::string run_now_time_text();
// "%d sec" up to 60 seconds, else "%d min %d sec"; rounded to whole seconds.
// The text is overwritten by the next call.
const char* format_duration(std::uint32_t milliseconds);
// A new copy of the variable's value in a block of at least 1024 bytes
// (mem_release it), nil when not set. Long values are not cut.
char* get_env_var(const char* name);
// Starts the command line as a program (no shell: words split at blanks,
// double quotes group; a first word without a slash is looked up in PATH) at
// normal priority, holding none of the run's files. With wait, returns the
// program's exit status once it has ended; without, returns 0 at once and
// the program is nobody's child here (no zombie stays). A program that does
// not start prints "%s Failed!\n" (the backslash-n pair stays as text) and
// gives -1. The window title has no meaning here.
int run_command_line(const char* command_line, bool wait, const char* window_title);
// Starts the command line the same way, reports nothing and waits for it:
// false when it does not start, else true with its exit status (-1 when it
// was killed).
bool run_program(const char* command_line, int* exit_status);
// Starts argv[0], a path holding a slash, with exactly these arguments (no
// shell, no word splitting) in the working directory (nil or empty: the
// run's own), reports nothing and waits: false when it does not start,
// else true with its exit status (-1 when it was killed). The run's own
// directory never changes.
bool run_program_in(const std::vector<std::string>& argv, const char* directory, int* exit_status);
// False: the runners of outside tools take their non-Windows road.
bool is_windows_nt();
// Words of a line: blanks separate, a word beginning with a double quote runs
// to the next double quote (both removed), "" is an empty word.
std::vector<std::string> split_words(const std::string& line);
