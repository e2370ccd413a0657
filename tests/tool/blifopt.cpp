// blifopt [-c LINE | -p P,S | -s LEVEL]... IN.blif OUT.blif
//
// Reads IN, runs each LINE through the optimiser shell in order, writes the
// network with the BLIF writer's file form (names kept) to OUT ("-" for
// standard output) and prints as its last line "nodes N literals L cubes C
// latches K". "-p P,S" runs, in its place among the lines, the PAL mapping
// pass for P product terms and S sum terms per output (both at least 2):
// PAL decomposition, PAL elimination, "sweep", the term-limit check and
// clustering, whose cuts are asynchronous latches. "-s LEVEL" runs, in its
// place, the optimiser phase's script of a design unit at optimise level
// LEVEL (0-4, no LUT style), or with "lut4" or "lut5" the LUT mapping script
// of the 4-input or 5-input style. Exit 0 on success; on any
// failure 1 with a one-line message naming the command or the file, and no
// output written.
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/MessageSink.h"
#include "frame/syOptimizer.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/syLogicNetwork.h"
#include "netlist/WR_blif_c.h"
#include "netlist/wr_util_c.h"
#include "network/Node_func_c.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Cluster_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Pal_decomp_c.h"
#include "optimise/Pal_eliminate_c.h"

namespace {

enum class StepKind { line, pal, level_script, lut_script };

// A command line, the PAL mapping pass with its limits, or a script.
struct Step {
  std::string line;
  StepKind kind = StepKind::line;
  int32_t product_terms = 0, sum_terms = 0;
  int32_t level = 0, lut_style = 0;
};

struct Arguments {
  std::vector<Step> steps;
  std::string in, out;
};

struct Failure {
  std::string message;
};

const char* usage = "usage: blifopt [-c LINE | -p P,S | -s LEVEL]... IN.blif OUT.blif";

int32_t pal_limit(const char* first, const char* last, const std::string& text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || value < 2)
    throw Failure{"blifopt: bad PAL limits '" + text + "' (P,S: whole numbers of at least 2)"};
  return value;
}

Step pal_step(const std::string& text) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos)
    throw Failure{"blifopt: bad PAL limits '" + text + "' (P,S: whole numbers of at least 2)"};
  const char* data = text.data();
  Step step{"-p " + text, StepKind::pal, pal_limit(data, data + comma, text),
            pal_limit(data + comma + 1, data + text.size(), text)};
  return step;
}

Step script_step(const std::string& text) {
  Step step{"-s " + text};
  if (text == "lut4" || text == "lut5") {
    step.kind = StepKind::lut_script;
    step.lut_style = text == "lut4" ? LUT_STYLE_4 : LUT_STYLE_5;
    return step;
  }
  if (text.size() != 1 || text[0] < '0' || text[0] > '4')
    throw Failure{"blifopt: bad script level '" + text + "' (0-4, lut4 or lut5)"};
  step.kind = StepKind::level_script;
  step.level = text[0] - '0';
  return step;
}

Arguments parse_arguments(int argc, char** argv) {
  Arguments args;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-c") == 0) {
      if (i + 1 == argc) throw Failure{usage};
      args.steps.push_back({argv[++i]});
    } else if (std::strcmp(argv[i], "-p") == 0) {
      if (i + 1 == argc) throw Failure{usage};
      args.steps.push_back(pal_step(argv[++i]));
    } else if (std::strcmp(argv[i], "-s") == 0) {
      if (i + 1 == argc) throw Failure{usage};
      args.steps.push_back(script_step(argv[++i]));
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 2) throw Failure{usage};
  args.in = files[0];
  args.out = files[1];
  return args;
}

// The first line of the reader's messages.
std::string first_reader_message() {
  std::string text = error_buffer_text();
  error_buffer_free();
  std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

// The command line as a message shows it: one line, not too long.
std::string shown(const std::string& line) {
  std::string text = line.substr(0, line.find_first_of("\r\n"));
  return text.size() <= 160 ? text : text.substr(0, 160) + "...";
}

// The last text the optimiser gave its message sink, for a failure message.
class LastMessage : public TMessageSink {
 public:
  LastMessage() : previous_(message_sink) { message_sink = this; }
  ~LastMessage() override { message_sink = previous_; }
  void AddLine(const char* text) override {
    last = text ? text : "";
    if (last.size() >= 2 && last.compare(last.size() - 2, 2, "\\n") == 0) last.resize(last.size() - 2);
  }
  std::string last;

 private:
  TMessageSink* previous_;
};

network_record* read_network(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw Failure{"blifopt: cannot read " + name};
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) throw Failure{"blifopt: cannot read " + name};
  error_buffer_free();
  read_set_source_name(name.c_str());
  TLogicNetwork* network = nullptr;
  int32_t status = READ_BLIF_FAILED;
  LastMessage message;
  try {
    status = read_blif_network(file, &network);
  } catch (const ELongJmpException&) {
    // A report that ended the run inside the reader: its text, with the file.
    std::fclose(file);
    read_set_source_name(nullptr);
    std::string text = message.last.empty() ? first_reader_message() : shown(message.last);
    throw Failure{"blifopt: cannot read " + name + ": " + (text.empty() ? "the reader ended the run" : text)};
  }
  std::fclose(file);
  read_set_source_name(nullptr);
  if (status == READ_BLIF_NOTHING) throw Failure{"blifopt: cannot read " + name + ": no model"};
  if (status != READ_BLIF_OK) throw Failure{"blifopt: cannot read " + name + ": " + first_reader_message()};
  error_buffer_free();
  network_record* record = network->GetNetwork();
  network->SetNetwork(nullptr);
  network->Release();
  return record;
}

void run_line(network_record** network, const std::string& line) {
  int32_t status = 0;
  try {
    status = com_run_line(network, line.c_str());
  } catch (const ELongJmpException& e) {
    throw Failure{"blifopt: command '" + shown(line) + "' ended the run"};
  }
  if (status != 0)
    throw Failure{"blifopt: command '" + shown(line) + "' failed with status " + std::to_string(status)};
}

// The PAL mapping pass in the mapper's order.
void pal_map(network_record** network, const Step& step) {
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
    throw Failure{"blifopt: PAL mapping '" + step.line + "' ended the run" +
                  (message.last.empty() ? "" : ": " + shown(message.last))};
  }
  if (status != 0) throw Failure{"blifopt: PAL mapping '" + step.line + "': sweep failed"};
}

// A script of the optimiser phase on the network, as the phase runs it on a
// design; a failure names the command that ended the run.
void run_script_step(network_record** network, const Step& step) {
  Ph_network_t* design = ph_network_create();
  design->top = new TLogicNetwork(*network);
  *network = nullptr;
  std::string last;
  script_hooks hooks;
  hooks.before_command = [&last](const char* line) { last = line; };
  try {
    if (step.kind == StepKind::level_script)
      design = optimize_design_unit_script(design, step.level, 0, 0, hooks);
    else
      run_script(design, lut_map_script(step.lut_style), 0, hooks);
  } catch (const ELongJmpException&) {
    // The level script has freed the design; a LUT script leaves it here.
    if (step.kind == StepKind::lut_script) ph_network_free(design);
    throw Failure{"blifopt: script '" + step.line + "' ended the run at command '" + shown(last) + "'"};
  }
  *network = design->top->GetNetwork();
  design->top->SetNetwork(nullptr);
  ph_network_free(design);
}

void write_output(const std::string& name, const std::string& text) {
  if (name == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      throw Failure{"blifopt: cannot write standard output"};
    return;
  }
  struct stat info {};
  bool existed = stat(name.c_str(), &info) == 0;
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) throw Failure{"blifopt: cannot write " + name};
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  if (written) return;
  // Leave no partial file behind; a device or a file that was there stays.
  if (!existed) std::remove(name.c_str());
  throw Failure{"blifopt: cannot write " + name};
}

// The BLIF file form (CR LF lines, wrapped at 78 columns), names as they are.
std::string blif_text(network_record* network) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (!memory) throw Failure{"blifopt: out of memory"};
  text_set_wrapping("\\\n", 78);
  bool ended = false;
  try {
    blif_write_network(memory, network, 0, nullptr, 0);
  } catch (const ELongJmpException&) {
    ended = true;
  }
  std::fclose(memory);
  std::string text(data ? data : "", size);
  std::free(data);
  if (ended) throw Failure{"blifopt: the BLIF writer ended the run"};
  return text;
}

std::string statistics(network_record* network) {
  long nodes = 0, literals = 0, cubes = 0;
  for (node_record* node : kit::nodes_of(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    ++nodes;
    literals += node_num_literal(node);
    cubes += node_num_cube(node);
  }
  return "nodes " + std::to_string(nodes) + " literals " + std::to_string(literals) + " cubes " +
         std::to_string(cubes) + " latches " + std::to_string(network_count_latches(network)) + "\n";
}

// Owns the shell's packages and the network for one run of the tool.
struct Session {
  network_record* network = nullptr;
  Session() { command_packages_init(); }
  ~Session() {
    network_free(network);
    command_packages_end();
  }
};

int run(int argc, char** argv) {
  Arguments args = parse_arguments(argc, argv);
  Session session;
  session.network = read_network(args.in);
  for (const Step& step : args.steps) {
    if (step.kind == StepKind::pal)
      pal_map(&session.network, step);
    else if (step.kind == StepKind::line)
      run_line(&session.network, step.line);
    else
      run_script_step(&session.network, step);
  }
  std::string text = blif_text(session.network);
  std::string stats = statistics(session.network);
  write_output(args.out, text);
  if (std::fputs(stats.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    throw Failure{"blifopt: cannot write standard output"};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "blifopt: %s\n", e.what());
  }
  return 1;
}
