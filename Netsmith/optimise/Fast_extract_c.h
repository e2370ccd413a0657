#pragma once
// Fast extraction: the common two-cube divisors (d1 + d2, the differences
// of pairs of cubes of one node) and single-cube divisors (two literals
// that occur together in several cubes) of the whole network, taken best
// first by literal saving, each made a new node and substituted wherever it
// occurs, with the candidates kept up to date as the cubes change.
//
// The work tables (the network's cube-literal matrix, the divisors with
// their buckets, the single-cube candidates) are one module-level instance
// that a pass starts and ends.
#include <cstdint>
#include <vector>

struct network_record;

// Settings of the fx command, kept from one call to the next and put back
// as at load when the command package starts.
struct fx_settings {
  int restrict_sizes = 0;    // limit divisor cube sizes by the f and s limits
  int zero_level = 0;        // no new divisors while extracting
  int32_t f_size_limit = 5;  // literals of d1 when restricted
  int32_t s_size_limit = 5;  // literals of d2 when restricted
  int64_t pair_limit = 50000;
};

// What the last com_fast_extract call did.
struct fx_statistics {
  int32_t passes = 0;
  int64_t cube_pairs = 0;         // of the first pass's nodes
  int64_t pairs_visited = 0;      // cube pairs enumerated, every pass
  int32_t double_extracted = 0;   // double-cube divisor nodes made
  int32_t single_extracted = 0;   // single-cube divisor nodes made
  int32_t eliminations = 0;       // elimination rounds between passes
};

const fx_settings& fx_current_settings();
const fx_statistics& fx_last_statistics();

// The steps of one pass; they work on the pass's tables (M is its matrix)
// and are not re-entrant.
struct double_cube_divisor;
struct fx_tables;
struct matrix_rectangle;
struct sm_row;
struct sparse_matrix;
// The cube pairs of node v, whose rows run from first_row to the last row.
void extract_ddivisor(sparse_matrix* M, int32_t v, int32_t first_row, fx_tables* tables);
// Extracts the best divisor until none saves a literal.
void fast_extract(sparse_matrix* M, fx_tables* tables);
// Substitutes the cube of the rectangle's two columns, or with use_existing
// the complement of node node_index; the literal column the rows took goes
// to *literal_column (-1 when no node took it). 1 when some node took it.
int sd_reexpress(sparse_matrix* M, const matrix_rectangle* rect, int use_existing, int32_t* literal_column,
                 int32_t node_index);
// Substitutes d1 + d2; the new node's index goes to *node_index (-1 when no
// node took it). The new cube rows of the divisor's pairs.
std::vector<sm_row*> dd_reexpress(sparse_matrix* M, double_cube_divisor* divisor, int32_t* node_index);

// The fx command: 0 success, 1 usage.
int32_t com_fast_extract(network_record** network, int32_t argc, char** argv);
// Registers fx and puts its settings back as at load.
void fast_extract_commands_init();
