/*
 * Implements the shell commands xl_split and xl_partition, which read their options and then run a
 * look-up-table mapping pass on the current network. A handler resets the option scanner, collects
 * options over defaults, checks the limits after the last option and only then touches the
 * network. The debug and verbosity settings are globals that the mapping code shares, so they
 * outlive a call. Both handlers return 0 on every path, usage errors included.
 */
#include "optimise/Com_xln_c.h"

#include <cstdint>
#include <initializer_list>

#include "frame/MessageSink.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_util_c.h"
#include "optimise/xln_k_decomp_c.h"
#include "optimise/xln_partition_c.h"
#include "optimise/xln_split_c.h"

namespace {

void report(std::initializer_list<const char*> lines) {
  for (const char* line : lines) sink_fail(line);
}

void print(std::initializer_list<const char*> lines) {
  for (const char* line : lines) sink_write_stream(1, line);
}

// ---- xl_split ----

constexpr int32_t default_fanin_limit = 5;

int32_t xl_split_usage() {
  report({"usage: xl_split -n -d ", "\\t-n upper limit on number of fanins (Default  :=  5)", "\\t-d turns debug on"});
  return 0;
}

int32_t com_xl_split(network_record** network, int32_t argc, char** argv) {
  int32_t limit = default_fanin_limit;
  // The debug switch is global, so a -d given in an earlier call would stay in force without this
  // reset.
  xln_split_debug = false;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "n:d")) != -1;) {
    // A word that is no number leaves limit untouched and falls through both tests to the usage
    // text.
    if (c == 'n' && com_parse_integer(com_optarg, &limit)) continue;
    if (c == 'd') {
      xln_split_debug = true;
      continue;
    }
    return xl_split_usage();
  }
  // A limit of one (or less) would split a node into a copy of itself forever.
  if (limit < 2) {
    report({"Error, split parameter must be greater than zero\\n", "usage: xl_split -n -d \\n",
            "\\t-n upper limit on number of fanins (Default  :=  5)\\n", "\\t-d turns debug on\\n"});
    return 0;
  }
  // A null network is accepted: the options are still checked, but nothing is split.
  if (*network) split_network(*network, limit);
  return 0;
}

// ---- xl_partition ----

constexpr int32_t default_support = 5;
constexpr int32_t default_max_fanins = 15;
constexpr int32_t max_fanins_ceiling = 31;

int32_t xl_partition_usage() {
  print({"usage: xl_partition [-n support] [-m (MOVE_FANINS)] [-M MAX_FANINS] [-t]", "n - #of inputs to each partition",
         "m - moves fanins of the node if collapsing is not feasible",
         "M - if m option used, moves fanins only if number of fanins at most the number (Default:15)",
         "t - collapse a node into all fanouts, if all of them remain feasible, delete node"});
  return 0;
}

int32_t com_xl_partition(network_record** network, int32_t argc, char** argv) {
  int32_t support = default_support, max_fanins = default_max_fanins, verbosity = 0;
  bool move = false, trivial_only = false;
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "M:n:v:mt")) != -1;) {
    switch (c) {
      case 'M':
        if (!com_parse_integer(com_optarg, &max_fanins)) return xl_partition_usage();
        // Only the upper end is clamped: -M 40 warns and goes on with 31, while smaller values
        // pass unchanged.
        if (max_fanins > max_fanins_ceiling) {
          sink_write_stream(1, "**warning, MAX_FANINS > 31, making it 31");
          max_fanins = max_fanins_ceiling;
        }
        break;
      case 'm': move = true; break;
      case 'n':
        if (!com_parse_integer(com_optarg, &support)) return xl_partition_usage();
        break;
      case 't': trivial_only = true; break;
      case 'v':
        if (!com_parse_integer(com_optarg, &verbosity)) return xl_partition_usage();
        break;
      default: return xl_partition_usage();
    }
  }
  // Tested after the loop, so the last -n given decides, wherever it stands among the options.
  if (support <= 1) {
    sink_fail("Error, the partition parameter must be > 1\\n");
    return xl_partition_usage();
  }
  // Stored ahead of the network test, so the level is replaced even when there is no network;
  // without -v it goes back to 0.
  xln_verbosity = verbosity;
  if (!*network) return 0;
  if (trivial_only)
    xln_do_trivial_collapse_network(*network, support, move, max_fanins);
  else
    xln_partition_network(*network, support, move, max_fanins);
  return 0;
}

constexpr command_row xln_command_rows[] = {
    {"xl_partition", com_xl_partition, 1},
    {"xl_split", com_xl_split, 1},
};

}  // namespace

void xln_commands_init() {
  xln_split_debug = false;
  xln_verbosity = 0;
  com_register_table(xln_command_rows);
}
