/*
 * Brings the optimised gate network into the form the output format needs and writes it out.
 * TMapper::Run passes the run environment's network, options and attribute list to map_and_write,
 * which maps, checks the constraints, reports statistics, opens the output, calls the writer and
 * closes the file, in that order. A named output file stays recorded in the environment from its
 * opening to its closing, and the environment lets go of the attribute list before the EDIF, ABEL
 * and CUPL writers receive it.
 */
#include "frame/syMapper.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "frame/syMessagePump.h"
#include "frame/syOptimizer.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/DesignAttribute.h"
#include "netlist/WR_blif_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_cupl_c.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_oabel_c.h"
#include "netlist/wr_qz_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Cluster_c.h"
#include "optimise/Pal_decomp_c.h"
#include "optimise/Pal_eliminate_c.h"

namespace {

bool lut_target(int32_t style) { return style == LUT_STYLE_4 || style == LUT_STYLE_5; }

network_record* top_of(Ph_network_t* design) {
  if (!design || !design->top || !design->top->GetNetwork()) msg_internal_error("nil network", nullptr);
  return design->top->GetNetwork();
}

// The output file of the options, recorded in the run environment so that a
// run ending before it is closed removes it; "-" is standard output.
std::FILE* open_run_output(const SynthOptions& options) {
  const char* name = options.output_name ? options.output_name : "";
  if (std::strcmp(name, "-") == 0) return stdout;
  TEnvironment* env = run_environment;
  mem_release(env->output_file_name);
  env->output_file_name = nullptr;
  env->output_file = open_output_file(name);
  // The name is recorded only after the open has returned; until then the environment names no
  // file to remove.
  env->output_file_name = save_string(name);
  return env->output_file;
}

void close_run_output(std::FILE* output) {
  // A write that fails on the last buffer fails the run (the file goes).
  if (std::fflush(output) != 0) msg_disk_full();
  // Standard output is flushed like a file but stays open, and open_run_output never recorded it,
  // so there is nothing to clear.
  if (output == stdout) {
    keep_side_files();
    return;
  }
  TEnvironment* env = run_environment;
  env->output_file = nullptr;
  mem_release(env->output_file_name);
  env->output_file_name = nullptr;
  if (std::fclose(output) != 0) msg_disk_full();
  keep_side_files();
}

[[noreturn]] void writer_not_built(int32_t format) {
  msg_internal_error(vformat("output format %d: writer not built", format).c_str(), nullptr);
}

void write_netlist(std::FILE* output, Ph_network_t* design, const SynthOptions& options,
                   DesignAttribute* attributes) {
  TEnvironment* env = run_environment;
  switch (options.output_format) {
    case OUTPUT_BLIF:
      Write_Blif(output, design->top, 0, 0);
      break;
    case OUTPUT_VERILOG:
      design->top->WriteVerilog(output);
      break;
    case OUTPUT_EDIF: {
      // The top bit of the code is masked off before the lookup: 157 becomes 29, which is
      // VENDOR_LATTICE.
      std::unique_ptr<ewBaseVendor> vendor(CreateVendor(options.part, uint8_t(options.vendor_code & 0x7f)));
      if (!vendor) msg_internal_error("no EDIF back-end for this vendor and family", nullptr);
      // Clearing the record keeps free_environment from releasing the list handed to the writer. A
      // list that is not the environment's own leaves the record as it is.
      if (env->design_attributes == attributes) env->design_attributes = nullptr;
      Write_Edif(vendor.get(), output, design, attributes, options.io_buffers, options.output_name,
                 options.clock_buffer_limit, options.select_level);
      break;
    }
    case OUTPUT_OABEL:
      // The writer takes the list and frees it, also when the run ends in it.
      if (env->design_attributes == attributes) env->design_attributes = nullptr;
      Write_Oabel(output, env->second_file, options.last_file_name, options.output_name, options.long_names, 1,
                  options.polarity_option, options.vector_file_name, options.vector_mode, attributes, design);
      break;
    case OUTPUT_CUPL:
      if (env->design_attributes == attributes) env->design_attributes = nullptr;
      Write_Cupl(output, design, attributes, options.io_buffers, options.drop_oe, options.drop_ckmux,
                 options.polarity_option, options.limit_value == 0);
      break;
    case OUTPUT_SOURCE:
    case OUTPUT_XNF:
      break;
    default:
      writer_not_built(options.output_format);
  }
}

}  // namespace

TMapper::TMapper(int) {}

void TMapper::Run() {
  TEnvironment* env = run_environment;
  map_and_write(env->gate_network, env->options, env->design_attributes);
}

void map_and_write(Ph_network_t* design, const SynthOptions& options, DesignAttribute* attributes) {
  TEnvironment* env = run_environment;
  // Called for its nil check alone, before any mapping step touches the design.
  top_of(design);
  if (env->pal_flag) {
    // ABEL output stops after decomposition and a sweep, while CUPL output goes through the whole
    // of pal_map, with elimination, the term-limit check and clustering.
    if (options.output_format == OUTPUT_OABEL) {
      pal_decompose_network(top_of(design), options.pal_device, options.limit_value);
      run_command(design, "sweep");
    } else if (options.output_format == OUTPUT_CUPL) {
      pal_map_network(design, options);
    }
  }
  check_design_constraints(design);
  // All three conditions must hold, so XNF output at level 1 skips the mapping. It comes before
  // the statistics, which therefore describe the mapped network.
  if (options.output_format == OUTPUT_XNF && options.optimise_level > 1 && lut_target(options.lut_style)) {
    msg_print("lut map....                           ");
    lut_map(design, options.lut_style);
    remove_unused_macro_instances(design);
    msg_end_phase();
  }
  progress_set_position(9700);
  statistics_prepare(design);
  statistics_report(design, lut_target(options.lut_style));
  msg_print("format....                            ");
  std::FILE* output = open_run_output(options);
  write_netlist(output, design, options, attributes);
  close_run_output(output);
  msg_print_phase_time();
}

network_record* pal_map(network_record* network, const SynthOptions& options) {
  msg_print("pal map....                           ");
  pal_decompose_network(network, options.pal_device, options.limit_value);
  pal_eliminate(network, options.pal_device, options.limit_value);
  // The command may replace the network, hence the address, and the clustering below returns a
  // pointer that takes the place of the old one. Callers must go on with the returned network
  // only.
  run_command(&network, "sweep");
  pal_check_term_limits(network, options.pal_device, options.limit_value);
  int32_t delays = 0, inserted = 0;
  network = pal_cluster_network(network, &delays, &inserted, 1);
  msg_end_phase();
  // Delays are reported only together with inserted nodes.
  if (inserted > 0) {
    if (delays > 0) msg_print_d("   factoring added %d AND-OR delays\n", delays);
    msg_print_d("   factoring inserted %d nodes\n", inserted);
  }
  return network;
}

void pal_map_network(Ph_network_t* design, const SynthOptions& options) {
  // NetworkRef gives the address of the design's own pointer, so the result can be stored straight
  // back into the design.
  network_record** network = design->top->NetworkRef();
  *network = pal_map(*network, options);
}
