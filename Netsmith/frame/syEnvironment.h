#pragma once
// The run environment: the options of one run and the run-wide state that
// every phase reads. One TEnvironment per run, zero-filled at creation; the
// option scanner (syOptions.h) fills its options.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct hash_table;
struct virtual_file_type;
struct DesignAttribute;
class Ph_network_t;

// One file of a library alias (-l).
struct library_alias_file {
  char* file_name;
  library_alias_file* next;
};

struct library_alias {
  char* library_name;
  library_alias_file* files;
  library_alias* next;
};

// Output formats.
enum : int32_t {
  OUTPUT_NONE = 0,
  OUTPUT_BLIF = 3,
  OUTPUT_EDIF = 6,
  OUTPUT_VERILOG = 7,
  OUTPUT_DEFAULT = 8,
  OUTPUT_SOURCE = 16,
  OUTPUT_OABEL = 22,
  OUTPUT_CUPL = 27,
  OUTPUT_XNF = 28,
};

// Vendor codes of EDIF output (and the words that pick another format).
enum : int32_t {
  VENDOR_VERILOG = 7,
  VENDOR_SOURCE = 16,
  VENDOR_OABEL = 22,
  VENDOR_TEST = 26,
  VENDOR_CUPL = 27,
  VENDOR_XNF = 28,
  VENDOR_LATTICE = 29,
  VENDOR_ACTEL = 30,
  VENDOR_ALTERA = 31,
  VENDOR_MOTOROLA = 36,
  VENDOR_XILINX = 33,
  VENDOR_VANTIS = 34,
  VENDOR_LUCENT = 35,
  VENDOR_QUICKLOGIC = 37,
  VENDOR_ATMEL = 38,
  VENDOR_PHILIPS = 39,
  VENDOR_ATMELPLD = 40,
};

struct SynthOptions {
  int32_t test_mode;
  int32_t verbose_a, verbose_b;
  int32_t output_format;
  int32_t first_file, last_file;
  int32_t pal_device;   // product-term limit of CUPL output
  int32_t limit_value;  // sum-term limit
  int32_t reserved1[3];
  int32_t ff_enable_option, latch_enable_option, look_through_option;
  int32_t edition;
  int32_t analyze_only;
  int32_t lexer_trace;
  int32_t message_width;
  // The five optimiser words.
  int32_t pld_invert_set_option, fold_inits_option, invert_reset_ff_option, invert_set_ff_option,
      invert_set_latch_option;
  int32_t vendor_flag_a, vendor_flag_b;
  int32_t tristate_low_option, tristate_high_option, latch_low_option;
  int32_t module_style;
  int32_t optimise_level;
  int32_t reserved2[2];
  int32_t exit_strategy;
  int32_t io_buffers;
  int32_t lut_style;
  int16_t part;
  int32_t clock_buffer_limit;
  int32_t reserved3;
  uint8_t vendor_code;
  int32_t mux_inference;
  int32_t latch_clock_flag;
  int32_t select_level;
  char* output_name;
  char* last_file_name;
  char* entity;
  char* architecture;
  char* reserved4;
  char* part_name;
  std::FILE* log_file;
  int32_t reserved5;
  library_alias* library_aliases;

  // Fields the later phases read that no option letter sets. The writers'
  // words stay 0 (select_level is the optimisation goal of the EDIF writer).
  int32_t cupl_flag;       // -c of either scan (the PAL flag of the run)
  int32_t actel98;         // the vendor word was "actel98"
  int32_t long_names;      // open ABEL: names not cut to 8 characters
  int32_t polarity_option; // PLD pin polarity (0 keeps it)
  int32_t vector_mode;     // open ABEL test vectors: 0 none
  char* vector_file_name;
  int32_t drop_oe, drop_ckmux;  // CUPL: outputs with these suffixes dropped
};

class TEnvironment {
 public:
  void* design_units;
  SynthOptions options;
  char* library_dir;
  std::size_t mem_start_mark, mem_high_mark;  // bytes held at creation, and the peak
  int32_t optimise_level;
  int32_t vendor_flag_copy;
  int32_t lut_style_copy;
  Ph_network_t* gate_network;
  hash_table* pointer_table;
  hash_table* string_table;
  library_alias* current_aliases;
  int32_t pal_flag;
  char* spare_text;
  char** argv;  // the vector after the argument-file expansion
  int32_t argc;
  int32_t argv_owned;  // argv was built from an argument file
  int32_t report_counter;
  int32_t stop_on_report;
  int32_t output_format_copy;
  int32_t line_ended;
  std::FILE* second_file;
  std::FILE* log_file;
  DesignAttribute* design_attributes;  // owned: freed with the environment
  int32_t optimising;
  char* design_root;
  virtual_file_type* opt_text;  // the text being read into a network
  int32_t progress_share;
  virtual_file_type* opt_result;  // the text the last script wrote
  std::FILE* output_file;
  char* output_file_name;
  char blanks[1024];
  int32_t analysis_mode;
  // Asynchronous reset and preset polarity of the writers: 1 = active low.
  int32_t reset_polarity, preset_polarity;
  const char* version_text;
  const char* notice_text;
};

// The environment of the current (or last) run.
extern TEnvironment* run_environment;

// A fresh zero-filled environment (freed with free_environment).
TEnvironment* new_environment();
void free_environment(TEnvironment* env);
// Frees the operator model names of the run (the table owns the ROM
// models' texts) and clears the table.
void free_operator_models(TEnvironment* env);

// Fills the environment from the argument vector: defaults, options,
// argument files, vendor defaults, the library directory. Ends the run
// through terminate_run on errors.
void init_environment(TEnvironment* env, int count, char** vector);

void free_library_aliases(library_alias* list);

// The actel98 vendor with part act1 or act40 (the second series), decided
// from the part the options hold now.
inline bool actel98_second_series(const SynthOptions& o) { return o.actel98 && (o.part == 100 || o.part == 150); }
