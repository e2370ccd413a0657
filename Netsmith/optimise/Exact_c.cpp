/*
 * Finds minimum covers of sparse 0/1 tables by branch and bound, and uses them to minimise
 * two-level covers. The minimiser builds the primes of the function by recursive splitting and
 * consensus, keeps one group of an irredundant split whole, and lets the table solver choose from
 * another, at a cost of one per cube or by literal count. The solver shrinks the table by
 * dominance and essential columns before it branches, and keeps its counters in one global record
 * that each solve resets. A separate routine lists the minimal covers of a unate table by repeated
 * intersection.
 */
#include "optimise/Exact_c.h"

#include <algorithm>
#include <vector>

#include "frame/MemManage.h"
#include "optimise/Minimize_c.h"
#include "optimise/irred_c.h"
#include "optimise/cover_internal.h"

min_cover_stats min_cover_statistics{};

namespace {

cube_layout_record& L() { return cube_layout; }

// ---------------------------------------------------------------- solver

struct solution {
  sm_row* row;
  int cost;
};

solution* solution_new() {
  solution* s = static_cast<solution*>(mem_alloc_array(1, sizeof(solution)));
  s->row = sm_row_new();
  return s;
}

solution* solution_copy(const solution* s) {
  solution* c = static_cast<solution*>(mem_alloc_array(1, sizeof(solution)));
  c->row = sm_row_copy(s->row);
  c->cost = s->cost;
  return c;
}

void solution_free(solution* s) {
  if (!s) return;
  sm_row_dispose(s->row);
  mem_release(s);
}

int weight_of(const int* weights, int col) { return weights ? weights[col] : 1; }

void solution_add(solution* s, const int* weights, int col) {
  sm_row_add(s->row, col);
  s->cost += weight_of(weights, col);
}

// Adds the column to the selection and deletes the rows it covers.
void accept_column(sparse_matrix* a, solution* select, const int* weights, int col) {
  solution_add(select, weights, col);
  sparse_col* c = sm_matrix_col(a, col);
  if (!c) return;
  // Deleting a row takes its element out of this column, so the row numbers are collected before
  // the first delete.
  std::vector<int> rows;
  for (sparse_element* e = c->first_row; e; e = e->next_row) rows.push_back(e->row_num);
  for (int r : rows) sm_matrix_delete_row(a, r);
}

solution* search(sparse_matrix* a, solution* select, const int* weights, int lb, int bound, int depth);

// Gimpel's reduction; applies = false when no row fits.
solution* gimpel_reduce(sparse_matrix* a, solution* select, const int* weights, int lb, int bound, int depth,
                        bool* applies) {
  *applies = false;
  // Looks for a row r of two columns, one of which (c1) covers just one other row s. Some cheapest
  // cover holds only one of c1 and c2, so both go, and the answer for the smaller table decides
  // which one returns. For r = {1,2}, s = {1,3} and a row {2,4}, the last becomes {3,4}: picking 3
  // brings back 2, picking 4 brings back 1, and either cover has two columns.
  for (sm_row* r = a->first_row; r; r = r->next_row) {
    if (r->length != 2) continue;
    sparse_element* first = r->first_col;
    sparse_element* second = r->last_col;
    int c1 = -1, c2 = -1;
    if (sm_matrix_col(a, first->col_num)->length == 2) {
      c1 = first->col_num;
      c2 = second->col_num;
    } else if (sm_matrix_col(a, second->col_num)->length == 2) {
      c1 = second->col_num;
      c2 = first->col_num;
    } else {
      continue;
    }
    sparse_col* col1 = sm_matrix_col(a, c1);
    int s_num = col1->first_row->row_num == r->row_num ? col1->last_row->row_num : col1->first_row->row_num;
    int r_num = r->row_num;
    sm_row* s_prime = sm_row_copy(sm_matrix_row(a, s_num));
    sm_row_delete(s_prime, c1);
    std::vector<int> c2_rows;
    for (sparse_element* e = sm_matrix_col(a, c2)->first_row; e; e = e->next_row)
      if (e->row_num != r_num) c2_rows.push_back(e->row_num);
    for (int row : c2_rows)
      for (sparse_element* e = s_prime->first_col; e; e = e->next_col) sm_matrix_insert(a, row, e->col_num);
    sm_matrix_delete_col(a, c1);
    sm_matrix_delete_col(a, c2);
    sm_matrix_delete_row(a, r_num);
    sm_matrix_delete_row(a, s_num);
    min_cover_statistics.gimpel++;
    min_cover_statistics.gimpel_depth++;
    // One column is still owed, so both limits drop by one; gimpel_depth lets the recorded lower
    // bound be corrected for it.
    solution* best = search(a, select, weights, lb - 1, bound - 1, depth);
    min_cover_statistics.gimpel_depth--;
    if (best) {
      // If the answer hits what was left of s, then s is covered, and c2 takes care of r and the
      // widened rows. Otherwise those rows are covered by their own columns, and c1 covers r and
      // s.
      bool meets = false;
      for (sparse_element* e = s_prime->first_col; e && !meets; e = e->next_col)
        meets = sm_row_lookup(best->row, e->col_num) != nullptr;
      solution_add(best, weights, meets ? c2 : c1);
    }
    sm_row_dispose(s_prime);
    *applies = true;
    return best;
  }
  return nullptr;
}

// Maximal independent set of rows: its cost and the rows (as a row of row
// numbers).
solution* independent_set(const sparse_matrix* a, const int* weights) {
  // b holds, for every row of a, the rows that share a column with it, itself included. Taking the
  // row with the fewest overlaps and striking out its neighbours leaves chosen rows with no common
  // column. Each then needs a column of its own, so the sum of their cheapest columns is a lower
  // bound. Rows {1,2}, {3,4} and {2,3} at unit cost give 2.
  sparse_matrix* b = sm_matrix_new();
  for (sm_row* r = a->first_row; r; r = r->next_row)
    for (sm_row* s = a->first_row; s; s = s->next_row)
      if (r == s || sm_row_overlaps(r, s)) sm_matrix_insert(b, r->row_num, s->row_num);
  solution* ind = solution_new();
  while (b->first_row) {
    sm_row* shortest = b->first_row;
    for (sm_row* r = b->first_row; r; r = r->next_row)
      if (r->length < shortest->length) shortest = r;
    int least = 1 << 30;
    for (sparse_element* e = sm_matrix_row(a, shortest->row_num)->first_col; e; e = e->next_col)
      least = std::min(least, weight_of(weights, e->col_num));
    sm_row_add(ind->row, shortest->row_num);
    ind->cost += least;
    std::vector<int> numbers;
    for (sparse_element* e = shortest->first_col; e; e = e->next_col) numbers.push_back(e->col_num);
    for (int k : numbers) {
      sm_matrix_delete_row(b, k);
      sm_matrix_delete_col(b, k);
    }
  }
  sm_matrix_free(b);
  return ind;
}

// Picks the branching column among those that hit an independent row. Short rows count more: a
// column in rows of 2 and 3 columns scores 1 + 1/2 = 1.5, or 0.75 at weight 2. On a tie the
// earlier column stays.
int best_column(const sparse_matrix* a, const solution* ind, const int* weights) {
  sm_row* candidates = sm_row_new();
  for (sparse_element* e = ind->row->first_col; e; e = e->next_col)
    for (sparse_element* c = sm_matrix_row(a, e->col_num)->first_col; c; c = c->next_col) sm_row_add(candidates, c->col_num);
  int best = -1;
  double best_score = -1;
  for (sparse_element* e = candidates->first_col; e; e = e->next_col) {
    double score = 0;
    for (sparse_element* r = sm_matrix_col(a, e->col_num)->first_row; r; r = r->next_row) {
      int len = sm_matrix_row(a, r->row_num)->length;
      score += len == 1 ? 1e30 : 1.0 / (len - 1);
    }
    score /= weight_of(weights, e->col_num);
    if (score > best_score) {
      best_score = score;
      best = e->col_num;
    }
  }
  sm_row_dispose(candidates);
  return best;
}

// Splits off the block of the first row; false when the matrix is one block.
bool block_partition(const sparse_matrix* a, sparse_matrix** left, sparse_matrix** right) {
  if (!a->first_row) return false;
  std::vector<char> row_seen(std::size_t(a->rows_size), 0), col_seen(std::size_t(a->cols_size), 0);
  std::vector<int> stack{a->first_row->row_num};
  row_seen[std::size_t(a->first_row->row_num)] = 1;
  int rows = 1, cols = 0;
  while (!stack.empty()) {
    int r = stack.back();
    stack.pop_back();
    for (sparse_element* e = a->rows[r]->first_col; e; e = e->next_col) {
      if (col_seen[std::size_t(e->col_num)]) continue;
      col_seen[std::size_t(e->col_num)] = 1;
      cols++;
      for (sparse_element* f = a->cols[e->col_num]->first_row; f; f = f->next_row)
        if (!row_seen[std::size_t(f->row_num)]) {
          row_seen[std::size_t(f->row_num)] = 1;
          rows++;
          stack.push_back(f->row_num);
        }
    }
  }
  if (rows == a->nrows || cols == a->ncols) return false;
  *left = sm_matrix_new();
  *right = sm_matrix_new();
  for (sm_row* r = a->first_row; r; r = r->next_row) sm_matrix_add_row(row_seen[std::size_t(r->row_num)] ? *left : *right, r->row_num, r);
  return true;
}

// Returns a new solution that the caller frees, or null when it finds no cover that costs less
// than bound. Both a and select are changed on the way, so a caller that needs them later passes
// copies.
solution* search(sparse_matrix* a, solution* select, const int* weights, int lb, int bound, int depth) {
  min_cover_statistics.nodes++;
  if (depth > min_cover_statistics.max_depth) min_cover_statistics.max_depth = depth;
  // Each reduction can open the way for another: a dropped column may leave a one-column row, and
  // accepted columns delete rows, which shortens other columns. On leaving the loop each row has
  // at least two columns, so the branch without pick cannot empty a row.
  for (;;) {
    int c = table_col_dominance(a, weights);
    std::vector<int> essential;
    for (sm_row* r = a->first_row; r; r = r->next_row)
      if (r->length == 1) essential.push_back(r->first_col->col_num);
    // Two one-column rows can name the same column; without removing repeats its cost would be
    // added twice.
    std::sort(essential.begin(), essential.end());
    essential.erase(std::unique(essential.begin(), essential.end()), essential.end());
    for (int col : essential) {
      accept_column(a, select, weights, col);
      if (select->cost >= bound) return nullptr;
    }
    int d = int(essential.size());
    int r = table_row_dominance(a);
    if (!c && !d && !r) break;
  }
  if (select->cost >= bound) return nullptr;
  // The reduction trades c1 for c2 at equal cost, so it is used only with unit weights.
  if (!weights) {
    bool applies;
    solution* g = gimpel_reduce(a, select, weights, lb, bound, depth, &applies);
    if (applies) return g;
  }
  solution* ind = independent_set(a, weights);
  int lb2 = std::max(select->cost + ind->cost, lb);
  int pick = a->first_row ? best_column(a, ind, weights) : -1;
  solution_free(ind);
  if (depth == 0) min_cover_statistics.lower_bound = lb2 + min_cover_statistics.gimpel_depth;
  if (lb2 >= bound) return nullptr;
  if (!a->first_row) return solution_copy(select);
  sparse_matrix *left, *right;
  if (block_partition(a, &left, &right)) {
    // The block with fewer columns goes first, on an empty selection and with only what select
    // leaves of the bound. If it fails, the other block need not be searched.
    if (right->ncols < left->ncols) std::swap(left, right);
    solution* empty = solution_new();
    min_cover_statistics.components++;
    solution* best1 = search(left, empty, weights, 0, bound - select->cost, depth + 1);
    solution_free(empty);
    sm_matrix_free(left);
    solution* result = nullptr;
    if (best1) {
      for (sparse_element* e = best1->row->first_col; e; e = e->next_col) sm_row_add(select->row, e->col_num);
      select->cost += best1->cost;
      solution_free(best1);
      result = search(right, select, weights, lb2, bound, depth + 1);
    }
    sm_matrix_free(right);
    return result;
  }
  sparse_matrix* with = sm_matrix_copy(a);
  solution* sel1 = solution_copy(select);
  accept_column(with, sel1, weights, pick);
  solution* best1 = search(with, sel1, weights, lb2, bound, depth + 1);
  sm_matrix_free(with);
  solution_free(sel1);
  if (best1 && best1->cost < bound) bound = best1->cost;
  // A cost equal to the lower bound cannot be beaten, so the branch without pick is skipped.
  if (min_cover_statistics.no_branching || (best1 && best1->cost == lb2)) return best1;
  sparse_matrix* without = sm_matrix_copy(a);
  sm_matrix_delete_col(without, pick);
  solution* sel2 = solution_copy(select);
  solution* best2 = search(without, sel2, weights, lb2, bound, depth + 1);
  sm_matrix_free(without);
  solution_free(sel2);
  if (!best1) return best2;
  if (!best2) return best1;
  if (best2->cost < best1->cost) {
    solution_free(best1);
    return best2;
  }
  solution_free(best2);
  return best1;
}

}  // namespace

// A row that contains all columns of another is covered whenever the smaller one is, so it goes:
// {1,2,5} falls to {1,2}. A row containing p appears in each column of p, so scanning p's shortest
// column is enough. Of two equal rows the lower number stays.
int table_row_dominance(sparse_matrix* a) {
  int removed = 0;
  for (sm_row* p = a->first_row; p; p = p->next_row) {
    sparse_col* least = nullptr;
    for (sparse_element* e = p->first_col; e; e = e->next_col) {
      sparse_col* c = a->cols[e->col_num];
      if (!least || c->length < least->length) least = c;
    }
    if (!least) continue;
    std::vector<int> doomed;
    for (sparse_element* e = least->first_row; e; e = e->next_row) {
      sm_row* s = a->rows[e->row_num];
      if (s == p) continue;
      if (s->length > p->length || (s->length == p->length && s->row_num > p->row_num))
        if (sm_row_subset_of(p, s)) doomed.push_back(s->row_num);
    }
    for (int r : doomed) sm_matrix_delete_row(a, r);
    removed += int(doomed.size());
  }
  return removed;
}

// Drops column q when another column covers all its rows at no higher cost. Such a column must
// occur in every row of q, so only q's shortest row is scanned. Of equal columns with equal
// weights the higher number stays, the reverse of the row rule.
int table_col_dominance(sparse_matrix* a, const int* weights) {
  int removed = 0;
  for (sparse_col* q = a->first_col; q;) {
    sparse_col* next = q->next_col;
    sm_row* least = nullptr;
    for (sparse_element* e = q->first_row; e; e = e->next_row) {
      sm_row* r = a->rows[e->row_num];
      if (!least || r->length < least->length) least = r;
    }
    bool dominated = false;
    for (sparse_element* e = least ? least->first_col : nullptr; e && !dominated; e = e->next_col) {
      sparse_col* p = a->cols[e->col_num];
      if (p == q) continue;
      if (weights && weights[q->col_num] < weights[p->col_num]) continue;
      if (q->length > p->length || (q->length == p->length && q->col_num > p->col_num)) continue;
      dominated = sm_col_subset_of(q, p);
    }
    if (dominated) {
      sm_matrix_delete_col(a, q->col_num);
      removed++;
    }
    q = next;
  }
  return removed;
}

sm_row* sm_minimum_cover(const sparse_matrix* a, const int* weights, int heuristic, int level) {
  (void)level;  // no caller asks for a report
  if (!a->first_row) return sm_row_new();
  // One more than the cost of taking every column, so even a full selection is below the bound:
  // three unit columns give 4.
  int bound = 1;
  for (sparse_col* c = a->first_col; c; c = c->next_col) bound += weight_of(weights, c->col_num);
  min_cover_statistics = min_cover_stats{};
  min_cover_statistics.no_branching = heuristic != 0;
  sparse_matrix* work = sm_matrix_copy(a);
  solution* select = solution_new();
  solution* best = search(work, select, weights, 0, bound, 0);
  sm_matrix_free(work);
  solution_free(select);
  sm_row* result = best ? sm_row_copy(best->row) : sm_row_new();
  solution_free(best);
  for (sm_row* r = a->first_row; r; r = r->next_row)
    if (!sm_row_overlaps(r, result)) {
      cover_internal_error("mincov: internal error Dec( cover verification failed");
    }
  return result;
}

// ------------------------------------------------------ unate covers

sf_family* unate_intersect(sf_family* a, sf_family* b, int largest_only) {
  // Neither input is freed. Empty intersections are dropped, and the rest pass through a buffer of
  // 500, so that contained sets are removed in batches rather than piling up to a->count *
  // b->count.
  int bits = a->bits_per_set;
  sf_family* result = nullptr;
  sf_family* buffer = sf_alloc(500, bits);
  word_set x = set_alloc_empty(bits);
  int largest = -1;
  auto flush = [&]() {
    sf_family* reduced = sf_contain(buffer);
    result = result ? sf_union_minimal(result, reduced) : reduced;
  };
  for (int i = 0; i < a->count; i++)
    for (int j = 0; j < b->count; j++) {
      if (!set_intersect_test(x, sf_set_at(a, i), sf_set_at(b, j))) continue;
      x[0] = unsigned(set_words_for(bits));
      if (largest_only) {
        int c = set_bit_count(x);
        if (c < largest) continue;
        if (c > largest) {
          largest = c;
          buffer->count = 0;
          if (result) {
            sf_release(result);
            result = nullptr;
          }
        }
      }
      sf_push_set(buffer, x);
      if (buffer->count == 500) {
        flush();
        buffer = sf_alloc(500, bits);
      }
    }
  flush();
  set_release(x);
  return result;
}

sf_family* unate_all_minimal_covers(const sf_family* t) {
  if (t->count == 0) return sf_alloc(0, t->bits_per_set);
  // One extra column that every row misses keeps the intersections
  // non-empty even when a cover needs every column.
  int bits = t->bits_per_set + 1;
  int levels = 0;
  for (int c = t->count; c; c >>= 1) levels++;
  // Sets are held as complements: a bit is off where a column is chosen, so an intersection joins
  // two choices, and dropping contained sets keeps the minimal covers. Rows {0,1} and {1,2} give,
  // with the extra column 3, the sets {0,2,3} and {1,3}, which stand for the covers {1} and {0,2}.
  sf_family* sorted = sf_sort_lex(sf_clone(t));
  struct entry {
    sf_family* f;
    int level;
  };
  std::vector<entry> stack;
  word_set full = set_alloc_full(bits);
  sf_family* start = sf_alloc(1, bits);
  sf_push_set(start, full);
  stack.push_back({start, levels});
  word_set x = set_alloc_empty(bits);
  for (int i = 0; i < sorted->count; i++) {
    word_set p = sf_set_at(sorted, i);
    sf_family* f = sf_alloc(set_bit_count(p), bits);
    for (int j = 0; j < t->bits_per_set; j++)
      if (set_has_bit(p, j)) {
        set_assign_inline(x, full);
        set_bit_off(x, j);
        sf_push_set(f, x);
      }
    stack.push_back({f, levels});
    bool last = i == sorted->count - 1;
    // Merges families of equal level, like carries in a binary counter, so that operands stay at
    // similar depth; after the last row everything is merged into one.
    while (stack.size() >= 2 && (stack[stack.size() - 1].level == stack[stack.size() - 2].level || last)) {
      entry top = stack.back();
      stack.pop_back();
      entry next = stack.back();
      stack.pop_back();
      sf_family* merged = unate_intersect(top.f, next.f, 0);
      sf_release(top.f);
      sf_release(next.f);
      stack.push_back({merged, std::min(top.level, next.level) - 1});
    }
  }
  sf_family* rest = stack.back().f;
  sf_family* result = sf_alloc(rest->count, t->bits_per_set);
  word_set y = set_alloc_empty(t->bits_per_set);
  for (int i = 0; i < rest->count; i++) {
    set_make_empty_inline(y, t->bits_per_set);
    // Turns the complements back into covers; the loop ends before the extra column, so it never
    // gets out.
    for (int j = 0; j < t->bits_per_set; j++)
      if (!set_has_bit(sf_set_at(rest, i), j)) set_bit_on(y, j);
    sf_push_set(result, y);
  }
  set_release(y);
  set_release(x);
  set_release(full);
  sf_release(rest);
  sf_release(sorted);
  return result;
}

// ---------------------------------------------------------- primes

namespace {

// Joins the primes of two halves and frees both inputs. A prime that spans the halves is a
// consensus of a pair in conflict in exactly one variable, as ab and a'c give bc; contained cubes
// are dropped along the way.
sf_family* primes_merge(sf_family* tl, sf_family* tr, const unsigned* cl, const unsigned* cr) {
  cover_narrow_to_cube(tl, cl);
  cover_narrow_to_cube(tr, cr);
  sf_family* result = sf_contain(sf_join(tl, tr));
  sf_family* buffer = cover_alloc(500);
  word_set x = cube_alloc();
  for (int i = 0; i < tl->count; i++)
    for (int j = 0; j < tr->count; j++) {
      if (cube_distance_capped(sf_set_at(tl, i), sf_set_at(tr, j)) != 1) continue;
      cube_consensus(x, sf_set_at(tl, i), sf_set_at(tr, j));
      x[0] = L().fullset[0];
      sf_push_set(buffer, x);
      if (buffer->count == 500) {
        result = sf_union_minimal(result, sf_contain(buffer));
        buffer = cover_alloc(500);
      }
    }
  cube_release(x);
  sf_release(tl);
  sf_release(tr);
  return sf_union_minimal(result, sf_contain(buffer));
}

sf_family* primes_rec(cubelist t) {
  int n = cubelist_length(t);
  if (n == 0) return cover_alloc(0);
  if (n == 1) {
    sf_family* r = cover_alloc(1);
    word_set d = sf_set_at(r, r->count++);
    d[0] = L().fullset[0];
    set_union_inline(d, t[2], t[0]);
    return r;
  }
  // A cube that is full once the parts in t[0] are added covers the whole space, so it absorbs
  // every other.
  for (word_set* p = t + 2; *p; p++)
    if (cube_full_with(*p, t[0])) return full_cover();
  if (sf_family* r = cover_under_ceiling(t, primes_rec)) return r;
  cubelist_count_columns(t);
  if (L().vars_active == 1) return full_cover();
  // In a unate cover the primes are exactly the cubes not contained in another, so no split is
  // needed.
  if (L().vars_active == L().vars_unate) return sf_contain(cover_from_cubelist(t));
  word_set cl = cube_alloc(), cr = cube_alloc();
  cubelist_split_select(t, cl, cr);
  // Read before the recursion, which overwrites the shared cube_layout record.
  int v = L().best;
  sf_family* tl = primes_by_consensus(cubelist_cofactor_var(t, cl, v));
  sf_family* tr = primes_by_consensus(cubelist_cofactor_var(t, cr, v));
  sf_family* r = primes_merge(tl, tr, cl, cr);
  cube_release(cl);
  cube_release(cr);
  return r;
}

sf_family* exact_minimize(const sf_family* f, const sf_family* d, const sf_family* r, int exact, int weighted) {
  sf_family* p = primes_by_consensus(cubelist_from_two_covers(f, d));
  sf_family *e, *rt, *rp;
  irredundant_split(p, d, &e, &rt, &rp);
  // Table columns are positions in p: the cached count of each cube carries its position, which
  // links weights, columns and the final lookup. So p must live until the result is filled.
  sparse_matrix* table = irredundant_table(d, e, rp);
  int* weights = nullptr;
  if (weighted) {
    weights = static_cast<int*>(mem_alloc_array(std::size_t(p->count) + 1, sizeof(int)));
    for (int i = 0; i < rp->count; i++) {
      word_set c = sf_set_at(rp, i);
      // Counts the cleared bits, so cubes with fewer literals are cheaper. With three two-valued
      // inputs and one output the size is 7; a cube fixing two inputs has 5 bits set and weighs 2.
      weights[set_cached_count(c)] = L().size - set_bit_count(c);
    }
  }
  sm_row* cover = sm_minimum_cover(table, weights, exact ? 0 : 1, 0);
  sf_family* result = cover_alloc(100);
  for (int i = 0; i < e->count; i++) sf_push_set(result, sf_set_at(e, i));
  for (sparse_element* x = cover->first_col; x; x = x->next_col) sf_push_set(result, sf_set_at(p, x->col_num));
  sf_release(e);
  sf_release(rt);
  sf_release(rp);
  sm_matrix_free(table);
  sm_row_dispose(cover);
  mem_release(weights);
  sf_release(p);
  if (!minimiser_options.opt_skip_sparse && r) result = cover_make_sparse(result, d, r);
  return result;
}

}  // namespace

sf_family* primes_by_consensus(cubelist t) {
  sf_family* r = primes_rec(t);
  cubelist_release(t);
  return r;
}

namespace {

sf_family* exact_minimize_clean(const sf_family* f, const sf_family* d, const sf_family* r, int exact, int weighted) {
  // A null result means the given cover is used as it is, so only real copies are released.
  sf_family* cf = cover_without_void(f);
  sf_family* cd = cover_without_void(d);
  sf_family* g = exact_minimize(cf ? cf : f, cd ? cd : d, r, exact, weighted);
  if (cf) sf_release(cf);
  if (cd) sf_release(cd);
  return g;
}

}  // namespace

// Each chosen prime costs one, so the fewest cubes win; with exact at zero the solver does not try
// the second branch.
sf_family* exact_minimize_cubes(const sf_family* f, const sf_family* d, const sf_family* r, int exact) {
  return exact_minimize_clean(f, d, r, exact, 0);
}

sf_family* exact_minimize_lits(const sf_family* f, const sf_family* d, const sf_family* r, int exact) {
  return exact_minimize_clean(f, d, r, exact, 1);
}
