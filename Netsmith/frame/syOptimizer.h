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
