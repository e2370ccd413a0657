#pragma once
// The optimiser steps that the command-line test tools run on a design, in
// their order on the command line, and what the tools share around them:
//   -c LINE    a command line through the optimiser shell;
//   -p P,S     the PAL mapping pass for P product terms and S sum terms per
//              output (both at least 2): PAL decomposition, PAL
//              elimination, "sweep", the term-limit check and clustering,
//              whose cuts are asynchronous latches;
//   -s LEVEL   the optimiser phase's script of a design unit at optimise
//              level LEVEL (0-4, no LUT style), or with "lut4" or "lut5"
//              the LUT mapping script of the 4-input or 5-input style.
// A failure is thrown as a Failure whose message the tool prints after its
// name; nothing is written then.
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "frame/syOptimizer.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Cluster_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Pal_decomp_c.h"
#include "optimise/Pal_eliminate_c.h"

namespace toolsteps {

// whole: the message is the whole line (a usage text), else the tool's name
// and ": " go before it.
struct Failure {
  std::string message;
  bool whole = false;
};

// tool: a step that the tool itself runs (its name in `name`).
enum class StepKind { line, pal, level_script, lut_script, tool };

struct Step {
  std::string line;  // the command line, or the option as given for the other kinds
  StepKind kind = StepKind::line;
  int32_t product_terms = 0, sum_terms = 0;
  int32_t level = 0, lut_style = 0;
  std::string name;
};

inline Step make_step(const std::string& line, StepKind kind) {
  Step step;
  step.line = line;
  step.kind = kind;
  return step;
}

inline int32_t pal_limit(const char* first, const char* last, const std::string& text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || value < 2)
    throw Failure{"bad PAL limits '" + text + "' (P,S: whole numbers of at least 2)"};
  return value;
}

inline Step pal_step(const std::string& text) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) throw Failure{"bad PAL limits '" + text + "' (P,S: whole numbers of at least 2)"};
  const char* data = text.data();
  Step step = make_step("-p " + text, StepKind::pal);
  step.product_terms = pal_limit(data, data + comma, text);
  step.sum_terms = pal_limit(data + comma + 1, data + text.size(), text);
  return step;
}

inline Step script_step(const std::string& text) {
  Step step = make_step("-s " + text, StepKind::line);
  if (text == "lut4" || text == "lut5") {
    step.kind = StepKind::lut_script;
    step.lut_style = text == "lut4" ? LUT_STYLE_4 : LUT_STYLE_5;
    return step;
  }
  if (text.size() != 1 || text[0] < '0' || text[0] > '4')
    throw Failure{"bad script level '" + text + "' (0-4, lut4 or lut5)"};
  step.kind = StepKind::level_script;
  step.level = text[0] - '0';
  return step;
}

// Takes the step option at argv[i] with its value and moves i onto the
// value; false (i unchanged) when argv[i] is not one of -c, -p, -s.
inline bool take_step(int argc, char** argv, int& i, std::vector<Step>& steps, const char* usage) {
  const char* option = argv[i];
  bool known = std::strcmp(option, "-c") == 0 || std::strcmp(option, "-p") == 0 || std::strcmp(option, "-s") == 0;
  if (!known) return false;
  if (i + 1 == argc) throw Failure{usage, true};
  std::string value = argv[++i];
  if (option[1] == 'c')
    steps.push_back(make_step(value, StepKind::line));
  else if (option[1] == 'p')
    steps.push_back(pal_step(value));
  else
    steps.push_back(script_step(value));
  return true;
}

// The first line of the reader's messages.
inline std::string first_reader_message() {
  std::string text = error_buffer_text();
  error_buffer_free();
  std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

// A text as a message shows it: one line, not too long.
inline std::string shown(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  return line.size() <= 160 ? line : line.substr(0, 160) + "...";
}

// A report laid out over several lines, as one line.
inline std::string one_line(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n' || text[i + 1] == ' ')) ++i;
    if (i + 1 < text.size()) line += ' ';
  }
  return line;
}

// The input file, refused unless it is a regular file that opens.
inline std::FILE* open_input(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw Failure{"cannot read " + name};
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) throw Failure{"cannot read " + name};
  return file;
}

// The last text the library gave its message sink, for a failure message.
class LastMessage : public TMessageSink {
 public:
  LastMessage() : previous_(message_sink) { message_sink = this; }
  ~LastMessage() override { message_sink = previous_; }
  LastMessage(const LastMessage&) = delete;
  LastMessage& operator=(const LastMessage&) = delete;
  void AddLine(const char* text) override {
    std::string line = text ? text : "";
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\\n") == 0) line.resize(line.size() - 2);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) return;
    if (first.empty()) first = line;
    last = line;
  }
  std::string first, last;

 private:
  TMessageSink* previous_;
};

// Reads the file with read(file), the file's name as the reader's source
// name; a failed read, or a report that ended the run inside the reader, is
// a Failure naming the file and the reader's message.
template <class Read>
void read_input_file(const std::string& name, Read read) {
  std::FILE* file = open_input(name);
  error_buffer_free();
  read_set_source_name(name.c_str());
  int32_t status = READ_BLIF_FAILED;
  LastMessage message;
  try {
    status = read(file);
  } catch (const ELongJmpException&) {
    std::fclose(file);
    read_set_source_name(nullptr);
    std::string text = message.last.empty() ? first_reader_message() : shown(message.last);
    throw Failure{"cannot read " + name + ": " + (text.empty() ? "the reader ended the run" : text)};
  }
  std::fclose(file);
  read_set_source_name(nullptr);
  if (status == READ_BLIF_NOTHING) throw Failure{"cannot read " + name + ": no model"};
  if (status != READ_BLIF_OK) throw Failure{"cannot read " + name + ": " + first_reader_message()};
  error_buffer_free();
}

inline void run_line(network_record** network, const std::string& line) {
  int32_t status = 0;
  try {
    status = com_run_line(network, line.c_str());
  } catch (const ELongJmpException&) {
    throw Failure{"command '" + shown(line) + "' ended the run"};
  }
  if (status != 0) throw Failure{"command '" + shown(line) + "' failed with status " + std::to_string(status)};
}

// The PAL mapping pass in the mapper's order.
inline void pal_map(network_record** network, const Step& step) {
  LastMessage message;
  int32_t status = 0;
  try {
    pal_decompose_network(*network, step.product_terms, step.sum_terms);
    pal_eliminate(*network, step.product_terms, step.sum_terms);
    status = com_run_line(network, "sweep");
    if (status == 0) {
      pal_check_term_limits(*network, step.product_terms, step.sum_terms);
      int32_t levels = 0, inserted = 0;
      *network = pal_cluster_network(*network, &levels, &inserted, 1);
    }
  } catch (const ELongJmpException&) {
    throw Failure{"PAL mapping '" + step.line + "' ended the run" +
                  (message.last.empty() ? "" : ": " + shown(message.last))};
  }
  if (status != 0) throw Failure{"PAL mapping '" + step.line + "': sweep failed"};
}

// A script of the optimiser phase on the design, as the phase runs it on a
// design unit; a failure names the command that ended the run. A level
// script may give another design; when it ends the run it has freed the
// design, which is nil then.
inline void run_script_step(Ph_network_t*& design, const Step& step, script_hooks hooks) {
  std::string last;
  auto before = hooks.before_command;
  hooks.before_command = [&last, before](const char* line) {
    last = line;
    if (before) before(line);
  };
  try {
    if (step.kind == StepKind::level_script)
      design = optimize_design_unit_script(design, step.level, 0, 0, hooks);
    else
      run_script(design, lut_map_script(step.lut_style), 0, hooks);
  } catch (const ELongJmpException&) {
    if (step.kind == StepKind::level_script) design = nullptr;
    throw Failure{"script '" + step.line + "' ended the run at command '" + shown(last) + "'"};
  }
}

// Runs a step of the optimiser kinds on the design's top network.
inline void run_step(Ph_network_t*& design, const Step& step, const script_hooks& hooks = {}) {
  switch (step.kind) {
    case StepKind::line: run_line(design->top->NetworkRef(), step.line); break;
    case StepKind::pal: pal_map(design->top->NetworkRef(), step); break;
    case StepKind::level_script:
    case StepKind::lut_script: run_script_step(design, step, hooks); break;
    case StepKind::tool: break;
  }
}

// Writes the text whole to the file ("-": standard output). A file that
// was not there before and could not be written whole is removed; a device
// or a file that was there stays.
inline void write_output(const std::string& name, const std::string& text) {
  if (name == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      throw Failure{"cannot write standard output"};
    return;
  }
  struct stat info {};
  bool existed = stat(name.c_str(), &info) == 0;
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) throw Failure{"cannot write " + name};
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  if (written) return;
  if (!existed) std::remove(name.c_str());
  throw Failure{"cannot write " + name};
}

// What a writer puts into a text file, collected in memory so that a failed
// write leaves no file. write gets the memory file; a run it ends becomes a
// Failure naming what, with the last message of the library.
template <class Write>
std::string written_text(const std::string& what, Write write) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (!memory) throw Failure{"out of memory"};
  LastMessage message;
  bool ended = false;
  try {
    write(memory);
  } catch (const ELongJmpException&) {
    ended = true;
  }
  std::fclose(memory);
  std::string text(data ? data : "", size);
  std::free(data);
  // The first message is the report that ended the run; the totals follow.
  if (ended) throw Failure{what + " ended the run" + (message.first.empty() ? "" : ": " + one_line(message.first))};
  return text;
}

// A tool's main: run() gives the exit code; a failure prints one line after
// the tool's name and gives 1.
template <class Run>
int tool_main(const char* tool, Run run) {
  try {
    return run();
  } catch (const Failure& failure) {
    if (failure.whole)
      std::fprintf(stderr, "%s\n", failure.message.c_str());
    else
      std::fprintf(stderr, "%s: %s\n", tool, failure.message.c_str());
  } catch (const ELongJmpException& e) {
    std::fprintf(stderr, "%s: the run ended with exit code %d\n", tool, e.ExitCode);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
  }
  return 1;
}

}  // namespace toolsteps
