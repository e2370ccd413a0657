#include "network/Com_network_c.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "network/Cofactor_c.h"
#include "network/Names_c.h"
#include "network/NetChk_c.h"
#include "network/Net_verify_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/Node_print_c.h"
#include "network/Nodeutil_c.h"
#include "network/fan_c.h"
#include "network/invert_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_util_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Divide_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/sweep_c.h"

namespace {

// ---- helpers ----

void say(const char* text) { sink_fail(text); }

int usage(std::initializer_list<const char*> lines) {
  for (const char* line : lines) say(line);
  return 1;
}

// The nodes named by the words after the options.
std::vector<node_record*> listed_nodes(network_record* network, int32_t argc, char** argv) {
  dyn_array* array = com_nodes_from_args(network, argc - com_optind + 1, argv + com_optind - 1);
  std::vector<node_record*> nodes;
  for (int32_t i = 0; i < array_count(array); ++i) nodes.push_back(array_get<node_record*>(array, i));
  array_destroy(array);
  return nodes;
}

// Scans options that none of the commands without options take; false
// after a bad one.
bool no_options(int32_t argc, char** argv) {
  com_getopt_reset();
  return com_getopt(argc, argv, "") == -1;
}

// The function as node_print_sorted writes it.
std::string function_text(node_record* node) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  if (!stream) return "";
  node_print_sorted(stream, node);
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// ---- node commands ----

int32_t com_wd(network_record** network, int32_t argc, char** argv) {
  auto wd_usage = [] {
    return usage({"usage: wd [-c] n1 n2 -- re-express n1 using n2\\n", "    -c\\t\\talso use the complement of n2\\n"});
  };
  int use_complement = 0;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "c")) != -1;) {
    if (c != 'c') return wd_usage();
    use_complement = 1;
  }
  std::vector<node_record*> nodes = listed_nodes(*network, argc, argv);
  if (nodes.size() != 2) return wd_usage();
  node_substitute(nodes[0], nodes[1], use_complement);
  return 0;
}

// invert and _scc: one operation on every listed node.
template <class Operation>
int32_t on_each_node(network_record* network, int32_t argc, char** argv, const char* usage_text, Operation operation) {
  if (!no_options(argc, argv) || argc - com_optind < 1) return usage({usage_text});
  std::vector<node_record*> nodes = listed_nodes(network, argc, argv);
  if (nodes.empty()) return usage({usage_text});
  for (node_record* node : nodes) operation(node);
  return 0;
}

int32_t com_invert(network_record** network, int32_t argc, char** argv) {
  return on_each_node(*network, argc, argv, "usage: invert n1 n2 ...\\n", node_invert);
}

int32_t com_scc(network_record** network, int32_t argc, char** argv) {
  return on_each_node(*network, argc, argv, "usage: scc n1 n2 ...\\n", node_cover_changed);
}

struct simplify_method {
  const char* name;
  int mode;
};
constexpr simplify_method simplify_methods[] = {{"simpcomp", 1}, {"minimize", 2}, {"exact", 3}, {"exact-lits", 4}};

int32_t com_sim(network_record** network, int32_t argc, char** argv) {
  auto sim_usage = [] {
    return usage({"_sim [node-list] -- test simplification\\n", "    -m simpcomp\\t\\tselect fast heuristic\\n",
                  "    -m minimize\\t\\tminimize heuristically\\n", "    -m exact\\t\\tminimize using exact (cubes)\\n",
                  "    -m exact-lits\\tminimize using exact (lits)\\n"});
  };
  int mode = 2;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "m:")) != -1;) {
    if (c != 'm') return sim_usage();
    const simplify_method* found = nullptr;
    for (const simplify_method& method : simplify_methods)
      if (std::strcmp(com_optarg, method.name) == 0) found = &method;
    if (!found) return sim_usage();
    mode = found->mode;
  }
  for (node_record* node : listed_nodes(*network, argc, argv))
    if (node_function(node) > NODE_FUNC_PRIMARY_OUTPUT) node_simplify_if_better(node, nullptr, mode);
  return 0;
}

int32_t com_div(network_record** network, int32_t argc, char** argv) {
  const char* div_usage = "usage: _div n1 n2 -- test division";
  if (!no_options(argc, argv)) return usage({div_usage});
  std::vector<node_record*> nodes = listed_nodes(*network, argc, argv);
  if (nodes.size() != 2) return usage({div_usage});
  node_record* remainder = nullptr;
  node_record* quotient = node_div(nodes[0], nodes[1], &remainder);
  if (!quotient) return 1;
  say("q := ");
  say(function_text(quotient).c_str());
  say("\\nr := ");
  say(function_text(remainder).c_str());
  say("\\n");
  node_free(quotient);
  node_free(remainder);
  return 0;
}

int32_t com_cof(network_record** network, int32_t argc, char** argv) {
  const char* cof_usage = "usage: _cof n1 n2 -- test cofactor\\n";
  if (!no_options(argc, argv)) return usage({cof_usage});
  std::vector<node_record*> nodes = listed_nodes(*network, argc, argv);
  if (nodes.size() != 2) return usage({cof_usage});
  node_record* cofactor = node_cofactor(nodes[0], nodes[1]);
  if (!cofactor) return 1;
  say("cof := ");
  say(function_text(cofactor).c_str());
  say("\\n");
  node_free(cofactor);
  return 0;
}

// ---- network commands ----

int32_t com_ripup(network_record** network, int32_t argc, char** argv) {
  if (!no_options(argc, argv)) return usage({"usage: _ripup n1 n2 ...\\n"});
  dyn_array* nodes = com_nodes_from_args(*network, argc - com_optind + 1, argv + com_optind - 1);
  network_record* ripped = network_from_nodes(nodes);
  array_destroy(nodes);
  network_free(*network);
  *network = ripped;
  return 0;
}

int32_t com_sweep(network_record** network, int32_t argc, char** argv) {
  if (argc != 1) return usage({"usage: sweep\\n"});
  (void)argv;
  if (network_sweep(*network) == 1) network_sweep(*network);
  return 0;
}

struct verify_method {
  const char* name;
  int method;
};
constexpr verify_method verify_methods[] = {{"clp", 0}, {"bdd", 1}, {"par", 2}};

int32_t com_verify(network_record** network, int32_t argc, char** argv) {
  auto verify_usage = [] {
    return usage({"usage: verify [-m] [[net1.blif] [net2.blif]]\\n", "    -m \\tclp\\tVerifying by collapsing (default)\\n",
                  "    -m \\tbdd\\tVerifying using bdd\\n"});
  };
  int method = 0;
  bool verbose = false;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "m:v")) != -1;) {
    if (c == 'v') {
      verbose = true;
      continue;
    }
    if (c != 'm') return verify_usage();
    const verify_method* found = nullptr;
    for (const verify_method& m : verify_methods)
      if (std::strcmp(com_optarg, m.name) == 0) found = &m;
    if (!found) return verify_usage();
    method = found->method;
  }
  int32_t files = argc - com_optind;
  if (files > 0) return verify_usage();  // reading networks from files comes with the BLIF reader
  if (!(*network)->reference) {
    say("error -- no original network\\n");
    return 1;
  }
  return net_verify_with_dc((*network)->reference, *network, method, verbose);
}

// ---- registration ----

struct command_row {
  const char* name;
  command_handler handler;
  int flag;
};

constexpr command_row node_command_rows[] = {
    {"wd", com_wd, 1},    {"invert", com_invert, 1}, {"_scc", com_scc, 1},
    {"_sim", com_sim, 0}, {"_div", com_div, 0},       {"_cof", com_cof, 0},
};

constexpr command_row network_command_rows[] = {
    {"_ripup", com_ripup, 1},
    {"sweep", com_sweep, 1},
    {"verify", com_verify, 0},
};

template <std::size_t N>
void register_rows(const command_row (&rows)[N]) {
  for (const command_row& row : rows) com_register(row.name, row.handler, row.flag);
}

}  // namespace

network_record* network_from_nodes(dyn_array* nodes) {
  network_record* network = network_create();
  std::map<node_record*, node_record*> clone_of;  // listed node -> clone
  std::vector<std::pair<node_record*, node_record*>> listed;  // in list order, each node once
  for (int32_t i = 0; i < array_count(nodes); ++i) {
    node_record* node = array_get<node_record*>(nodes, i);
    if (clone_of.count(node)) continue;
    node_record* clone = node_clone(node);
    clone_of[node] = clone;
    listed.emplace_back(node, clone);
  }
  std::map<node_record*, node_record*> input_for;  // fanin outside the list -> new input
  for (auto& [node, clone] : listed) {
    if (node->fanin_count == 0) continue;
    auto** fanins = static_cast<node_record**>(mem_alloc_array(node->fanin_count, sizeof(node_record*)));
    for (int32_t i = 0; i < node->fanin_count; ++i) {
      node_record* fanin = node->fanin[i];
      if (auto listed = clone_of.find(fanin); listed != clone_of.end()) {
        fanins[i] = listed->second;
        continue;
      }
      node_record*& input = input_for[fanin];
      if (!input) {
        input = node_new();
        input->name = save_string(fanin->name);
        network_make_primary_input(network, input);
      }
      fanins[i] = input;
    }
    node_put_function(clone, fanins, node->fanin_count, node->function ? sf_clone(node->function) : nullptr);
  }
  for (auto& [node, clone] : listed) network_add_node(network, clone);
  for (auto& [node, clone] : listed)
    if (clone->type != NODE_PRIMARY_OUTPUT && node_num_fanout(clone) == 0) network_add_primary_output(network, clone);
  return network;
}

void node_commands_init() {
  register_rows(node_command_rows);
  cube_size_for_inputs(20);
  minimiser_options_default();
  node_set_short_name_mode(false);
}

void node_commands_end() {
  node_free_daemons();
  cube_size_release();
}

void network_commands_init() { register_rows(network_command_rows); }

void network_commands_end() {}
