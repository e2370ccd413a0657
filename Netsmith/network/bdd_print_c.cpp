/*
 * Lists a diagram as text, one line per node with its index and both branches. The lines go
 * through sink_fail, which serves here for ordinary output as well as errors. Two tables carry the
 * state through the recursion: one gives nodes small ordinals at first mention, the other records
 * nodes already printed, so that shared nodes appear once.
 */
#include "network/bdd_print_c.h"

#include <cstdio>
#include <string>

#include "frame/MessageSink.h"
#include "network/ITE_CMMN_c.h"

namespace {

struct printer {
  bdd_manager_record* m;
  hash_table* names;  // node -> ordinal, from 1
  hash_table* printed;

  std::string name(bdd_edge e) {
    bdd_node* n = bdd_regular(e);
    uintptr_t ordinal = 0;
    if (!hash_table_lookup(names, n, &ordinal)) {
      // The count is read before the insert, so the numbering starts at 1 and has no gaps.
      ordinal = static_cast<uintptr_t>(hash_table_count(names) + 1);
      hash_table_insert(names, n, reinterpret_cast<void*>(ordinal));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%#x", bdd_is_complement(e) ? '!' : ' ',
                  static_cast<unsigned>(ordinal));
    return buffer;
  }

  // The constant_tail format has to take a string and an int, name_fmt two strings.
  std::string child(const char* label, bdd_edge e, const char* constant_tail, const char* name_fmt) {
    char buffer[64];
    if (bdd_is_constant_edge(m, e))
      std::snprintf(buffer, sizeof buffer, constant_tail, label, e == bdd_one_edge(m) ? 1 : 0);
    else
      std::snprintf(buffer, sizeof buffer, name_fmt, label, name(e).c_str());
    return buffer;
  }

  void print(bdd_edge e) {
    if (bdd_is_constant_edge(m, e)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "ID :=  %d\\n", e == bdd_one_edge(m) ? 1 : 0);
      sink_fail(buffer);
      return;
    }
    bdd_node* n = bdd_regular(e);
    // The key leaves out the complement bit: a node reached through both kinds of edge is printed
    // once, with the branches of the edge that came first.
    if (hash_table_contains(printed, n)) return;
    hash_table_insert(printed, n, nullptr);
    bdd_edge t, el;
    bdd_get_branches(e, &t, &el);
    char head[64];
    std::snprintf(head, sizeof head, "ID := %s\\tindex := %d\\t", name(e).c_str(), n->id);
    std::string line = head;
    line += child("T", t, "%s :=  %d\\t\\t", "%s :=  %s\\t");
    line += child("E", el, "%s :=  %d\\n", "%s := %s\\n");
    sink_fail(line.c_str());
    // The line above names T before E, but the recursion enters E first. If root 1 has two
    // distinct inner children, they become 2 and 3, and 3 is printed before 2 unless it leads to 2
    // itself.
    if (!bdd_is_constant_edge(m, el)) print(el);
    if (!bdd_is_constant_edge(m, t)) print(t);
  }
};

}  // namespace

void bdd_print(bdd_t* f) {
  if (!f || !f->node) {
    sink_fail("bdd_print: invalid BDD");
    return;
  }
  bdd_manager_record* m = f->manager;
  for (int i = 0; i < m->variable_count; i++) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "\\tindex %d is v#%d\\n", i, i);
    sink_fail(buffer);
  }
  printer p{m, hash_table_create(compare_pointer_keys, hash_pointer_key),
            hash_table_create(compare_pointer_keys, hash_pointer_key)};
  p.print(f->node);
  hash_table_free(p.names);
  hash_table_free(p.printed);
  sink_fail("\\n");
}
