#include "frame/Sparse.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/MemManage.h"

namespace {

template <class T>
T* alloc_one() {
  return static_cast<T*>(mem_alloc_array(1, sizeof(T)));
}

// One kind of sorted, doubly linked list: the owner's first, last and count
// fields and the cell's links and number.
template <class Owner, class Cell>
struct chain {
  Cell* Owner::*first;
  Cell* Owner::*last;
  std::int32_t Owner::*count;
  Cell* Cell::*next;
  Cell* Cell::*prev;
  std::int32_t Cell::*number;
};

constexpr chain<sm_row, sparse_element> kRowElements{&sm_row::first_col,        &sm_row::last_col,
                                                     &sm_row::length,               &sparse_element::next_col,
                                                     &sparse_element::prev_col, &sparse_element::col_num};
constexpr chain<sparse_col, sparse_element> kColElements{&sparse_col::first_row,  &sparse_col::last_row,
                                                         &sparse_col::length,         &sparse_element::next_row,
                                                         &sparse_element::prev_row, &sparse_element::row_num};
constexpr chain<sparse_matrix, sm_row> kRows{&sparse_matrix::first_row, &sparse_matrix::last_row, &sparse_matrix::nrows,
                                             &sm_row::next_row,         &sm_row::prev_row,         &sm_row::row_num};
constexpr chain<sparse_matrix, sparse_col> kCols{&sparse_matrix::first_col, &sparse_matrix::last_col,
                                                 &sparse_matrix::ncols,     &sparse_col::next_col,
                                                 &sparse_col::prev_col,     &sparse_col::col_num};

// Links cell in sorted position and returns it, or returns the cell already
// holding its number (cell is then not linked; its creator frees it).
template <class O, class C>
C* sorted_insert(const chain<O, C>& k, O* owner, C* cell) {
  const int v = cell->*k.number;
  C*& first = owner->*k.first;
  C*& last = owner->*k.last;
  C* at = nullptr;  // the first cell whose number is >= v
  if (!first) {
    first = last = cell;
  } else if (v > last->*k.number) {
    cell->*k.prev = last;
    last->*k.next = cell;
    last = cell;
  } else if (v < first->*k.number) {
    cell->*k.next = first;
    first->*k.prev = cell;
    first = cell;
  } else {
    // Walking from the nearer end finds the same cell as walking from the first.
    if (v - first->*k.number <= last->*k.number - v) {
      for (at = first; at->*k.number < v;) at = at->*k.next;
    } else {
      for (at = last; at->*k.prev && (at->*k.prev)->*k.number >= v;) at = at->*k.prev;
    }
    if (at->*k.number == v) return at;
    C* before = at->*k.prev;  // never nil: v is above the first number
    cell->*k.prev = before;
    cell->*k.next = at;
    before->*k.next = cell;
    at->*k.prev = cell;
  }
  ++(owner->*k.count);
  return cell;
}

// Links a new header of number v into the matrix's row (or column) list. The
// place is the one the sorted insertion finds; it is looked for in the table
// (outwards from v) and along the list (inwards from both ends) at the same
// pace, so the cost is the shorter of the two distances.
template <class H>
void link_header(const chain<sparse_matrix, H>& k, sparse_matrix* m, H** table, int size, H* header) {
  const int v = header->*k.number;
  H* first = m->*k.first;
  H* last = m->*k.last;
  if (!first || v > last->*k.number || v < first->*k.number) {
    sorted_insert(k, m, header);
    return;
  }
  H* before = nullptr;  // the header that will precede the new one
  H* forward = first;   // number below v
  H* backward = last;   // number above v
  for (int d = 1; !before; ++d) {
    if (v - d >= 0 && table[v - d]) {
      before = table[v - d];
    } else if (v + d < size && table[v + d]) {
      before = table[v + d]->*k.prev;
    } else if ((forward->*k.next)->*k.number > v) {
      before = forward;
    } else if ((backward->*k.prev)->*k.number < v) {
      before = backward->*k.prev;
    } else {
      forward = forward->*k.next;
      backward = backward->*k.prev;
    }
  }
  H* after = before->*k.next;
  header->*k.prev = before;
  header->*k.next = after;
  before->*k.next = header;
  after->*k.prev = header;
  ++(m->*k.count);
}

template <class O, class C>
void unlink(const chain<O, C>& k, O* owner, C* cell) {
  C* prev = cell->*k.prev;
  C* next = cell->*k.next;
  if (prev)
    prev->*k.next = next;
  else
    owner->*k.first = next;
  if (next)
    next->*k.prev = prev;
  else
    owner->*k.last = prev;
  cell->*k.prev = cell->*k.next = nullptr;
  --(owner->*k.count);
}

template <class O, class C>
C* find_number(const chain<O, C>& k, const O* owner, int v) {
  C* first = owner->*k.first;
  C* last = owner->*k.last;
  if (!first || v < first->*k.number || v > last->*k.number) return nullptr;
  if (v - first->*k.number <= last->*k.number - v) {
    for (C* c = first; c; c = c->*k.next) {
      if (c->*k.number == v) return c;
      if (c->*k.number > v) return nullptr;
    }
  } else {
    for (C* c = last; c; c = c->*k.prev) {
      if (c->*k.number == v) return c;
      if (c->*k.number < v) return nullptr;
    }
  }
  return nullptr;
}

template <class Header>
void grow_table(Header**& table, std::int32_t& size, int needed) {
  if (needed < size) return;
  int grown = std::max(2 * size, needed + 1);
  table = static_cast<Header**>(mem_realloc_array(static_cast<std::size_t>(grown), table, sizeof(Header*)));
  std::memset(table + size, 0, static_cast<std::size_t>(grown - size) * sizeof(Header*));
  size = grown;
}

sparse_element* new_element(int row, int col) {
  sparse_element* e = alloc_one<sparse_element>();
  e->row_num = row;
  e->col_num = col;
  return e;
}

void drop_row_header(sparse_matrix* m, sm_row* row) {
  unlink(kRows, m, row);
  m->rows[row->row_num] = nullptr;
  mem_release(row);
}

void drop_col_header(sparse_matrix* m, sparse_col* col) {
  unlink(kCols, m, col);
  m->cols[col->col_num] = nullptr;
  mem_release(col);
}

// Numbers of a sorted list of elements, walked with the given link.
template <class O, class C>
bool subset(const chain<O, C>& k, const O* a, const O* b) {
  C* y = b->*k.first;
  for (C* x = a->*k.first; x; x = x->*k.next) {
    while (y && y->*k.number < x->*k.number) y = y->*k.next;
    if (!y || y->*k.number != x->*k.number) return false;
  }
  return true;
}

template <class O, class C, class F>
void each_common(const chain<O, C>& k, const O* a, const O* b, F f) {
  C* x = a->*k.first;
  C* y = b->*k.first;
  while (x && y) {
    if (x->*k.number < y->*k.number) {
      x = x->*k.next;
    } else if (y->*k.number < x->*k.number) {
      y = y->*k.next;
    } else {
      if (!f(x->*k.number)) return;
      x = x->*k.next;
      y = y->*k.next;
    }
  }
}

}  // namespace

// ---- Matrices ---------------------------------------------------------------

sparse_matrix* sm_matrix_new() { return alloc_one<sparse_matrix>(); }

sparse_matrix* sm_matrix_new_sized(int row, int col) {
  sparse_matrix* m = sm_matrix_new();
  sm_matrix_grow(m, row, col);
  return m;
}

void sm_matrix_grow(sparse_matrix* m, int row, int col) {
  grow_table(m->rows, m->rows_size, row);
  grow_table(m->cols, m->cols_size, col);
}

void sm_matrix_free(sparse_matrix* m) {
  if (!m) return;
  for (sm_row* r = m->first_row; r;) {
    sm_row* next = r->next_row;
    sm_row_dispose(r);
    r = next;
  }
  for (sparse_col* c = m->first_col; c;) {
    sparse_col* next = c->next_col;
    mem_release(c);
    c = next;
  }
  mem_release(m->rows);
  mem_release(m->cols);
  mem_release(m);
}

sparse_matrix* sm_matrix_copy(const sparse_matrix* m) {
  if (!m->first_row) return sm_matrix_new();
  sparse_matrix* c = sm_matrix_new_sized(m->last_row->row_num, m->last_col->col_num);
  for (sm_row* r = m->first_row; r; r = r->next_row)
    for (sparse_element* e = r->first_col; e; e = e->next_col) sm_matrix_insert(c, e->row_num, e->col_num);
  return c;
}

sparse_element* sm_matrix_insert(sparse_matrix* m, int row, int col) {
  if (row < 0 || col < 0) return nullptr;  // no table slot for it
  sm_matrix_grow(m, row, col);
  sm_row* r = m->rows[row];
  if (!r) {
    r = alloc_one<sm_row>();
    r->row_num = row;
    link_header(kRows, m, m->rows, m->rows_size, r);
    m->rows[row] = r;
  }
  sparse_col* c = m->cols[col];
  if (!c) {
    c = alloc_one<sparse_col>();
    c->col_num = col;
    link_header(kCols, m, m->cols, m->cols_size, c);
    m->cols[col] = c;
  }
  sparse_element* e = new_element(row, col);
  sparse_element* found = sorted_insert(kRowElements, r, e);
  if (found != e) {
    mem_release(e);
    return found;
  }
  sorted_insert(kColElements, c, e);
  return e;
}

sm_row* sm_matrix_row(const sparse_matrix* m, int row) {
  return row < 0 || row >= m->rows_size ? nullptr : m->rows[row];
}

sparse_col* sm_matrix_col(const sparse_matrix* m, int col) {
  return col < 0 || col >= m->cols_size ? nullptr : m->cols[col];
}

sparse_element* sm_matrix_find(const sparse_matrix* m, int row, int col) {
  sm_row* r = sm_matrix_row(m, row);
  sparse_col* c = sm_matrix_col(m, col);
  if (!r || !c) return nullptr;
  if (r->length < c->length) return find_number(kRowElements, r, col);
  return find_number(kColElements, c, row);
}

void sm_matrix_remove_element(sparse_matrix* m, sparse_element* e) {
  if (!e) return;
  sm_row* r = m->rows[e->row_num];
  sparse_col* c = m->cols[e->col_num];
  unlink(kRowElements, r, e);
  unlink(kColElements, c, e);
  mem_release(e);
  if (r->length == 0) drop_row_header(m, r);
  if (c->length == 0) drop_col_header(m, c);
}

void sm_matrix_delete_row(sparse_matrix* m, int row) {
  sm_row* r = sm_matrix_row(m, row);
  if (!r) return;
  for (sparse_element* e = r->first_col; e;) {
    sparse_element* next = e->next_col;
    sparse_col* c = m->cols[e->col_num];
    unlink(kColElements, c, e);
    if (c->length == 0) drop_col_header(m, c);
    mem_release(e);
    e = next;
  }
  drop_row_header(m, r);
}

void sm_matrix_delete_col(sparse_matrix* m, int col) {
  sparse_col* c = sm_matrix_col(m, col);
  if (!c) return;
  for (sparse_element* e = c->first_row; e;) {
    sparse_element* next = e->next_row;
    sm_row* r = m->rows[e->row_num];
    unlink(kRowElements, r, e);
    if (r->length == 0) drop_row_header(m, r);
    mem_release(e);
    e = next;
  }
  drop_col_header(m, c);
}

void sm_matrix_add_row(sparse_matrix* m, int row, const sm_row* from) {
  for (sparse_element* e = from->first_col; e; e = e->next_col) sm_matrix_insert(m, row, e->col_num);
}

void sm_element_set_data(sparse_element* e, void* word) { e->user_word = word; }

// ---- Free-standing rows and columns -------------------------------------------

sm_row* sm_row_new() { return alloc_one<sm_row>(); }

void sm_row_dispose(sm_row* row) {
  if (!row) return;
  for (sparse_element* e = row->first_col; e;) {
    sparse_element* next = e->next_col;
    mem_release(e);
    e = next;
  }
  mem_release(row);
}

sm_row* sm_row_copy(const sm_row* row) {
  sm_row* c = sm_row_new();
  c->row_num = row->row_num;
  for (sparse_element* e = row->first_col; e; e = e->next_col) sm_row_add(c, e->col_num);
  return c;
}

sparse_element* sm_row_add(sm_row* row, int col) {
  sparse_element* e = new_element(row->row_num, col);
  sparse_element* found = sorted_insert(kRowElements, row, e);
  if (found != e) mem_release(e);
  return found;
}

void sm_row_delete(sm_row* row, int col) {
  if (sparse_element* e = find_number(kRowElements, row, col)) {
    unlink(kRowElements, row, e);
    mem_release(e);
  }
}

sparse_element* sm_row_lookup(const sm_row* row, int col) { return find_number(kRowElements, row, col); }

int sm_row_subset_of(const sm_row* a, const sm_row* b) { return subset(kRowElements, a, b); }

int sm_row_overlaps(const sm_row* a, const sm_row* b) {
  bool shared = false;
  each_common(kRowElements, a, b, [&](int) { return !(shared = true); });
  return shared;
}

sm_row* sm_row_common(const sm_row* a, const sm_row* b) {
  sm_row* c = sm_row_new();
  each_common(kRowElements, a, b, [&](int col) {
    sm_row_add(c, col);
    return true;
  });
  return c;
}

int sm_row_order(const sm_row* a, const sm_row* b) {
  const sparse_element* x = a->first_col;
  const sparse_element* y = b->first_col;
  for (; x && y; x = x->next_col, y = y->next_col)
    if (x->col_num != y->col_num) return x->col_num - y->col_num;
  if (x) return 1;
  if (y) return -1;
  return 0;
}

int sm_row_hash_key(const sm_row* row, int modulus) {
  std::int64_t h = 0;  // wide, so large column numbers cannot wrap to a negative index
  for (const sparse_element* e = row->first_col; e; e = e->next_col) h = (h * 17 + e->col_num) % modulus;
  return static_cast<int>(h);
}

int sm_row_order(const void* a, const void* b) {
  return sm_row_order(static_cast<const sm_row*>(a), static_cast<const sm_row*>(b));
}

int sm_row_hash_key(const void* row, int modulus) { return sm_row_hash_key(static_cast<const sm_row*>(row), modulus); }

sparse_col* sm_col_new() { return alloc_one<sparse_col>(); }

void sm_col_dispose(sparse_col* col) {
  if (!col) return;
  for (sparse_element* e = col->first_row; e;) {
    sparse_element* next = e->next_row;
    mem_release(e);
    e = next;
  }
  mem_release(col);
}

sparse_col* sm_col_copy(const sparse_col* col) {
  sparse_col* c = sm_col_new();
  c->col_num = col->col_num;
  for (sparse_element* e = col->first_row; e; e = e->next_row) sm_col_add(c, e->row_num);
  return c;
}

sparse_element* sm_col_add(sparse_col* col, int row) {
  sparse_element* e = new_element(row, col->col_num);
  sparse_element* found = sorted_insert(kColElements, col, e);
  if (found != e) mem_release(e);
  return found;
}

sparse_element* sm_col_lookup(const sparse_col* col, int row) { return find_number(kColElements, col, row); }

int sm_col_subset_of(const sparse_col* a, const sparse_col* b) { return subset(kColElements, a, b); }

sparse_col* sm_col_common(const sparse_col* a, const sparse_col* b) {
  sparse_col* c = sm_col_new();
  each_common(kColElements, a, b, [&](int row) {
    sm_col_add(c, row);
    return true;
  });
  return c;
}

// ---- Text dumps ----------------------------------------------------------------

void sm_row_dump_text(std::FILE* file, const sm_row* row) {
  std::fprintf(file, "sm_row %3d:", row->row_num);
  for (sparse_element* e = row->first_col; e; e = e->next_col) std::fprintf(file, "(%d,%d)", e->row_num, e->col_num);
  std::fputc('\n', file);
}

void sm_matrix_dump_text(std::FILE* file, const sparse_matrix* m) {
  if (!m->first_col) return;
  auto digit_line = [&](int divisor) {
    std::fputs("    ", file);
    for (sparse_col* c = m->first_col; c; c = c->next_col) std::fputc('0' + c->col_num / divisor % 10, file);
    std::fputc('\n', file);
  };
  int last = m->last_col->col_num;
  if (last >= 100) digit_line(100);
  if (last > 9) digit_line(10);
  digit_line(1);
  std::fputs("    ", file);
  for (sparse_col* c = m->first_col; c; c = c->next_col) std::fputc('-', file);
  std::fputc('\n', file);
  for (sm_row* r = m->first_row; r; r = r->next_row) {
    std::fprintf(file, "%3d:", r->row_num);
    sparse_element* e = r->first_col;
    for (sparse_col* c = m->first_col; c; c = c->next_col) {
      bool here = e && e->col_num == c->col_num;
      std::fputc(here ? '1' : '.', file);
      if (here) e = e->next_col;
    }
    std::fputc('\n', file);
  }
}

void sm_package_end() {}
