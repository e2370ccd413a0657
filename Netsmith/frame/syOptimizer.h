#pragma once
// The optimiser phase's fixed command scripts, as data, and the code that
// runs them on a design through the command shell. The command lines are
// passed exactly as they stand here, blanks included: the shell's word
// splitting makes most of them equal to their tidy forms, but they are the
// phase's own texts and stay byte for byte.
#include <cstdint>
#include <functional>
#include <vector>

class Ph_network_t;
class TBlifNetlist;
struct hash_table;
struct network_record;
struct source_position;
struct virtual_file_type;

// LUT styles of the run environment: 4-input and 5-input tables.
enum : int32_t { LUT_STYLE_4 = 800, LUT_STYLE_5 = 801 };

enum class script_action : int32_t {
  command,               // run `line` through the shell
  set_share,             // progress share := unit share x numerator / denominator
  remove_unused_macros,  // the hook of that name
  apply_options,         // the register transformations (hook)
  stop_unless_gain,      // stop when the cost exceeds 95 percent of pass 1's
};

struct script_step {
  script_action action;
  const char* line = nullptr;  // command only
  int32_t numerator = 0, denominator = 1;
};

using optimiser_script = std::vector<script_step>;

// What a script calls outside the shell. An empty hook is skipped.
struct script_hooks {
  std::function<void(Ph_network_t*)> apply_options;
  std::function<void(Ph_network_t*)> remove_unused_macros;
  // After the first sweep of a design unit: the output constraint check.
  std::function<void(Ph_network_t*)> after_first_sweep;
  // Told every command line before it runs (for reports and tests).
  std::function<void(const char*)> before_command;
};

// ---- The scripts ----

// One pass of the two-pass script of optimise levels 3 and 4 (pass 1 or 2;
// only pass 2 holds the cost check).
optimiser_script optimize_pass_script(int32_t level, int32_t pass);
// LUT mapping of a style; other styles map nothing (empty script).
optimiser_script lut_map_script(int32_t style);
// The commands of a ROM model after its read.
optimiser_script rom_map_script(int32_t style);
// The local simplification of one ".optimize" block.
optimiser_script hblif_simplify_local_script(int32_t level);

// ---- Running them ----

// Literal cost of the design's top network.
int32_t design_literal_cost(Ph_network_t* design);

// message_pump, the line through the shell, message_pump; a result other
// than 0 ends the run with exit code 1.
void run_command(Ph_network_t* design, const char* line, const script_hooks& hooks = {});
// The same on a bare network, which the command may replace.
void run_command(network_record** network, const char* line);

// Runs the steps in order; share is the unit share the share steps divide.
// pass1_cost is the reference of a cost check. False when a cost check
// stopped the script.
bool run_script(Ph_network_t* design, const optimiser_script& script, int32_t share, const script_hooks& hooks,
                int32_t pass1_cost = 0);

// The optimisation of one design unit after its read: "sweep", the hook
// after it, then at levels 3 and above (and a cost above 0) the two passes
// and the LUT mapping of the style, else the register transformations; last
// the unused macros go and a "sweep". Takes the design: the result may be
// another one (the pass-2 copy), and when the run ends on the way (an
// exception) whatever it holds is freed.
Ph_network_t* optimize_design_unit_script(Ph_network_t* design, int32_t level, int32_t lut_style, int32_t share,
                                          const script_hooks& hooks);

// ---- The phase ----

// Takes the elaborated models, optimises each with the scripts above, joins
// the results into the design text and reads that back as the run's gate
// network.
class TOptimizer {
 public:
  explicit TOptimizer(TBlifNetlist* netlist);
  ~TOptimizer();
  TOptimizer(const TOptimizer&) = delete;
  TOptimizer& operator=(const TOptimizer&) = delete;
  void Optimize();
  int Result() const { return 0; }
  // The register transformations the switches enable, in their fixed order.
  void ApplyOptions(network_record* network) const;

 private:
  int32_t pld_invert_set_ = 0, fold_inits_ = 0, invert_reset_ff_ = 0, invert_set_ff_ = 0, invert_set_latch_ = 0;
};

// The steps of the phase; each "read" takes its text (the current
// optimisation text while it is read) and frees it, each "write" makes a new
// text the run's optimisation result. The texts a step returns are the
// caller's.

// Every model to optimise, in list order: its header, its optimised body and
// ".end" appended to the design text; then the name table goes.
void elab_optimize_models();
// One model's body (taken) with the shared models appended when it has a
// name; the optimised body.
virtual_file_type* optimize_model(virtual_file_type* body, const source_position* position, int32_t size,
                                  const char* name);
// Reads the text flattened, maps its ROM models, runs the design unit's
// script at share a and writes the body.
virtual_file_type* optimize_design_unit(const source_position* position, int32_t a, virtual_file_type* text);
// The ".optimize" blocks of the text (taken) simplified one by one; the
// new text. share is lowered by each block's share.
virtual_file_type* split_optimize_blocks(virtual_file_type* text, int32_t& share);
// Local simplification of one block (taken) at share a; the result.
virtual_file_type* hblif_simplify_local(int32_t a, virtual_file_type* block);
// Elaboration's step for one process: the run's optimisation result read,
// swept (and at levels above 0 "eliminate -1"), and made the optimisation
// result again, wrapped in ".optimize" lines when asked. The inferred
// structure text with the position in front, nil when there is none (the
// caller frees it with mem_release).
char* optimise_process_text(const source_position* position, bool wrap);
// One process bit's local text (taken) read as a network (a failed read is
// reported with the tag "2 level"), "sweep" and "eliminate -1" run on it,
// and its latches and covers appended to out.
void simplify_local_text(virtual_file_type* local, virtual_file_type* out, const source_position* position);
// A process text (taken) made the run's optimisation result and reduced by
// optimise_process_text; the optimised text (the caller's) and in
// *structure the inferred-structure text. With wrap (a text with a
// don't-care part) the text stays whole between ".optimize" lines, to be
// reduced with its don't cares by the model's optimisation.
virtual_file_type* optimise_process(virtual_file_type* text, const source_position* position, char** structure,
                                    bool wrap = false);
// Operator models (text taken) mapped to LUTs / simplified; with header.
virtual_file_type* alu_lut_map(virtual_file_type* text);
virtual_file_type* alu_rom_map(virtual_file_type* text);
// The ROM model stored under name in the string table (taken) mapped; nil
// when the table holds no text under the name.
virtual_file_type* rom_map(const char* name);
// Each "_ROM_" model of the design is mapped by rom_map, its result stored
// back under its name.
void collect_rom_models(Ph_network_t* design);
// When the vendor flag copy is 0: the output constraint check of the
// design's top network; its lines end the run.
void check_design_constraints(Ph_network_t* design);
// The LUT mapping script of the style on the design.
void lut_map(Ph_network_t* design, int32_t style);
// An operator model with cut latches (text taken) read back (failures under
// "alu ops"), swept, collapsed and its cut latches removed; the latches and
// covers of the result (no header).
virtual_file_type* alu_cut_collapse(virtual_file_type* text);
// size x 10000 / total x percent / 100, the progress share of a text of
// that size; in 64 bits, since size x 10000 overflows 32 bits in a large
// design.
int32_t optimizer_share(int64_t size, int64_t total, int32_t percent);
