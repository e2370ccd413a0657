/*
 * Implements the shell commands that factor, eliminate, decompose and resubstitute nodes or print
 * their factored forms. A command reads its words, works on the listed nodes or the whole network,
 * and returns 0, or 1 after a usage text or a refusal. Printed forms are built by ft_printer or
 * dump_tree and sent out through say. The option reader keeps its position in com_optind, so it is
 * reset before each parse. The init functions add the commands to the shell's table, which must
 * exist by then.
 */
#include "optimise/Com_factor_c.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/MessageSink.h"
#include "frame/Sparse.h"
#include "frame/syTermination.h"
#include "network/Names_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_util_c.h"
#include "optimise/Decomp_c.h"
#include "optimise/Eliminate_c.h"
#include "optimise/Factor_c.h"
#include "optimise/Fast_extract_c.h"
#include "optimise/Node_value_c.h"
#include "optimise/Resub_c.h"
#include "optimise/Tech_decomp_c.h"

void fx_commands_init() { fast_extract_commands_init(); }
// The sparse matrix package is closed here, after the resub, decomp and factor packages have
// ended, in the order kept by command_packages_end.
void fx_commands_end() { sm_package_end(); }

namespace {

// ---- helpers ----

void say(const std::string& text) { sink_write_stream(1, text.c_str()); }

// Returns 1, the shell's usage error, so that a command can print its usage and leave in one
// statement.
int usage(std::initializer_list<const char*> lines) {
  for (const char* line : lines) sink_fail(line);
  return 1;
}

// Destroys the array but not the nodes, which com_conv frees itself once it has printed them.
std::vector<node_record*> to_vector(dyn_array* array) {
  std::vector<node_record*> nodes;
  for (int32_t i = 0; i < array_count(array); ++i) nodes.push_back(array_get<node_record*>(array, i));
  array_destroy(array);
  return nodes;
}

// The nodes named by the words after the options (every node when none).
std::vector<node_record*> listed_after_options(network_record* network, int32_t argc, char** argv) {
  // com_node_vector expects a command name in front, so the range starts one word before the first
  // operand. For factor -g x y, argc is 4 and com_optind 2, which passes 3 words: -g in the name's
  // place, then x and y.
  return com_node_vector(network, argc - com_optind + 1, argv + com_optind - 1);
}

// A leading minus is refused here because com_parse_integer also takes negative numbers, which
// eliminate needs.
bool parse_count(const char* text, int32_t* value) { return *text != '-' && com_parse_integer(text, value); }

bool is_internal(const node_record* node) { return node->type == NODE_INTERNAL; }

bool internal_or_unassigned(const node_record* node) {
  return node->type == NODE_INTERNAL || node->type == NODE_UNASSIGNED;
}

// ---- factored-form text ----

int32_t ft_print_width = 60;

// Operands of an AND are separated by blanks, of an OR by " + "; an OR
// inside an AND is bracketed. A name that would pass the width starts a new
// line.
struct ft_printer {
  node_record* node;
  std::string text;
  // Counts names, separators and quote marks since the last line break. It starts at 0 even when a
  // heading such as the node's name has already been written on the line.
  int32_t column = 0;

  void operands(const ft_node* ft, const char* separator, int32_t width) {
    for (const ft_node* child = ft->first_child; child; child = child->next_sibling) {
      if (child != ft->first_child) {
        text += separator;
        column += width;
      }
      // An AND of a with the OR of b and c comes out as a (b + c); without the brackets it would
      // read as a b + c, another function.
      bool bracket = ft->type == FT_AND && child->type == FT_OR;
      if (bracket) text += "(";
      print(child);
      if (bracket) text += ")";
    }
  }

  void leaf(const ft_node* ft) {
    std::string name = node_display_name(node->fanin[ft->index]);
    // The test comes before the name is added, so a name is never split. At column 55 a name of 5
    // characters just fits in 60, and one of 6 moves to a new line.
    if (column + int32_t(name.size()) > ft_print_width) {
      text += "\\n\\t";
      column = 0;
    }
    text += name;
    column += int32_t(name.size());
  }

  void print(const ft_node* ft) {
    switch (ft->type) {
      case FT_ZERO:
        text += "-0-";
        return;
      case FT_ONE:
        text += "-1-";
        return;
      case FT_AND:
        operands(ft, " ", 1);
        return;
      case FT_OR:
        operands(ft, " + ", 3);
        return;
      case FT_INV:
        print(ft->first_child);
        text += "'";
        column += 1;
        return;
      case FT_LEAF:
        leaf(ft);
        return;
      default:
        sink_fail("ft internal error, wrong type\\n");
        terminate_run(1);
    }
  }
};

// The node's factored form as text, factoring it first when it has none.
std::string factored_text(node_record* node) {
  // Printing can therefore change the node, by giving it a factored form it did not have. If there
  // is still none afterwards, the text stays empty.
  factor_if_needed(node);
  ft_printer printer{node, "", 0};
  if (node_factored_form(node)) printer.print(node_factored_form(node));
  return printer.text;
}

void print_factored_line(node_record* node) {
  say("    " + std::string(node_display_name(node)) + " := ");
  say(factored_text(node));
  say("\\n");
}

std::string tree_label(node_record* node, const ft_node* ft) {
  switch (ft->type) {
    case FT_ZERO:
      return "-0-";
    case FT_ONE:
      return "-1-";
    case FT_AND:
      return "AND";
    case FT_OR:
      return "OR";
    case FT_INV:
      return "INV";
    case FT_LEAF:
      return node_display_name(node->fanin[ft->index]);
    default:
      // An unknown kind is shown and the dump goes on, whereas ft_printer ends the run on one.
      return "???";
  }
}

// Writes a node's line with the labels of its direct children, then descends into each child, so a
// child shows up in its parent's line and again on its own. For a (b + c) the lines are 0: AND a
// OR, then 1: a, 1: OR b c, 2: b and 2: c.
void dump_tree(node_record* node, const ft_node* ft, int depth) {
  std::string line = std::to_string(depth) + ": " + tree_label(node, ft) + "\\t";
  for (const ft_node* child = ft->first_child; child; child = child->next_sibling) line += "\\t" + tree_label(node, child);
  say(line + "\\n");
  for (const ft_node* child = ft->first_child; child; child = child->next_sibling) dump_tree(node, child, depth + 1);
}

// Short name in short-name mode, else the long name; made when missing.
const char* plain_name(node_record* node) {
  // The pointer returned belongs to the node. Making a missing name stores it in the node, so
  // later calls give the same one.
  if (node_short_name_mode()) {
    if (!node->short_name) node_make_short_name(node);
    return node->short_name;
  }
  if (!node->name) node_make_default_name(node);
  return node->name;
}

// One line of _conv; false for a function no gate realises.
bool conv_line(node_record* node) {
  std::string name = plain_name(node);
  switch (node_function(node)) {
    case NODE_FUNC_CONSTANT_0:
      say("\\t" + name + " := 0\\n");
      return true;
    case NODE_FUNC_CONSTANT_1:
      say("\\t" + name + " := 1\\n");
      return true;
    case NODE_FUNC_BUFFER:
    case NODE_FUNC_INVERTER:
      say("\\t" + name + (node_function(node) == NODE_FUNC_BUFFER ? " := BUF" : " := INV"));
      say("(" + std::string(plain_name(node->fanin[0])) + ")\\n");
      return true;
    case NODE_FUNC_AND:
    case NODE_FUNC_OR:
      say("\\t" + name + (node_function(node) == NODE_FUNC_AND ? " := AND(" : " := OR("));
      for (int32_t i = 0; i < node->fanin_count; ++i) say(std::string(" ") + plain_name(node->fanin[i]));
      say(")\\n");
      return true;
    default:
      // Reported in the normal output in place of the gate's line; the false result makes com_conv
      // stop with 1.
      say("illegal node function\\n");
      return false;
  }
}

// ---- factoring commands ----

int32_t com_print_value(network_record** network, int32_t argc, char** argv) {
  auto print_value_usage = [] {
    return usage({"usage: print_value [-pr] [node-list]\\n", "    -p\\tn\\tOnly print top 'n' values\\n",
                  "    -d\\t\\tPrint values in in", "descending order\\n", "    -a\\t\\tPrint values in in",
                  "ascending order\\n"});
  };
  // Without -p the limit is too high to matter, so every eligible node is printed.
  int32_t limit = INT32_MAX;
  int order = 0;  // 1 ascending, -1 descending
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "p:ad")) != -1;) {
    if (c == 'a' || c == 'd') {
      order = c == 'a' ? 1 : -1;
      continue;
    }
    // parse_count runs only for p, the one option that carries an argument; other letters go
    // straight to the usage text.
    if (c != 'p' || !parse_count(com_optarg, &limit)) return print_value_usage();
  }
  struct valued {
    node_record* node;
    int32_t value;
  };
  std::vector<valued> nodes;
  // Values are taken once, before sorting, so the comparisons work on fixed numbers.
  for (node_record* node : listed_after_options(*network, argc, argv)) nodes.push_back({node, node_value(node)});
  // The sort is stable, so equal values keep their list order. With -d -p 2 and values 5, 9, 5 the
  // lines show 9 and then the first of the two fives.
  if (order != 0)
    std::stable_sort(nodes.begin(), nodes.end(), [order](const valued& a, const valued& b) {
      return order > 0 ? a.value < b.value : a.value > b.value;
    });
  int32_t printed = 0;
  for (const valued& entry : nodes) {
    // Only printed lines count towards the limit; primary inputs and outputs are passed over
    // without using it up.
    if (printed >= limit) break;
    if (!internal_or_unassigned(entry.node)) continue;
    std::string name = node_display_name(entry.node);
    say(entry.value >= INFINITY_VALUE ? name + ":\\t(inf)\\n" : name + ":\\t" + std::to_string(entry.value) + "\\n");
    ++printed;
  }
  return 0;
}

int32_t com_print_factor(network_record** network, int32_t argc, char** argv) {
  for (node_record* node : com_node_vector(*network, argc, argv)) {
    if (node->type == NODE_PRIMARY_INPUT) continue;
    if (node->type != NODE_PRIMARY_OUTPUT) {
      print_factored_line(node);
      continue;
    }
    node_record* driver = node->fanin_count > 0 ? node->fanin[0] : nullptr;
    // An output is shown only when a primary input drives it directly, and then as a plain name,
    // since there is no factored form behind it. An output without any fanin is skipped as well.
    if (!driver || driver->type != NODE_PRIMARY_INPUT) continue;
    say("    " + std::string(plain_name(node)) + " := ");
    say(std::string(plain_name(driver)) + "\\n");
  }
  return 0;
}

int32_t com_factor(network_record** network, int32_t argc, char** argv) {
  auto factor_usage = [] {
    return usage({"usage: factor [-qgb] node-list\\n", "    -q\\t\\tQuick factoring (default)\\n",
                  "    -g\\t\\tGood factoring\\n", "    -b\\t\\tBoolean factoring\\n"});
  };
  char method = 'q';
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "bgq")) != -1;) {
    if (c != 'b' && c != 'g' && c != 'q') return factor_usage();
    method = char(c);
  }
  // Unlike decomp and print_value, this command insists on a node list and does not fall back on
  // the whole network.
  if (argc - com_optind < 1) return factor_usage();
  for (node_record* node : listed_after_options(*network, argc, argv)) {
    if (!is_internal(node)) continue;
    if (method == 'b') {
      say("boolean factoring is not available\\n");
      return 1;
    }
    method == 'g' ? factor_good(node) : factor_quick(node);
  }
  return 0;
}

int32_t com_eliminate(network_record** network, int32_t argc, char** argv) {
  int32_t limit = 1000, value = 0;
  // The words are read without com_getopt, so a negative value such as -1 is not mistaken for an
  // option. Just two shapes are accepted, value alone or -l limit value, and the limit is 1000 in
  // the first.
  bool plain = argc == 2 && com_parse_integer(argv[1], &value);
  bool limited = argc == 4 && std::strcmp(argv[1], "-l") == 0 && com_parse_integer(argv[2], &limit) &&
                 com_parse_integer(argv[3], &value);
  if (!plain && !limited) return usage({"usage: eliminate [-l limit] value\\n"});
  order_nodes_elim(*network, value, limit);
  return 0;
}

int32_t com_pft(network_record** network, int32_t argc, char** argv) {
  for (node_record* node : com_node_vector(*network, argc, argv)) {
    if (!internal_or_unassigned(node)) continue;
    say("--- " + std::string(node_display_name(node)) + " ---\\n");
    // This command does not factor anything; it shows the form a node has at the moment, unlike
    // _conv and print_factor.
    if (!node_factored_form(node)) {
      say("empty.\\n");
      continue;
    }
    dump_tree(node, node_factored_form(node), 0);
  }
  return 0;
}

int32_t com_conv(network_record** network, int32_t argc, char** argv) {
  for (node_record* node : com_node_vector(*network, argc, argv)) {
    if (!is_internal(node)) continue;
    // Also factors a node that has no form yet, before node_factor_into_nodes is called on it.
    print_factored_line(node);
    std::vector<node_record*> made = to_vector(node_factor_into_nodes(node));
    bool legal = true;
    // Stops at the first gate that has no line; what was printed up to there stays in the output.
    for (std::size_t i = 0; i < made.size() && legal; ++i) legal = conv_line(made[i]);
    // Freed together after the lines, also when one of them cannot be named.
    for (node_record* gate : made) node_free(gate);
    if (!legal) return 1;
    say("\\n");
  }
  return 0;
}

// ---- decomposition commands ----

int32_t com_decomp(network_record** network, int32_t argc, char** argv) {
  auto decomp_usage = [] {
    return usage({"usage: decomp [-dqg] [node-list]\\n", "    -q\\t\\tQuick decomposition (default)\\n",
                  "    -g\\t\\tGood decomposition\\n", "    -d\\t\\tDisjoint decomposition\\n"});
  };
  char method = 'q';
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "dgq")) != -1;) {
    if (c != 'd' && c != 'g' && c != 'q') return decomp_usage();
    // When several methods are given, the last letter wins.
    method = char(c);
  }
  // The list is gathered before the first decomposition, so nodes added to the network on the way
  // are not decomposed in turn by this loop.
  for (node_record* node : listed_after_options(*network, argc, argv)) {
    if (!is_internal(node)) continue;
    if (method == 'q') decomp_node_quick(*network, node);
    if (method == 'g') decomp_node_good(*network, node);
    if (method == 'd') decomp_node_disjoint(*network, node);
  }
  return 0;
}

int32_t com_tech_decomp(network_record** network, int32_t argc, char** argv) {
  auto tech_decomp_usage = [] {
    return usage({"usage: tech_decomp [-a and] [-o or]\\n", "    -a and \\tAnd gate with fanin limit 'and'\\n",
                  "    -o or \\tOr gate with fanin limit 'or'\\n"});
  };
  // 0 stands for a limit that was not given. It cannot be typed in, as values below 2 are refused:
  // a gate with a single input could not combine anything.
  int32_t and_limit = 0, or_limit = 0;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "a:o:")) != -1;) {
    int32_t* limit = c == 'a' ? &and_limit : c == 'o' ? &or_limit : nullptr;
    if (!limit || !parse_count(com_optarg, limit) || *limit < 2) return tech_decomp_usage();
  }
  // Leftover words are an error, and so is a call with neither option. With -a 4 alone,
  // network_tech_decomp gets 4 and 0.
  if (argc != com_optind || (and_limit == 0 && or_limit == 0)) return tech_decomp_usage();
  network_tech_decomp(*network, and_limit, or_limit);
  return 0;
}

// ---- resubstitution command ----

int32_t com_resub(network_record** network, int32_t argc, char** argv) {
  auto resub_usage = [] {
    return usage({"usage: resub [-abd] [node-list]\\n", "    -a\\t\\tAlgebraic resubstitution (default).\\n",
                  "    -b\\t\\tBoolean resubstitution.\\n",
                  "    -d\\t\\tDon't use complement (in algebraic resubstitution).\\n"});
  };
  // The later of -a and -b wins. The complement setting reaches just the algebraic functions, so
  // -d changes nothing together with -b.
  bool boolean = false;
  int use_complement = 1;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "abd")) != -1;) {
    if (c == 'a' || c == 'b')
      boolean = c == 'b';
    else if (c == 'd')
      use_complement = 0;
    else
      return resub_usage();
  }
  // No words after the options means the whole network, handled by the network functions and not
  // by a loop over nodes.
  if (argc == com_optind) {
    boolean ? resub_network_bool(*network) : resub_network_alg(*network, use_complement);
    return 0;
  }
  // Listed nodes are passed on whatever their type, without the filter for internal nodes that
  // factor and decomp apply.
  for (node_record* node : listed_after_options(*network, argc, argv))
    boolean ? resub_node_bool(node) : resub_node_alg(node, use_complement);
  return 0;
}

// ---- registration ----

constexpr command_row factor_command_rows[] = {
    {"print_value", com_print_value, 0}, {"print_factor", com_print_factor, 0}, {"factor", com_factor, 1},
    {"eliminate", com_eliminate, 1},     {"_pft", com_pft, 0},                  {"_conv", com_conv, 0},
};

constexpr command_row decomp_command_rows[] = {
    {"decomp", com_decomp, 1},
    {"tech_decomp", com_tech_decomp, 1},
};

constexpr command_row resub_command_rows[] = {
    {"resub", com_resub, 1},
};

}  // namespace

void factor_commands_init() {
  // Set again at every start, so that a second run in the same process breaks lines like the
  // first.
  ft_print_width = 60;
  factor_daemons_init();
  com_register_table(factor_command_rows);
}
// Nothing to undo here, as the row tables are constants and com_tables_end frees the registered
// entries.
void factor_commands_end() {}
void decomp_commands_init() { com_register_table(decomp_command_rows); }
void decomp_commands_end() {}
void resub_commands_init() { com_register_table(resub_command_rows); }
void resub_commands_end() {}
