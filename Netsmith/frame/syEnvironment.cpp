#include "frame/syEnvironment.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/syPhaseSeams.h"
#include "netlist/RD_util_c.h"
#include "netlist/wr_edif_c.h"
#include "frame/sySynthesizer.h"

TEnvironment* run_environment = nullptr;

const char* const synth_version_text = "3.5.0.2";
const char* const synth_notice_text = "Netsmith logic synthesis for programmable logic.";

const char* BuildDateText() { return "28/Mar/02"; }

namespace {

const char* const kOptionLetters = "acd:e:f:g:hjl:mo:p:rs:u:v:x:z:";

void replace_text(char*& field, const char* text) {
  mem_release(field);
  field = save_string(text);
}

bool same_word(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (util_char_to_lower(static_cast<unsigned char>(*a)) != util_char_to_lower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

[[noreturn]] void option_error(bool banner, const char* text) {
  if (banner) print_banner();
  msg_print(text);
  terminate_run(1);
}

// A value that must be a decimal integer; anything else ends the run.
int decimal_value(char letter, const char* text) {
  int value = 0;
  const char* end = text + std::strlen(text);
  const char* first = text;
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, end, value);
  if (ec != std::errc() || p != end || first == end) {
    std::string line = std::string("ERROR -") + letter + " # must be a decimal number, not '" + text + "'\n";
    option_error(false, line.c_str());
  }
  return value;
}

bool is_decimal(const char* text) {
  int value = 0;
  const char* end = text + std::strlen(text);
  const char* first = *text == '+' ? text + 1 : text;
  auto [p, ec] = std::from_chars(first, end, value);
  return ec == std::errc() && p == end && first != end;
}

struct PartWord {
  const char* word;
  int code;
};

const PartWord kXilinxParts[] = {
    {"2k", 20},       {"3k", 30},        {"4k", 40},          {"4ke", 41},         {"4kl", 41},
    {"4kex", 42},     {"4kxv", 42},      {"5k", 50},          {"6k", 60},          {"7k", 70},
    {"9k", 70},       {"9kxv", 70},      {"9kxl", 70},        {"coolrunner2", 70}, {"coolrunnerXPLA3", 70},
    {"spartan", 80},  {"spartanxl", 80}, {"spartan2", 81},    {"virtex", 90},      {"virtexe", 90},
    {"spartan2e", 90}, {"virtex2", 91},  {"virtex2p", 91},
};

int find_part(const PartWord* table, std::size_t n, const char* text) {
  for (std::size_t i = 0; i < n; ++i)
    if (same_word(table[i].word, text)) return table[i].code;
  return -1;
}

int xilinx_part(const char* text) { return find_part(kXilinxParts, std::size(kXilinxParts), text); }

bool macrocell_style(int style) { return style == 767 || (style >= 777 && style <= 784); }

void parse_entity(SynthOptions& o, const char* value) {
  const char* open = std::strchr(value, '(');
  if (!open) {
    replace_text(o.entity, value);
    return;
  }
  const char* close = std::strchr(open + 1, ')');
  if (!close) {
    std::string line = std::string("ERROR missing ')' ") + value + "\n";
    option_error(false, line.c_str());
  }
  replace_text(o.entity, std::string(value, open).c_str());
  replace_text(o.architecture, std::string(open + 1, close).c_str());
}

void apply_module_flag(SynthOptions& o) {
  if (o.output_format == OUTPUT_XNF) {
    o.module_style = 778;
    return;
  }
  if (o.output_format != OUTPUT_EDIF) return;
  switch (o.vendor_code) {
    case VENDOR_LATTICE: o.module_style = 779; break;
    case VENDOR_ACTEL: o.module_style = !o.actel98 ? 780 : actel98_second_series(o) ? 784 : 783; break;
    case VENDOR_XILINX: o.module_style = 767; break;
    case VENDOR_LUCENT: o.module_style = 781; break;
    case VENDOR_ATMEL: o.module_style = 782; break;
    case 32:
    case VENDOR_QUICKLOGIC: break;
    default:
      if (o.vendor_code >= 29 && o.vendor_code <= 39) o.module_style = 777;
      break;
  }
}

void apply_part_text(SynthOptions& o, const char* text) {
  if (o.output_format == OUTPUT_EDIF) {
    parse_part(o, text);
  } else if (o.output_format == OUTPUT_CUPL) {
    o.pal_device = decimal_value('p', text);
    if (o.pal_device >= 1 && o.pal_device <= 3) option_error(false, "ERROR -p # must 0 or not be less than 4\n");
  } else if (o.output_format == OUTPUT_XNF) {
    int code = xilinx_part(text);
    if (code < 0) option_error(true, "ERROR -p # must be Xilinx family\n");
    o.part = int16_t(code);
  }
}

void apply_format_flags(SynthOptions& o, bool c_flag, bool j_flag, bool r_flag) {
  switch (o.output_format) {
    case OUTPUT_BLIF:
      if (c_flag) o.ff_enable_option = o.latch_enable_option = 1;
      o.latch_clock_flag = 1;
      break;
    case OUTPUT_OABEL:
      if (c_flag) o.ff_enable_option = o.latch_enable_option = 1;
      if (r_flag) o.pld_invert_set_option = 1;
      break;
    case OUTPUT_CUPL:
      if (c_flag) {
        o.ff_enable_option = 1;
        o.latch_enable_option = 0;
      }
      if (j_flag) o.fold_inits_option = 1;
      if (r_flag) o.pld_invert_set_option = 1;
      break;
    case OUTPUT_EDIF:
      if (o.vendor_code == VENDOR_ATMELPLD) {
        o.ff_enable_option = c_flag;
        o.latch_enable_option = 0;
        if (r_flag) o.pld_invert_set_option = 1;
      }
      break;
    default: break;
  }
}

void free_alias(library_alias* alias) {
  for (library_alias_file* f = alias->files; f;) {
    library_alias_file* next = f->next;
    mem_release(f->file_name);
    mem_release(f);
    f = next;
  }
  mem_release(alias->library_name);
  mem_release(alias);
}

void set_limit(SynthOptions& o, int limit) {
  if (o.clock_buffer_limit == -1) o.clock_buffer_limit = limit;
}

// The register options reg 1 .. reg 6 of the vendor table.
void regs(SynthOptions& o, int ff, int latch) {
  o.ff_enable_option = ff;
  o.latch_enable_option = latch;
}

void xnf_defaults(SynthOptions& o) {
  if (o.pal_device) option_error(false, "ERROR -p #  must be xilinx part 2k,3k,4k,4ke,5k,7k,9k\n");
  if (o.part == 0) o.part = 40;
  if (o.part == 42 || o.part == 80 || o.part == 90 || o.part == 91) o.part = 41;
  switch (o.part) {
    case 20:
      regs(o, 0, 0), o.lut_style = 800, o.pld_invert_set_option = 0, o.module_style = 0, set_limit(o, 2);
      break;
    case 30: regs(o, 1, 0), o.lut_style = 801, o.pld_invert_set_option = 1, set_limit(o, 2); break;
    case 40:
      regs(o, 1, 0), o.lut_style = 800, o.pld_invert_set_option = 0, set_limit(o, 4), o.latch_clock_flag = 1;
      break;
    case 41:
      regs(o, 1, 1), o.lut_style = 800, o.pld_invert_set_option = 0, set_limit(o, 4), o.latch_clock_flag = 1;
      break;
    case 50:
      regs(o, 1, 1), o.lut_style = 800, o.pld_invert_set_option = 1, set_limit(o, 4), o.latch_clock_flag = 1;
      break;
    case 70:
      regs(o, 0, 0), o.lut_style = 0, o.pld_invert_set_option = 0, o.module_style = 0, set_limit(o, 0);
      break;
    default: set_limit(o, 0); break;
  }
}

void xilinx_defaults(SynthOptions& o) {
  regs(o, 1, 0);
  o.lut_style = 0, o.pld_invert_set_option = 0, o.invert_set_ff_option = 0, o.look_through_option = 0;
  if (o.module_style == 778) o.module_style = 767;
  if (o.part == 0 || o.part == 20 || o.part == 40) o.part = 42;
  switch (o.part) {
    case 30:
      set_limit(o, 2), o.module_style = 0, o.invert_set_ff_option = 1, o.tristate_high_option = 1, o.lut_style = 801;
      break;
    case 41:
    case 80:
      o.latch_enable_option = 1, set_limit(o, 4), o.tristate_high_option = 1, o.lut_style = 800;
      o.latch_clock_flag = 1;
      break;
    case 42:
      set_limit(o, 4), o.latch_low_option = 1, o.latch_enable_option = 1, o.tristate_high_option = 1;
      o.lut_style = 800, o.latch_clock_flag = 1;
      break;
    case 50:
      set_limit(o, 4), o.invert_set_ff_option = 1, o.invert_set_latch_option = 1, o.latch_enable_option = 1;
      o.tristate_high_option = 1, o.lut_style = 800, o.latch_clock_flag = 1;
      break;
    case 60: o.module_style = 0, o.invert_set_ff_option = 1; break;
    case 70: o.module_style = 0, o.latch_clock_flag = 1, o.tristate_low_option = 1; break;
    case 81:
    case 90:
    case 91:
      o.look_through_option = 1, o.latch_enable_option = 1, set_limit(o, 4), o.tristate_high_option = 1;
      o.lut_style = 800, o.latch_clock_flag = 1;
      break;
    default: option_error(false, "ERROR -p #  must be xilinx part 3k,4k,4ke,5k,9k,spartan\n");
  }
  if (o.output_name) {
    std::size_t n = std::strlen(o.output_name);
    if (n >= 4 && std::strcmp(o.output_name + n - 4, ".xnf") == 0) std::memcpy(o.output_name + n - 4, ".edn", 4);
  }
}

void vendor_defaults(SynthOptions& o) {
  bool edif = o.output_format == OUTPUT_EDIF;
  int v = o.vendor_code;
  if (o.output_format == OUTPUT_XNF) xnf_defaults(o);
  if (edif && v == VENDOR_XILINX) xilinx_defaults(o);
  if (edif && v == VENDOR_LATTICE) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.invert_reset_ff_option = 1, o.invert_set_ff_option = 1;
    o.look_through_option = 0, o.latch_clock_flag = 1;
  }
  if (edif && v == VENDOR_ALTERA) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.tristate_low_option = 1, o.look_through_option = 0;
    o.vendor_flag_a = 1, o.vendor_flag_b = 1;
  }
  if (edif && v == VENDOR_ACTEL) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.tristate_low_option = 1, o.vendor_flag_a = 1, o.vendor_flag_b = 0;
    set_limit(o, o.part == 100 || o.part == 150 ? 1 : 2);
    o.mux_inference = 1;
  }
  if (edif && v == VENDOR_LUCENT) {
    regs(o, 1, 0);
    o.lut_style = 801, o.pld_invert_set_option = 0, o.tristate_high_option = 1, o.look_through_option = 0;
    o.latch_clock_flag = 1;
  }
  if (edif && v == VENDOR_VANTIS) {
    regs(o, 1, 0);
    o.look_through_option = 0;
    if (o.part == 310) {
      o.lut_style = 800, o.latch_clock_flag = 1;
    } else {
      set_limit(o, 4), o.part = 300, o.lut_style = 0, o.latch_clock_flag = 0, o.tristate_low_option = 1;
    }
  }
  if (o.output_format == OUTPUT_SOURCE) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.invert_reset_ff_option = 0, o.invert_set_ff_option = 0;
    o.look_through_option = 0;
  }
  if (edif && v == VENDOR_MOTOROLA) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.tristate_high_option = 1, o.look_through_option = 0;
    o.vendor_flag_a = 1, o.vendor_flag_b = 1, set_limit(o, 8);
  }
  if (edif && v == VENDOR_QUICKLOGIC) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.invert_reset_ff_option = 0, o.invert_set_ff_option = 0;
    o.tristate_low_option = 1, o.look_through_option = 0, o.mux_inference = 1;
    if (o.part == 0) o.part = 200;
    set_limit(o, o.part == 200 ? 2 : 4);
  }
  if (edif && v == VENDOR_ATMEL) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.tristate_high_option = 1, o.look_through_option = 0;
    o.vendor_flag_a = 1, o.vendor_flag_b = 1, o.invert_set_ff_option = 1;
  }
  if (edif && v == VENDOR_ATMELPLD) {
    o.lut_style = 0, o.module_style = 0, o.tristate_low_option = 1, o.look_through_option = 0;
    o.vendor_flag_a = 0, o.vendor_flag_b = 0, o.invert_set_ff_option = 0;
  }
  if (edif && v == VENDOR_PHILIPS) {
    regs(o, 1, 0);
    o.lut_style = 0, o.pld_invert_set_option = 0, o.invert_reset_ff_option = 0, o.invert_set_ff_option = 0;
    o.tristate_low_option = 1, o.look_through_option = 0, o.mux_inference = 0;
  }
}

void set_defaults(SynthOptions& o, int edition) {
  o.verbose_a = 1;
  o.output_format = OUTPUT_DEFAULT;
  o.limit_value = 10000;
  o.look_through_option = 1;
  o.edition = edition;
  o.message_width = 80;
  o.optimise_level = 5;
  o.io_buffers = 1;
  o.clock_buffer_limit = -1;
  replace_text(o.output_name, "qz.out");
}

std::string strip_trailing_separator(std::string dir) {
  if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

void hand_log_to_messages(std::FILE* log) {
  if (run_environment) run_environment->log_file = log;
  msg_set_log(log);
}

[[noreturn]] void unable_to_open_input(const char* name) {
  msg_print_s("ERROR unable to open input file '%s'.\n", name);
  terminate_run(1);
}

char** make_vector(const std::vector<std::string>& words, const char* element0) {
  char** v = static_cast<char**>(mem_alloc_array(words.size() + 1, sizeof(char*)));
  v[0] = save_string(element0 ? element0 : "");
  for (std::size_t i = 1; i < words.size(); ++i) v[i] = save_string(words[i].c_str());
  return v;
}

}  // namespace

// ---- The environment ------------------------------------------------------

TEnvironment* new_environment() {
  void* block = mem_alloc_array(1, sizeof(TEnvironment));
  // Value-initialised: every field zero, as the block already is.
  return new (block) TEnvironment();
}

void free_environment(TEnvironment* env) {
  if (!env) return;
  SynthOptions& o = env->options;
  for (char* text : {env->library_dir, env->spare_text, env->design_root, env->output_file_name, o.output_name,
                     o.last_file_name, o.entity, o.architecture, o.part_name, o.vector_file_name})
    mem_release(text);
  free_library_aliases(o.library_aliases);
  hash_table_free(env->pointer_table);
  hash_table_free(env->string_table);
  if (env->argv_owned) free_arg_vector(env->argc, env->argv);
  mem_release(env);
}

void init_environment(TEnvironment* env, int count, char** vector) {
  env->design_units = nullptr;
  env->report_counter = env->stop_on_report = env->lut_style_copy = 0;
  env->output_file = env->log_file = env->second_file = nullptr;
  env->analysis_mode = 1;
  env->reset_polarity = env->preset_polarity = 0;
  env->version_text = synth_version_text;
  env->notice_text = synth_notice_text;

  synth_getopt_reset();
  wr_edif_reset_globals();
  rd_util_reset_globals();
  edif_lib_reset_globals();

  std::memset(env->blanks, ' ', sizeof env->blanks);
  env->optimise_level = 5;
  env->mem_start_mark = mem_bytes_in_use();
  env->mem_high_mark = 0;
  mem_reset_peak();

  int owned = 0;
  int n = count;
  char** v = expand_arg_file(count, vector, n, owned);
  env->argv = v;
  env->argc = n;
  env->argv_owned = owned;

  env->library_dir = process_command_line(n, v, env->options, 40, BuildDateText(), synth_version_text);

  env->optimise_level = env->options.optimise_level;
  env->vendor_flag_copy = env->options.latch_clock_flag;
  env->lut_style_copy = env->options.lut_style;
  env->gate_network = nullptr;
}

// ---- Argument files ---------------------------------------------------------

std::vector<std::string> read_arg_words(std::FILE* file) {
  std::string text;
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\r') continue;
    text += c == '\n' ? ' ' : char(c);
  }
  std::vector<std::string> words = split_words(text);
  words.insert(words.begin(), std::string());
  return words;
}

char** expand_arg_file(int count, char** vector, int& out_count, int& owned) {
  out_count = count;
  owned = 0;
  if ((count != 2 && count != 3) || !vector[1] || vector[1][0] != '@') return vector;
  const char* name = count == 2 ? vector[1] + 1 : vector[2];
  bool not_regular = false;
  std::FILE* file = file_open_regular(name, not_regular);
  if (!file) unable_to_open_input(name);
  std::vector<std::string> words = read_arg_words(file);
  std::fclose(file);
  out_count = int(words.size());
  owned = 1;
  return make_vector(words, vector[0]);
}

void free_arg_vector(int count, char** vector) {
  if (!vector) return;
  for (int i = 0; i < count; ++i) mem_release(vector[i]);
  mem_release(vector);
}

// ---- The option scanner -----------------------------------------------------

int synth_optind = 1;
const char* synth_optarg = "";

namespace {
bool g_value_missing = false;    // a value-taking letter was the last word
bool g_value_from_next = false;  // the value was the following word
}  // namespace

void synth_getopt_reset() {
  synth_optind = 1;
  synth_optarg = "";
  g_value_missing = g_value_from_next = false;
}

int synth_getopt(int count, char** vector, const char* letters) {
  synth_optarg = "";
  g_value_missing = g_value_from_next = false;
  if (synth_optind == 0) synth_optind = 1;
  if (synth_optind >= count) return -1;
  const char* arg = vector[synth_optind];
  if (!arg || arg[0] != '-' || arg[1] == '\0') return -1;
  ++synth_optind;
  if (std::strcmp(arg, "--") == 0) return -1;
  char letter = arg[1];
  const char* known = std::strchr(letters, letter);
  if (letter == ':' || !known) {
    msg_warning_ss(0, 29, vector[0], arg + 1, nullptr);
    return '?';
  }
  if (known[1] == ':') {
    if (arg[2]) {
      synth_optarg = arg + 2;
    } else if (synth_optind < count) {
      synth_optarg = vector[synth_optind++];
      g_value_from_next = true;
    } else {
      g_value_missing = true;
    }
  }
  return letter;
}

// ---- Option processing ------------------------------------------------------

int vendor_from_name(const char* word, int32_t& actel98) {
  static const PartWord kVendors[] = {
      {"lattice", 29}, {"lucent", 35},  {"atmelpld", 40}, {"cupl", 27},   {"altera", 31}, {"quicklogic", 37},
      {"actel", 30},   {"xilinx", 33},  {"actel98", 30},  {"testa", 26},  {"amd", 16},    {"testb", 7},
      {"atmel", 38},   {"testc", 22},   {"vantis", 34},   {"philips", 39},
  };
  actel98 = 0;
  for (const PartWord& v : kVendors)
    if (std::strcmp(v.word, word) == 0) {
      actel98 = std::strcmp(word, "actel98") == 0;
      return v.code;
    }
  return 0;
}

void parse_part(SynthOptions& o, const char* text) {
  switch (o.vendor_code) {
    case VENDOR_ACTEL: {
      static const PartWord kActel[] = {{"act1", 100}, {"act2", 110}, {"act3", 120}, {"act32", 140}};
      static const PartWord kActel98[] = {{"act40", 150}, {"act42", 160}, {"act54", 170}};
      int code = find_part(kActel, std::size(kActel), text);
      if (code < 0 && o.actel98) code = find_part(kActel98, std::size(kActel98), text);
      if (code < 0) option_error(true, "ERROR -p # must be Actel family\n");
      o.part = int16_t(code);
      break;
    }
    case VENDOR_XILINX: {
      int code = xilinx_part(text);
      if (code < 0) option_error(true, "ERROR -p # must be Xilinx family\n");
      o.part = int16_t(code);
      break;
    }
    case VENDOR_VANTIS: {
      static const PartWord kVantis[] = {{"matrix", 310}, {"vf1", 310}, {"cpld", 300}};
      int code = find_part(kVantis, std::size(kVantis), text);
      if (code < 0) option_error(true, "ERROR must be -p vf1 or mach\n");
      o.part = int16_t(code);
      break;
    }
    case VENDOR_LUCENT: {
      static const PartWord kLucent[] = {{"orca1", 500}, {"orca2", 510}, {"orca3", 520}};
      int code = find_part(kLucent, std::size(kLucent), text);
      o.part = int16_t(code < 0 ? 510 : code);
      break;
    }
    case VENDOR_QUICKLOGIC: {
      static const PartWord kQuick[] = {{"pasic1", 200}, {"pasic2", 210}};
      int code = find_part(kQuick, std::size(kQuick), text);
      if (code < 0) option_error(true, "ERROR -p # must be Quicklogic family\n");
      o.part = int16_t(code);
      break;
    }
    default: break;
  }
}

const char* part_code_name(int code) {
  switch (code) {
    case 20: return "2k";
    case 30: return "3k";
    case 40: return "4k";
    case 41: return "4ke";
    case 42: return "4kex";
    case 50: return "5k";
    case 60: return "6k";
    case 70: return "7k";
    case 80: return "Spartan";
    case 81: return "Spartan2";
    case 90: return "Virtex";
    case 91: return "Virtex2";
    case 100: return "act1";
    case 110: return "act2";
    case 120: return "act3";
    case 140: return "act32";
    case 150: return "act40";
    case 160: return "act42";
    case 170: return "act54";
    case 200: return "pasic1";
    case 210: return "pasic2";
    case 300: return "cpld";
    case 310: return "vf1";
    case 500: return "orca1";
    case 510: return "orca2";
    case 520: return "orca3";
    default: return "";
  }
}

void print_target(const SynthOptions& o) {
  const char* target = nullptr;
  bool buffer_vendor = false;
  switch (o.output_format) {
    case OUTPUT_EDIF:
      switch (o.vendor_code) {
        case VENDOR_LATTICE: target = "Lattice EDIF"; break;
        case VENDOR_ACTEL: target = "Actel"; break;
        case VENDOR_ALTERA: target = "Altera"; break;
        case VENDOR_XILINX: target = "Xilinx EDIF"; break;
        case VENDOR_VANTIS: target = "Vantis EDIF"; break;
        case VENDOR_LUCENT: target = "Lucent"; break;
        case VENDOR_MOTOROLA: target = "Motorola"; break;
        case VENDOR_QUICKLOGIC: target = "Quicklogic"; break;
        case VENDOR_ATMEL: target = "Atmel FPGA"; break;
        case VENDOR_PHILIPS: target = "Philips"; break;
        case VENDOR_ATMELPLD: target = "Atmel PLD"; break;
        default: target = ""; break;
      }
      switch (o.vendor_code) {
        case VENDOR_LATTICE:
        case VENDOR_ACTEL:
        case VENDOR_XILINX:
        case VENDOR_VANTIS:
        case VENDOR_LUCENT:
        case VENDOR_MOTOROLA:
        case VENDOR_QUICKLOGIC:
        case VENDOR_ATMEL:
        case VENDOR_ATMELPLD: buffer_vendor = true; break;
        default: break;
      }
      break;
    case OUTPUT_SOURCE: target = "Vantis"; break;
    case OUTPUT_CUPL: target = "CUPL"; break;
    case OUTPUT_XNF:
      target = "Xilinx XNF";
      buffer_vendor = true;
      break;
    default: return;
  }
  std::string family;
  if (*part_code_name(o.part)) family = std::string("family ") + part_code_name(o.part);
  std::string line = std::string("Compiling for: ") + target + " " + family +
                     (macrocell_style(o.module_style) ? ", Macrocell inference" : "") +
                     (o.io_buffers && buffer_vendor ? ", IO buffer insertion" : "") + "\n";
  msg_print(line.c_str());
}

void add_library_alias(SynthOptions& o, int count, char** vector) {
  auto* alias = static_cast<library_alias*>(mem_alloc_array(1, sizeof(library_alias)));
  alias->library_name = save_string(synth_optarg);
  library_alias_file** tail = &alias->files;
  while (synth_optind < count && vector[synth_optind][0] && vector[synth_optind][0] != '-') {
    auto* file = static_cast<library_alias_file*>(mem_alloc_array(1, sizeof(library_alias_file)));
    file->file_name = save_string(vector[synth_optind]);
    *tail = file;
    tail = &file->next;
    ++synth_optind;
  }
  if (synth_optind < count && std::strcmp(vector[synth_optind], "-") == 0) ++synth_optind;
  if (alias->files && !same_word(alias->library_name, "std")) {
    alias->next = o.library_aliases;
    o.library_aliases = alias;
  } else {
    free_alias(alias);
  }
}

void free_library_aliases(library_alias* list) {
  while (list) {
    library_alias* next = list->next;
    free_alias(list);
    list = next;
  }
}

std::string derived_output_name(const char* last_file, const SynthOptions& o) {
  std::string name = last_file ? last_file : "";
  std::size_t slash = name.find_last_of("/\\");
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  const char* ext = "";
  switch (o.output_format) {
    case OUTPUT_BLIF: ext = ".blif"; break;
    case OUTPUT_VERILOG: ext = ".v"; break;
    case OUTPUT_SOURCE: ext = ".src"; break;
    case OUTPUT_OABEL: ext = ".bl0"; break;
    case OUTPUT_CUPL: ext = ".pld"; break;
    case OUTPUT_XNF: ext = ".xnf"; break;
    case OUTPUT_EDIF:
      switch (o.vendor_code) {
        case VENDOR_ALTERA:
        case VENDOR_VANTIS:
        case VENDOR_MOTOROLA:
        case VENDOR_ATMEL:
        case VENDOR_PHILIPS:
        case VENDOR_ATMELPLD: ext = ".edf"; break;
        case VENDOR_QUICKLOGIC: ext = ".edi"; break;
        case VENDOR_LATTICE:
        case VENDOR_ACTEL:
        case VENDOR_XILINX:
        case VENDOR_LUCENT: ext = ".edn"; break;
        default: break;
      }
      break;
    default: break;
  }
  return name + ext;
}

void parse_options(int count, char** vector, SynthOptions& o, int pass) {
  if (pass == 0) o.output_format = OUTPUT_NONE;
  bool c_flag = false, j_flag = false, m_flag = false, r_flag = false;
  std::string output, part_text;
  bool have_output = false, have_part = false;

  int letter;
  while ((letter = synth_getopt(count, vector, kOptionLetters)) != -1) {
    if (g_value_missing && letter != 'v') usage();
    switch (letter) {
      case 'a': o.analyze_only = 1; break;
      case 'c': c_flag = true; break;
      case 'd': replace_text(o.part_name, synth_optarg); break;
      case 'e': parse_entity(o, synth_optarg); break;
      case 'f': {
        int code = vendor_from_name(synth_optarg, o.actel98);
        if (code == 0) {
          print_banner();
          msg_print_s("ERROR unknown vendor '%s'.\n", synth_optarg);
          terminate_run(1);
        }
        if (code == VENDOR_VERILOG || code == VENDOR_SOURCE || code == VENDOR_OABEL || code == VENDOR_CUPL ||
            code == VENDOR_XNF) {
          o.output_format = code;
        } else if (code == VENDOR_TEST) {
          o.output_format = OUTPUT_BLIF;
          o.test_mode = 1;
        } else {
          o.output_format = OUTPUT_EDIF;
          o.vendor_code = uint8_t(code);
        }
        break;
      }
      case 'g': {
        // A second -g replaces the first log: close it first.
        if (o.log_file) std::fclose(o.log_file);
        o.log_file = nullptr;
        if (run_environment) run_environment->log_file = nullptr;
        msg_set_log(nullptr);
        o.log_file = open_output_file(synth_optarg);
        // The command line's log went to the messages already: the new one
        // takes its place at once, so the lines up to the run's set-up
        // (the target line) are not lost.
        if (pass == 1) hand_log_to_messages(o.log_file);
        break;
      }
      case 'h': o.io_buffers = 0; break;
      case 'j': j_flag = true; break;
      case 'l': add_library_alias(o, count, vector); break;
      case 'm': m_flag = true; break;
      case 'o':
        output = synth_optarg;
        have_output = true;
        break;
      case 'p':
        part_text = synth_optarg;
        have_part = true;
        break;
      case 'r': r_flag = true; break;
      case 's':
        o.select_level = decimal_value('s', synth_optarg);
        if (o.select_level < 0 || o.select_level > 4) option_error(false, "ERROR -s # must be 0 thru 4\n");
        break;
      case 'u':
        o.clock_buffer_limit = decimal_value('u', synth_optarg);
        if (o.clock_buffer_limit < 0) option_error(true, "ERROR -u # must not be less than 0\n");
        break;
      case 'v': {
        // The value is optional: a following option or file is not it.
        if (g_value_from_next && (synth_optarg[0] == '-' || !is_decimal(synth_optarg))) {
          --synth_optind;
          break;
        }
        if (g_value_missing || !is_decimal(synth_optarg)) break;
        switch (decimal_value('v', synth_optarg)) {
          case 0: o.verbose_a = o.verbose_b = 0; break;
          case 1: o.verbose_a = 1, o.verbose_b = 0; break;
          case 2: o.verbose_a = 0, o.verbose_b = 1; break;
          case 3: o.verbose_a = o.verbose_b = 1; break;
          default: break;
        }
        break;
      }
      case 'x':
        o.exit_strategy = decimal_value('x', synth_optarg);
        if (o.exit_strategy < 0 || o.exit_strategy > 2) option_error(true, "ERROR -x # must be 0 , 1, or 2\n");
        break;
      case 'z':
        o.optimise_level = decimal_value('z', synth_optarg);
        if (o.optimise_level < 0) option_error(true, "ERROR -z # must be  >= 0\n");
        break;
      default: usage();
    }
  }
  if (c_flag) o.cupl_flag = 1;

  if (pass == 0) {
    if (synth_optind >= count) usage();
    o.first_file = synth_optind;
    o.last_file = count - 1;
    replace_text(o.last_file_name, vector[count - 1]);
  }
  if (o.output_format == OUTPUT_NONE) option_error(true, "ERROR -f <vendor> not specified\n");
  if (have_part) apply_part_text(o, part_text.c_str());
  if (m_flag) apply_module_flag(o);
  if (have_output)
    replace_text(o.output_name, output.c_str());
  else if (pass == 0)
    replace_text(o.output_name, derived_output_name(o.last_file_name, o).c_str());
  apply_format_flags(o, c_flag, j_flag, r_flag);

  if (pass == 0) {
    msg_setup(o);
    hand_log_to_messages(o.log_file);
    if (!(o.test_mode && o.analyze_only)) print_banner();
  }
}

char* process_command_line(int count, char** vector, SynthOptions& o, int edition, const char* date,
                           const char* version) {
  (void)date;
  (void)version;
  set_defaults(o, edition);
  if (edition != 10 && edition != 30 && edition != 40 && edition != 50 && edition != 60)
    msg_internal_error("VORSK_BUILD", nullptr);

  std::string module = count > 0 && vector[0] ? vector[0] : "";
  std::size_t slash = module.find_last_of('/');
  std::string library = (slash == std::string::npos ? std::string(".") : module.substr(0, slash)) + "/library/vhdl_lib";

  parse_options(count, vector, o, 0);

  // A vennick.arg that is there but no regular file is an error, not silence.
  bool not_regular = false;
  std::FILE* file = file_open_regular("vennick.arg", not_regular);
  if (not_regular) unable_to_open_input("vennick.arg");
  if (file) {
    std::vector<std::string> words = read_arg_words(file);
    std::fclose(file);
    char** v = make_vector(words, vector[0]);
    int n = int(words.size());
    synth_optind = 0;
    try {
      parse_options(n, v, o, 1);
    } catch (...) {
      free_arg_vector(n, v);
      throw;
    }
    free_arg_vector(n, v);
  }

  print_target(o);
  vendor_defaults(o);

  if (o.clock_buffer_limit == -1) o.clock_buffer_limit = 0;
  o.verbose_a = 1;
  o.verbose_b = 1;

  if (char* lib = get_env_var("VENNICK_LIB")) {
    library = strip_trailing_separator(lib);
    mem_release(lib);
  }
  return save_string(library.c_str());
}

// ---- Banner and usage -------------------------------------------------------

void print_banner() {
  msg_print_s("VENNICK VHDL Logic Compiler %s", synth_version_text);
  msg_print_s(" (%s)\n", BuildDateText());
  msg_print_s("%s\n", synth_notice_text);
  msg_print("Provided as is, without warranty of any kind.\n");
}

void usage() {
  print_banner();
  static const char* const kLines[] = {
      "usage   :   qzvhdl <options> <files>\n",
      "options :\n",
      "  -a         Analyze only.\n",
      "  -e name    Elaborate design root <entity> or <entity(<architecture>)>\n",
      "  -d name    Overrides part_name attribute\n",
      "  -f vendor  Vendor output :\n",
      "             actel | atmelpld | altera | amd | lattice | lucent ] :\n",
      "  -m         Enable module generation.\n",
      "  -g file    Log file.\n",
      "  -o file    Output file name.\n",
      "  -h         Hierarchy, no IO buffer insertion\n",
      "  -p #       Part legal values depend upon -f vendor\n",
      "  -u #       Automatic clock buffer insertion limit\n",
      "  -l libname file_list       Library alias\n",
      "  -x #       Window exit strategy 0 , 1, 2. [ default : 0 ] \n",
      "  -z #       OptimiZe level 0,3,5 \n",
      "files   :    VHDL files, in the order that they are to be analyzed.\n",
  };
  for (const char* line : kLines) msg_print(line);
  terminate_run(1);
}
