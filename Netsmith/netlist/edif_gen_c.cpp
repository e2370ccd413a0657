/*
 * Turns the parameterised macro cells of an EDIF netlist into input for the vendors' macro
 * generators and runs those programs. The Actel and Lucent writers walk the black-box cells and
 * fill the shared entry list in g_gen; run_actgen_macros and run_scuba_macros later read that list
 * and either start the tool per macro, write a batch file, or tell the user what to run by hand.
 * Neither runner checks which writer filled the list, so the runner has to match the writer. The
 * Altera methods stand apart and write assignment files beside the output.
 */
#include "netlist/edif_gen_c.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/MemManage.h"
#include "frame/Processes.h"
#include "frame/ST.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "netlist/Ph_network.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_util_c.h"
#include "network/Names_c.h"
#include "vhdl/Namecmp_c.h"

namespace {

enum : int {
  MSG_TOOL_STATUS = 537,  // a macro program ended with a status other than 0
  MSG_MACRO_REFUSED = 538,
  MSG_SIDE_FILE_TEXT = 539,
};

// For ACTgen an entry's text is the path of its generator file and its words are empty. For SCUBA
// the text is the command line for batch files and messages, and the words are the same command
// split into arguments. commands keeps what was handed to the platform, including commands that
// failed.
struct gen_state {
  std::vector<macro_entry> entries;
  std::string scuba_directory;
  std::vector<macro_command> commands;
};
gen_state g_gen;

// Returns the program's exit status, or -1 when it was not started. Callers tell the two apart by
// sign, so a negative value must stay reserved for "not started".
int start_here(const macro_command& command) {
  // A batch file is the user's to run: nothing starts one here.
  if (!command.wait) return -1;
  int status = -1;
  if (!run_program_in(command.argv, command.directory.c_str(), &status)) return -1;
  return status;
}

const macro_tool_platform& this_machine() {
  // Built on first use, so the question whether this is Windows NT is asked once per run.
  static const macro_tool_platform platform{is_windows_nt(), start_here};
  return platform;
}
// Null means the real machine. The pointer is borrowed, so a platform set here has to outlive its
// use.
const macro_tool_platform* g_platform = nullptr;
const macro_tool_platform& platform() { return g_platform ? *g_platform : this_machine(); }

bool actel98_mode() { return run_environment && run_environment->options.actel98; }

bool same_name(const std::string& a, const char* b) { return vhdl_name_compare(a.c_str(), b) == 0; }

// True for a non-empty text of letters, digits, underscores and the characters in extra: "A-3"
// passes with extra "-" and fails without it. The loop takes unsigned char because isalnum is
// undefined for negative values.
bool is_word(const std::string& text, const char* extra = "") {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isalnum(c) && c != '_' && !std::strchr(extra, c)) return false;
  return true;
}

// Digits alone: "08" passes, while "", "-8" and "8.0" fail. The size of the number is not checked.
bool is_decimal(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// A name that may stand as one file name beside the output.
bool is_file_name(const std::string& name) {
  // A leading "-" would be read as an option by a command-line tool, and separators or ".." would
  // lead out of the output's directory. Blanks are accepted, so a name that goes into a command
  // needs is_word as well.
  if (name.empty() || name[0] == '-' || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

// Does not return, so code after a call may rely on the check having held.
[[noreturn]] void refuse_macro(const std::string& cell, const std::string& why) {
  msg_error_ss(0, MSG_MACRO_REFUSED, cell.c_str(), why.c_str(), nullptr);
  msg_internal_error("refused macro", nullptr);  // not reached: the error ends the run
}

// The output's directory as the generator files and SCUBA take it: up to
// the last "\", else the last "/"; "" when there is none.
std::string output_directory(const std::string& output) {
  std::size_t cut = output.rfind('\\');
  if (cut == std::string::npos) cut = output.rfind('/');
  return cut == std::string::npos ? "" : output.substr(0, cut);
}

// Cuts at the last separator of either kind: "out/cnt8.gen" and "out\cnt8.gen" both give
// "cnt8.gen".
std::string file_part(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string windows_path(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The one mapping of a Windows program path to this platform.
std::string local_path(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool is_executable_file(const std::string& path) {
  // The regular-file test is needed because a directory can also pass the X_OK check.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// No quoting is added, so the text splits back into the same words only when none of them holds a
// blank.
std::string joined(const std::vector<std::string>& words, const char* separator = " ") {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : separator) + w;
  return text;
}

std::vector<std::string> option_words(const char* options) {
  std::vector<std::string> words;
  std::string word;
  // The loop also visits the terminating zero, which is what stores the last word before it
  // breaks. Runs of blanks give no empty words: "-a  b" becomes "-a" and "b". Tabs and quotes are
  // ordinary characters here.
  for (const char* p = options; ; ++p) {
    if (*p && *p != ' ') {
      word += *p;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
    if (!*p) break;
  }
  return words;
}

// The parameterised macro cells of the black-box-cell table, by name.
std::vector<std::pair<std::string, blif_instance*>> macro_cells(hash_table* cells) {
  std::vector<std::pair<std::string, blif_instance*>> list;
  if (!cells) return list;
  hash_generator* gen = hash_loop_start(cells);
  char* name = nullptr;
  blif_instance* instance = nullptr;
  while (hash_loop_next(gen, &name, &instance))
    if (instance && instance->form == BLIF_FORM_PMACRO && !instance->removed) list.emplace_back(name, instance);
  // The hash table has no useful order; sorting by cell name makes generator files, commands and
  // messages come out the same from run to run. The instances still belong to the table.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return list;
}

// A file beside the output made for the user: exclusive creation and no
// link followed; on a clash the next name of the series. Recorded as a side
// file while it is written.
std::FILE* create_batch_file(const std::string& directory, const std::string& (*name_of)(int, std::string&),
                             std::string* path) {
  // name_of builds the name in scratch and returns a reference to it, so the name is copied before
  // the next call overwrites it.
  std::string scratch;
  for (int n = 0; n < 100000; ++n) {
    std::string name = name_of(n, scratch);
    *path = directory.empty() ? name : directory + "/" + name;
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // A name clash alone moves on to the next number: with Actgen0.bat present, Actgen1.bat is
    // tried. Another failure, such as a missing directory, would repeat for each name and goes
    // straight to the error.
    if (fd < 0 && errno == EEXIST) continue;
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
      // When fdopen fails the descriptor is still open and belongs to this function, so it is
      // closed here.
      if (fd >= 0) ::close(fd);
      break;
    }
    record_side_file(path->c_str(), file);
    return file;
  }
  // path still holds the last name tried, which is the one the message shows.
  msg_print_s("ERROR unable to open output file '%s'.\n", path->c_str());
  terminate_run(1);
}

void put_line(std::FILE* file, const std::string& line) { file_write_text(file, (line + "\n").c_str()); }

void put_batch_head(std::FILE* file, int count, const char* tool) {
  // Echo is off while the notice is printed, so its own commands do not show, and on again for the
  // tool commands that follow.
  put_line(file, "echo off");
  put_line(file, vformat("echo This window was created by the VHDL compiler to compile %d %s", count, tool));
  put_line(file, vformat("echo macros. The window will close when %s compilation is complete.", tool));
  put_line(file, "");
  put_line(file, "echo You can disable macro generation in the VHDL compile options,");
  put_line(file, "echo but this may impact the quality of results.");
  put_line(file, "echo on");
}

// A batch file is finished: it stays even when a later step fails.
void finish_batch_file(std::FILE* file) {
  close_side_file(file);
  keep_side_files();
}

// The quotes show where each word begins and ends: words scuba, -n and add8 run in out are logged
// as "argv: 'scuba' '-n' 'add8' in 'out'".
void log_command(const macro_command& command) {
  std::string text = "   argv:";
  for (const std::string& w : command.argv) text += " '" + w + "'";
  text += command.directory.empty() ? std::string(" in the current directory") : " in '" + command.directory + "'";
  log_write((text + "\n").c_str());
}

// Runs each command and waits between the tool's texts; a status other
// than 0 gets a warning naming the macro, and the last text says how many
// failed. shown[i] is the text the message names command i by.
void run_waiting(const std::vector<macro_command>& commands, const std::vector<std::string>& shown,
                 const char* tool, const char* executing_format) {
  // commands, shown and g_gen.entries have to be of the same length and order, since index i is
  // used for all three.
  g_gen.commands.insert(g_gen.commands.end(), commands.begin(), commands.end());
  msg_print(vformat("\\nExecuting %s program :\\n", tool).c_str());
  // Counts both kinds of failure. Results 0, -1 and 2 give failed = 2: the second command gets the
  // "Failed!" text, the third a notice with its status, and the loop runs to the end either way.
  int failed = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const macro_command& command = commands[i];
    msg_print_s(executing_format, shown[i].c_str());
    log_command(command);
    int status = platform().start(command);
    if (status == 0) continue;
    ++failed;
    if (status < 0) {
      msg_print_s("%s Failed!\\n", joined(command.argv).c_str());
      continue;
    }
    msg_notice_s(0, MSG_TOOL_STATUS, g_gen.entries[i].cell.c_str(), nullptr);
    log_write(vformat("   exit status %d\n", status).c_str());
  }
  // Takes the part after the first blank, so tool has to hold one: "Actel ACTgen" gives "ACTgen".
  std::string name = std::strchr(tool, ' ') + 1;  // "ACTgen", "Scuba"
  if (failed == 0)
    msg_print(vformat("Finished Executing %s\\n", name.c_str()).c_str());
  else
    msg_print(vformat("Finished Executing %s: %d macros were not generated\\n", name.c_str(), failed).c_str());
}

// The NT road: the batch file starts in a window of its own; nothing waits.
void start_batch(const std::string& batch, const std::string& directory, const char* title) {
  // wait is false, so the result tells whether the window was started and nothing about the macros
  // in it. The command is recorded before the start and stays recorded if that fails.
  macro_command command{{batch}, directory, false, title};
  log_command(command);
  g_gen.commands.push_back(command);
  if (platform().start(command) < 0) msg_print_s("%s Failed!\\n", batch.c_str());
}

void note_not_run(const std::string& text) { msg_print((text + "\n").c_str()); }

const std::string& actgen_batch_name(int n, std::string& scratch) { return scratch = vformat("Actgen%d.bat", n); }
const std::string& scuba_batch_name(int n, std::string& scratch) {
  // The first name has no number: 0 gives "vennick_scuba.bat" and 2 gives "vennick_scuba2.bat".
  // The ACTgen series starts with "Actgen0.bat".
  return scratch = n == 0 ? std::string("vennick_scuba.bat") : vformat("vennick_scuba%d.bat", n);
}

// "<dir>/" or "": where the files of the list lie, for the notes.
std::string shown_directory(const std::string& directory) { return directory.empty() ? "the current directory" : directory; }

}  // namespace

// ---- Lookups on macro instances ----

std::string edif_lpm_property(const blif_instance* instance, const char* name) {
  // Returns the value of the first attribute whose name matches exactly, case included. Empty text
  // stands for a missing attribute, an empty value and an instance that is no parameterised macro
  // alike, so callers cannot tell these apart.
  if (!instance || instance->form != BLIF_FORM_PMACRO || !instance->attributes) return "";
  for (int i = 0; i < array_count(instance->attributes); ++i) {
    auto* attribute = array_get<blif_attribute*>(instance->attributes, i);
    if (attribute->name && std::strcmp(attribute->name, name) == 0) return attribute->value ? attribute->value : "";
  }
  return "";
}

int32_t edif_lpm_port_code(const blif_instance* instance, const char* name) {
  // The result is 1 for a port with a net on it and 2 otherwise, and goes into the polarity lines
  // as it is: a connected Aclr gives "CLR_POLARITY:1", an open one "CLR_POLARITY:2". A port that
  // is listed but unconnected also gives 2.
  if (!instance || !instance->formals) return 2;
  for (int i = 0; i < array_count(instance->formals); ++i) {
    const char* formal = array_get<char*>(instance->formals, i);
    bool connected = i < array_count(instance->actuals) && array_get<node_record*>(instance->actuals, i);
    if (connected && formal && vhdl_name_compare(formal, name) == 0) return 1;
  }
  return 2;
}

// ---- The module state ----

const std::vector<macro_entry>& edif_macro_entries() { return g_gen.entries; }
const std::string& edif_scuba_directory() { return g_gen.scuba_directory; }
const std::vector<macro_command>& edif_macro_commands() { return g_gen.commands; }
// Empties entries, SCUBA directory and commands together. The platform set by
// edif_set_macro_platform is kept.
void edif_gen_reset_globals() { g_gen = gen_state{}; }
void edif_set_macro_platform(const macro_tool_platform* p) { g_platform = p; }

// ---- Actel generator files ----

std::FILE* edif_open_generator_file(const char* output_name, const char* cell) {
  std::string output = output_name ? output_name : "";
  std::string name = cell ? cell : "";
  // Standard output has no directory for generator files. This comes before the name checks, so
  // such a run refuses no cell; callers have to skip a null file.
  if (output == "-") return nullptr;
  if (!is_file_name(name)) refuse_macro(name, "its cell name cannot name a generator file");
  // The file name goes to ACTgen as a word of its own.
  if (actel98_mode() && !is_word(name)) refuse_macro(name, "its cell name holds more than letters, digits and underscores");
  std::string directory = output_directory(output);
  // Output "out/top.edn" and cell "cnt8" give "out/cnt8.gen"; with no directory in the output the
  // file is "cnt8.gen".
  std::string file = directory.empty() ? name + ".gen" : directory + "/" + name + ".gen";
  std::FILE* f = open_side_file(file.c_str());
  // Entries are added in actel98 mode alone. In the other mode the files are still written, but
  // run_actgen_macros finds an empty list and returns.
  if (actel98_mode()) g_gen.entries.push_back({file, name, {}});
  return f;
}

void ewACTEL::WriteGeneratorFiles() {
  bool actel98 = actel98_mode();
  for (auto& [cell, instance] : macro_cells(black_box_cells)) {
    std::FILE* f = edif_open_generator_file(output_file_name.c_str(), cell.c_str());
    if (!f) continue;
    auto line = [&](const std::string& text) { text_put_wrapped(f, (text + "\n").c_str()); };
    auto property = [&](const char* name) { return edif_lpm_property(instance, name); };
    auto polarity = [&](const char* format, const char* port) {
      text_printf_wrapped(f, format, int(edif_lpm_port_code(instance, port)));
    };
    std::string family = FamilyName();
    std::string type = property("LPMTYPE");
    auto head = [&](const std::string& lpm_type) {
      text_printf_wrapped(f, "FAM:%s\n", family.c_str());
      line("OUTFORMAT:EDIF");
      text_printf_wrapped(f, "LPMTYPE:%s\n", lpm_type.c_str());
    };
    // Counters and adders are written in both modes; multipliers, comparators and multiplexers
    // need actel98. The order of the lines within a branch is part of the file's layout.
    if (same_name(type, "LPM_COUNTER")) {
      head(type);
      line("LPM_HINT:BCNT");
      text_printf_wrapped(f, "WIDTH:%s\n", property("WIDTH").c_str());
      text_printf_wrapped(f, "DIRECTION:%s\n", property("DIRECTION").c_str());
      line("CLK_EDGE:RISE");
      polarity("EN_POLARITY:%d\n", "Enable");
      polarity("CLR_POLARITY:%d\n", "Aclr");
      polarity("LD_POLARITY:%d\n", "Sload");
      line("TCNT_POLARITY:2");
    } else if (same_name(type, "LPM_ADD_SUB")) {
      head(type);
      text_printf_wrapped(f, "LPM_HINT:%s\n", property("LPM_HINT").c_str());
      text_printf_wrapped(f, "WIDTH:%s\n", property("WIDTH").c_str());
      polarity("CI_POLARITY:%d\n", "Cin");
      polarity("CO_POLARITY:%d\n", "Cout");
      if (actel98) {
        line("REPRESENTATION:UNSIGNED");
        // The three ADDSUB lines are written just when the direction pin is connected; an adder or
        // subtractor of fixed direction leaves them out.
        if (edif_lpm_port_code(instance, "AddSub") == 1) {
          line("ADDSUB_POLARITY:1");
          line("ADDSUB_FANIN:AUTO");
          line("ADDSUB_VAL:6");
        }
      }
    } else if (actel98) {
      if (same_name(type, "LPM_MULT")) {
        head(type);
        line("LPM_HINT:BOOTHMULT");
        text_printf_wrapped(f, "REPRESENTATION:%s\n", property("REPRESENTATION").c_str());
        text_printf_wrapped(f, "WIDTHA:%s\n", property("WIDTHA").c_str());
        text_printf_wrapped(f, "WIDTHB:%s\n", property("WIDTHB").c_str());
      } else if (same_name(type, "LPM_COMPARE")) {
        head(type);
        line("LPM_HINT:COMPARE");
        polarity("AGEB_POLARITY:%d\n", "Ageb");
        polarity("AGB_POLARITY:%d\n", "Agb");
        polarity("ALEB_POLARITY:%d\n", "Aleb");
        polarity("ALB_POLARITY:%d\n", "Alb");
        polarity("AEB_POLARITY:%d\n", "Aeb");
        polarity("ANEB_POLARITY:%d\n", "Aneb");
        text_printf_wrapped(f, "WIDTH:%s\n", property("WIDTH").c_str());
        text_printf_wrapped(f, "REPRESENTATION:%s\n", property("REPRESENTATION").c_str());
        line("GEQRHS_POLARITY:1");
      }
      // A multiplexer is recognised by LPM_TYPE and sized by LPM_WIDTH and LPM_SIZE, whereas the
      // macros above use LPMTYPE and WIDTH. That is why it is tested apart from the chain before
      // it.
      std::string mux = property("LPM_TYPE");
      if (same_name(mux, "LPM_MUX")) {
        head(mux);
        // Five select lines are written whatever the size. With Sel0 and Sel1 connected, SEL0 and
        // SEL1 get polarity 1 and SEL2 to SEL4 get 2.
        for (int i = 0; i <= 4; ++i) {
          text_printf_wrapped(f, "SEL%d_POLARITY:%d\n", i,
                              int(edif_lpm_port_code(instance, vformat("Sel%d", i).c_str())));
          text_printf_wrapped(f, "SEL%d_FANIN:AUTO\n", i);
          text_printf_wrapped(f, "SEL%d_VALUE:6\n", i);
        }
        text_printf_wrapped(f, "WIDTH:%s\n", property("LPM_WIDTH").c_str());
        text_printf_wrapped(f, "SIZE:%s\n", property("LPM_SIZE").c_str());
      }
    }
    close_side_file(f);
  }
}

// ---- Lucent SCUBA commands ----

void ewLucent::WriteGeneratorFiles() {
  std::string options = ScubaOptions();
  // Stored for run_scuba_macros, whose entries hold command texts and no path from which the
  // directory could be taken.
  g_gen.scuba_directory = output_directory(output_file_name);
  for (auto& [cell, instance] : macro_cells(black_box_cells)) {
    auto property = [&](const char* name) { return edif_lpm_property(instance, name); };
    auto connected = [&](const char* port) { return edif_lpm_port_code(instance, port) == 1; };
    // Every design text of a command must stand as one plain word.
    auto width = [&](const char* name) {
      // The value goes into the command as a word of its own, so a missing property, which reads
      // as empty text, is refused too.
      std::string value = property(name);
      if (!is_decimal(value))
        refuse_macro(cell, vformat("its property %s is '%s', not a decimal integer", name, value.c_str()));
      return value;
    };
    std::string type = property("LPM_TYPE");
    std::vector<std::string> words;
    if (same_name(type, "SCUBA_COUNTER")) {
      std::string hint = property("LPM_HINT");
      // A hint other than UP or DOWN, a missing one included, gives an up/down counter.
      const char* direction = same_name(hint, "UP") ? "up" : same_name(hint, "DOWN") ? "down" : "updown";
      // An 8-bit UP counter cnt8 with no load pin becomes "-n cnt8 -type counter -width 8 -up
      // -sync".
      words = {"-n", cell, "-type", "counter", "-width", width("LPM_WIDTH"), std::string("-") + direction,
               connected("load") ? "-loadsync" : "-sync"};
    } else if (same_name(type, "SCUBA_ADD") || same_name(type, "SCUBA_SUB") || same_name(type, "SCUBA_ADD_SUB")) {
      const char* kind = same_name(type, "SCUBA_ADD") ? "add" : same_name(type, "SCUBA_SUB") ? "sub" : "addsub";
      words = {"-n", cell, "-type", kind, "-width", width("LPM_WIDTH"), "-unsigned"};
      if (connected("co")) words.insert(words.end(), {"-port", "co"});
    } else if (same_name(type, "SCUBA_MULT")) {
      words = {"-n", cell, "-type", "mult", "-widtha", width("LPM_WIDTHA"), "-widthb", width("LPM_WIDTHB")};
    } else if (same_name(type, "SCUBA_COMPARE")) {
      // One port is named even if several are connected: altb goes before agtb, and agtb before
      // aeqb.
      const char* port = connected("altb") ? "altb" : connected("agtb") ? "agtb" : connected("aeqb") ? "aeqb" : "??";
      words = {"-n", cell, "-type", "comp", "-width", width("LPM_WIDTH"), "-unsigned", "-port", port};
    } else {
      continue;
    }
    // Checked after the type, so cells that are no SCUBA macros may have other names.
    if (!is_word(cell)) refuse_macro(cell, "its cell name holds more than letters, digits and underscores");
    // The command line as SCUBA is given it in the batch: "-unsigned " keeps its blank
    // when no port follows.
    std::string text = options + " " + joined(words);
    if (same_name(type, "SCUBA_ADD") || same_name(type, "SCUBA_SUB") || same_name(type, "SCUBA_ADD_SUB"))
      if (!connected("co")) text += " ";
    // The same command as separate words, for a start without a batch file. The extra blank in the
    // text has no counterpart here.
    std::vector<std::string> all = option_words(options.c_str());
    all.insert(all.end(), words.begin(), words.end());
    g_gen.entries.push_back({text, cell, all});
  }
}

// ---- Altera side files ----

void ewAltera::OpenSideFiles() {
  // Standard output has no directory to put them beside.
  if (output_file_name == "-") return;
  // The design name becomes the name of both files, so it is checked before either is opened.
  if (!is_file_name(design_name))
    msg_error_ss(0, MSG_SIDE_FILE_TEXT, "design name", design_name.c_str(), nullptr);
  std::size_t cut = output_file_name.find_last_of("\\/");
  // The separator is kept, unlike in output_directory, so the name can be appended directly:
  // "out/top.edn" with design top gives "out/top.tcl".
  std::string directory = cut == std::string::npos ? "" : output_file_name.substr(0, cut + 1);
  tcl_file = open_side_file((directory + design_name + ".tcl").c_str());
  acf_file = open_side_file((directory + design_name + ".acf").c_str());
}

void ewAltera::WriteSidePinAssignment(node_record* port, const char* pin) {
  // Without side files, as when the netlist goes to standard output, there is nothing to add the
  // pin to.
  if (!tcl_file || !port) return;
  std::string name = node_get_name(port) ? node_get_name(port) : "";
  std::string location = pin ? pin : "";
  // Name and pin end up in a Tcl command, where blanks, brackets and dollar signs have a meaning,
  // so they have to be plain words. A missing name or pin reads as empty text and fails the same
  // test.
  if (!is_word(name)) msg_error_ss(0, MSG_SIDE_FILE_TEXT, "port name", name.c_str(), nullptr);
  if (!is_word(location)) msg_error_ss(0, MSG_SIDE_FILE_TEXT, "pin", location.c_str(), nullptr);
  // The prefix is added just when it is missing: "12" and "PIN_12" both give "PIN_12".
  if (location.compare(0, 4, "PIN_") != 0) location = "PIN_" + location;
  put_line(tcl_file, "cmp add_assignment " + design_name + " \"\" " + name + " LOCATION " + location);
}

void ewAltera::WriteSideDevice(const char* device) {
  if (!tcl_file || !acf_file) return;
  std::string value = device ? device : "";
  // Hyphens are allowed in a device name, unlike in port and pin names.
  if (!is_word(value, "-")) msg_error_ss(0, MSG_SIDE_FILE_TEXT, "device", value.c_str(), nullptr);
  put_line(tcl_file, "cmp add_assignment " + design_name + " \"\" \"\" DEVICE " + value);
  put_line(acf_file, "CHIP " + design_name);
  put_line(acf_file, "BEGIN");
  put_line(acf_file, "\tDEVICE = " + value + ";");
  put_line(acf_file, "END;");
}

void ewAltera::CloseSideFiles() {
  std::FILE* tcl = tcl_file;
  std::FILE* acf = acf_file;
  // The members are cleared before the files are closed, so a later WriteSidePinAssignment or
  // WriteSideDevice finds null and returns.
  tcl_file = acf_file = nullptr;
  close_side_file(tcl);
  close_side_file(acf);
}

// ---- The runners ----

void run_actgen_macros() {
  const std::vector<macro_entry>& entries = g_gen.entries;
  if (entries.empty()) return;
  std::vector<std::string> files;
  for (const macro_entry& e : entries) files.push_back(file_part(e.text));
  // The tool gets bare file names and starts where the files are.
  std::string directory = output_directory(local_path(entries.front().text));
  std::string by_hand = "; run ACTgen -n on each of " + joined(files, ", ") + " in " + shown_directory(directory);
  char* root = get_env_var("ALSDIR");
  if (!root) {
    note_not_run(vformat("NOTE: ACTgen was not run (ALSDIR is not set): %d macros were not generated",
                         int(entries.size())) + by_hand + ".");
    return;
  }
  // The Windows spelling goes into the batch file, the local one into checks and direct starts.
  // Root "/opt/als" gives "\opt\als\bin\actgen.exe" and, mapped back, "/opt/als/bin/actgen.exe".
  // root is released once its text has been copied.
  std::string windows_program = windows_path(std::string(root) + "\\bin\\actgen.exe");
  mem_release(root);
  std::string program = local_path(windows_program);
  if (!is_executable_file(program)) {
    note_not_run(vformat("NOTE: ACTgen was not run (%s is no executable file): %d macros were not generated",
                         program.c_str(), int(entries.size())) + by_hand + ".");
    return;
  }
  if (platform().windows_nt) {
    std::string batch;
    std::FILE* f = create_batch_file(directory, actgen_batch_name, &batch);
    put_batch_head(f, int(entries.size()), "ACTgen");
    for (const std::string& file : files) put_line(f, windows_program + " -n " + file);
    // The last command deletes the batch file itself, after the macros have been generated.
    put_line(f, "del " + file_part(batch));
    // The file has to be closed before it is started, or the window could read an incomplete
    // batch.
    finish_batch_file(f);
    start_batch(batch, directory, "ACTgen Compile");
    return;
  }
  std::vector<macro_command> commands;
  // File names are passed as separate arguments, and wait is true so that run_waiting gets an exit
  // status.
  for (const std::string& file : files) commands.push_back({{program, "-n", file}, directory, true, ""});
  run_waiting(commands, files, "Actel ACTgen", "   Executing ACTgen %s\\n");
}

void run_scuba_macros() {
  const std::vector<macro_entry>& entries = g_gen.entries;
  if (entries.empty()) return;
  const std::string& directory = g_gen.scuba_directory;
  // Without FOUNDRY the batch file names the bare program, which leaves it to the search path of
  // the machine where the user runs it.
  std::string windows_program = "scuba.exe";
  std::string program;
  std::string absent;  // why the program is not there
  if (char* root = get_env_var("FOUNDRY")) {
    windows_program = windows_path(std::string(root) + "\\bin\\nt\\scuba.exe");
    mem_release(root);
    program = local_path(windows_program);
    if (!is_executable_file(program)) absent = program + " is no executable file";
  } else {
    absent = "FOUNDRY is not set";
  }
  // A direct run needs both a machine other than NT and a program that is there. Otherwise the
  // batch file is written: on NT with the program present it is started, and with the program
  // absent it is left for the user, with a note that gives the reason.
  if (!platform().windows_nt && absent.empty()) {
    std::vector<macro_command> commands;
    std::vector<std::string> shown;
    for (const macro_entry& e : entries) {
      std::vector<std::string> argv{program};
      argv.insert(argv.end(), e.words.begin(), e.words.end());
      commands.push_back({argv, directory, true, ""});
      // The message shows the command text, while the program gets the separate words.
      shown.push_back(e.text);
    }
    run_waiting(commands, shown, "Lucent Scuba", "   Executing Scuba %s\\n");
    return;
  }
  std::string batch;
  std::FILE* f = create_batch_file(directory, scuba_batch_name, &batch);
  put_batch_head(f, int(entries.size()), "Scuba");
  for (const macro_entry& e : entries) put_line(f, windows_program + " " + e.text);
  finish_batch_file(f);
  // Tested after the batch file is finished, because the note refers the user to that file.
  if (!absent.empty()) {
    note_not_run(vformat("NOTE: Scuba was not run (%s): %d macros were not generated; run the commands of %s by hand.",
                         absent.c_str(), int(entries.size()), batch.c_str()));
    return;
  }
  start_batch(batch, directory, "Scuba Compile");
}
