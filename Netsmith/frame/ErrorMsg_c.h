#pragma once
// Every text of a run goes through here: numbered reports from the message
// table, notes, assertion texts, preformatted lines, timing lines and
// totals. Texts go to the log file (option -g), the message sink and the
// console; numbered reports also go to the host's diagnostic callback.
// Reports are counted, and the counter decides when the run stops.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct SynthOptions;

struct message_entry {
  int32_t number;
  const char* text;
};

// Anything that begins with a file name and a line (a parse-tree node does).
// The member initialisers make the compiler lay a derived record's first
// 32-bit word into the padding after the line (a node's kind), which it
// does not for a plain C struct: a node is 96 bytes instead of 104.
struct source_position {
  const char* file_name = nullptr;
  int32_t line = 0;
};

// The table ends with a row numbered 0.
extern const message_entry message_table[];
// Text of message n, "" when the table has none.
const char* msg_text(int n);

// Reports. collect 1 holds the report back until msg_flush_collected; any
// value but 0 and 1 is an internal error.
void msg_warning(int collect, int n, const source_position* pos);
void msg_warning_s(int collect, int n, const char* a1, const source_position* pos);
void msg_warning_ss(int collect, int n, const char* a1, const char* a2, const source_position* pos);
void msg_warning_sss(int collect, int n, const char* a1, const char* a2, const char* a3, const source_position* pos);
void msg_error(int collect, int n, const source_position* pos);
void msg_error_s(int collect, int n, const char* a1, const source_position* pos);
void msg_error_ss(int collect, int n, const char* a1, const char* a2, const source_position* pos);
// Emitted without counting and without the host; 525 and 526 count as
// warnings in the totals. defer 1 sends the following notices to the
// collected text.
void msg_notice_s(int defer, int n, const char* a1, const source_position* pos);
void msg_flush_collected();
// The length of the collected text, and dropping what was collected after
// such a mark (reports of overload candidates that turned out not to matter).
std::size_t msg_collected_mark();
void msg_collected_discard(std::size_t mark);
// Lines separated by carriage returns, unnumbered; count is added to the
// report counter; then the stop check.
void msg_error_lines(const char* text, int count);
// Lines separated by CR or LF, each a note for the log only and counted as
// one note; flag 1 first ends a progress line (msg_end_progress_line), as
// a note in the middle of a phase needs. A caller that passes the number of
// lines of a one-line note passes 1 and gets the same.
void msg_note_lines(const char* text, int flag);
void msg_assert_report(const char* text, const source_position* pos, void* design_unit, int severity);
[[noreturn]] void msg_internal_error(const char* text, const source_position* pos);
[[noreturn]] void msg_disk_full();
// An invariant of a unit: when it does not hold, "Assertion failure" ends
// the run as an internal error at the unit's name and line.
void Assert(bool condition, const char* unit, int line);

// Plain output. Formats come from the code; texts are never formats.
void msg_print(const char* text);
void msg_print_s(const char* format, const char* text);
void msg_print_d(const char* format, int value);
void msg_verbose_log(const char* text);

// Timing.
void msg_restart_phase_clock();
void msg_restart_step_clock();
void msg_print_phase_time();
void msg_log_step_time();
void msg_print_duration(uint32_t milliseconds);
void msg_print_compile_time();
void msg_end_phase();
void msg_end_step();
void msg_end_progress_line();

// Start of a run: forgets the last run's log and collected text, zeroes the
// totals and flags.
void msg_run_start();
void msg_setup(const SynthOptions& options);
// The log file from now on (nil: none, the last one was closed).
void msg_set_log(std::FILE* log);
void msg_print_totals();
void msg_stop_on_errors();
int msg_line_width();
std::string msg_quote_arg(const char* text);
// Writes to the log only, each line feed as CR LF; a write error ends the
// run with "Disk is full" (exit code 1).
void log_write(const char* text);
// The log, the message sink and the console.
void msg_output(const char* text);
void msg_notify_host(const char* text, const source_position* pos);

// Totals of the current run.
int msg_note_count();
int msg_warning_count();
// The report counter of the current run.
int msg_report_count();
// The run's stop-on-report flag (set when elaboration starts): while it is
// on, every counted report but 525 ends the run, and the front end's static
// checks accept operands whose types become static only now.
bool msg_stop_on_report();
void msg_set_stop_on_report(bool on);

// printf into a string of any length.
std::string vformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats a message text: each %s takes the next argument, %% is a percent
// sign, anything else stands as it is.
std::string msg_format(const char* format, const char* const* args, int count);
// Prefix, wrapping at the width and indentation of continuation lines.
std::string msg_layout(const char* text, const source_position* pos, int n, bool numbering, int width);
