#include "frame/syOptimizer.h"

#include "frame/ErrorMsg_c.h"
#include "frame/syEnvironment.h"
#include "frame/syMessagePump.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/wr_qz_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Com_line_c.h"

namespace {

script_step command(const char* line) { return {script_action::command, line}; }
script_step share_of(int32_t numerator, int32_t denominator) {
  return {script_action::set_share, nullptr, numerator, denominator};
}
script_step action(script_action what) { return {what}; }

void set_progress_share(int32_t share) {
  if (run_environment) run_environment->progress_share = share;
}

network_record* top_network(Ph_network_t* design) {
  if (!design || !design->top || !design->top->GetNetwork()) msg_internal_error("nil network", nullptr);
  return design->top->GetNetwork();
}

void call(const std::function<void(Ph_network_t*)>& hook, Ph_network_t* design) {
  if (hook) hook(design);
}

// Pass 2 goes on only while it heads for a clear gain over pass 1.
bool pass_two_is_gaining(Ph_network_t* design, int32_t pass1_cost) {
  return int64_t(design_literal_cost(design)) * 100 <= int64_t(pass1_cost) * 95;
}

// The two passes; pass 2's result stays unless it costs more than pass 1's.
Ph_network_t* run_two_passes(Ph_network_t* design, int32_t level, int32_t share, const script_hooks& hooks) {
  run_script(design, optimize_pass_script(level, 1), share, hooks);
  int32_t pass1_cost = design_literal_cost(design);
  Ph_network_t* second = ph_network_copy(design);
  try {
    run_script(second, optimize_pass_script(level, 2), share, hooks, pass1_cost);
  } catch (...) {
    ph_network_free(second);
    throw;
  }
  if (design_literal_cost(second) <= pass1_cost) {
    ph_network_free(design);
    return second;
  }
  ph_network_free(second);
  return design;
}

}  // namespace

optimiser_script optimize_pass_script(int32_t level, int32_t pass) {
  const char* simplify_line = level < 4 ? "simplify  -l -m nocomp" : "simplify  -m nocomp";
  optimiser_script script = {
      command("eliminate -1"), command("simp_share"), share_of(3, 20), command(simplify_line),
      command("eliminate -1"), command("sweep"), command("eliminate 5"), share_of(2, 20), command(simplify_line),
      action(script_action::remove_unused_macros), command("sweep"), command("resub -a"), command("fx  "),
      command("resub -a"),
      action(script_action::apply_options), command("sweep"), command("eliminate -1; "), command("sweep"),
      share_of(4, 20),
  };
  if (pass == 2) script.push_back(action(script_action::stop_unless_gain));
  script.push_back(command("simp_share"));
  script.push_back(command(level < 4 ? "simplify -d" : "full_simplify -m nocomp"));
  return script;
}

optimiser_script lut_map_script(int32_t style) {
  if (style == LUT_STYLE_4)
    return {share_of(0, 1),         command("xl_split -n  4 "), command("sweep"),    command("simplify"),
            command("xl_split -n 4"), command("sweep"),           command("xl_partition -n 4"),
            command("sweep"),         command("simplify"),        command("xl_split -n 4"), command("sweep")};
  if (style == LUT_STYLE_5)
    return {share_of(0, 1),         command("xl_split -n  5"), command("sweep"),    command("simplify"),
            command("xl_split -n 5"), command("sweep"),          command("xl_partition -n 5"),
            command("sweep"),         command("simplify "),      command("xl_split -n 5"), command("sweep")};
  return {share_of(0, 1)};
}

optimiser_script rom_map_script(int32_t style) {
  if (style == LUT_STYLE_4)
    return {command("xl_partition -n 4"), command("sweep"), command("simplify"), command("xl_split -n 4"),
            command("sweep")};
  if (style == LUT_STYLE_5)
    return {command("xl_partition -n 5"), command("sweep"), command("simplify"), command("xl_split -n 5"),
            command("sweep")};
  return {command("eliminate -1"), command("full_simplify"), command("sweep")};
}

optimiser_script hblif_simplify_local_script(int32_t level) {
  if (level <= 0) return {command("sweep")};
  return {command("sweep"),    command("eliminate -1"), share_of(3, 10), command("sweep"),
          command("simp_share"), command("simplify"),   command("sweep"), share_of(7, 10),
          command("full_simplify "), command("sweep")};
}

int32_t design_literal_cost(Ph_network_t* design) { return network_literal_cost(top_network(design)); }

void run_command(Ph_network_t* design, const char* line, const script_hooks& hooks) {
  network_record* network = top_network(design);
  if (hooks.before_command) hooks.before_command(line);
  message_pump();
  int32_t status = com_run_line(&network, line);
  design->top->SetNetwork(network);
  message_pump();
  if (status != 0) terminate_run(1);
}

bool run_script(Ph_network_t* design, const optimiser_script& script, int32_t share, const script_hooks& hooks,
                int32_t pass1_cost) {
  for (const script_step& step : script) {
    switch (step.action) {
      case script_action::command:
        run_command(design, step.line, hooks);
        break;
      case script_action::set_share:
        set_progress_share(share * step.numerator / step.denominator);
        break;
      case script_action::remove_unused_macros:
        call(hooks.remove_unused_macros, design);
        break;
      case script_action::apply_options:
        call(hooks.apply_options, design);
        break;
      case script_action::stop_unless_gain:
        if (!pass_two_is_gaining(design, pass1_cost)) return false;
        break;
    }
  }
  return true;
}

Ph_network_t* optimize_design_unit_script(Ph_network_t* design, int32_t level, int32_t lut_style, int32_t share,
                                          const script_hooks& hooks) {
  try {
    run_command(design, "sweep", hooks);
    call(hooks.after_first_sweep, design);
    if (level < 3 || design_literal_cost(design) <= 0) {
      call(hooks.apply_options, design);
    } else {
      design = run_two_passes(design, level, share, hooks);
      run_script(design, lut_map_script(lut_style), share, hooks);
    }
    call(hooks.remove_unused_macros, design);
    run_command(design, "sweep", hooks);
  } catch (...) {
    ph_network_free(design);
    throw;
  }
  return design;
}
