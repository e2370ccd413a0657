#pragma once
// Memory and run-time services of the procedural units. Every fresh block is
// zero-filled; the units rely on it.
//
// The library lives inside a host's process, so it cannot replace the
// process-wide allocator: the zero-filling manager is this API, and only
// blocks obtained here are counted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

void* mem_alloc_array(std::size_t count, std::size_t size);
// Resizes to count x size bytes; the grown part is not zero-filled.
void* mem_realloc_array(std::size_t count, void* block, std::size_t size);
void mem_release(void* block);

// A fresh copy of a NUL-terminated text (nil for nil).
char* save_string(const char* text);
char* util_save_string(const char* text);

// Counters of the allocation, free and resize calls since load.
struct mem_counters {
  unsigned allocs, frees, resizes;
};
mem_counters mem_get_counters();

// Bytes held in blocks of this manager now, and the most held since the
// last mem_reset_peak (which sets the peak to what is held now).
std::size_t mem_bytes_in_use();
std::size_t mem_peak_bytes();
void mem_reset_peak();

// Full path of the loaded Netsmith module.
std::string module_file_name();

// ---- Files ----------------------------------------------------------------

// The platform's input/output error, raised by the untyped-file routines.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read when mode begins with "r", else created or rewritten; nil when it does
// not open. Bytes are not translated: writers end lines with CR LF.
std::FILE* file_open_text(const char* name, const char* mode);
// Untyped file of 1-byte records; failure raises EInOutError.
std::FILE* file_open_binary(const char* name, const char* mode);
// Nil is ignored; a failing close raises EInOutError.
void file_close(std::FILE* file);
void file_close_binary(std::FILE* file);
// Reads size x count bytes; whole records read (0 for a nil file).
std::size_t file_read_blocks(void* buffer, std::size_t size, std::size_t count, std::FILE* file);
// Creates a text file for writing, or ends the run with
// "ERROR unable to open output file '%s'." and exit code 1.
std::FILE* open_output_file(const char* name);
// Writes text to a text file with every line feed written as CR LF; an
// output error ends the run as a full disk does.
void file_write_text(std::FILE* file, const char* text);
// Writes the text line by line: each backslash-n pair of the text ends a
// line (the pair itself is not written), the rest after the last pair has no
// line end. Only here do the pairs become line ends. An output error ends
// the run as a full disk does.
void write_text_lines(std::FILE* file, const char* text);

// ---- Time and environment -------------------------------------------------

std::uint32_t tick_time_ms();
std::uint32_t process_time_ms();
// "%d sec" up to 60 seconds, else "%d min %d sec"; rounded to whole seconds.
// The text is overwritten by the next call.
const char* format_duration(std::uint32_t milliseconds);
// A new copy of the variable's value in a block of at least 1024 bytes
// (mem_release it), nil when not set. Long values are not cut.
char* get_env_var(const char* name);
// Creates a new empty file with the prefix "qz" in the temporary folder
// (TMPDIR, else /tmp), readable by its owner only, and returns its name (a
// new text); the caller writes it and removes it when done. Nil on failure.
char* temp_file_name();
// Starts the command line as a program (no shell: words split at blanks,
// double quotes group) at normal priority. With wait, returns the program's
// exit status once it has ended; without, returns 0 at once. A program that
// does not start prints "%s Failed!\n" (the backslash-n pair stays as text)
// and gives -1. The window title has no meaning here.
int run_command_line(const char* command_line, bool wait, const char* window_title);
// Starts the command line the same way, reports nothing and waits for it:
// false when it does not start, else true with its exit status (-1 when it
// was killed).
bool run_program(const char* command_line, int* exit_status);
// False: the runners of outside tools take their non-Windows road.
bool is_windows_nt();
// Words of a line: blanks separate, a word beginning with a double quote runs
// to the next double quote (both removed), "" is an empty word.
std::vector<std::string> split_words(const std::string& line);

// ---- Characters and strings -----------------------------------------------

bool char_is_space(int c);
bool char_is_hex_digit(int c);
bool char_is_digit(int c);
bool char_is_graphic(int c);
int char_to_upper(int c);
// Lower case of the VHDL name tables: ASCII and Latin-1 letters.
int util_char_to_lower(int c);
int char_low7(int c);
// Byte-wise comparison: negative, 0 when equal, positive.
int compare_strings(const char* a, const char* b);

// ---- Error buffer ---------------------------------------------------------

struct error_buffer_type {
  char* text;
  std::size_t length;
  std::size_t capacity;
};
extern error_buffer_type error_buffer;
void error_buffer_init();
void error_buffer_append(const char* text);
// The text so far ("" when never started).
const char* error_buffer_text();
void error_buffer_free();

// ---- Message sink ---------------------------------------------------------

// Receiver of the fail, warning and listing texts of the procedural units
// and of every text the diagnostics write. Nothing attaches one in a run;
// tests do.
class TMessageSink {
 public:
  virtual ~TMessageSink() = default;
  virtual void AddLine(const char* text) = 0;
};
extern TMessageSink* message_sink;

void sink_write(const char* text);
void sink_fail(const char* text);
void sink_warn(const char* text);
void sink_write_stream(int stream, const char* text);
void sink_write_stream2(int stream, const char* text);
void sink_numbered(const char* text, int number);

// ---- Stubs that only show " To Do" ----------------------------------------

void show_todo_message(const char* text);
void win_set_cwd(const char* directory);
// Writes nothing and returns 0: no unit may write real data through it.
std::size_t Fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* file);
// Reads nothing: EOF.
int Getc(std::FILE* file);
// Scans nothing (the C library's name is taken): 0 fields.
int sscanf_stub(const char* text, const char* format);
void* Lib_Get_Library(const char* name);
void* lib_get_gate(void* library, const char* name);
void lib_set_gate(void* library, void* gate);

void debug_break_hook();
