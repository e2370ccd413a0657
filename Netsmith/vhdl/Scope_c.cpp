#include "vhdl/Scope_c.h"

#include <functional>

#include "vhdl/Symtab_c.h"

namespace {

// A chain of imported references that loops is cut after this many steps.
constexpr int kImportChainLimit = 64;

// The name under which a level's tables are searched.
const char* level_name(int level, const char* name) {
  const vhdl_symbol* library = vhdl_state().current_library;
  if (level == 1 && library && library->name && vhdl_name_compare(name, "work") == 0) return library->name;
  return name;
}

// Calls visit with each table in lookup order until it returns true; the
// flag tells the library level's own table, where "work" is renamed.
void for_each_table(bool with_visible, const std::function<bool(scope_table*, bool)>& visit) {
  vhdl_front_state& s = vhdl_state();
  for (int level = s.scope_level; level >= 0; --level) {
    scope_table* table = s.scope_slots[level];
    if (with_visible && level == 1)
      for (visible_cell* c = s.library_visible; c; c = c->next)
        if (visit(c->table, false)) return;
    if (table && visit(table, level == 1)) return;
    if (with_visible && table)
      for (visible_cell* c = table->visible; c; c = c->next)
        if (visit(c->table, false)) return;
  }
}

vhdl_symbol* lookup(const char* name, bool with_visible) {
  vhdl_symbol* found = nullptr;
  for_each_table(with_visible, [&](scope_table* table, bool level1) {
    found = symtab_lookup(table, level1 ? level_name(1, name) : name, false);
    return found != nullptr;
  });
  return symbol_follow_imports(found);
}

void add_once(type_list**& tail, type_list* head, vhdl_symbol* symbol) {
  for (type_list* c = head; c; c = c->next)
    if (c->symbol == symbol) return;
  *tail = type_list_new(symbol);
  tail = &(*tail)->next;
}

}  // namespace

vhdl_symbol* symbol_follow_imports(vhdl_symbol* symbol) {
  for (int i = 0; symbol && symbol->kind == SK_IMPORTED && i < kImportChainLimit; ++i) symbol = symbol->imported.target;
  return symbol && symbol->kind == SK_IMPORTED ? nullptr : symbol;
}

vhdl_symbol* scope_lookup(const char* name) { return lookup(name ? name : "", true); }

vhdl_symbol* scope_lookup_levels(const char* name) { return lookup(name ? name : "", false); }

type_list* scope_lookup_all(const char* name, vhdl_kind kind) {
  type_list* head = nullptr;
  type_list** tail = &head;
  for_each_table(true, [&](scope_table* table, bool level1) {
    vhdl_symbol* first = symbol_follow_imports(symtab_lookup(table, level1 ? level_name(1, name) : name, false));
    for (vhdl_symbol* s = first; s; s = s->homograph) {
      vhdl_symbol* target = symbol_follow_imports(s);
      if (target && target->kind == kind) add_once(tail, head, target);
    }
    return false;
  });
  return head;
}

vhdl_symbol* node_symbol(const syntax_node* node) {
  // Walks down prefixes and suffixes without recursion.
  while (node) {
    switch (node->kind) {
      case NK_STATE: return node->name.symbol;
      case NK_ALIAS: return node->alias_ref.alias;
      case NK_ENTITY_ASPECT: return node->aspect.entity;
      case NK_INSTANCE: return node->instance.w5.symbol;
      case NK_DECLARATION: return node->declaration.symbol;
      case SK_TYPE: return node->type_mark.type;
      case SK_LABEL: return node->label.label;
      case NK_FCALL: return node->call.callee;
      case NK_SPECIFICATION: return node->specification.w6.symbol;
      case NK_QUALIFIED:
      case NK_CONVERSION: node = node->op.right; continue;
      case NK_SELECTED_NAME:
        node = node->op.right && node->op.right->kind != NK_ALL ? node->op.right : node->op.left;
        continue;
      case NK_ARRAY_INDEX: node = node->index.prefix; continue;
      case NK_REVERSE: node = node->op.left; continue;
      default: return nullptr;
    }
  }
  return nullptr;
}

vhdl_symbol* prefix_symbol(const syntax_node* node) {
  if (node && node->kind == NK_SELECTED_NAME) return node_symbol(node->op.left);
  if (node && node->kind == NK_ARRAY_INDEX) return node_symbol(node->index.prefix);
  return node_symbol(node);
}
