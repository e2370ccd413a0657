#include "frame/Sparse.h"

#include "frame/MemManage.h"

namespace {

template <class T>
T* alloc_one() {
  return static_cast<T*>(mem_alloc_array(1, sizeof(T)));
}

// ---- the four sorted lists ----
// Elements of a row, by column number (next_col / prev_col).
sparse_element* row_insert(sm_row* r, sparse_element* e) {
  int v = e->col_num;
  if (!r->first_col) {
    r->first_col = r->last_col = e;
  } else if (v > r->last_col->col_num) {
    e->prev_col = r->last_col;
    r->last_col->next_col = e;
    r->last_col = e;
  } else if (v < r->first_col->col_num) {
    e->next_col = r->first_col;
    r->first_col->prev_col = e;
    r->first_col = e;
  } else {
    sparse_element* p = r->first_col;
    while (p->col_num < v) p = p->next_col;
    if (p->col_num == v) return p;
    e->next_col = p;
    e->prev_col = p->prev_col;
    p->prev_col->next_col = e;
    p->prev_col = e;
  }
  r->length++;
  return e;
}

void row_unlink(sm_row* r, sparse_element* e) {
  if (e->prev_col) e->prev_col->next_col = e->next_col;
  else r->first_col = e->next_col;
  if (e->next_col) e->next_col->prev_col = e->prev_col;
  else r->last_col = e->prev_col;
  r->length--;
}

// Elements of a column, by row number (next_row / prev_row).
sparse_element* col_insert(sparse_col* c, sparse_element* e) {
  int v = e->row_num;
  if (!c->first_row) {
    c->first_row = c->last_row = e;
  } else if (v > c->last_row->row_num) {
    e->prev_row = c->last_row;
    c->last_row->next_row = e;
    c->last_row = e;
  } else if (v < c->first_row->row_num) {
    e->next_row = c->first_row;
    c->first_row->prev_row = e;
    c->first_row = e;
  } else {
    sparse_element* p = c->first_row;
    while (p->row_num < v) p = p->next_row;
    if (p->row_num == v) return p;
    e->next_row = p;
    e->prev_row = p->prev_row;
    p->prev_row->next_row = e;
    p->prev_row = e;
  }
  c->length++;
  return e;
}

void col_unlink(sparse_col* c, sparse_element* e) {
  if (e->prev_row) e->prev_row->next_row = e->next_row;
  else c->first_row = e->next_row;
  if (e->next_row) e->next_row->prev_row = e->prev_row;
  else c->last_row = e->prev_row;
  c->length--;
}

// Rows of a matrix.
void matrix_link_row(sparse_matrix* a, sm_row* r) {
  int v = r->row_num;
  if (!a->first_row) {
    a->first_row = a->last_row = r;
  } else if (v > a->last_row->row_num) {
    r->prev_row = a->last_row;
    a->last_row->next_row = r;
    a->last_row = r;
  } else {
    sm_row* p = a->first_row;
    while (p->row_num < v) p = p->next_row;
    r->next_row = p;
    r->prev_row = p->prev_row;
    if (p->prev_row) p->prev_row->next_row = r;
    else a->first_row = r;
    p->prev_row = r;
  }
  a->nrows++;
}

void matrix_link_col(sparse_matrix* a, sparse_col* c) {
  int v = c->col_num;
  if (!a->first_col) {
    a->first_col = a->last_col = c;
  } else if (v > a->last_col->col_num) {
    c->prev_col = a->last_col;
    a->last_col->next_col = c;
    a->last_col = c;
  } else {
    sparse_col* p = a->first_col;
    while (p->col_num < v) p = p->next_col;
    c->next_col = p;
    c->prev_col = p->prev_col;
    if (p->prev_col) p->prev_col->next_col = c;
    else a->first_col = c;
    p->prev_col = c;
  }
  a->ncols++;
}

void matrix_unlink_row(sparse_matrix* a, sm_row* r) {
  if (r->prev_row) r->prev_row->next_row = r->next_row;
  else a->first_row = r->next_row;
  if (r->next_row) r->next_row->prev_row = r->prev_row;
  else a->last_row = r->prev_row;
  a->nrows--;
  a->rows[r->row_num] = nullptr;
  mem_release(r);
}

void matrix_unlink_col(sparse_matrix* a, sparse_col* c) {
  if (c->prev_col) c->prev_col->next_col = c->next_col;
  else a->first_col = c->next_col;
  if (c->next_col) c->next_col->prev_col = c->prev_col;
  else a->last_col = c->prev_col;
  a->ncols--;
  a->cols[c->col_num] = nullptr;
  mem_release(c);
}

template <class T>
void grow_table(T**& table, int& size, int number) {
  if (number < size) return;
  int grown = 2 * size > number + 1 ? 2 * size : number + 1;
  T** fresh = static_cast<T**>(mem_alloc_array(std::size_t(grown), sizeof(T*)));
  for (int i = 0; i < size; i++) fresh[i] = table[i];
  mem_release(table);
  table = fresh;
  size = grown;
}

}  // namespace

sparse_matrix* sm_matrix_new() { return alloc_one<sparse_matrix>(); }

sparse_matrix* sm_matrix_new_sized(int row, int col) {
  sparse_matrix* a = sm_matrix_new();
  sm_matrix_grow(a, row, col);
  return a;
}

void sm_matrix_free(sparse_matrix* a) {
  if (!a) return;
  for (sm_row* r = a->first_row; r;) {
    sm_row* next = r->next_row;
    for (sparse_element* e = r->first_col; e;) {
      sparse_element* n = e->next_col;
      mem_release(e);
      e = n;
    }
    mem_release(r);
    r = next;
  }
  for (sparse_col* c = a->first_col; c;) {
    sparse_col* next = c->next_col;
    mem_release(c);
    c = next;
  }
  mem_release(a->rows);
  mem_release(a->cols);
  mem_release(a);
}

sparse_matrix* sm_matrix_copy(const sparse_matrix* a) {
  sparse_matrix* b = sm_matrix_new();
  if (a->last_row && a->last_col) sm_matrix_grow(b, a->last_row->row_num, a->last_col->col_num);
  for (sm_row* r = a->first_row; r; r = r->next_row)
    for (sparse_element* e = r->first_col; e; e = e->next_col) sm_matrix_insert(b, e->row_num, e->col_num);
  return b;
}

void sm_matrix_grow(sparse_matrix* a, int row, int col) {
  grow_table(a->rows, a->rows_size, row);
  grow_table(a->cols, a->cols_size, col);
}

sparse_element* sm_matrix_insert(sparse_matrix* a, int row, int col) {
  sm_matrix_grow(a, row, col);
  sm_row* r = a->rows[row];
  if (!r) {
    r = alloc_one<sm_row>();
    r->row_num = row;
    a->rows[row] = r;
    matrix_link_row(a, r);
  }
  sparse_col* c = a->cols[col];
  if (!c) {
    c = alloc_one<sparse_col>();
    c->col_num = col;
    a->cols[col] = c;
    matrix_link_col(a, c);
  }
  sparse_element* e = alloc_one<sparse_element>();
  e->row_num = row;
  e->col_num = col;
  sparse_element* found = row_insert(r, e);
  if (found != e) {
    mem_release(e);
    return found;
  }
  col_insert(c, e);
  return e;
}

sm_row* sm_matrix_row(const sparse_matrix* a, int row) {
  return row >= 0 && row < a->rows_size ? a->rows[row] : nullptr;
}

sparse_col* sm_matrix_col(const sparse_matrix* a, int col) {
  return col >= 0 && col < a->cols_size ? a->cols[col] : nullptr;
}

sparse_element* sm_matrix_find(const sparse_matrix* a, int row, int col) {
  sm_row* r = sm_matrix_row(a, row);
  sparse_col* c = sm_matrix_col(a, col);
  if (!r || !c) return nullptr;
  if (r->length < c->length) {
    for (sparse_element* e = r->first_col; e && e->col_num <= col; e = e->next_col)
      if (e->col_num == col) return e;
  } else {
    for (sparse_element* e = c->first_row; e && e->row_num <= row; e = e->next_row)
      if (e->row_num == row) return e;
  }
  return nullptr;
}

void sm_matrix_remove_element(sparse_matrix* a, sparse_element* e) {
  if (!e) return;
  sm_row* r = a->rows[e->row_num];
  sparse_col* c = a->cols[e->col_num];
  row_unlink(r, e);
  col_unlink(c, e);
  mem_release(e);
  if (r->length == 0) matrix_unlink_row(a, r);
  if (c->length == 0) matrix_unlink_col(a, c);
}

void sm_matrix_delete_row(sparse_matrix* a, int row) {
  sm_row* r = sm_matrix_row(a, row);
  if (!r) return;
  for (sparse_element* e = r->first_col; e;) {
    sparse_element* next = e->next_col;
    sparse_col* c = a->cols[e->col_num];
    col_unlink(c, e);
    mem_release(e);
    if (c->length == 0) matrix_unlink_col(a, c);
    e = next;
  }
  matrix_unlink_row(a, r);
}

void sm_matrix_delete_col(sparse_matrix* a, int col) {
  sparse_col* c = sm_matrix_col(a, col);
  if (!c) return;
  for (sparse_element* e = c->first_row; e;) {
    sparse_element* next = e->next_row;
    sm_row* r = a->rows[e->row_num];
    row_unlink(r, e);
    mem_release(e);
    if (r->length == 0) matrix_unlink_row(a, r);
    e = next;
  }
  matrix_unlink_col(a, c);
}

void sm_matrix_add_row(sparse_matrix* a, int row, const sm_row* r) {
  for (sparse_element* e = r->first_col; e; e = e->next_col) sm_matrix_insert(a, row, e->col_num);
}

void sm_element_set_data(sparse_element* e, void* word) { e->user_word = word; }
void sm_package_end() {}

// ---- free-standing rows ----

sm_row* sm_row_new() { return alloc_one<sm_row>(); }

void sm_row_dispose(sm_row* r) {
  if (!r) return;
  for (sparse_element* e = r->first_col; e;) {
    sparse_element* next = e->next_col;
    mem_release(e);
    e = next;
  }
  mem_release(r);
}

sm_row* sm_row_copy(const sm_row* r) {
  sm_row* c = sm_row_new();
  for (sparse_element* e = r->first_col; e; e = e->next_col) sm_row_add(c, e->col_num);
  return c;
}

sparse_element* sm_row_add(sm_row* r, int col) {
  sparse_element* e = alloc_one<sparse_element>();
  e->row_num = r->row_num;
  e->col_num = col;
  sparse_element* found = row_insert(r, e);
  if (found != e) mem_release(e);
  return found;
}

void sm_row_delete(sm_row* r, int col) {
  sparse_element* e = sm_row_lookup(r, col);
  if (!e) return;
  row_unlink(r, e);
  mem_release(e);
}

sparse_element* sm_row_lookup(const sm_row* r, int col) {
  for (sparse_element* e = r->first_col; e && e->col_num <= col; e = e->next_col)
    if (e->col_num == col) return e;
  return nullptr;
}

int sm_row_subset_of(const sm_row* a, const sm_row* b) {
  sparse_element* q = b->first_col;
  for (sparse_element* p = a->first_col; p; p = p->next_col) {
    while (q && q->col_num < p->col_num) q = q->next_col;
    if (!q || q->col_num != p->col_num) return 0;
  }
  return 1;
}

int sm_row_overlaps(const sm_row* a, const sm_row* b) {
  sparse_element *p = a->first_col, *q = b->first_col;
  while (p && q) {
    if (p->col_num == q->col_num) return 1;
    if (p->col_num < q->col_num) p = p->next_col;
    else q = q->next_col;
  }
  return 0;
}

sm_row* sm_row_common(const sm_row* a, const sm_row* b) {
  sm_row* r = sm_row_new();
  sparse_element *p = a->first_col, *q = b->first_col;
  while (p && q) {
    if (p->col_num == q->col_num) {
      sm_row_add(r, p->col_num);
      p = p->next_col;
      q = q->next_col;
    } else if (p->col_num < q->col_num) {
      p = p->next_col;
    } else {
      q = q->next_col;
    }
  }
  return r;
}

int sm_row_order(const sm_row* a, const sm_row* b) {
  sparse_element *p = a->first_col, *q = b->first_col;
  for (; p && q; p = p->next_col, q = q->next_col)
    if (p->col_num != q->col_num) return p->col_num - q->col_num;
  if (p) return 1;
  if (q) return -1;
  return 0;
}

int sm_row_hash_key(const sm_row* r, int modulus) {
  unsigned h = 0;
  for (sparse_element* e = r->first_col; e; e = e->next_col) h = (h * 17u + unsigned(e->col_num)) % unsigned(modulus);
  return int(h);
}

// ---- free-standing columns ----

sparse_col* sm_col_new() { return alloc_one<sparse_col>(); }

void sm_col_dispose(sparse_col* c) {
  if (!c) return;
  for (sparse_element* e = c->first_row; e;) {
    sparse_element* next = e->next_row;
    mem_release(e);
    e = next;
  }
  mem_release(c);
}

sparse_col* sm_col_copy(const sparse_col* c) {
  sparse_col* r = sm_col_new();
  for (sparse_element* e = c->first_row; e; e = e->next_row) sm_col_add(r, e->row_num);
  return r;
}

sparse_element* sm_col_add(sparse_col* c, int row) {
  sparse_element* e = alloc_one<sparse_element>();
  e->row_num = row;
  e->col_num = c->col_num;
  sparse_element* found = col_insert(c, e);
  if (found != e) mem_release(e);
  return found;
}

sparse_element* sm_col_lookup(const sparse_col* c, int row) {
  for (sparse_element* e = c->first_row; e && e->row_num <= row; e = e->next_row)
    if (e->row_num == row) return e;
  return nullptr;
}

int sm_col_subset_of(const sparse_col* a, const sparse_col* b) {
  sparse_element* q = b->first_row;
  for (sparse_element* p = a->first_row; p; p = p->next_row) {
    while (q && q->row_num < p->row_num) q = q->next_row;
    if (!q || q->row_num != p->row_num) return 0;
  }
  return 1;
}

sparse_col* sm_col_common(const sparse_col* a, const sparse_col* b) {
  sparse_col* r = sm_col_new();
  sparse_element *p = a->first_row, *q = b->first_row;
  while (p && q) {
    if (p->row_num == q->row_num) {
      sm_col_add(r, p->row_num);
      p = p->next_row;
      q = q->next_row;
    } else if (p->row_num < q->row_num) {
      p = p->next_row;
    } else {
      q = q->next_row;
    }
  }
  return r;
}
