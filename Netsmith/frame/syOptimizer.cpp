/*
 * Turns the elaborated models into one gate network by running scripts of optimiser commands over
 * them. TOptimizer::Optimize has each model optimised on its own, joins the resulting texts into
 * the design text and reads that back as the run's gate network. Between stages a design travels
 * as text: read_text consumes a text and yields a design, write_text consumes the design and
 * yields a text. The run environment carries the shared state, such as the optimisation level, the
 * progress share and the table of operator and ROM texts, so it must exist before the phase
 * starts.
 */
#include "frame/syOptimizer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "elaborate/Alu_ops_c.h"
#include "elaborate/Lifify_c.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "frame/syMessagePump.h"
#include "frame/syPhaseEnvironments.h"
#include "frame/syTermination.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/WR_blif_c.h"
#include "netlist/wr_qz_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Com_line_c.h"
#include "optimise/Tech_decomp_c.h"
#include "optimise/sweep_c.h"

namespace {

// The step keeps the pointer and not a copy, so the line must outlive the script; the scripts here
// pass string literals.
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
  // An empty hook is skipped, which lets callers pass {} for a script without hooks.
  if (hook) hook(design);
}

// Pass 2 goes on only while it heads for a clear gain over pass 1.
bool pass_two_is_gaining(Ph_network_t* design, int32_t pass1_cost) {
  // The products are formed in 64 bits so that large costs cannot overflow. With a pass 1 cost of
  // 200, pass 2 goes on at 190 (19000 <= 19000) and stops at 191 (19100 > 19000).
  return int64_t(design_literal_cost(design)) * 100 <= int64_t(pass1_cost) * 95;
}

// The two passes; pass 2's result stays unless it costs more than pass 1's.
Ph_network_t* run_two_passes(Ph_network_t* design, int32_t level, int32_t share, const script_hooks& hooks) {
  run_script(design, optimize_pass_script(level, 1), share, hooks);
  int32_t pass1_cost = design_literal_cost(design);
  // Pass 2 works on a copy, so pass 1's result is still there if pass 2 turns out worse. If pass 2
  // throws, only the copy is freed here; the original is freed by the handler in
  // optimize_design_unit_script.
  Ph_network_t* second = ph_network_copy(design);
  try {
    run_script(second, optimize_pass_script(level, 2), share, hooks, pass1_cost);
  } catch (...) {
    ph_network_free(second);
    throw;
  }
  // A pass 2 that stopped early is judged by the same test: with a pass 1 cost of 200, a copy
  // stopped at 196 is still kept. A tie also goes to pass 2.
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
  // The gain check sits before the last two commands, so a pass 2 that gains too little skips
  // them. Pass 1 has no earlier cost to compare with and runs to the end.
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
  // For other styles the script only sets the progress share to 0 and leaves the logic alone, so
  // callers can run it without testing the style.
  return {share_of(0, 1)};
}

optimiser_script rom_map_script(int32_t style) {
  if (style == LUT_STYLE_4)
    return {command("xl_partition -n 4"), command("sweep"), command("simplify"), command("xl_split -n 4"),
            command("sweep")};
  if (style == LUT_STYLE_5)
    return {command("xl_partition -n 5"), command("sweep"), command("simplify"), command("xl_split -n 5"),
            command("sweep")};
  // Without a LUT style the ROM logic is not split into 4 or 5 input pieces but only simplified.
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
  // The command may have replaced the network, so the design gets the current pointer before the
  // status is looked at. Were the status tested first, a failing command could leave the design
  // with an outdated pointer when it is freed.
  design->top->SetNetwork(network);
  message_pump();
  if (status != 0) terminate_run(1);
}

void run_command(network_record** network, const char* line) {
  message_pump();
  int32_t status = com_run_line(network, line);
  message_pump();
  if (status != 0) terminate_run(1);
}

// Runs the steps in order on the design, in place. The result is false only when the gain check
// stops the script; a failing command ends the run instead. The pass 1 cost matters only to
// scripts that contain that check.
bool run_script(Ph_network_t* design, const optimiser_script& script, int32_t share, const script_hooks& hooks,
                int32_t pass1_cost) {
  for (const script_step& step : script) {
    switch (step.action) {
      case script_action::command:
        run_command(design, step.line, hooks);
        break;
      case script_action::set_share:
        // Multiplying before dividing keeps small shares from vanishing: a share of 1000 at 3/20
        // gives 150, and a share of 7 gives 21/20 = 1 instead of 0.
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

// Takes the design: it is freed here if anything throws, and otherwise the caller must use the
// returned pointer, because the two passes may have replaced the design by its copy.
Ph_network_t* optimize_design_unit_script(Ph_network_t* design, int32_t level, int32_t lut_style, int32_t share,
                                          const script_hooks& hooks) {
  try {
    run_command(design, "sweep", hooks);
    call(hooks.after_first_sweep, design);
    // Below level 3, or with no literals left, the passes are skipped. The register options must
    // then be applied directly, since otherwise the pass scripts do it as one of their steps.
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

// ---- The phase ----

namespace {

// The optimiser whose switches the design units' option step reads.
const TOptimizer* active_optimizer = nullptr;

TEnvironment& env() { return *run_environment; }

// A text or design that is freed unless it is taken.
template <class T, void (*Free)(T*)>
struct owned {
  explicit owned(T* object) : object(object) {}
  ~owned() { Free(object); }
  owned(const owned&) = delete;
  owned& operator=(const owned&) = delete;
  // After a take the destructor calls Free with nil, so Free has to accept it. Code below also
  // assigns object directly where a call returns the text to go on with, as vfile_concat does.
  T* take() {
    T* taken = object;
    object = nullptr;
    return taken;
  }
  T* object;
};
using owned_text = owned<virtual_file_type, vfile_free>;
using owned_design = owned<Ph_network_t, ph_network_free>;

// The run's current optimisation text, which the reader reads, while it
// lives.
struct current_text {
  explicit current_text(virtual_file_type* text) {
    env().opt_text = text;
    read_set_input_text(text);
  }
  ~current_text() {
    read_set_input_text(nullptr);
    env().opt_text = nullptr;
  }
  current_text(const current_text&) = delete;
  current_text& operator=(const current_text&) = delete;
};

// The text (taken) as the current optimisation text into a design; a read
// that fails ends the run at the position. A process block has its
// don't-care network bound to its latch inputs.
Ph_network_t* read_text(virtual_file_type* text, int flatten, const char* tag, const source_position* position,
                        const char* source_name = nullptr, bool block = false) {
  // Without a name the one set earlier stays in force; Optimize relies on this when it sets the
  // design root before its read.
  if (source_name) read_set_source_name(source_name);
  Ph_network_t* design = nullptr;
  int32_t status = READ_BLIF_FAILED;
  {
    owned_text owned(text);
    // Declared after the owner and so destroyed before it: the reader and the environment let go
    // of the text before it is freed. In the other order both would briefly point to freed memory.
    current_text current(text);
    status = block ? read_blif_block(nullptr, &design) : read_blif_models(nullptr, &design, flatten, 0);
  }
  // The reader's own text tells more than a nil network: it goes first.
  if (status != READ_BLIF_OK) check_read_blif(status, tag, nullptr, position);
  if (!design || !design->top || !design->top->GetNetwork()) {
    ph_network_free(design);
    msg_internal_error("nil network", nullptr);
  }
  return design;
}

// The design (freed) written into a new text; with header the ".model"
// lines too.
virtual_file_type* write_text(Ph_network_t* design, bool header) {
  // Both the design and the unfinished text have owners, so neither is lost if the writer throws.
  owned_design owned(design);
  owned_text text(vfile_create());
  if (header)
    blif_write_model(text.object, design);
  else
    blif_write_model_body(text.object, design, 0);
  return text.take();
}

// Appends a line; a line the text left open is ended first.
void append_line(virtual_file_type* text, const char* line) {
  if (text->bytes_used > 0 && !text->line_ended) vfile_append(text, "", 1);
  vfile_append(text, line, 1);
}

int32_t total_model_size() {
  // Never below 1, because the result is used as a divisor for the progress shares.
  return optimizer_environment && optimizer_environment->total_size > 0 ? optimizer_environment->total_size : 1;
}

bool is_rom_name(const char* name) { return name && std::strncmp(name, "_ROM_", 5) == 0; }

script_hooks design_unit_hooks() {
  script_hooks hooks;
  hooks.apply_options = [](Ph_network_t* design) {
    // The optimiser is looked up when the hook runs, not when it is built, so the options are
    // skipped if none is active by then.
    if (active_optimizer) active_optimizer->ApplyOptions(design->top->GetNetwork());
  };
  hooks.remove_unused_macros = [](Ph_network_t* design) { remove_unused_macro_instances(design); };
  hooks.after_first_sweep = check_design_constraints;
  return hooks;
}

// "<text>" followed by blanks up to the width.
void print_padded(std::string text, std::size_t width) {
  // A longer text is printed whole; the width is only a minimum.
  if (text.size() < width) text.append(width - text.size(), ' ');
  msg_print(text.c_str());
}

void free_string_table() { free_operator_models(&env()); }

}  // namespace

int32_t optimizer_share(int64_t size, int64_t total, int32_t percent) {
  if (total <= 0) total = 1;
  // Shares are on the 10000 scale of the progress display. Size 50 of 200 at 78 percent gives 2500
  // and then 1950. Each division truncates, so size 1 of 3 at 40 percent gives 3333 and then 1333.
  int64_t share = size * 10000 / total * percent / 100;
  return int32_t(std::clamp<int64_t>(share, INT32_MIN, INT32_MAX));
}

TOptimizer::TOptimizer(TBlifNetlist* netlist) {
  TOptimizerEnvironment* oe = optimizer_environment;
  if (netlist && oe) {
    netlist->Unpack(oe->total_size, oe->models, oe->second_models, oe->model_names);
    // The lists are the optimiser's now.
    if (TElaboratorEnvironment* ee = elaborator_environment) {
      // Each pointer is cleared only if it is the very list that was unpacked, so the two
      // environments do not both own it, while a different list stays with the elaborator.
      if (ee->models == oe->models) ee->models = nullptr;
      if (ee->second_models == oe->second_models) ee->second_models = nullptr;
      if (ee->model_names == oe->model_names) ee->model_names = nullptr;
    }
  }
  if (run_environment) {
    run_environment->optimising = 1;
    const SynthOptions& o = run_environment->options;
    pld_invert_set_ = o.pld_invert_set_option;
    fold_inits_ = o.fold_inits_option;
    invert_reset_ff_ = o.invert_reset_ff_option;
    invert_set_ff_ = o.invert_set_ff_option;
    invert_set_latch_ = o.invert_set_latch_option;
  }
  active_optimizer = this;
}

TOptimizer::~TOptimizer() {
  // A newer optimiser may have taken over the pointer in the meantime, and destroying this one
  // must not switch that one off.
  if (active_optimizer == this) active_optimizer = nullptr;
}

void TOptimizer::ApplyOptions(network_record* network) const {
  // The steps share one network and run in this fixed order, so each works on the registers as the
  // ones before left them.
  if (fold_inits_) fold_register_inits(network);
  if (pld_invert_set_) pld_invert_set_registers(network);
  if (invert_reset_ff_) invert_reset_flipflops(network);
  if (invert_set_latch_) invert_async_set_latches(network);
  if (invert_set_ff_) invert_async_set_flipflops(network);
}

void TOptimizer::Optimize() {
  TEnvironment& e = env();
  TOptimizerEnvironment* oe = optimizer_environment;
  const SynthOptions& o = e.options;
  elab_optimize_models();
  write_alu_models(e.string_table, oe->design_text, o.pal_device, o.lut_style);
  // The table can go only now: the model optimisation reads and replaces ROM texts in it, and
  // write_alu_models is given it as well.
  free_string_table();
  read_set_source_name(e.design_root);
  virtual_file_type* design_text = oe->design_text;
  // The environment gives up the text here because read_text frees it, and the default case below
  // has to free it for the same reason.
  oe->design_text = nullptr;
  switch (o.output_format) {
    case OUTPUT_BLIF:
    case OUTPUT_VERILOG:
    case OUTPUT_XNF:
    case OUTPUT_OABEL:
    case OUTPUT_CUPL:
      msg_print("flatten....                           ");
      e.gate_network = read_text(design_text, 1, "design", nullptr);
      msg_end_phase();
      remove_unused_macro_instances(e.gate_network);
      break;
    case OUTPUT_EDIF:
    case OUTPUT_SOURCE:
      // These two formats are read with the flatten argument 0, where the group above passes 1,
      // and they skip the macro removal.
      e.gate_network = read_text(design_text, 0, "design", nullptr);
      break;
    default:
      vfile_free(design_text);
      msg_internal_error("wot format ??", nullptr);
  }
}

void elab_optimize_models() {
  TOptimizerEnvironment* oe = optimizer_environment;
  int64_t total = 0;
  // The total must be known before the first model is optimised, since every progress share is a
  // fraction of it. ROM texts count too, because rom_map asks for a share of its own. The sum is
  // kept in 64 bits and then limited to the range 1 to INT32_MAX.
  for (const elab_model* m = oe->second_models; m; m = m->next) total += m->size;
  if (hash_table* table = env().string_table) {
    hash_generator* gen = hash_gen_start(table);
    char* key = nullptr;
    void* value = nullptr;
    while (hash_gen_next(gen, &key, &value))
      if (is_rom_name(key) && value) total += vfile_term_count(static_cast<virtual_file_type*>(value));
    hash_gen_free(gen);
  }
  oe->total_size = total <= 0 ? 1 : int32_t(std::min<int64_t>(total, INT32_MAX));
  if (!oe->design_text) oe->design_text = vfile_create();
  while (elab_model* m = oe->second_models) {
    // The model leaves the list before any work on it, and its header and body pointers are
    // cleared as they are handed on. Both the handler and the normal path can then free the model
    // without touching a text that now belongs elsewhere.
    oe->second_models = m->next;
    oe->design_text = vfile_concat(oe->design_text, m->header);
    m->header = nullptr;
    virtual_file_type* body = m->body;
    m->body = nullptr;
    m->next = nullptr;
    try {
      oe->design_text = vfile_concat(oe->design_text, optimize_model(body, m->position, m->size, m->name));
    } catch (...) {
      elab_model_free(m);
      throw;
    }
    // The optimised body comes back without model lines, so the closing line is added here to
    // match the header put in front.
    append_line(oe->design_text, ".end");
    elab_model_free(m);
  }
  model_name_table_free(oe->model_names);
  oe->model_names = nullptr;
  // optimize_model copies the bodies of this list into the text of each named model, so the list
  // has to last until the loop is done.
  elab_model_list_free(oe->models);
  oe->models = nullptr;
  progress_set_position(9500);
}

virtual_file_type* optimize_model(virtual_file_type* body, const source_position* position, int32_t size,
                                  const char* name) {
  owned_text text(body ? body : vfile_create());
  append_line(text.object, ".end");
  int32_t share = 0;
  if (name) {
    print_padded(std::string("optimize \"") + name + "\"....", 24);
    for (const elab_model* shared = optimizer_environment ? optimizer_environment->models : nullptr; shared;
         shared = shared->next) {
      // A duplicate is appended because the shared body is needed again for the next model.
      text.object = vfile_concat(text.object, vfile_dup(shared->body));
      append_line(text.object, ".end");
    }
    share = optimizer_share(size, total_model_size(), 78);
  } else {
    msg_print("optimize....                          ");
  }
  sweep_report_start();
  // Splitting lowers the share by what the blocks use up, so the pass over the whole unit gets
  // only the rest.
  if (vfile_has_dc(text.object)) text.object = split_optimize_blocks(text.take(), share);
  virtual_file_type* result = optimize_design_unit(position, share, text.take());
  msg_end_phase();
  char* report = sweep_report_take();
  if (report && *report) {
    try {
      msg_note_lines(report, 1);
    } catch (...) {
      mem_release(report);
      vfile_free(result);
      throw;
    }
  }
  mem_release(report);
  return result;
}

virtual_file_type* optimize_design_unit(const source_position* position, int32_t a, virtual_file_type* text) {
  Ph_network_t* design = read_text(text, 1, "design unit", position, "tmpfile_4");
  try {
    // Only this call needs a handler: the script function frees the design itself when it throws,
    // and write_text owns what it is given.
    collect_rom_models(design);
  } catch (...) {
    ph_network_free(design);
    throw;
  }
  design = optimize_design_unit_script(design, env().optimise_level, env().lut_style_copy, a, design_unit_hooks());
  return write_text(design, false);
}

virtual_file_type* split_optimize_blocks(virtual_file_type* text, int32_t& share) {
  owned_text input(text), output(vfile_create()), block(nullptr);
  // Reading starts from the beginning of the text, wherever an earlier reader left off.
  input.object->read_pos = nullptr;
  input.object->read_block = nullptr;
  std::string line;
  while (vfile_get_line(input.object, line) == 0) {
    // Only three characters are compared, so ".optimize" matches. Marker lines open and close a
    // block in turn and are dropped: the lines A, .optimize, B, .optimize, C come out as A, the
    // simplified B, C.
    if (line.compare(0, 3, ".op") == 0) {
      if (!block.object) {
        block.object = vfile_create();
        continue;
      }
      // With a total of 200, a block of 10 terms costs 500 * 40 / 100 = 200, so a share of 1950
      // falls to 1750. The terms are counted before the block is handed over and consumed.
      int32_t c = optimizer_share(vfile_term_count(block.object), total_model_size(), 40);
      share -= c;
      output.object = vfile_concat(output.object, hblif_simplify_local(c, block.take()));
      continue;
    }
    vfile_append(block.object ? block.object : output.object, line.c_str(), 1);
  }
  // A block left open keeps its lines.
  if (block.object) output.object = vfile_concat(output.object, block.take());
  return output.take();
}

virtual_file_type* hblif_simplify_local(int32_t a, virtual_file_type* block) {
  Ph_network_t* design = read_text(block, 1, "simp local", nullptr, "tmpfile_4", true);
  try {
    run_script(design, hblif_simplify_local_script(env().optimise_level), a, {});
  } catch (...) {
    ph_network_free(design);
    throw;
  }
  return write_text(design, false);
}

char* optimise_process_text(const source_position* position, bool wrap) {
  virtual_file_type* text = env().opt_result;
  if (!text) msg_internal_error("nil network", nullptr);
  env().opt_result = nullptr;
  // read_text consumes the text, so the lines to be wrapped must be copied first. With wrap set,
  // the swept design serves only the structure report, and the unoptimised lines are what is
  // passed on.
  owned_text kept(wrap && text ? vfile_dup(text) : nullptr);
  // The operator models a process wrote after its ".end" go into its logic.
  owned_design design(read_text(text, 1, "process read", position, nullptr, true));
  run_command(design.object, "sweep");
  if (env().optimise_level > 0) run_command(design.object, "eliminate -1");
  const char* structure = inferred_structure_report(design.object);
  char* report = *structure ? save_string(vformat("     Inferred structure :\n%s", structure).c_str()) : nullptr;
  if (wrap) {
    virtual_file_type* wrapped = vfile_create();
    vfile_append(wrapped, ".optimize", 1);
    wrapped = vfile_concat(wrapped, kept.take());
    append_line(wrapped, ".optimize");
    // optimize_model tests this flag to decide whether to look for marked blocks; without it the
    // markers would stay in the text it reads.
    vfile_set_has_dc(wrapped, 1);
    env().opt_result = wrapped;
  } else {
    env().opt_result = write_text(design.take(), false);
  }
  return report;
}

void simplify_local_text(virtual_file_type* local, virtual_file_type* out, const source_position* position) {
  owned_design design(read_text(local, 0, "2 level", position));
  run_command(design.object, "sweep");
  run_command(design.object, "eliminate -1");
  owned_text body(write_text(design.take(), false));
  // The result is appended line by line to the caller's text, which keeps what it already holds,
  // while the local text has been consumed by the read.
  for (std::string line; vfile_get_line(body.object, line) == 0;) vfile_append(out, line.c_str(), 1);
}

virtual_file_type* optimise_process(virtual_file_type* text, const source_position* position, char** structure,
                                    bool wrap) {
  vfile_free(env().opt_result);
  env().opt_result = text;
  *structure = optimise_process_text(position, wrap);
  virtual_file_type* result = env().opt_result;
  // The result now belongs to the caller; left in the environment, it would be freed a second time
  // by free_environment.
  env().opt_result = nullptr;
  return result;
}

void check_design_constraints(Ph_network_t* design) {
  // The field is a copy of the latch_clock_flag option, and any value other than 0 turns the whole
  // check off.
  if (env().vendor_flag_copy != 0) return;
  const char* text = nullptr;
  int32_t count = check_output_constraints(top_network(design), env().output_format_copy == OUTPUT_OABEL, &text);
  if (count > 0 && text) msg_error_lines(text, count);
}

void lut_map(Ph_network_t* design, int32_t style) { run_script(design, lut_map_script(style), 0, {}); }

virtual_file_type* alu_lut_map(virtual_file_type* text) {
  owned_design design(read_text(text, 0, "alu op lut map", nullptr));
  run_command(design.object, "sweep");
  lut_map(design.object, env().lut_style_copy);
  // Written with its model lines, as a complete model, unlike the bare bodies that
  // optimize_design_unit returns.
  return write_text(design.take(), true);
}

virtual_file_type* alu_rom_map(virtual_file_type* text) {
  owned_design design(read_text(text, 0, "alu op rom map", nullptr));
  network_simplify_repeat(design.object->top->GetNetwork());
  return write_text(design.take(), true);
}

virtual_file_type* rom_map(const char* name) {
  void** slot = nullptr;
  hash_table* table = env().string_table;
  // A nil result means there is no table, no entry of that name, or an entry whose text has
  // already been taken.
  if (!table || !hash_table_lookup_slot(table, name, &slot) || !*slot) return nullptr;
  auto* text = static_cast<virtual_file_type*>(*slot);
  *slot = nullptr;  // the read takes the text
  // Counted before the read below, which frees the text.
  env().progress_share = optimizer_share(vfile_term_count(text), total_model_size(), 78);
  owned_design design(read_text(text, 0, "alu op rom map", nullptr));
  run_script(design.object, rom_map_script(env().lut_style_copy), 0, {});
  return write_text(design.take(), true);
}

void collect_rom_models(Ph_network_t* design) {
  if (!design || !design->models || !env().string_table) return;
  for (blif_model* model : blif_models_in(design->models)) {
    if (!is_rom_name(model->name)) continue;
    virtual_file_type* mapped = rom_map(model->name);
    void** slot = nullptr;
    // The mapped text goes into the slot that rom_map emptied, so the table owns it again and
    // free_operator_models will release it. A nil result leaves the entry as it was.
    if (mapped && hash_table_lookup_slot(env().string_table, model->name, &slot)) *slot = mapped;
  }
}

virtual_file_type* alu_cut_collapse(virtual_file_type* text) {
  owned_design design(read_text(text, 0, "alu ops", nullptr));
  run_command(design.object, "sweep");
  network_record* network = design.object->top->GetNetwork();
  design.object->top->Collapse();
  remove_as_latches(network);
  // Only the body is returned, so the caller has to supply the model lines around it.
  return write_text(design.take(), false);
}
