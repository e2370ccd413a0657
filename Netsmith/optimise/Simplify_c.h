#pragma once
// Node simplification against a don't-care node, the simplify record that
// says how a node was last simplified, and the merging of nodes that compute
// the same function (or its complement) over the same fanins.
#include <cstdint>

struct hash_table;
struct node_record;

// Methods and the node_simplify mode each selects (method + 1).
enum : int {
  SIMP_SIMPCOMP = 0,
  SIMP_MINIMIZE = 1,
  SIMP_EXACT = 2,
  SIMP_MIN_LIT = 3,
  SIMP_DCSIMP = 4,
  SIMP_NOCOMP = 5,
  SIMP_SNOCOMP = 6,
};

// Acceptance measures: a result is kept when it is strictly smaller.
enum : int {
  SIMP_ACCEPT_FCT_LITS = 0,  // literals of the factored form
  SIMP_ACCEPT_CUBES = 1,
  SIMP_ACCEPT_SOP_LITS = 2,
  SIMP_ACCEPT_ALWAYS = 3,
};

// How a node was last simplified; (7, 4, 7) since its function last changed.
struct simplify_record {
  unsigned char method;
  unsigned char acceptance;
  unsigned char dc_kind;
};
constexpr simplify_record SIMPLIFY_RECORD_FRESH{7, 4, 7};

// A node made before the daemons were registered reads as fresh.
simplify_record simplify_record_of(const node_record* node);
void simplify_record_put(node_record* node, simplify_record record);
// Registers the four record daemons once (again after the lists were cleared).
void simplify_daemons_init();

// Per-node trace ("-t") and don't-care dump ("-D").
extern bool simp_trace;
extern bool simp_dc_dump;

// Minimises the node against the don't care of the kind (filtered) with the
// method and keeps the result by the acceptance measure; levels is for the
// level-preserving kind only.
void simplify_node(node_record* node, int method, int dc_kind, hash_table* levels, int filter, int acceptance);
// Replaces the node's function by the candidate's when it is accepted, else
// frees the candidate; true when replaced.
bool simplify_accept(node_record* node, node_record* candidate, int acceptance);
// Makes the node a buffer (or an inverter) of another internal node with the
// same fanins and the same (complementary) function; 1 when it did.
int share_equal_node(node_record* node);
