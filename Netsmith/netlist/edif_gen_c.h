#pragma once
// The vendors' macro tools and side files of an EDIF run: one ".gen"
// parameter file per Actel macro cell, the SCUBA command of each Lucent
// macro cell, the Altera ".tcl" and ".acf" files, and the end-of-run
// runners that hand the macros to the vendor programs.
//
// Nothing here goes through a shell: a program gets an argument vector and
// starts in the output file's directory, and the run's own directory never
// changes. A batch file is written for the user (and for the Windows NT
// road), never executed on this platform.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct blif_instance;

// The property's value on a parameterised macro instance (first of that
// exact name); "" when it has none or is of another form.
std::string edif_lpm_property(const blif_instance* instance, const char* name);
// 1 when a connected formal of the instance has the name, else 2.
int32_t edif_lpm_port_code(const blif_instance* instance, const char* name);

// "<dir>/<cell>.gen" (or "<cell>.gen") beside the output, recorded as a side
// file; nil for the output "-". In Actel 98 mode the name joins the
// macro-file list. A cell name that cannot name a file there ends the run.
std::FILE* edif_open_generator_file(const char* output_name, const char* cell);

// One entry of the macro-file list: the Actel generator file name or the
// Lucent command line, with the macro's cell name and (Lucent) the command's
// words after the program.
struct macro_entry {
  std::string text;
  std::string cell;
  std::vector<std::string> words;
};
const std::vector<macro_entry>& edif_macro_entries();
// The Lucent commands' working directory: the output's directory, "" when
// it has none.
const std::string& edif_scuba_directory();
// Empties the list (every run starts with none).
void edif_gen_reset_globals();

// A start of an outside program as the runners form it.
struct macro_command {
  std::vector<std::string> argv;  // argv[0] the program (or the batch file)
  std::string directory;          // the child's working directory, "" the run's own
  bool wait = true;
  std::string title;              // the window title, "" none
};
// Every start the runners of the current run formed, in order.
const std::vector<macro_command>& edif_macro_commands();

// The platform the runners take: the Windows NT road (batch files started
// without waiting) and the starter. start gives the exit status with wait
// (-1: not started), 0 or -1 without.
struct macro_tool_platform {
  bool windows_nt = false;
  int (*start)(const macro_command& command) = nullptr;
};
// Tests put a platform of their own; nil brings this machine's back.
void edif_set_macro_platform(const macro_tool_platform* platform);

// End of an EDIF run for vendor codes 30 and 35.
void run_actgen_macros();
void run_scuba_macros();
