#include "optimise/Com_simplify_c.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "network/Network_util_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_util_c.h"
#include "optimise/Dont_care_c.h"
#include "optimise/Full_simplify_c.h"
#include "optimise/Node_order_c.h"
#include "optimise/Simplify_c.h"
#include "optimise/sweep_c.h"

namespace {

// ---- option words ----

struct named_code {
  const char* name;
  int code;
};

// The code of the name in the table; false when it is not there.
template <std::size_t N>
bool code_of(const named_code (&table)[N], const char* name, int* code) {
  for (const named_code& entry : table)
    if (std::strcmp(entry.name, name) == 0) {
      *code = entry.code;
      return true;
    }
  return false;
}

const named_code simplify_methods[] = {{"nocomp", SIMP_NOCOMP}, {"snocomp", SIMP_SNOCOMP}, {"dcsimp", SIMP_DCSIMP}};
const named_code simplify_filters[] = {{"exact", DC_FILTER_EXACT}, {"disj_sup", DC_FILTER_DISJOINT_SUPPORT}};

const named_code simp_acceptances[] = {{"fct_lits", SIMP_ACCEPT_FCT_LITS},
                                       {"sop_lits", SIMP_ACCEPT_SOP_LITS},
                                       {"cubes", SIMP_ACCEPT_CUBES},
                                       {"always", SIMP_ACCEPT_ALWAYS}};
const named_code simp_dont_cares[] = {{"none", DC_NONE},     {"fanin", DC_FANIN},     {"fanout", DC_FANOUT},
                                      {"inout", DC_INOUT},   {"support", DC_SUPPORT}, {"all", DC_ALL}};
const named_code simp_methods[] = {{"simpcomp", SIMP_SIMPCOMP}, {"minimize", SIMP_MINIMIZE}, {"exact", SIMP_EXACT},
                                   {"min_lit", SIMP_MIN_LIT},   {"dcsimp", SIMP_DCSIMP},     {"nocomp", SIMP_NOCOMP},
                                   {"snocomp", SIMP_SNOCOMP}};
const named_code simp_filters[] = {{"exact", DC_FILTER_EXACT},
                                   {"disj_sup", DC_FILTER_DISJOINT_SUPPORT},
                                   {"size", DC_FILTER_SIZE},
                                   {"fdist", DC_FILTER_OUTSIDE_DISTANCE},
                                   {"sdist", DC_FILTER_CUBE_DISTANCE},
                                   {"none", DC_FILTER_NONE},
                                   {"all", DC_FILTER_ALL}};

// A level count in decimal digits; counts from 2^30 up mean all levels.
bool parse_levels(const std::string& text, int32_t* levels) {
  if (text.empty()) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = std::min<int64_t>(value * 10 + (c - '0'), DC_ALL_LEVELS);
  }
  *levels = int32_t(value);
  return true;
}

// "<num>[:<num>]": either number may be left out.
bool parse_level_pair(const char* text, int32_t* fanin_levels, int32_t* fanout_levels) {
  std::string pair = text;
  if (pair.empty() || pair.find_first_of(" \t") != std::string::npos) return false;
  std::size_t colon = pair.find(':');
  std::string first = pair.substr(0, colon);
  if (!first.empty() && !parse_levels(first, fanin_levels)) return false;
  if (colon == std::string::npos) return true;
  std::string second = pair.substr(colon + 1);
  return second.empty() || parse_levels(second, fanout_levels);
}

// ---- usage ----

int simplify_usage(const char* command) {
  sink_fail(vformat("usage: %s [-d]", command).c_str());
  static const char* const lines[] = {
      "[-i <num>[:<num>]] [-m method] [-f filter] ",
      "[node-list]\\n",
      "    -d\\tNo don't care set ",
      "  -l restricted don't care to preserve the level",
      "(default is a subset of the fanin don't cares)\\n",
      "    -i <num>[:<num>]\\tGenerate fanin don't-care",
      " for nodes specified in cone\\n",
      "    -m snocomp\\tSingle pass minimizer (default)\\n",
      "    -m nocomp\\tMultiple pass minimizer\\n",
      "    -m dcsimp\\tAnother single pass minimizer\\n",
      "    -f exact\\tExact filter (default)\\n",
      "    -f disj_sup\\tDisjoint support filter\\n",
  };
  for (const char* line : lines) sink_fail(line);
  return 1;
}

// ---- what a simplify command runs ----

struct simplify_job {
  int method = SIMP_SNOCOMP;
  int dc_kind = DC_SUPPORT;
  int filter = DC_FILTER_EXACT;
  int acceptance = SIMP_ACCEPT_FCT_LITS;
};

// Every simplify command starts from the same globals.
void start_simplify_command() {
  simp_trace = false;
  simp_dc_dump = false;
  dc_fanin_levels = 1;
  dc_fanout_levels = 0;
}

// The nodes named after the options (every node when none).
dyn_array* listed_nodes(network_record* network, int32_t argc, char** argv) {
  return com_nodes_from_args(network, argc - com_optind + 1, argv + com_optind - 1);
}

void simplify_listed(dyn_array* nodes, const simplify_job& job, hash_table* levels) {
  for (int32_t i = 0; i < array_count(nodes); ++i) {
    node_record* node = array_get<node_record*>(nodes, i);
    if (node->type == NODE_INTERNAL) simplify_node(node, job.method, job.dc_kind, levels, job.filter, job.acceptance);
  }
}

// ---- simplify ----

int32_t com_simplify(network_record** network, int32_t argc, char** argv) {
  start_simplify_command();
  simplify_job job;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "m:i:f:tdl")) != -1;) {
    switch (c) {
      case 'd': job.dc_kind = DC_NONE; break;
      case 'i':
        job.dc_kind = DC_FANIN;
        if (!parse_level_pair(com_optarg, &dc_fanin_levels, &dc_fanout_levels)) return simplify_usage(argv[0]);
        break;
      case 'l': job.dc_kind = DC_LEVEL; break;
      case 'm':
        if (!code_of(simplify_methods, com_optarg, &job.method)) return simplify_usage(argv[0]);
        break;
      case 'f':
        if (!code_of(simplify_filters, com_optarg, &job.filter)) return simplify_usage(argv[0]);
        break;
      case 't': simp_trace = true; break;
      default: return simplify_usage(argv[0]);
    }
  }
  if (!*network) return 0;
  dyn_array* nodes = listed_nodes(*network, argc, argv);
  order_by_factored_literals(nodes);
  hash_table* levels = job.dc_kind == DC_LEVEL ? node_level_table(*network) : nullptr;
  simplify_listed(nodes, job, levels);
  if (levels) hash_table_free(levels);
  array_free(nodes);
  return 0;
}

// ---- _simp ----

// Fanin or fanout levels given: the kind must be one that reads them.
int with_levels(int kind) {
  if (kind == DC_FANOUT) return DC_INOUT;
  if (kind == DC_INOUT || kind == DC_ALL) return kind;
  return DC_FANIN;
}

int32_t com_simp(network_record** network, int32_t argc, char** argv) {
  start_simplify_command();
  simplify_job job;
  job.dc_kind = DC_FANIN;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "a:d:m:i:o:f:Dt")) != -1;) {
    bool ok = true;
    switch (c) {
      case 'a': ok = code_of(simp_acceptances, com_optarg, &job.acceptance); break;
      case 'd': ok = code_of(simp_dont_cares, com_optarg, &job.dc_kind); break;
      case 'm': ok = code_of(simp_methods, com_optarg, &job.method); break;
      case 'f': ok = code_of(simp_filters, com_optarg, &job.filter); break;
      case 'i':
      case 'o':
        ok = parse_levels(com_optarg, c == 'i' ? &dc_fanin_levels : &dc_fanout_levels);
        job.dc_kind = with_levels(job.dc_kind);
        break;
      case 'D': simp_dc_dump = true; break;
      case 't': simp_trace = true; break;
      default: ok = false; break;
    }
    if (!ok) return simplify_usage(argv[0]);
  }
  if (!*network) return 0;
  dyn_array* nodes = listed_nodes(*network, argc, argv);
  simplify_listed(nodes, job, nullptr);
  array_free(nodes);
  return 0;
}

// ---- simp_share ----

std::vector<node_record*> internal_nodes(network_record* network) {
  std::vector<node_record*> nodes;
  list_generator* gen = list_gen_start(network->nodes);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0)
    if (static_cast<node_record*>(data)->type == NODE_INTERNAL) nodes.push_back(static_cast<node_record*>(data));
  list_gen_free(gen);
  return nodes;
}

// Takes no options or nodes: every internal node, until a pass shares none.
int32_t com_simp_share(network_record** network, int32_t, char**) {
  if (!*network) return 0;
  for (bool changed = true; changed;) {
    changed = false;
    // The sweep frees nodes: the list is taken again every pass.
    for (node_record* node : internal_nodes(*network)) changed = share_equal_node(node) || changed;
    network_sweep(*network);
  }
  return 0;
}

constexpr command_row simplify_command_rows[] = {
    {"simplify", com_simplify, 1},
    {"_simp", com_simp, 1},
    {"full_simplify", com_full_simplify, 0},
    {"simp_share", com_simp_share, 0},
};

}  // namespace

void simplify_commands_init() {
  com_register_table(simplify_command_rows);
  simplify_daemons_init();
  simp_trace = false;
  simp_dc_dump = false;
}

void simplify_commands_end() {}
