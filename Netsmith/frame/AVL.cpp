#include "frame/AVL.h"

#include <algorithm>
#include <cstdint>

#include "frame/MemManage.h"

namespace {

// Links passed on the way down; an AVL tree of fewer than 2^31 nodes is
// less than 45 levels high.
constexpr int kPathSize = 64;

int height(const avl_node* n) { return n ? n->height : -1; }

void fix_height(avl_node* n) { n->height = 1 + std::max(height(n->left), height(n->right)); }

inline int compare_keys(const avl_tree* t, const void* a, const void* b) {
  if (t->compare == avl_compare_ints) {
    auto x = reinterpret_cast<std::intptr_t>(a), y = reinterpret_cast<std::intptr_t>(b);
    return x < y ? -1 : x > y;
  }
  return t->compare(a, b);
}

// Left-heavy node under link: single or double rotation to the right.
void rotate_right(avl_node** link) {
  avl_node* p = *link;
  avl_node* l = p->left;
  if (height(l->right) > height(l->left)) {
    avl_node* x = l->right;
    *link = x;
    l->right = x->left;
    p->left = x->right;
    x->left = l;
    x->right = p;
    fix_height(l);
    fix_height(p);
    fix_height(x);
  } else {
    *link = l;
    p->left = l->right;
    l->right = p;
    fix_height(p);
    fix_height(l);
  }
}

void rotate_left(avl_node** link) {
  avl_node* p = *link;
  avl_node* r = p->right;
  if (height(r->left) > height(r->right)) {
    avl_node* x = r->left;
    *link = x;
    r->left = x->right;
    p->right = x->left;
    x->right = r;
    x->left = p;
    fix_height(r);
    fix_height(p);
    fix_height(x);
  } else {
    *link = r;
    p->right = r->left;
    r->left = p;
    fix_height(p);
    fix_height(r);
  }
}

// Rebalances from the deepest recorded link upwards; stops where a subtree
// kept its height, since nothing above it can change then.
void rebalance(avl_node*** path, int depth) {
  while (depth-- > 0) {
    avl_node** link = path[depth];
    avl_node* p = *link;
    if (!p) continue;
    int b = height(p->left), c = height(p->right);
    if (c - b < -1) {
      rotate_right(link);
    } else if (c - b > 1) {
      rotate_left(link);
    } else {
      int h = std::max(b, c) + 1;
      if (h == p->height) return;
      p->height = h;
    }
  }
}

void collect(avl_node* n, avl_node** out, int& at, bool reverse) {
  while (n) {
    collect(reverse ? n->right : n->left, out, at, reverse);
    out[at++] = n;
    n = reverse ? n->left : n->right;
  }
}

void free_nodes(avl_node* n, avl_free_fn key_free, avl_free_fn value_free) {
  if (!n) return;
  free_nodes(n->left, key_free, value_free);
  free_nodes(n->right, key_free, value_free);
  if (key_free) key_free(n->key);
  if (value_free) value_free(n->value);
  mem_release(n);
}

}  // namespace

int avl_compare_ints(const void* a, const void* b) {
  auto x = reinterpret_cast<std::intptr_t>(a), y = reinterpret_cast<std::intptr_t>(b);
  return x < y ? -1 : x > y;
}

avl_tree* avl_tree_create(avl_compare_fn compare) {
  avl_tree* t = static_cast<avl_tree*>(mem_alloc_array(1, sizeof(avl_tree)));
  t->compare = compare;
  return t;
}

int avl_tree_find(avl_tree* t, const void* key, void** value) {
  for (avl_node* n = t->root; n;) {
    int c = compare_keys(t, key, n->key);
    if (c == 0) {
      if (value) *value = n->value;
      return 1;
    }
    n = c < 0 ? n->left : n->right;
  }
  return 0;
}

int avl_tree_insert(avl_tree* t, const void* key, const void* value) {
  avl_node** path[kPathSize];
  int depth = 0;
  int found = 0;
  avl_node** link = &t->root;
  while (*link) {
    path[depth++] = link;
    int c = compare_keys(t, key, (*link)->key);
    if (c == 0) found = 1;
    link = c < 0 ? &(*link)->left : &(*link)->right;
  }
  avl_node* n = static_cast<avl_node*>(mem_alloc_array(1, sizeof(avl_node)));
  n->key = const_cast<void*>(key);
  n->value = const_cast<void*>(value);
  *link = n;
  rebalance(path, depth);
  ++t->count;
  return found;
}

int avl_tree_delete(avl_tree* t, void** key, void** value) {
  avl_node** path[kPathSize];
  int depth = 0;
  avl_node** link = &t->root;
  for (;;) {
    if (!*link) return 0;
    int c = compare_keys(t, *key, (*link)->key);
    if (c == 0) break;
    path[depth++] = link;
    link = c < 0 ? &(*link)->left : &(*link)->right;
  }
  avl_node* gone = *link;
  *key = gone->key;
  if (value) *value = gone->value;
  if (gone->left) {
    // The rightmost node of the left subtree takes the deleted node's place.
    avl_node** inner[kPathSize];
    int inner_depth = 0;
    avl_node** r = &gone->left;
    while ((*r)->right) {
      inner[inner_depth++] = r;
      r = &(*r)->right;
    }
    avl_node* moved = *r;
    *r = moved->left;
    rebalance(inner, inner_depth);
    moved->left = gone->left;
    moved->right = gone->right;
    // The deleted node's height, so the outer walk stops exactly where the
    // subtree's height did not change.
    moved->height = gone->height;
    *link = moved;
    path[depth++] = link;
  } else {
    *link = gone->right;
  }
  mem_release(gone);
  rebalance(path, depth);
  --t->count;
  return 1;
}

int avl_tree_count(avl_tree* t) { return t->count; }

avl_generator* avl_gen_start(avl_tree* t, int reverse) {
  avl_generator* g = static_cast<avl_generator*>(mem_alloc_array(1, sizeof(avl_generator)));
  g->tree = t;
  g->nodes = static_cast<avl_node**>(mem_alloc_array(static_cast<std::size_t>(t->count), sizeof(avl_node*)));
  int at = 0;
  collect(t->root, g->nodes, at, reverse != 0);
  g->size = at;
  return g;
}

int avl_gen_next(avl_generator* g, void** key, void** value) {
  // The snapshot ends the walk, also when the tree grew meanwhile.
  if (g->next >= g->size || g->next >= g->tree->count) return 0;
  avl_node* n = g->nodes[g->next++];
  if (key) *key = n->key;
  if (value) *value = n->value;
  return 1;
}

void avl_gen_free(avl_generator* g) {
  if (!g) return;
  mem_release(g->nodes);
  mem_release(g);
}

void avl_tree_free(avl_tree* t, avl_free_fn key_free, avl_free_fn value_free) {
  if (!t) return;
  free_nodes(t->root, key_free, value_free);
  mem_release(t);
}
