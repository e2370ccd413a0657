/*
 * Implements the interactive BDD commands: building BDDs for nodes, printing and measuring them,
 * applying implication, cofactor, compose and smooth, comparing two BLIF files, and a self test.
 * The build command stores BDDs in node slots and records the manager in created_managers; the
 * other node commands read those slots, so they need an earlier build. Node daemons clear the slot
 * of a new node and release the BDD of a freed one, which is how a manager becomes idle. Idle
 * managers are ended by the build, statistics and self test commands, and the rest when the
 * package ends.
 */
#include "network/Com_bdd_c.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/Processes.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "network/BDD_UTIL_c.h"
#include "network/BOOL_OPS_c.h"
#include "network/Com_network_c.h"
#include "network/Bdd_to_ntwk_c.h"
#include "network/DFS_Order.h"
#include "network/Names_c.h"
#include "network/Node_func_c.h"
#include "network/Node_print_c.h"
#include "network/Node_to_bdd_c.h"
#include "network/Ntbdd_c.h"
#include "network/PR_STATS_c.h"
#include "network/bdd_cofactor_c.h"
#include "network/bdd_compose_c.h"
#include "network/bdd_end_c.h"
#include "network/bdd_iter_c.h"
#include "network/bdd_print_c.h"
#include "network/bdd_smooth_c.h"
#include "network/bdd_start_c.h"
#include "network/verify_ntwk_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_util_c.h"

namespace {

// ---- output ----

void out(const std::string& text) { sink_write_stream(1, text.c_str()); }
void err(const std::string& text) { sink_write_stream(2, text.c_str()); }

// Returns the failure status 1, so a command can print its usage and leave in one return
// statement.
int usage(std::initializer_list<const char*> lines) {
  for (const char* line : lines) out(line);
  return 1;
}

// Node functions of a network, one line per internal node and output.
void print_network(network_record* network) {
  list_generator* gen = list_gen_start(network->nodes);
  node_record* node = nullptr;
  while (list_gen_next(gen, &node) == 0) {
    if (node->type == NODE_PRIMARY_INPUT) continue;
    // An output has no function text of its own here; it is shown as equal to the node that drives
    // it.
    if (node->type == NODE_PRIMARY_OUTPUT) {
      out(vformat("%s = %s\\n", node->name, node->fanin[0]->name));
      continue;
    }
    out(vformat("%s = %s\\n", node->name, node_function_text(node, true).c_str()));
  }
  list_gen_free(gen);
}

// The BDD turned into a network over the named variables and printed;
// variables without a name are called by their index.
void print_as_network(bdd_t* f, std::vector<std::string> names) {
  if (!f) return;
  // The list may be shorter than the manager's variable count, or have gaps. With names a and b
  // and four variables, the array becomes a, b, v2, v3.
  names.resize(std::max<std::size_t>(names.size(), f->manager->variable_count));
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].empty()) names[i] = "v" + std::to_string(i);
  dyn_array* name_array = array_create(sizeof(char*), int(names.size()));
  // The array holds pointers into the strings of names, so names must not be resized or changed
  // until bdd_to_network has returned.
  for (std::string& name : names) array_push(name_array, name.data());
  network_record* network = bdd_to_network(f, name_array);
  array_destroy(name_array);
  print_network(network);
  network_free(network);
}

// ---- managers built by _bdd_create ----

// They live as long as nodes hold their BDDs; a manager whose handles are
// all released is ended by the next BDD command or the package end.
std::vector<bdd_manager_record*> created_managers;

// Every handle the manager has handed out is back on its free count, so no BDD of it is in use.
bool manager_idle(const bdd_manager_record* m) { return m->total_handles == m->free_handles; }

// No node holds a BDD of an idle manager, so its networks (some may be
// freed already) are not walked.
void end_idle_manager(bdd_manager_record* m) {
  // The registry goes first, because it is reached through the manager that bdd_end destroys.
  if (network_registry* registry = m->registry) {
    hash_table_free(registry->networks);
    mem_release(registry);
    m->registry = nullptr;
  }
  bdd_end(m);
}

void end_idle_managers() {
  // The predicate also ends the manager. That works because the removal tests each element exactly
  // once, and the dropped pointer isn't read again.
  std::erase_if(created_managers, [](bdd_manager_record* m) {
    if (!manager_idle(m)) return false;
    end_idle_manager(m);
    return true;
  });
}

// ---- daemons ----

void clear_bdd_slot(node_record* node, node_record*) { node_set_bdd_slot(node, nullptr); }
// Runs when a node is freed and gives back its handle; without it the manager would keep counting
// that handle and never become idle.
void release_bdd_slot(node_record* node, node_record*) { bdd_at_node_free(node); }

// ---- helpers ----

std::vector<node_record*> nodes_named(network_record* network, int32_t argc, char** argv) {
  return com_node_vector(network, argc, argv);
}

// The nodes named after the options (the words from com_optind on).
std::vector<node_record*> nodes_after_options(network_record* network, int32_t argc, char** argv) {
  if (com_optind >= argc) return {};
  // The word before the first name takes the place of the command name. With argc 4 and com_optind
  // 2, three words are passed starting at argv[1], and the nodes are argv[2] and argv[3].
  return nodes_named(network, argc - com_optind + 1, argv + com_optind - 1);
}

// True for an empty list too, which is why the callers check the number of nodes first.
bool all_have_bdds(const std::vector<node_record*>& nodes) {
  for (node_record* node : nodes)
    if (!bdd_at_node_get(node)) return false;
  return true;
}

// Keys are compared as pointers, so a leaf is identified by its node record and not by its name.
hash_table* new_leaves() { return hash_table_create(compare_pointer_keys, hash_pointer_key); }

// Names of the primary inputs by the variable of the BDD each holds.
std::vector<std::string> input_names_by_variable(network_record* network) {
  std::vector<std::string> names;
  list_generator* gen = list_gen_start(network->inputs);
  node_record* input = nullptr;
  while (list_gen_next(gen, &input) == 0) {
    bdd_t* f = bdd_at_node_get(input);
    if (!f) continue;
    bdd_node* top = bdd_regular(f->node);
    // A constant has no variable to name, so an input holding one is passed over.
    if (top->id == BDD_CONST_ID) continue;
    // Variable indices needn't come in input order. Index 4 arriving first grows the list to five
    // entries, and those never filled stay empty until print_as_network names them.
    if (std::size_t(top->id) >= names.size()) names.resize(top->id + 1);
    names[top->id] = input->name;
  }
  list_gen_free(gen);
  return names;
}

// ---- commands ----

int32_t com_bdd_stats(network_record** network, int32_t, char**) {
  end_idle_managers();
  out(vformat("bdd's for network %s", network_get_name(*network) ? network_get_name(*network) : ""));
  std::set<bdd_manager_record*> seen;
  list_generator* gen = list_gen_start((*network)->nodes);
  node_record* node = nullptr;
  while (list_gen_next(gen, &node) == 0) {
    bdd_t* f = bdd_at_node_get(node);
    // Many nodes share one manager; the insert succeeds only at the first node that uses it, so
    // its statistics are printed once.
    if (!f || !seen.insert(f->manager).second) continue;
    // The manager is already in the set at this point, hence the minus one: the first is shown as
    // #0.
    out(vformat("bdd manager #%d ----------", int(seen.size()) - 1));
    bdd_stats stats{};
    bdd_copy_stats(f->manager, &stats);
    for (const std::string& line : bdd_stats_lines(stats)) out(line);
  }
  list_gen_free(gen);
  if (seen.empty()) out("no bdd manager associated with the network");
  return 0;
}

int create_usage() {
  return usage({"usage: bdd_create [-l] [-o ordering_style] node1 node2 ...",
                " -l: build the bdd local to the specified nodes; not stored",
                " ordering_style is one of the following: dfs, random"});
}

int32_t com_bdd_create(network_record** network, int32_t argc, char** argv) {
  // Managers left without handles, for instance after their network was freed, are cleared away
  // before another one is added.
  end_idle_managers();
  bool local = false, random_order = false;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "lo:")) != -1;) {
    if (c == 'l') {
      local = true;
    } else if (c == 'o' && std::strcmp(com_optarg, "dfs") == 0) {
      random_order = false;
    } else if (c == 'o' && std::strcmp(com_optarg, "random") == 0) {
      random_order = true;
    } else {
      if (c == 'o') out(vformat("unknown ordering method: %s\\n", com_optarg));
      return create_usage();
    }
  }
  std::vector<node_record*> nodes = nodes_after_options(*network, argc, argv);
  // There is no default set of nodes: naming none, or only names that give no node, ends in the
  // usage text.
  if (nodes.empty()) return create_usage();
  out("ordering nodes");
  hash_table* leaves = new_leaves();
  dyn_array* roots = array_create(sizeof(node_record*), int(nodes.size()));
  for (node_record* node : nodes) array_push(roots, node);
  if (local) {
    int32_t next = 0;
    auto add_leaf = [&](node_record* leaf) {
      // A fanin shared by several nodes keeps its first index. Nodes with fanins a, b and b, c get
      // a = 0, b = 1, c = 2.
      if (!hash_table_contains(leaves, leaf)) hash_table_insert(leaves, leaf, cell_to_word(next++));
    };
    for (node_record* node : nodes) {
      // A listed primary input has no fanins to stand for it, so it becomes a leaf itself.
      if (node->type == NODE_PRIMARY_INPUT) add_leaf(node);
      for (int32_t i = 0; i < node->fanin_count; ++i) add_leaf(node->fanin[i]);
    }
  } else {
    // In a global build every primary input is a leaf, entered with -1 for not yet placed. The
    // ordering then writes the real indices into the same table.
    list_generator* gen = list_gen_start((*network)->inputs);
    node_record* input = nullptr;
    while (list_gen_next(gen, &input) == 0) hash_table_insert(leaves, input, cell_to_word(int32_t(-1)));
    list_gen_free(gen);
    // Only the indices left in the table matter here; the returned list of visited nodes is
    // discarded, and it may be null.
    dyn_array* visited = random_order ? order_random(roots, leaves) : dfs_variable_order(roots, leaves);
    if (visited) array_destroy(visited);
  }
  out("constructing BDDs");
  std::uint32_t start = tick_time_ms();
  // The manager gets one variable per leaf, so it can be created only when the table is complete.
  bdd_manager_record* m = ntbdd_manager_create(hash_table_count(leaves));
  for (node_record* node : nodes) {
    // A local BDD is over the node's direct fanins and belongs to this loop, so it is released at
    // once. A global one stays in the node's slot, and its handle must not be released here.
    if (local)
      bdd_release(ntbdd_node_to_local_bdd(node, m, leaves));
    else
      node_to_bdd(node, m, leaves);
  }
  out(vformat("CPU time used: %g sec\\n", (tick_time_ms() - start) / 1000.0));
  // From here the list is responsible for the manager. After a local build all its handles are
  // free, so the sweep below ends it again.
  created_managers.push_back(m);
  array_destroy(roots);
  hash_table_free(leaves);
  end_idle_managers();  // a local build stores nothing
  return 0;
}

// _bdd_print and _bdd_size: one line per listed node with a BDD.
template <class Show>
int32_t show_node_bdds(network_record* network, int32_t argc, char** argv, const char* usage_text, Show show) {
  com_getopt_reset();
  // The empty option string accepts no options, but the call still sets com_optind to the first
  // name.
  if (com_getopt(argc, argv, "") != -1) return usage({usage_text});
  std::vector<node_record*> nodes = nodes_after_options(network, argc, argv);
  if (nodes.empty()) return usage({usage_text});
  // Listed nodes without a BDD are skipped silently, and so are primary outputs even when they
  // hold one.
  for (node_record* node : nodes)
    if (bdd_at_node_get(node) && node->type != NODE_PRIMARY_OUTPUT) show(node, bdd_at_node_get(node));
  return 0;
}

int32_t com_bdd_print(network_record** network, int32_t argc, char** argv) {
  return show_node_bdds(*network, argc, argv, "usage: bdd_print n1 n2 ...", [](node_record* node, bdd_t* f) {
    out(vformat("node: %s\\n", node_display_name(node)));
    bdd_print(f);
  });
}

int32_t com_bdd_size(network_record** network, int32_t argc, char** argv) {
  return show_node_bdds(*network, argc, argv, "usage: bdd_size n1 n1 ...", [](node_record* node, bdd_t* f) {
    out(vformat("node: %s, size %d\\n", node_display_name(node), bdd_size(f)));
  });
}

// A phase given as an integer; only 0 and 1 are phases.
bool read_phase(const char* word, int* phase) {
  char* end = nullptr;
  long value = std::strtol(word, &end, 10);
  // The whole word must be a number: an empty word leaves end at word, and "1x" leaves end at the
  // x. A value such as 2 is refused, and *phase then keeps its old value.
  if (end == word || *end != '\0' || (value != 0 && value != 1)) return false;
  *phase = int(value);
  return true;
}

int32_t com_bdd_implies(network_record** network, int32_t argc, char** argv) {
  auto implies_usage = [] {
    return usage({"usage: bdd_implies n1 n2 [phase1 phase2]", "\\tIf phase1 & phase2 are left out they are assumed both 1"});
  };
  int phase1 = 1, phase2 = 1;
  // Phases come as a pair or not at all, so four words are refused.
  if (argc != 3 && argc != 5) return implies_usage();
  if (argc == 5 && (!read_phase(argv[3], &phase1) || !read_phase(argv[4], &phase2))) return implies_usage();
  // Only the command and two names are passed on, otherwise the phase words would be looked up as
  // node names.
  std::vector<node_record*> nodes = nodes_named(*network, 3, argv);
  if (nodes.size() != 2 || !all_have_bdds(nodes)) return implies_usage();
  // Implication between literals of the two functions: with phases 1 and 0 it asks whether the
  // first being 1 makes the second 0.
  bool forces = bdd_leq(bdd_at_node_get(nodes[0]), bdd_at_node_get(nodes[1]), phase1, phase2);
  std::string first = node_display_name(nodes[0]);
  out(vformat("%s set to %d %s ", first.c_str(), phase1, forces ? "forces" : "does not force"));
  out(vformat("%s to %d", node_display_name(nodes[1]), phase2));
  return 0;
}

int32_t com_bdd_cofactor(network_record** network, int32_t argc, char** argv) {
  auto cofactor_usage = [] { return usage({"_bdd_cofactor [-b] node_fn, node_factor\\n               -b: print as BDD\\n"}); };
  bool as_bdd = false;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "b")) != -1;) {
    if (c != 'b') return cofactor_usage();
    as_bdd = true;
  }
  std::vector<node_record*> nodes = nodes_after_options(*network, argc, argv);
  if (nodes.size() != 2 || !all_have_bdds(nodes)) return cofactor_usage();
  // The operands are borrowed from the node slots and stay there; only the result is a new handle
  // that this command has to release.
  bdd_t* result = bdd_cofactor(bdd_at_node_get(nodes[0]), bdd_at_node_get(nodes[1]));
  if (as_bdd)
    bdd_print(result);
  else
    print_as_network(result, input_names_by_variable(*network));
  bdd_release(result);
  return 0;
}

int32_t com_bdd_compose(network_record** network, int32_t argc, char** argv) {
  // A wrong number of words gives an empty vector, so the size check below covers both that and
  // names that weren't found.
  std::vector<node_record*> nodes = argc == 4 ? nodes_named(*network, argc, argv) : std::vector<node_record*>{};
  if (nodes.size() != 3 || !all_have_bdds(nodes)) return usage({"usage: _bdd_compose f v g"});
  bdd_t* result = bdd_compose(bdd_at_node_get(nodes[0]), bdd_at_node_get(nodes[1]), bdd_at_node_get(nodes[2]));
  bdd_print(result);
  bdd_release(result);
  return 0;
}

int32_t com_bdd_smooth(network_record** network, int32_t argc, char** argv) {
  std::vector<node_record*> nodes = argc == 3 ? nodes_named(*network, argc, argv) : std::vector<node_record*>{};
  if (nodes.size() != 2 || !all_have_bdds(nodes)) return usage({"usage: _bdd_smooth f v"});
  dyn_array* variables = array_create(sizeof(bdd_t*), 1);
  // The array only borrows the node's handle, so destroying it afterwards doesn't release the BDD.
  array_push(variables, bdd_at_node_get(nodes[1]));
  bdd_t* result = bdd_smooth(bdd_at_node_get(nodes[0]), variables);
  array_destroy(variables);
  bdd_print(result);
  bdd_release(result);
  return 0;
}

// A network read from the named BLIF file for _bdd_verify; nil after its
// message.
network_record* verify_input(const char* command, const char* name) {
  std::FILE* file = com_open_file(name, "r", nullptr, true);
  if (!file) {
    out(vformat("usage: %s blif_file1 blif_file2", command));
    return nullptr;
  }
  network_record* network = read_blif_file(file);
  // The file may be standard input, which must stay open for later commands.
  if (file != stdin) std::fclose(file);
  if (!network) {
    out(vformat("%s: error reading network", command));
    if (*error_buffer_text()) out(error_buffer_text());
  }
  return network;
}

// Works only on the two networks it reads; the current network isn't used.
int32_t com_bdd_verify(network_record**, int32_t argc, char** argv) {
  if (argc != 3) return usage({vformat("usage: %s blif_file1 blif_file2", argv[0]).c_str()});
  network_record* first = verify_input(argv[0], argv[1]);
  if (!first) return 1;
  network_record* second = verify_input(argv[0], argv[2]);
  // The first network is already loaded at this point and belongs to this command, so it has to be
  // freed on this path too.
  if (!second) {
    network_free(first);
    return 1;
  }
  bool same = ntbdd_verify_network(first, second, 0, 1) == 1;
  out(vformat("verification %s", same ? "succeeds" : "fails"));
  network_free(first);
  network_free(second);
  // The status tells that the comparison ran, not how it came out; a mismatch shows only in the
  // printed text.
  return 0;
}

// ---- the package self test ----

struct self_test {
  // The network is borrowed from the caller, while the manager and the leaf table belong to the
  // test and go with its destructor.
  network_record* network;
  bdd_manager_record* manager = nullptr;
  hash_table* leaves = nullptr;
  std::vector<std::string> names;  // by variable index

  void show(bdd_t* f) const {
    print_as_network(f, names);
    bdd_print(f);
  }

  void list_nodes_and_cubes(bdd_t* f) const {
    out("\\nforeach_bdd_node:\\n");
    // Ordinals in walk order stand in for node addresses, so the text is the
    // same from run to run.
    bdd_node* node = nullptr;
    int ordinal = 0;
    bdd_gen* gen = bdd_first_node(f, &node);
    for (bool more = gen != nullptr; more; more = bdd_next_node(gen, &node))
      out(vformat(" ID  :=  %#x,\\tindex = %d\\n", ordinal++, node->id));
    bdd_gen_free(gen);
    out("\\nforeach_bdd_cube:\\n");
    dyn_array* cube = nullptr;
    gen = bdd_first_cube(f, &cube);
    // A generator can exist without a first cube, so its status is tested as well before the array
    // is read.
    for (bool more = gen != nullptr && gen->status; more; more = bdd_next_cube(gen, &cube)) {
      std::string line;
      for (int32_t v = 0; v < array_count(cube); ++v) line += vformat("%d", array_get<int32_t>(cube, v));
      out(line + "\\n");
    }
    bdd_gen_free(gen);
  }

  void check_laws(bdd_t* f, bdd_t* h) const {
    // F[0] to F[3] are h, h', f and f'. F[4] is h·f, and F[5], built with both phases 0, is h' +
    // f'. Its complement F[6] must then equal F[4], and F[7], a function ORed with its own
    // complement, must be constant 1.
    bdd_t* F[8];
    F[0] = bdd_dup(h);
    F[1] = bdd_not(h);
    F[2] = bdd_dup(f);
    F[3] = bdd_not(f);
    F[4] = bdd_and(F[0], F[2], 1, 1);
    F[5] = bdd_or(F[0], F[2], 0, 0);
    F[6] = bdd_not(F[5]);
    F[7] = bdd_or(F[4], F[5], 1, 1);
    if (!bdd_equal(F[6], F[4])) err("ERROR: De Morgan law violated by BDD package");
    if (!bdd_is_tautology(F[7], 1)) err("ERROR: fn should have been a tautology");
    if (!bdd_leq(F[4], F[0], 1, 1)) err("ERROR: first fn should have implied the second one");
    // All eight are handles made by this method, duplicates included, so each is released after
    // printing.
    for (int i = 0; i < 8; ++i) {
      out(vformat("function %d:\\n", i));
      print_as_network(F[i], names);
      bdd_release(F[i]);
    }
  }

  int run() {
    node_record* input = network_pi_at(network, 0);
    node_record* output = network_po_at(network, 0);
    if (!input || !output) {
      err("_bdd_test: the network needs a primary input and a primary output\\n");
      return 1;
    }
    node_record* driver = output->fanin[0];
    // The last internal node in the list is used; in a network without one the primary input
    // stands in, so h is always built from a real node.
    node_record* internal = input;
    list_generator* gen = list_gen_start(network->nodes);
    node_record* node = nullptr;
    while (list_gen_next(gen, &node) == 0)
      if (node->type == NODE_INTERNAL) internal = node;
    list_gen_free(gen);

    // Must come before any BDD work, since it creates the manager, the leaf table and the names
    // used from here on.
    number_leaves();
    out("Constants");
    bdd_t* one = bdd_one(manager);
    bdd_t* zero = bdd_zero(manager);
    bdd_print(one);
    bdd_print(zero);
    bdd_release(one);
    bdd_release(zero);
    out("Nodes in leaves table, with variable index: ");
    for (std::size_t i = 0; i < names.size(); ++i) out(vformat(" index  :=  %d, name = %s", int(i), names[i].c_str()));
    out(vformat("\\nPrimary input: %s\\n", input->name));
    out(vformat("Primary output: %s\\n", output->name));
    out(vformat("An internal node: %s\\n", internal->name));

    // f, h and t are stored with their nodes, as in a global build, so they aren't released here;
    // freeing the manager in the destructor deals with them.
    bdd_t* f = node_to_bdd(driver, manager, leaves);
    out(vformat("heuristic ordering: %s\\n", driver->name));
    show(f);
    list_nodes_and_cubes(f);
    bdd_t* h = node_to_bdd(internal, manager, leaves);
    out(vformat("\\nheuristic ordering: %s\\n", internal->name));
    show(h);

    out("make a new variable");
    // The new variable has no entry in names. With three named inputs it would have index 3, and
    // print_as_network would call it v3.
    bdd_t* fresh = bdd_create_variable(manager);
    bdd_print(fresh);
    bdd_release(fresh);

    bdd_t* t = node_to_bdd(input, manager, leaves);
    out(vformat("cofactor(%s, %s)\\n", driver->name, input->name));
    bdd_t* result = bdd_cofactor(f, t);
    show(result);
    bdd_release(result);
    out(vformat("compose(%s, %s, %s)\\n", driver->name, input->name, internal->name));
    // Replaces the input's variable in f by h. t serves both as the cofactor condition above and
    // as the variable to replace here.
    result = bdd_compose(f, t, h);
    show(result);
    bdd_release(result);
    out(vformat("smooth(%s, %s)\\n", driver->name, input->name));
    dyn_array* variables = array_create(sizeof(bdd_t*), 1);
    array_push(variables, t);
    result = bdd_smooth(f, variables);
    array_destroy(variables);
    show(result);
    bdd_release(result);

    check_laws(f, h);
    return 0;
  }

  // Every input a leaf, numbered depth-first from the outputs.
  void number_leaves() {
    // Inputs start at -1, and the depth-first walk replaces that for those it reaches. The later
    // loops rely on -1 meaning unplaced.
    leaves = new_leaves();
    list_generator* gen = list_gen_start(network->inputs);
    node_record* input = nullptr;
    while (list_gen_next(gen, &input) == 0) hash_table_insert(leaves, input, cell_to_word(int32_t(-1)));
    list_gen_free(gen);
    dyn_array* roots = array_create(sizeof(node_record*), network_count_po(network));
    gen = list_gen_start(network->outputs);
    node_record* output = nullptr;
    while (list_gen_next(gen, &output) == 0) array_push(roots, output);
    list_gen_free(gen);
    dyn_array* visited = dfs_variable_order(roots, leaves);
    if (visited) array_destroy(visited);
    array_destroy(roots);
    // Inputs outside every output's cone get the indices after the others.
    int32_t next = 0;
    gen = list_gen_start(network->inputs);
    while (list_gen_next(gen, &input) == 0) {
      int32_t index = -1;
      hash_table_lookup(leaves, input, &index);
      // After this loop next is one past the highest index in use. With inputs at 0, 1 and -1 it
      // is 2, which the unplaced one then receives.
      next = std::max(next, index + 1);
    }
    list_gen_free(gen);
    gen = list_gen_start(network->inputs);
    while (list_gen_next(gen, &input) == 0) {
      int32_t index = -1;
      hash_table_lookup(leaves, input, &index);
      // The number is written back to the table as well as kept in index, so the table and names
      // agree on every input.
      if (index < 0) hash_table_insert(leaves, input, cell_to_word(index = next++));
      if (std::size_t(index) >= names.size()) names.resize(index + 1);
      names[index] = input->name;
    }
    list_gen_free(gen);
    // One variable for each primary input, including those no output depends on, since they were
    // numbered too.
    manager = ntbdd_manager_create(network_count_pi(network));
  }

  // Both pointers are still null when run() leaves early for lack of an input or output. The
  // manager is freed through the network-aware call because nodes still hold BDDs of it.
  ~self_test() {
    if (manager) ntbdd_manager_free(manager);
    if (leaves) hash_table_free(leaves);
  }
};

int32_t com_bdd_test(network_record** network, int32_t, char**) {
  end_idle_managers();
  // As a local object the test cleans up on every way out of run(), after its status has been
  // taken.
  self_test test{*network, nullptr, nullptr, {}};
  return test.run();
}

// ---- registration ----

constexpr command_row bdd_command_rows[] = {
    {"_bdd_stats", com_bdd_stats, 0},       {"_bdd_test", com_bdd_test, 0},     {"_bdd_create", com_bdd_create, 0},
    {"_bdd_print", com_bdd_print, 0},       {"_bdd_size", com_bdd_size, 0},     {"_bdd_implies", com_bdd_implies, 0},
    {"_bdd_cofactor", com_bdd_cofactor, 1}, {"_bdd_compose", com_bdd_compose, 0}, {"_bdd_verify", com_bdd_verify, 0},
    {"_bdd_smooth", com_bdd_smooth, 0},
};

}  // namespace

void bdd_commands_init() {
  com_register_table(bdd_command_rows);
  // A new node must start with an empty slot, because the commands take any non-null slot for a
  // BDD.
  node_register_daemon(NODE_DAEMON_ALLOC, clear_bdd_slot);
  node_register_daemon(NODE_DAEMON_FREE, release_bdd_slot);
}

void bdd_commands_end() {
  // Idle managers go first by the route that doesn't walk their networks, as some of those may no
  // longer exist.
  end_idle_managers();
  // Nodes of live networks still hold BDDs of these; the registry walk
  // clears their slots.
  for (bdd_manager_record* m : created_managers) ntbdd_manager_free(m);
  // The pointers are dead after the loop; an emptied list keeps a later sweep from touching them.
  created_managers.clear();
}
