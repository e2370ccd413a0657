/*
 * Runs shell commands on the current network: a handler checks its words, resolves operands to
 * nodes or BLIF files, calls the netlist library and returns a status, 1 for a bad call. Option
 * scanning keeps its place in shared state (com_optind, com_optarg), so a handler that scans must
 * reset and finish the scan before it reads operands. Handlers get the network by address because
 * _ripup and minimize build a replacement, free the old network and store the new one; node
 * pointers into the old network are dead afterwards. Minimisation flattens the network to a PLA
 * and rebuilds it from plain cube values as product nodes and complemented NORs.
 */
#include "network/Com_network_c.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "netlist/RD_blif_c.h"
#include "network/Cofactor_c.h"
#include "network/Collapse_c.h"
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
#include "network/syLogicNetwork.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_util_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Cut_cycles_c.h"
#include "optimise/Divide_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Net_collapse_c.h"
#include "optimise/Pla_c.h"
#include "optimise/Unate_c.h"
#include "optimise/sweep_c.h"

namespace {

// ---- helpers ----

void say(const char* text) { sink_fail(text); }

// The fixed result 1 lets a handler report a bad call and fail in one statement, as in return
// usage({...}).
int usage(std::initializer_list<const char*> lines) {
  for (const char* line : lines) say(line);
  return 1;
}

// The nodes named by the words after the options.
std::vector<node_record*> listed_nodes(network_record* network, int32_t argc, char** argv) {
  // The window starts one word before the first operand, in the place of a command name. For "wd
  // -c a b", argc is 4 and com_optind is 2 after the scan, so three words go down: "-c", "a", "b".
  return com_node_vector(network, argc - com_optind + 1, argv + com_optind - 1);
}

// Scans options that none of the commands without options take; false
// after a bad one.
bool no_options(int32_t argc, char** argv) {
  // The scanner's position outlives a command, so without the reset the scan would go on from
  // where the previous command stopped. This call also sets com_optind, which callers read next.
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
  // The buffer and size of a memory stream are dependable only after a flush or close, so the text
  // is taken after fclose. The buffer belongs to the caller of open_memstream and is freed once
  // copied.
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// A new node over the fanins with one cube of the given values (1
// complemented, 2 positive, 3 absent).
node_record* single_cube_node(const std::vector<node_record*>& fanins, const std::vector<int>& values) {
  // Values and fanins run in parallel, so values needs at least as many entries as there are
  // fanins. With no fanins the single cube has no literals and the node is the constant 1, which
  // nor_node relies on for an empty list.
  const int32_t k = int32_t(fanins.size());
  node_record** array = fanin_array_copy(fanins.data(), k);
  sf_family* cover = sf_alloc(1, 2 * k);
  word_set cube = set_alloc_empty(2 * k);
  for (int32_t i = 0; i < k; ++i) cube_set_input_value(cube, i, values[i]);
  sf_push_set(cover, cube);
  set_release(cube);
  // The scratch cube has been released by now, but array and cover are handed to the node and must
  // not be freed here.
  node_record* node = node_new();
  node_put_function(node, array, k, cover);
  return node;
}

// A cover holds at most this many fanins (two bits each in one set).
constexpr std::size_t max_node_fanins = 16000;

// The NOR of the terms, added to the network. More terms than a cover can
// hold are split: the AND of the NORs of the pieces.
node_record* nor_node(network_record* network, const std::vector<node_record*>& terms) {
  // One cube with each term complemented is the NOR: terms a and b give a'b'. An empty list gives
  // the constant 1.
  if (terms.size() <= max_node_fanins) {
    node_record* nor = single_cube_node(terms, std::vector<int>(terms.size(), 1));
    network_add_node(network, nor);
    return nor;
  }
  std::vector<node_record*> pieces;
  // With 40000 terms the pieces hold 16000, 16000 and 8000. Each piece fits the limit, so the
  // recursion goes one level deep, and the three NORs are then ANDed by a cube of positive
  // literals.
  for (std::size_t at = 0; at < terms.size(); at += max_node_fanins) {
    std::size_t end = std::min(terms.size(), at + max_node_fanins);
    std::vector<node_record*> piece(terms.begin() + at, terms.begin() + end);
    pieces.push_back(nor_node(network, piece));
  }
  node_record* all = single_cube_node(pieces, std::vector<int>(pieces.size(), 2));
  network_add_node(network, all);
  return all;
}

// One product node per cube and, per output, the complement of the NOR of
// the products that assert it; inputs, then outputs, named by the labels.
network_record* network_of_products(const std::vector<std::vector<int>>& literals,
                                    const std::vector<std::vector<bool>>& asserts,
                                    const std::vector<std::string>& labels, int32_t inputs) {
  // Rows of literals and asserts describe the same cube, and labels holds the input names followed
  // by the output names. An empty label leaves the node with the name it already has.
  network_record* network = network_create();
  std::vector<node_record*> input_nodes;
  for (int32_t i = 0; i < inputs; ++i) {
    node_record* input = node_new();
    if (!labels[i].empty()) input->name = save_string(labels[i].c_str());
    network_make_primary_input(network, input);
    input_nodes.push_back(input);
  }
  std::vector<node_record*> products;
  for (const std::vector<int>& values : literals) {
    node_record* product = single_cube_node(input_nodes, values);
    network_add_node(network, product);
    node_cover_changed(product);
    products.push_back(product);
  }
  // Here k counts through labels, so the output's column in asserts is k - inputs: with 3 inputs,
  // label 4 is output column 1.
  for (std::size_t k = inputs; k < labels.size(); ++k) {
    std::vector<node_record*> terms;
    for (std::size_t c = 0; c < products.size(); ++c)
      if (asserts[c][k - inputs]) terms.push_back(products[c]);
    node_record* nor = nor_node(network, terms);
    // Phase 0 complements the NOR, which gives the OR of the products. An output that no cube
    // asserts has a NOR of constant 1 and so becomes constant 0.
    node_record* output = node_make_literal(nor, 0);
    if (!labels[k].empty()) output->name = save_string(labels[k].c_str());
    network_add_node(network, output);
    network_add_primary_output(network, output);
    node_cover_changed(nor);
  }
  return network;
}

// A network read from a BLIF file; nil, with the file name or the reader's
// messages reported, when it does not open or read.
network_record* read_network_file(const char* name) {
  std::FILE* file = com_open_file(name, "r", nullptr, false);
  if (!file) return nullptr;
  network_record* network = read_blif_file(file);
  // The opened file may be standard input, which has to stay open for the rest of the shell.
  if (file != stdin) std::fclose(file);
  if (!network) {
    say((std::string(name) + ": error reading network\\n").c_str());
    if (*error_buffer_text()) say(error_buffer_text());
  }
  return network;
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
  // Counts the nodes found, not the words typed, so a word that yields several nodes or none can
  // also lead to the usage text.
  if (nodes.size() != 2) return wd_usage();
  node_substitute(nodes[0], nodes[1], use_complement);
  return 0;
}

// invert and _scc: one operation on every listed node.
template <class Operation>
int32_t on_each_node(network_record* network, int32_t argc, char** argv, const char* usage_text, Operation operation) {
  // Two checks are needed: this one catches a call without operands, the next one operands that
  // match no node.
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

// Pairs the word after -m with the mode number passed to node_simplify_if_better.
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
  // Mode 2 is "minimize", the default without -m. When -m is repeated, the last one counts.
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
  // The comparison depends on the order of the function kinds: those up to and including
  // NODE_FUNC_PRIMARY_OUTPUT are skipped. A kind added to that list must go on the right side of
  // it.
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
  // No quotient ends the command with status 1 and prints nothing. Otherwise quotient and
  // remainder are both owned here and freed after printing; neither is added to the network.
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
  // The cofactor is a separate node owned by this command, so the network stays unchanged and the
  // node is freed after printing.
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
  // No options and no usage text: the scanner has named a stray option.
  if (!no_options(argc, argv)) return 1;
  dyn_array* nodes = com_nodes_from_args(*network, argc - com_optind + 1, argv + com_optind - 1);
  // The clones are made from nodes of the current network, so it may be freed only after this
  // call; the list is needed until then too.
  network_record* ripped = network_from_nodes(nodes);
  array_destroy(nodes);
  network_free(*network);
  *network = ripped;
  return 0;
}

int32_t com_check(network_record** network, int32_t argc, char** argv) {
  const char* check_usage = "usage: _check [-v]\\n";
  bool verbose = false;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "v")) != -1;) {
    if (c != 'v') return usage({check_usage});
    verbose = true;
  }
  if (com_optind < argc) return usage({check_usage});
  // Clears messages left by earlier commands, so that a failure prints only what this check has
  // appended.
  error_buffer_free();
  // Cycles are looked for on a copy: the check leaves the network as it is.
  bool sound = network_check(*network) == 1;
  // The cycle search runs only on a network that passed the consistency check. It cuts what it
  // finds, which is why the copy is thrown away whatever the result.
  if (sound) {
    network_record* copy = network_clone(*network);
    sound = network_find_cycle_and_cut(copy) == 1;
    if (!sound) error_buffer_append("network contains a combinational cycle\\n");
    network_free(copy);
  }
  if (!sound) {
    say("check: problem detected with network\\n");
    say(error_buffer_text());
    return 1;
  }
  if (verbose) say("check: network passes consistency check\\n");
  return 0;
}

int32_t com_collapse(network_record** network, int32_t argc, char** argv) {
  const char* collapse_usage = "usage: clp [n1] [n2]\\n";
  if (!no_options(argc, argv)) return usage({collapse_usage});
  // The number of operands picks the operation: none collapses the whole network, one collapses a
  // node's fanins into it, two collapse the second node into the first.
  if (com_optind >= argc) {
    network_collapse_all(*network);
    return 0;
  }
  std::vector<node_record*> nodes = listed_nodes(*network, argc, argv);
  if (nodes.size() == 1) {
    node_collapse_fanins(nodes[0]);
    return 0;
  }
  if (nodes.size() != 2) return usage({collapse_usage});
  node_collapse(nodes[0], nodes[1]);
  return 0;
}

int32_t com_minimize(network_record** network, int32_t argc, char** argv) {
  const char* minimize_usage = "usage: minimize\\n";
  if (argc != 1) return usage({minimize_usage});
  (void)argv;
  // The PLA covers the combinational part only; its registers would be lost.
  if (network_count_latches(*network) > 0) {
    say("minimize: the network has registers\\n");
    return usage({minimize_usage});
  }
  // May free the network and store another one, hence the address. When no PLA can be made the
  // network stays as it was, and the command still returns 0.
  network_minimize(network);
  return 0;
}

int32_t com_sweep(network_record** network, int32_t argc, char** argv) {
  if (argc != 1) return usage({"usage: sweep\\n"});
  (void)argv;
  // A result of 1 from the first pass triggers one more pass. This is not a loop to a fixed point:
  // two passes are the limit.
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
  // Words left after the options are file names. None compares the stored reference with the
  // current network, one compares the file with the current network, two compare the files with
  // each other.
  int32_t files = argc - com_optind;
  if (files > 2) return verify_usage();
  if (files == 0) {
    if (!(*network)->reference) {
      say("error -- no original network\\n");
      return 1;
    }
    return net_verify_with_dc((*network)->reference, *network, method, verbose);
  }
  network_record* first = read_network_file(argv[com_optind]);
  if (!first) return 1;
  // With one file, second is only an alias of the current network, so the clean-up below must
  // compare pointers before it frees anything.
  network_record* second = files == 2 ? read_network_file(argv[com_optind + 1]) : *network;
  if (!second) {
    network_free(first);
    return 1;
  }
  int32_t result = net_verify_with_dc(first, second, method, verbose);
  network_free(first);
  if (second != *network) network_free(second);
  return result;
}

// ---- registration ----

constexpr command_row node_command_rows[] = {
    {"wd", com_wd, 1},    {"invert", com_invert, 1}, {"_scc", com_scc, 1},
    {"_sim", com_sim, 0}, {"_div", com_div, 0},       {"_cof", com_cof, 0},
};

constexpr command_row network_command_rows[] = {
    {"_check", com_check, 0},   {"_ripup", com_ripup, 1}, {"collapse", com_collapse, 1},
    {"minimize", com_minimize, 1}, {"sweep", com_sweep, 1},  {"verify", com_verify, 0},
};

}  // namespace

// Listing b = f(a) and c = g(a, b) gives one new input a, clones of b and c wired to each other,
// and a new output on c. No output is made for b, because c's clone reads it.
network_record* network_from_nodes(dyn_array* nodes) {
  network_record* network = network_create();
  std::map<node_record*, node_record*> clone_of;  // listed node -> clone
  std::vector<std::pair<node_record*, node_record*>> listed;  // in list order, each node once
  for (int32_t i = 0; i < array_count(nodes); ++i) {
    node_record* node = array_get<node_record*>(nodes, i);
    // A node listed twice is cloned once; a second clone would compete for the same name and map
    // entry.
    if (clone_of.count(node)) continue;
    node_record* clone = node_clone(node);
    clone_of[node] = clone;
    listed.emplace_back(node, clone);
  }
  // Wiring waits until every listed node has its clone, so a fanin that comes later in the list is
  // still found in clone_of and not mistaken for an outside node.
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
      // The reference is to the map's own slot, nil on first use. Filling it makes further readers
      // of the same outside fanin share one input.
      node_record*& input = input_for[fanin];
      if (!input) {
        input = node_new();
        input->name = save_string(fanin->name);
        network_make_primary_input(network, input);
      }
      fanins[i] = input;
    }
    // The clone gets its own copy of the cover and a fresh fanin array, so freeing the source
    // network later does not touch it. A node without a cover passes nil.
    node_put_function(clone, fanins, node->fanin_count, node->function ? sf_clone(node->function) : nullptr);
  }
  for (auto& [node, clone] : listed) network_add_node(network, clone);
  // Runs after the clones are wired and added, since a fanout count taken earlier could miss
  // readers. Primary outputs have no fanouts either and are left out by their type.
  for (auto& [node, clone] : listed)
    if (clone->type != NODE_PRIMARY_OUTPUT && node_num_fanout(clone) == 0) network_add_primary_output(network, clone);
  return network;
}

network_record* read_blif_file(std::FILE* file) {
  error_buffer_free();
  TLogicNetwork* read = nullptr;
  if (read_blif_network(file, &read) != READ_BLIF_OK || !read) return nullptr;
  network_record* network = read->GetNetwork();
  // Detaches the network before the wrapper is released, so that it survives the release; the
  // caller then owns it.
  read->SetNetwork(nullptr);
  read->Release();
  return network;
}

network_record* pla_to_network(pla_record* pla) {
  const cube_layout_record& layout = cube_layout;
  const int32_t n = layout.num_binary_vars;
  // Accepts only a format with exactly one variable beyond the binary ones; that last variable, at
  // index n, is the output part and its size is the number of outputs.
  if (!pla || layout.num_vars != n + 1) return nullptr;
  const int32_t m = layout.part_size[n];
  // The cubes as plain values first: building nodes may switch the format.
  std::vector<std::vector<int>> literals;
  std::vector<std::vector<bool>> asserts;
  // A PLA without an on-set gives no cubes, and the outputs then become constant 0.
  for (int32_t c = 0; pla->on_set && c < pla->on_set->count; ++c) {
    const unsigned* cube = sf_set_at(pla->on_set, c);
    std::vector<int> values(n);
    for (int32_t v = 0; v < n; ++v) values[v] = cube_input_value(cube, v);
    std::vector<bool> outputs(m);
    for (int32_t k = 0; k < m; ++k) outputs[k] = set_has_bit(cube, layout.first_part[n] + k);
    literals.push_back(values);
    asserts.push_back(outputs);
  }
  std::vector<std::string> labels;
  // A binary input has two parts, and its name is taken from the second. With 3 inputs the labels
  // are read at 1, 3 and 5, and the outputs follow from 6. A missing label becomes an empty
  // string.
  for (int32_t part = 0; part < n; ++part) {
    const char* label = pla->labels && 2 * part + 1 < pla->label_count ? pla->labels[2 * part + 1] : nullptr;
    labels.push_back(label ? label : "");
  }
  for (int32_t k = 0; k < m; ++k) {
    int32_t at = layout.first_part[n] + k;
    const char* label = pla->labels && at < pla->label_count ? pla->labels[at] : nullptr;
    labels.push_back(label ? label : "");
  }
  return network_of_products(literals, asserts, labels, n);
}

void network_minimize(network_record** network) {
  pla_record* pla = pla_from_network(*network);
  if (!pla) return;
  // The off-set is computed again from the on-set and don't-cares, so an existing one is released
  // first. A missing don't-care set is replaced by an empty cover, because the steps below take
  // one.
  if (pla->off_set) sf_release(pla->off_set);
  if (!pla->dont_care) pla->dont_care = cover_alloc(0);
  pla->off_set = complement(cubelist_from_two_covers(pla->on_set, pla->dont_care));
  pla->on_set = minimize(pla->on_set, pla->dont_care, pla->off_set);
  network_record* minimised = pla_to_network(pla);
  pla_discard(pla);
  // The old network is still intact here, so giving up leaves the caller's network unchanged.
  // After this point the name is copied before the old network is freed.
  if (!minimised) return;
  network_set_name(minimised, network_get_name(*network));
  network_free(*network);
  *network = minimised;
}

void node_commands_init() {
  // Besides registering commands, this sets up the cube format and minimiser options that the node
  // operations share. node_commands_end releases the cube format.
  com_register_table(node_command_rows);
  cube_size_for_inputs(20);
  minimiser_options_default();
  node_set_short_name_mode(false);
}

void node_commands_end() {
  node_free_daemons();
  cube_size_release();
}

void network_commands_init() { com_register_table(network_command_rows); }

void network_commands_end() {}
