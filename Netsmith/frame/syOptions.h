#pragma once
// The option scanning of a run: the option letters and their values, the
// argument files, the target line, vendor defaults and part names, the
// banner and usage, and the version texts they print.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/syEnvironment.h"

// Builds the options from the vector (defaults, the command line, then
// vennick.arg of the current directory, the target line, vendor defaults)
// and returns the library directory (a new text).
char* process_command_line(int count, char** vector, SynthOptions& options, int edition, const char* date,
                           const char* version);
// One scan of the options: pass 0 the command line, pass 1 vennick.arg.
void parse_options(int count, char** vector, SynthOptions& options, int pass);

// The option scanner over letters such as "acd:e:f:": the next letter,
// '?' for an unknown letter or a missing value, -1 at the end.
int synth_getopt(int count, char** vector, const char* letters);
extern int synth_optind;         // next index (starts at 1; 0 restarts)
extern const char* synth_optarg;  // value of the last letter ("" when none)
void synth_getopt_reset();

// An argument file named by a leading at sign ("@file", or "@ file");
// otherwise the vector stays. Sets argv_owned when a new vector was built.
char** expand_arg_file(int count, char** vector, int& out_count, int& owned);
// The words of a text file as split_words splits them, CR dropped and LF a
// blank; element 0 is left empty for the caller.
std::vector<std::string> read_arg_words(std::FILE* file);
void free_arg_vector(int count, char** vector);

void print_banner();
[[noreturn]] void usage();
void print_target(const SynthOptions& options);
void parse_part(SynthOptions& options, const char* text);
const char* part_code_name(int code);
int vendor_from_name(const char* word, int32_t& actel98);
void add_library_alias(SynthOptions& options, int count, char** vector);
// The output name derived from the last file: its extension (within the
// last path component) replaced by that of the format and vendor.
std::string derived_output_name(const char* last_file, const SynthOptions& options);

const char* BuildDateText();
extern const char* const synth_version_text;  // "3.5.0.2"
extern const char* const synth_notice_text;
