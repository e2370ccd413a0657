#pragma once
// Files of the procedural units: text files written with CR LF line ends,
// input files that must be regular, untyped binary files, the output file
// of a run, temporary files, and the path of the loaded module.
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

// Full path of the loaded Netsmith module.
std::string module_file_name();

// The platform's input/output error, raised by the untyped-file routines.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read when mode begins with "r", else created or rewritten; nil when it does
// not open. Bytes are not translated: writers end lines with CR LF.
std::FILE* file_open_text(const char* name, const char* mode);
// Opens an input file for reading when it is a regular file, so that a
// directory, FIFO or device named as input can neither block a run nor feed
// it without end. Nil when it does not open; nil with not_regular set when it
// opened but is no regular file.
std::FILE* file_open_regular(const char* name, bool& not_regular);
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
// A file written beside the output (generator and side files): created as
// open_output_file does and recorded, so that a run ending before the
// output is finished removes it with the output.
std::FILE* open_side_file(const char* name);
// Records a file the caller created the same way.
void record_side_file(const char* name, std::FILE* file);
// Closes a recorded side file (it stays recorded); a failing close ends the
// run as a full disk does.
void close_side_file(std::FILE* file);
// The output is finished: the recorded side files stay.
void keep_side_files();
// Closes the recorded side files still open and removes every recorded one.
void remove_side_files();
// Writes text to a text file with every line feed written as CR LF; an
// output error ends the run as a full disk does.
void file_write_text(std::FILE* file, const char* text);
// Writes the text line by line: each backslash-n pair of the text ends a
// line (the pair itself is not written), the rest after the last pair has no
// line end. Only here do the pairs become line ends. An output error ends
// the run as a full disk does.
void write_text_lines(std::FILE* file, const char* text);
// Creates a new empty file with the prefix "qz" in the temporary folder
// (TMPDIR, else /tmp), readable by its owner only, and returns its name (a
// new text); the caller writes it and removes it when done. Nil on failure.
char* temp_file_name();
