// netwrite [-c LINE | -p P,S | -s LEVEL | -r NAME]... [-f WORD] [-B WORD]
//          [-P FAMILY] [-b] [-A KIND:NAME=VALUE]... [-O KEY=VALUE]...
//          [-D DECLFILE] [--cells | --prepared] IN.blif OUT
//
// Reads IN as the optimiser's last phase does (the top flattened, black
// boxes and macro instances kept), runs the steps in order (the optimiser
// steps as blifopt runs them; "-r NAME" one register rewrite or one latch
// and register mapping operation of the EDIF back-ends by name), then
// calls the writer of the output format as the mapper does and writes its
// text to OUT ("-" for standard output).
//   -f WORD   the synthesiser's vendor words ("testb" Verilog, "testc" open
//             ABEL, "cupl" CUPL, an EDIF vendor) or "blif" (the default)
//   -B WORD   the EDIF vendor whose back-end the operations and --cells
//             take when -f names none
//   -P FAMILY the family words of the vendor
//   -b        the I/O-buffer flag
//   -A KIND:NAME=VALUE  a design attribute (an empty NAME is none), pushed
//             in order, so the list ends reversed as the elaborator's
//   -O KEY=VALUE  a writer word: polarity, long_names, multi_level,
//             select_level, clock_buffer_limit, actel98; or flatten (1,
//             the default: the top flattened; 0: every model as read, so a
//             model with logic that the top instantiates stays a model)
//   -D DECLFILE  the second text file of open ABEL
//   --cells   lists "<node or latch> <cell>" lines of the EDIF back-end's
//             cell binding instead of writing (the design must already be
//             within the library's limits)
//   --prepared  runs the EDIF preparation (the back-end's library, latch
//             mapping, decomposition, clean-up, names and cells) and writes
//             the prepared top network as BLIF; its tables go to standard
//             error
// An EDIF run writes the vendor's generator and side files beside OUT and
// then, as the end of a run does, hands Actel and Lucent macros to their
// programs; what the runners print goes to standard error.
// Exit 0; on any failure 1 with one line naming the step or the file, and
// no output written.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/Files.h"
#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "frame/MessageSink.h"
#include "frame/syOptions.h"
#include "frame/syTermination.h"
#include "Console.h"
#include "netlist/DesignAttribute.h"
#include "netlist/RD_blif_c.h"
#include "netlist/edif_gen_c.h"
#include "netlist/WR_blif_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_cupl_c.h"
#include "netlist/wr_oabel_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Addcom_c.h"
#include "cell_listing.h"
#include "optimiser_steps.h"
#include "prepared_listing.h"
#include "register_rewrites.h"

namespace {

using toolsteps::Failure;
using toolsteps::Step;

const char* usage =
    "usage: netwrite [-c LINE | -p P,S | -s LEVEL | -r NAME]... [-f WORD] [-B WORD] [-P FAMILY] [-b] "
    "[-A KIND:NAME=VALUE]... [-O KEY=VALUE]... [-D DECLFILE] [--cells | --prepared] IN.blif OUT";

// The writer words of -O; the writers that read them take them from here.
struct WriterWords {
  int32_t polarity = 0, long_names = 0, multi_level = 0, select_level = 0, clock_buffer_limit = 0, actel98 = 0;
  int32_t flatten = 1;  // read by the reader, not by a writer
};

struct Arguments {
  std::vector<Step> steps;
  std::string format_word = "blif", family;
  std::string backend;  // -B
  bool io_buffers = false;
  bool cells = false;  // list the cell binding instead of writing
  bool prepared = false;  // write the network after the EDIF preparation
  std::vector<std::pair<std::string, std::string>> attributes;  // "KIND:NAME", VALUE in order
  WriterWords words;
  std::string declarations;
  std::string in, out;
};

int32_t whole_number(const std::string& text, const std::string& what) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw Failure{"bad " + what + " '" + text + "' (a whole number)"};
  return value;
}

void take_writer_word(WriterWords& words, const std::string& text) {
  std::size_t equals = text.find('=');
  std::string key = text.substr(0, equals);
  const std::map<std::string, int32_t WriterWords::*> fields = {
      {"polarity", &WriterWords::polarity},
      {"long_names", &WriterWords::long_names},
      {"multi_level", &WriterWords::multi_level},
      {"select_level", &WriterWords::select_level},
      {"clock_buffer_limit", &WriterWords::clock_buffer_limit},
      {"actel98", &WriterWords::actel98},
      {"flatten", &WriterWords::flatten},
  };
  auto field = fields.find(key);
  if (equals == std::string::npos || field == fields.end()) throw Failure{"bad writer word '" + text + "'"};
  words.*(field->second) = whole_number(text.substr(equals + 1), "value of " + key);
}

void take_attribute(Arguments& args, const std::string& text) {
  std::size_t colon = text.find(':'), equals = text.find('=');
  if (colon == std::string::npos || equals == std::string::npos || equals < colon)
    throw Failure{"bad design attribute '" + text + "' (KIND:NAME=VALUE)"};
  int32_t kind = whole_number(text.substr(0, colon), "attribute kind");
  if (kind != DESIGN_ATTRIBUTE_DESIGN && kind != DESIGN_ATTRIBUTE_SIGNAL)
    throw Failure{"bad design attribute '" + text + "' (KIND 0 or 1)"};
  args.attributes.push_back({text.substr(0, equals), text.substr(equals + 1)});
}

// The options: a new one is one more row of one of the two tables.
using FlagHandler = std::function<void(Arguments&)>;
using OptionHandler = std::function<void(Arguments&, const std::string&)>;

const std::map<std::string, FlagHandler>& flag_options() {
  static const std::map<std::string, FlagHandler> table = {
      {"-b", [](Arguments& a) { a.io_buffers = true; }},
      {"--cells", [](Arguments& a) { a.cells = true; }},
      {"--prepared", [](Arguments& a) { a.prepared = true; }},
  };
  return table;
}

const std::map<std::string, OptionHandler>& value_options() {
  static const std::map<std::string, OptionHandler> table = {
      {"-r",
       [](Arguments& a, const std::string& v) {
         if (!rewrites::find(v.c_str()) && !rewrites::find_operation(v.c_str()))
           throw Failure{"unknown rewrite '" + v + "'"};
         Step step = toolsteps::make_step("-r " + v, toolsteps::StepKind::tool);
         step.name = v;
         a.steps.push_back(step);
       }},
      {"-f", [](Arguments& a, const std::string& v) { a.format_word = v; }},
      {"-B", [](Arguments& a, const std::string& v) { a.backend = v; }},
      {"-P", [](Arguments& a, const std::string& v) { a.family = v; }},
      {"-A", take_attribute},
      {"-O", [](Arguments& a, const std::string& v) { take_writer_word(a.words, v); }},
      {"-D", [](Arguments& a, const std::string& v) { a.declarations = v; }},
  };
  return table;
}

Arguments parse_arguments(int argc, char** argv) {
  Arguments args;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (toolsteps::take_step(argc, argv, i, args.steps, usage)) continue;
    std::string word = argv[i];
    auto flag = flag_options().find(word);
    if (flag != flag_options().end()) {
      flag->second(args);
      continue;
    }
    auto option = value_options().find(word);
    if (option != value_options().end()) {
      if (i + 1 == argc) throw Failure{usage, true};
      option->second(args, argv[++i]);
      continue;
    }
    if (word.size() > 1 && word[0] == '-') throw Failure{"unknown option '" + word + "'"};
    files.push_back(word);
  }
  if (files.size() != 2) throw Failure{usage, true};
  args.in = files[0];
  args.out = files[1];
  return args;
}

// A run environment of the tool's own for the writers and the reports; the
// last one comes back when it goes.
struct Environment {
  TEnvironment* env = new_environment();
  TEnvironment* previous = run_environment;
  DesignAttribute* attributes = nullptr;
  Environment() { run_environment = env; }
  ~Environment() {
    design_attribute_free(attributes);
    env->design_attributes = nullptr;  // the tool's own list
    env->gate_network = nullptr;
    run_environment = previous;
    free_environment(env);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
};

// The output format and vendor as the option scan sets them.
void set_target(SynthOptions& o, const Arguments& args) {
  if (args.format_word == "blif") {
    o.output_format = OUTPUT_BLIF;
  } else {
    int code = vendor_from_name(args.format_word.c_str(), o.actel98);
    if (code == 0) throw Failure{"unknown format '" + args.format_word + "'"};
    if (code == VENDOR_VERILOG || code == VENDOR_OABEL || code == VENDOR_CUPL) {
      o.output_format = code;
    } else if (code == VENDOR_SOURCE || code == VENDOR_TEST || code == VENDOR_XNF) {
      throw Failure{"format '" + args.format_word + "' writes no netlist"};
    } else {
      o.output_format = OUTPUT_EDIF;
      o.vendor_code = uint8_t(code);
    }
  }
  if (!args.backend.empty()) {
    int code = vendor_from_name(args.backend.c_str(), o.actel98);
    if (code == 0 || code == VENDOR_VERILOG || code == VENDOR_OABEL || code == VENDOR_CUPL || code == VENDOR_SOURCE ||
        code == VENDOR_TEST || code == VENDOR_XNF)
      throw Failure{"'" + args.backend + "' is no EDIF vendor"};
    o.vendor_code = uint8_t(code);
  }
  if (!args.family.empty()) {
    toolsteps::LastMessage message;
    try {
      parse_part(o, args.family.c_str());
    } catch (const ELongJmpException&) {
      throw Failure{"bad family '" + args.family + "'" + (message.last.empty() ? "" : ": " + message.last)};
    }
  }
  o.io_buffers = args.io_buffers ? 1 : 0;
  o.polarity_option = args.words.polarity;
  o.long_names = args.words.long_names;
  o.select_level = args.words.select_level;
  o.clock_buffer_limit = args.words.clock_buffer_limit;
  if (args.words.actel98) o.actel98 = 1;
}

DesignAttribute* attribute_list(const Arguments& args) {
  DesignAttribute* list = nullptr;
  for (const auto& [head, value] : args.attributes) {
    std::size_t colon = head.find(':');
    std::string name = head.substr(colon + 1);
    list = design_attribute_push(list, name.empty() ? nullptr : name.c_str(), value.c_str(),
                                 whole_number(head.substr(0, colon), "attribute kind"));
  }
  return list;
}

Ph_network_t* read_design(const std::string& name, int32_t flatten) {
  Ph_network_t* design = nullptr;
  toolsteps::read_input_file(name,
                             [&](std::FILE* file) { return read_blif_models(file, &design, flatten ? 1 : 0, 0); });
  return design;
}

void run_rewrite(const rewrites::Target& target, const Step& step) {
  toolsteps::LastMessage message;
  try {
    if (const rewrites::NamedRewrite* rewrite = rewrites::find(step.name.c_str())) {
      rewrite->run(target.design);
    } else {
      const rewrites::NamedOperation* operation = rewrites::find_operation(step.name.c_str());
      if (operation->needs_vendor && !target.vendor)
        throw Failure{"rewrite '" + step.name + "' needs an EDIF back-end (-f or -B with -P)"};
      operation->run(target);
    }
  } catch (const ELongJmpException&) {
    throw Failure{"rewrite '" + step.name + "' ended the run" +
                  (message.last.empty() ? "" : ": " + toolsteps::shown(message.last))};
  }
}

// The writer of the format, called as the mapper calls it. A writer that
// frees the design attributes takes them from the environment.
std::string netlist_text(const SynthOptions& o, const Arguments& args, Ph_network_t* design,
                         Environment& environment) {
  const WriterWords& words = args.words;
  switch (o.output_format) {
    case OUTPUT_BLIF:
      return toolsteps::written_text("the BLIF writer",
                                     [&](std::FILE* memory) { Write_Blif(memory, design->top, 0, 0); });
    case OUTPUT_VERILOG:
      return toolsteps::written_text("the Verilog writer",
                                     [&](std::FILE* memory) { design->top->WriteVerilog(memory); });
    case OUTPUT_OABEL: {
      DesignAttribute* attributes = environment.attributes;
      environment.attributes = nullptr;
      environment.env->design_attributes = nullptr;
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> declarations(nullptr, std::fclose);
      if (!args.declarations.empty()) {
        declarations.reset(file_open_text(args.declarations.c_str(), "w"));
        if (!declarations) throw Failure{"cannot write '" + args.declarations + "'"};
      }
      return toolsteps::written_text("the open-ABEL writer", [&](std::FILE* memory) {
        Write_Oabel(memory, declarations.get(), args.in.c_str(), args.out.c_str(), words.long_names, 1,
                    words.polarity, nullptr, 0, attributes, design);
      });
    }
    case OUTPUT_CUPL: {
      DesignAttribute* attributes = environment.attributes;
      environment.attributes = nullptr;
      environment.env->design_attributes = nullptr;
      return toolsteps::written_text("the CUPL writer", [&](std::FILE* memory) {
        Write_Cupl(memory, design, attributes, o.io_buffers, 0, 0, words.polarity, words.multi_level);
      });
    }
    case OUTPUT_EDIF: {
      DesignAttribute* attributes = environment.attributes;
      environment.attributes = nullptr;
      environment.env->design_attributes = nullptr;
      std::unique_ptr<ewBaseVendor> vendor(CreateVendor(o.part, uint8_t(o.vendor_code & 0x7f)));
      if (!vendor) {
        design_attribute_free(attributes);
        throw Failure{"no EDIF back-end for these vendor and family words"};
      }
      return toolsteps::written_text("the EDIF writer", [&](std::FILE* memory) {
        Write_Edif(vendor.get(), memory, design, attributes, o.io_buffers, args.out.c_str(), o.clock_buffer_limit,
                   o.select_level);
      });
    }
    default: throw Failure{"no writer for this format"};
  }
}

// The EDIF back-end of the vendor and family words, nil without a vendor.
std::unique_ptr<ewBaseVendor> backend_of(const SynthOptions& o) {
  if (o.output_format != OUTPUT_EDIF && !o.vendor_code) return nullptr;
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(o.part, uint8_t(o.vendor_code & 0x7f)));
  if (!vendor) throw Failure{"no EDIF back-end for these vendor and family words"};
  return vendor;
}

// The cell binding of the EDIF back-end.
std::string cell_listing_text(const SynthOptions& o, ewBaseVendor* vendor, Ph_network_t* design,
                              DesignAttribute* attributes) {
  if (!vendor) throw Failure{"no EDIF back-end for these vendor and family words"};
  std::string text;
  try {
    for (const std::string& line : cells::listing(vendor, design, o.io_buffers, attributes))
      text += line + "\n";
  } catch (const ELongJmpException&) {
    throw Failure{"the cell binding ended the run"};
  }
  return text;
}

// The prepared top network; the tables go to standard error.
std::string prepared_text(const Arguments& args, ewBaseVendor* vendor, Ph_network_t* design,
                          DesignAttribute* attributes) {
  if (!vendor) throw Failure{"no EDIF back-end for these vendor and family words"};
  toolsteps::LastMessage message;
  prepared::Result result;
  try {
    result = prepared::run(vendor, design, args.io_buffers, args.words.clock_buffer_limit, attributes);
  } catch (const ELongJmpException&) {
    throw Failure{"the EDIF preparation ended the run" +
                  (message.first.empty() ? "" : ": " + toolsteps::shown(message.first))};
  }
  for (const std::string& line : result.tables) std::fprintf(stderr, "%s\n", line.c_str());
  return result.blif;
}

void write_stderr(const char* text) { std::fputs(text, stderr); }

// The end of a run for the vendors with macro programs.
void run_macro_programs(int vendor) {
  platform_set_console_sink(write_stderr);
  try {
    if (vendor == VENDOR_ACTEL) run_actgen_macros();
    if (vendor == VENDOR_LUCENT) run_scuba_macros();
  } catch (const ELongJmpException&) {
    platform_set_console_sink(nullptr);
    throw Failure{"the macro runner ended the run"};
  }
  platform_set_console_sink(nullptr);
}

// Owns the shell's packages and the design for one run of the tool.
struct Session {
  Ph_network_t* design = nullptr;
  Session() { command_packages_init(); }
  ~Session() {
    ph_network_free(design);
    command_packages_end();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

int run(int argc, char** argv) {
  Arguments args = parse_arguments(argc, argv);
  Environment environment;
  SynthOptions& options = environment.env->options;
  set_target(options, args);
  std::unique_ptr<ewBaseVendor> vendor = backend_of(options);
  environment.attributes = attribute_list(args);
  environment.env->design_attributes = environment.attributes;
  Session session;
  session.design = read_design(args.in, args.words.flatten);
  for (const Step& step : args.steps) {
    environment.env->gate_network = session.design;
    if (step.kind == toolsteps::StepKind::tool)
      run_rewrite({session.design, vendor.get(), environment.attributes}, step);
    else
      toolsteps::run_step(session.design, step);
  }
  environment.env->gate_network = session.design;
  std::string text = args.cells      ? cell_listing_text(options, vendor.get(), session.design, environment.attributes)
                     : args.prepared ? prepared_text(args, vendor.get(), session.design, environment.attributes)
                                     : netlist_text(options, args, session.design, environment);
  try {
    toolsteps::write_output(args.out, text);
  } catch (const Failure&) {
    remove_side_files();
    throw;
  }
  keep_side_files();
  if (options.output_format == OUTPUT_EDIF) run_macro_programs(options.vendor_code & 0x7f);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return toolsteps::tool_main("netwrite", [&] { return run(argc, argv); });
}
