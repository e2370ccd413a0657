/*
 * Resolves names through a stack of scope tables and opens and closes the level of each design
 * unit. Lookups walk from the innermost level outwards, taking in the tables that use clauses made
 * visible, and follow imported references to the real symbol. A unit is bracketed by
 * design_unit_begin or package_body_begin, which push levels, and design_unit_end, which checks
 * the trees, pops levels and stores the trees in the unit's symbol. The calls share vhdl_state():
 * the level slots, the current library, the pending library-level use clauses and the package
 * whose body is open, so they depend on running in that order.
 */
#include "vhdl/Scope_c.h"

#include <functional>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "vhdl/Build_c.h"
#include "vhdl/Report_h.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/Width_c.h"

#include "vhdl/Symtab_c.h"

namespace {

// A chain of imported references that loops is cut after this many steps.
constexpr int kImportChainLimit = 64;

// The name under which a level's tables are searched.
const char* level_name(int level, const char* name) {
  // Only level 1 with a named current library renames "work"; elsewhere the name is searched as
  // given. The table that design_unit_begin attaches to a unit holds a "work" entry of its own for
  // that reason.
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
    // This test does not depend on the level's own table, so the context clause's tables are
    // searched even when slot 1 is empty. At level 1 they come before the table; the tables in
    // table->visible come after it, so a level's own declaration hides one brought in by a use
    // clause.
    if (with_visible && level == 1)
      for (visible_cell* c = s.library_visible; c; c = c->next)
        if (visit(c->table, false)) return;
    if (table && visit(table, level == 1)) return;
    if (with_visible && table)
      for (visible_cell* c = table->visible; c; c = c->next)
        if (visit(c->table, false)) return;
  }
}

// The walk ends at the first table with an entry. If that entry is an import that leads nowhere,
// the result is null and the tables further out are not tried.
vhdl_symbol* lookup(const char* name, bool with_visible) {
  vhdl_symbol* found = nullptr;
  for_each_table(with_visible, [&](scope_table* table, bool level1) {
    found = symtab_lookup(table, level1 ? level_name(1, name) : name, false);
    return found != nullptr;
  });
  return symbol_follow_imports(found);
}

// The tail is passed by reference and moves to the new cell's link, so the list keeps lookup
// order. The scan from the head is what keeps a symbol that is reachable through several tables
// from being listed twice.
void add_once(type_list**& tail, type_list* head, vhdl_symbol* symbol) {
  for (type_list* c = head; c; c = c->next)
    if (c->symbol == symbol) return;
  *tail = type_list_new(symbol);
  tail = &(*tail)->next;
}

}  // namespace

std::string plain_symbol_name(const char* name) {
  // Homographs are declared as "$$<n>$<name>".
  std::string s = name ? name : "";
  // For "$$12$count" the search from index 2 finds the '$' at index 4 and returns "count". A name
  // without the "$$" prefix, or with no closing '$', comes back unchanged, and null gives an empty
  // string.
  if (s.rfind("$$", 0) != 0) return s;
  std::size_t dollar = s.find('$', 2);
  return dollar == std::string::npos ? s : s.substr(dollar + 1);
}

vhdl_symbol* type_root(vhdl_symbol* t) {
  // A base chain that loops is cut; no legal type nests this deep.
  for (int i = 0; i < 64 && t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE); ++i) {
    // A root is a type whose base is null or the type itself. A base that is not a type or subtype
    // ends the loop and is returned as it stands.
    if (!t->scalar.base || t->scalar.base == t) return t;
    t = t->scalar.base;
  }
  return t;
}

vhdl_symbol* symbol_follow_imports(vhdl_symbol* symbol) {
  // A symbol that is still an import after the limit counts as a loop and gives null, as does an
  // import with a null target. Callers therefore never receive an SK_IMPORTED symbol.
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
    // The homograph chain starts from the followed symbol, so overloads declared behind an import
    // are found too. The kind is tested on each followed target, not on the reference.
    for (vhdl_symbol* s = first; s; s = s->homograph) {
      vhdl_symbol* target = symbol_follow_imports(s);
      if (target && target->kind == kind) add_once(tail, head, target);
    }
    // Returning false keeps the walk going, so outer tables add their symbols after the inner
    // ones.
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
      // For a qualified expression or conversion the operand counts, not the type mark.
      case NK_QUALIFIED:
      case NK_CONVERSION: node = node->op.right; continue;
      case NK_SELECTED_NAME:
        // For "a.b" the suffix b is what the name denotes; for "p.all" the suffix names nothing,
        // so the walk goes on with p.
        node = node->op.right && node->op.right->kind != NK_ALL ? node->op.right : node->op.left;
        continue;
      case NK_ARRAY_INDEX: node = node->index.prefix; continue;
      case NK_REVERSE: node = node->op.left; continue;
      default: return nullptr;
    }
  }
  return nullptr;
}

// Steps one level to the left before asking node_symbol: for "r.f" this gives r where node_symbol
// gives f. A node that is neither selected nor indexed is its own prefix.
vhdl_symbol* prefix_symbol(const syntax_node* node) {
  if (node && node->kind == NK_SELECTED_NAME) return node_symbol(node->op.left);
  if (node && node->kind == NK_ARRAY_INDEX) return node_symbol(node->index.prefix);
  return node_symbol(node);
}

// ---- Declarations and design units ---------------------------------------------

namespace {

vhdl_front_state& state() { return vhdl_state(); }

using front_report::here;

// A node serves as its own position. Without one, the current position is written into the
// caller's variable, so the returned pointer is good only as long as that variable lives.
const source_position* at(const syntax_node* n, source_position& fallback) {
  if (n) return n;
  fallback = here();
  return &fallback;
}

void warn_s(int n, const char* a, const syntax_node* node = nullptr) {
  source_position p;
  msg_warning_s(0, n, a, at(node, p));
}
void warn_ss(int n, const char* a, const char* b, const syntax_node* node = nullptr) {
  source_position p;
  msg_warning_ss(0, n, a, b, at(node, p));
}

scope_table* library_table() {
  vhdl_symbol* library = state().current_library;
  if (!library) msg_internal_error("no current library", nullptr);
  // The unit table is made on first use, so a library that holds no units yet still gives a table
  // to declare in.
  if (!library->library.units) library->library.units = symtab_new_registered();
  return library->library.units;
}

syntax_node* name_node(vhdl_symbol* symbol, const syntax_node* position) {
  syntax_node* n = node_new_at(NK_STATE, position);
  n->name.symbol = symbol;
  return n;
}

// Units are numbered in analysis order (their serial word), so that the
// order survives the library cache.
int32_t g_design_unit_serial = 0;

void append_design_unit(vhdl_symbol* unit) {
  vhdl_front_state& s = state();
  // The increment comes first, so the first unit gets serial 1 and the list order agrees with the
  // serials.
  unit->serial = ++g_design_unit_serial;
  s.design_units = node_list_append(s.design_units, name_node(unit, nullptr));
}

vhdl_symbol* import(scope_table* table, const char* name, vhdl_symbol* target) {
  // Passing true creates the entry if the table has none. An entry that exists already is turned
  // into the reference.
  vhdl_symbol* ref = symtab_lookup(table, name, true);
  ref->kind = SK_IMPORTED;
  ref->imported.target = target;
  return ref;
}

// The library-level use clauses move into the level of the unit.
void move_library_visible() {
  vhdl_front_state& s = state();
  // The list is detached from the state before it is walked, so the next unit starts without these
  // clauses. Adding each table last keeps their order. The unit's level must be pushed before this
  // runs, because the tables are attached to the level then current.
  visible_cell* cell = s.library_visible;
  s.library_visible = nullptr;
  while (cell) {
    visible_cell* next = cell->next;
    scope_add_visible_last(cell->table);
    mem_release(cell);
    cell = next;
  }
}

// The entity a name node names in the current library: an undeclared name
// found there is rebuilt as a name of it.
vhdl_symbol* entity_of(syntax_node*& entity) {
  // The node is taken by reference because it may be replaced: after the call the caller's pointer
  // is the rebuilt node, and that is the one to release.
  if (!entity) return nullptr;
  if (entity->kind == NK_UNDEFINED) {
    if (vhdl_symbol* found = symtab_lookup(library_table(), entity->text.text, false)) {
      syntax_node* rebuilt = name_node(found, entity);
      node_dispose(entity);
      entity = rebuilt;
    }
  }
  vhdl_symbol* s = node_symbol(entity);
  // A name that denotes something other than an entity gives null, which the callers report as
  // message 107.
  return s && s->kind == SK_ENTITY ? s : nullptr;
}

vhdl_symbol* begin_architecture(const char* name, vhdl_symbol* entity) {
  // The entity's scope is the current level only while the architecture is declared, so the symbol
  // lands there and not in the library table.
  scope_push_table(entity->entity.scope);
  // A second architecture of one name replaces the first.
  vhdl_symbol* existing = symtab_lookup(entity->entity.scope, name, false);
  // Reusing an existing architecture symbol avoids the redeclaration message. A symbol of another
  // kind under this name goes through declare_symbol, which reports it and declares the
  // architecture apart.
  vhdl_symbol* arch = existing && existing->kind == SK_ARCHITECTURE ? existing : declare_symbol(name, SK_ARCHITECTURE);
  arch->kind = SK_ARCHITECTURE;
  scope_pop();
  // Walking by link lets the old aspect be cut out whether it stands first or later in the list.
  for (syntax_node** link = &entity->entity.architectures; *link; link = &(*link)->next) {
    syntax_node* aspect = *link;
    if (aspect->aspect.architecture != arch) continue;
    *link = aspect->next;
    // Cleared before disposal so that the aspects after this one, now linked from its predecessor,
    // are not reached through it.
    aspect->next = nullptr;
    node_dispose(aspect);
    node_dispose(arch->architecture.declarations);
    node_dispose(arch->architecture.unit);
    break;
  }
  arch->architecture.declarations = nullptr;
  arch->architecture.unit = nullptr;
  arch->architecture.w8.pointer = nullptr;
  mem_release(arch->architecture.w9);
  arch->architecture.w9 = nullptr;
  // The table is kept in the symbol: current_architecture recognises the open architecture by it,
  // and design_unit_end checks it for completeness.
  arch->architecture.scope = scope_push();
  state().architecture_flag = 1;
  // The entity's declarations come first, then the tables its own use clauses opened, so the
  // architecture sees what the entity saw and in the same precedence.
  scope_add_visible_last(entity->entity.scope);
  for (visible_cell* c = entity->entity.scope->visible; c; c = c->next) scope_add_visible_last(c->table);
  syntax_node* aspect = node_new_at(NK_ENTITY_ASPECT, nullptr);
  aspect->aspect.entity = entity;
  aspect->aspect.architecture = arch;
  entity->entity.architectures = node_list_append(entity->entity.architectures, aspect);
  return arch;
}

}  // namespace

type_list* scope_lookup_imported(const char* name, vhdl_kind kind) {
  vhdl_front_state& s = state();
  // selected_name_resolve sets this flag around build_reference, because a selected name means one
  // table's entry and must not gather candidates from use clauses.
  if (s.selected_name_flag) return nullptr;
  type_list* head = nullptr;
  type_list** tail = &head;
  auto search = [&](visible_cell* cells) {
    for (visible_cell* c = cells; c; c = c->next) {
      vhdl_symbol* entry = symtab_lookup(c->table, name, false);
      // Entries declared directly in a visible table are passed over; only those that are
      // references count here.
      if (!entry || entry->kind != SK_IMPORTED) continue;
      vhdl_symbol* target = symbol_follow_imports(entry);
      if (!target || target->kind != kind) continue;
      bool seen = false;
      for (type_list* t = head; t && !seen; t = t->next) seen = t->symbol == target;
      if (seen) continue;
      *tail = type_list_new(target);
      tail = &(*tail)->next;
    }
  };
  // Goes through the levels in the same order as for_each_table but looks only at the use-clause
  // tables, never at a level's own declarations.
  for (int level = s.scope_level; level >= 0; --level) {
    if (level == 1) search(s.library_visible);
    if (s.scope_slots[level]) search(s.scope_slots[level]->visible);
  }
  return head;
}

void check_redeclaration(vhdl_symbol* symbol) {
  if (!symbol || symbol->kind == SK_NEW) return;
  warn_ss(115, symbol->name, token_name(symbol->kind));
}

std::string homograph_name(const char* name) {
  // The counter rises on each call, so the same name gives a new result each time: from 4, "f"
  // becomes "$$5$f" and then "$$6$f". plain_symbol_name undoes it.
  return "$$" + std::to_string(++state().anonymous_types) + "$" + (name ? name : "");
}

vhdl_symbol* declare_symbol(const char* name, vhdl_kind kind) {
  vhdl_symbol* symbol = scope_declare(name);
  // An array constant keeps its value in its declaration, not in the symbol.
  bool completes_deferred = symbol->kind == SK_CONSTANT && kind == SK_CONSTANT && !symbol->object.init &&
                            symbol->object.mode_flavour == MODE_DEFERRED;
  // Three cases: a new symbol is used directly; a deferred constant now being completed keeps its
  // symbol, so earlier references to it stay valid; anything else is reported and replaced by a
  // separate symbol.
  if (!completes_deferred && symbol->kind != SK_NEW) {
    check_redeclaration(symbol);
    // The symbol keeps what its first declaration gave it; the new one is
    // declared apart, under an internal name.
    symbol = symtab_lookup(scope_current(), homograph_name(name).c_str(), true);
  }
  // Set last, because the tests above depend on the kind the symbol had before.
  symbol->kind = kind;
  return symbol;
}

vhdl_symbol* type_mark_symbol(const syntax_node* mark) {
  if (!mark) return nullptr;
  switch (mark->kind) {
    case NK_UNDEFINED:
      warn_s(203, mark->text.text, mark);
      return nullptr;
    case NK_DECLARATION: {
      // Declarations may be chained here, and the last one in the chain supplies the type.
      const syntax_node* last = mark;
      while (last->next) last = last->next;
      return last->declaration.symbol;
    }
    case SK_TYPE:
      return mark->type_mark.type;
    default:
      warn_s(108, node_name(mark), mark);
      return nullptr;
  }
}

syntax_node* type_range(vhdl_symbol* type) {
  if (!type_is_scalar(type)) {
    source_position p = here();
    msg_warning(0, 119, &p);
    return nullptr;
  }
  // The caller owns the result on both paths: the stored expression is duplicated rather than
  // handed out, since the type goes on using it.
  if (type->scalar.range_expr) return node_dup(type->scalar.range_expr);
  // Without a stored expression the range is built from the type's constant bounds.
  syntax_node* r = node_new_at(NK_RANGE, nullptr);
  r->range.left = typed_constant(type->scalar.left, type, nullptr);
  r->range.right = typed_constant(type->scalar.right, type, nullptr);
  r->range.direction = type_direction(type);
  r->range.type = type;
  r->range.w9.value = type_direction(type);
  return r;
}

syntax_node* type_mark_range(const syntax_node* mark) {
  vhdl_symbol* type = type_mark_symbol(mark);
  return type ? type_range(type) : nullptr;
}

// Relies on the object kinds being numbered without a gap from SK_SIGNAL_PARAMETER to SK_VARIABLE;
// a kind added between them would count as an object.
bool is_object_symbol(const vhdl_symbol* s) { return s && s->kind >= SK_SIGNAL_PARAMETER && s->kind <= SK_VARIABLE; }

void design_unit_begin(const char* name, vhdl_kind unit_kind, syntax_node* entity) {
  // With the library table as the current level, declare_symbol puts the unit into the library.
  // Each valid case pops it again before the unit's own level opens.
  scope_push_table(library_table());
  vhdl_symbol* unit = nullptr;
  switch (unit_kind) {
    case SK_ENTITY:
      unit = declare_symbol(name, SK_ENTITY);
      scope_pop();
      unit->entity.scope = scope_push();
      unit->entity.architectures = nullptr;
      append_design_unit(unit);
      break;
    case SK_ARCHITECTURE: {
      // Popped at once, since an architecture is declared in its entity's scope. entity_of reads
      // the library table directly and does not need it on the stack.
      scope_pop();
      vhdl_symbol* owner = entity_of(entity);
      if (owner) unit = begin_architecture(name, owner);
      else warn_s(107, entity ? node_name(entity) : "", entity), scope_push();
      node_release(entity);
      break;
    }
    case SK_PACKAGE:
      unit = declare_symbol(name, SK_PACKAGE);
      scope_pop();
      unit->package.scope = scope_push();
      unit->package.body = nullptr;
      unit->package.used = 0;
      append_design_unit(unit);
      break;
    case SK_CONFIGURATION: {
      vhdl_symbol* owner = entity_of(entity);
      unit = declare_symbol(name, SK_CONFIGURATION);
      scope_pop();
      unit->configuration.tree = nullptr;
      unit->configuration.scope = nullptr;
      unit->configuration.entity = nullptr;
      unit->configuration.architecture = nullptr;
      if (owner) {
        // The entity's existing scope is reopened instead of a fresh level, so names inside the
        // configuration resolve against the entity's ports and architectures.
        scope_push_table(owner->entity.scope);
        unit->configuration.entity = owner;
        append_design_unit(unit);
      } else {
        warn_s(107, entity ? node_name(entity) : "", entity);
        // An empty level stands in for the entity's scope, so the pop in design_unit_end still has
        // its match. The unit is not added to the design unit list in this case.
        scope_push();
      }
      node_release(entity);
      break;
    }
    default:
      msg_internal_error("unknown design unit kind", nullptr);
  }
  if (unit) {
    // This small table makes the unit's own name and "work" visible inside the unit. Being a
    // use-clause table, it ranks behind the unit's own declarations.
    scope_table* own = symtab_new_registered();
    import(own, name, unit);
    import(own, "work", state().current_library);
    scope_add_visible_last(own);
  }
  // Runs after the table above is attached, so the context clause's tables follow it in lookup
  // order.
  move_library_visible();
}

void architecture_flag_clear() { state().architecture_flag = 0; }

void package_body_begin(const char* name) {
  vhdl_symbol* package = symtab_lookup(library_table(), name, false);
  if (!package || package->kind != SK_PACKAGE) {
    source_position p = here();
    msg_warning(0, 193, &p);
    // Only one level is pushed here and package_body is not set, which matches the single pop
    // design_unit_end makes when no body is open.
    scope_push();
    move_library_visible();
    return;
  }
  // The package's scope lies beneath a fresh level for the body, so the body sees the package's
  // declarations while its own stay out of the package's table. design_unit_end pops both.
  scope_push_table(package->package.scope);
  state().package_body = package->package.scope;
  scope_push();
  move_library_visible();
}

void check_completeness(scope_table* table) {
  symtab_foreach(
      table,
      [](const char*, vhdl_symbol* s, void*) {
        // Names that start with '!' are exempt. A homograph is reported under its written name, so
        // "$$3$f" appears as "f".
        if (s->kind == SK_SUBPROGRAM && !s->subprogram.body && s->name && s->name[0] != '!')
          warn_s(175, plain_symbol_name(s->name).c_str());
        if (s->kind == SK_CONSTANT && s->object.mode_flavour == MODE_DEFERRED) warn_s(176, s->name);
        return 0;
      },
      nullptr);
}

namespace {

// The architecture whose body ends: it is declared in its entity's scope,
// which its own scope sees; a declaration of the same name inside the
// architecture (a signal) must not stand for it.
vhdl_symbol* current_architecture(const char* name) {
  // Comparing the architecture's scope with the current one identifies the open architecture
  // exactly. The general lookup is used only when no visible table holds it.
  scope_table* own = scope_current();
  for (const visible_cell* c = own ? own->visible : nullptr; c; c = c->next)
    if (vhdl_symbol* s = symtab_lookup(c->table, name, false); s && s->kind == SK_ARCHITECTURE && s->architecture.scope == own)
      return s;
  return scope_lookup(name);
}

}  // namespace

void design_unit_end(char* unit_name, char* closing_name, syntax_node* unit, int32_t flag, syntax_node* first,
                     syntax_node* second) {
  // Both texts are freed on every way out, including an exception from the checks below.
  mem_release_at_end unit_text{unit_name}, closing_text{closing_name};
  if (!unit_name) msg_internal_error("missing lib unit name", nullptr);
  vhdl_front_state& s = state();
  // A nonzero flag means an architecture. This must precede the pops, because current_architecture
  // reads the current level.
  vhdl_symbol* symbol = flag ? current_architecture(unit_name) : symtab_lookup(library_table(), unit_name, false);
  if (closing_name && vhdl_name_compare(unit_name, closing_name) != 0) {
    const char* kind = token_name(symbol ? symbol->kind : 0);
    warn_ss(116, kind, kind);
  }
  auto check_trees = [&] {
    try {
      // The second list goes first: it holds an entity's generics or an architecture's
      // declarations. The ports and the unit's own tree follow.
      type_usage_check(second);
      type_usage_check(first);
      type_usage_check(unit);
    } catch (...) {
      // A report ended the run inside the check: the trees and texts are ours.
      node_release(unit);
      node_release(first);
      node_release(second);
      throw;
    }
  };
  // A package keeps its trees: the subtypes their check makes (the rows of
  // a two-dimensional aggregate) go into its own tables, not the file's.
  bool package = !flag && (s.package_body || (symbol && symbol->kind == SK_PACKAGE));
  if (package) check_trees();
  if (flag) {
    if (symbol && symbol->kind == SK_ARCHITECTURE) {
      check_completeness(symbol->architecture.scope);
      scope_pop();
    }
  } else if (s.package_body) {
    // The body's own level and the package's are both checked, since a subprogram declared in the
    // package must have its body by now.
    check_completeness(scope_current());
    check_completeness(s.package_body);
    // The body's table is recorded while it is still the current level; after the pop it could not
    // be reached from here.
    if (symbol && symbol->kind == SK_PACKAGE) symbol->package.body = scope_current();
    scope_pop();
  }
  // For a package body this is the second pop and removes the package's scope; for the other units
  // it is the only one.
  if (!flag) scope_pop();
  if (!package) check_trees();
  // A tree that moves into the symbol has its local pointer cleared, so the releases at the end
  // free only what no symbol took over.
  switch (symbol ? symbol->kind : 0) {
    case SK_ENTITY:
      symbol->entity.unit = unit;
      symbol->entity.generics = second;
      symbol->entity.ports = first;
      unit = first = second = nullptr;
      break;
    case SK_ARCHITECTURE:
      symbol->architecture.unit = unit;
      symbol->architecture.declarations = second;
      unit = second = nullptr;
      break;
    case SK_PACKAGE:
      // The body's declarations follow the package's own: elaboration reads
      // the values of the constants declared or completed there.
      symbol->package.unit = node_list_append(symbol->package.unit, unit);
      unit = nullptr;
      if (s.package_body) s.package_body = nullptr;
      else symbol->package.library = s.current_library;
      break;
    case SK_CONFIGURATION:
      if (unit && unit->kind == NK_SPECIFICATION) {
        vhdl_symbol* arch = unit->specification.w6.symbol;
        if (!arch || arch->kind != SK_ARCHITECTURE) {
          msg_warning(0, 117, unit);
        } else {
          symbol->configuration.architecture = arch;
          symbol->configuration.tree = unit->specification.w10;
          // The tree now belongs to the configuration; clearing the field keeps the release of the
          // unit below from freeing it.
          unit->specification.w10 = nullptr;
        }
      }
      break;
    default:
      break;
  }
  node_release(unit);
  node_release(first);
  node_release(second);
}

syntax_node* check_name_kinds(syntax_node* names, vhdl_kind expected) {
  // "all" and "others" are expanded from the current scope alone, not from outer levels or use
  // clauses.
  if (names && (names->kind == NK_ALL || names->kind == NK_OTHERS)) {
    bool others = names->kind == NK_OTHERS;
    struct collect {
      vhdl_kind kind;
      bool others;
      std::vector<vhdl_symbol*> found;
    } c{expected, others, {}};
    symtab_foreach(
        scope_current(),
        [](const char*, vhdl_symbol* s, void* arg) {
          auto* c = static_cast<collect*>(arg);
          // "others" leaves out the symbols that already have attributes; "all" takes them as
          // well.
          if (s->kind == c->kind && !(c->others && s->attributes)) c->found.push_back(s);
          return 0;
        },
        &c);
    syntax_node* result = nullptr;
    node_list_appender append(result);
    for (vhdl_symbol* s : c.found) append.add(name_node(s, names));
    // Disposed only now, because each new node took its position from it.
    node_dispose(names);
    return result;
  }
  for (syntax_node* n = names; n; n = n->next) {
    vhdl_symbol* s = node_symbol(n);
    // A specification may name a label before the statement that carries it, so an unknown label
    // is declared here instead of being reported.
    if (!s && expected == SK_LABEL && n->kind == NK_UNDEFINED) {
      vhdl_symbol* label = declare_symbol(n->text.text, SK_LABEL);
      // The link is saved and put back around node_set_name, so the rest of the list stays
      // attached.
      syntax_node* next = n->next;
      node_set_name(n, label);
      n->next = next;
      continue;
    }
    if (!s) {
      warn_s(203, node_name(n), n);
      // On failure the whole list is disposed of, including names already accepted, so the caller
      // must use the returned pointer and not the one it passed in.
      node_dispose(names);
      return nullptr;
    }
    // A parameter of the matching class is accepted where a signal or constant is expected.
    bool ok = s->kind == expected || (expected == SK_SIGNAL && s->kind == SK_SIGNAL_PARAMETER) ||
              (expected == SK_CONSTANT && s->kind == SK_CONSTANT_PARAMETER);
    // Here the general test is replaced: a type or subtype passes only if its base is another
    // type, so a type that is its own base is refused.
    if (expected == SK_SUBTYPE) ok = (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) && s->scalar.base != s;
    if (!ok) {
      source_position p;
      msg_warning_sss(0, 163, node_name(n), token_name(expected), token_name(s->kind), at(n, p));
      node_dispose(names);
      return nullptr;
    }
  }
  return names;
}

namespace {

// The table a selected name's prefix opens, or nil.
scope_table* selected_scope(vhdl_symbol* prefix) {
  if (prefix && prefix->kind == NK_ALIAS) prefix = prefix->alias.denoted;
  if (!prefix) return nullptr;
  auto record_table = [](vhdl_symbol* type) -> scope_table* {
    return type_is_record(type) ? type->record.elements : nullptr;
  };
  switch (prefix->kind) {
    case SK_TYPE:
    case SK_SUBTYPE: return record_table(prefix);
    case SK_SUBPROGRAM:
      // A function that returns a record opens the record's elements, as in "f.field"; otherwise
      // the prefix opens the subprogram's own declarations.
      if (scope_table* t = record_table(prefix->subprogram.result_type)) return t;
      return prefix->subprogram.scope;
    case SK_ENTITY: return prefix->entity.scope;
    case SK_ARCHITECTURE: return prefix->architecture.scope;
    case SK_PACKAGE:
      // Marks the package as used as soon as a selected name goes through it, even if the suffix
      // is then not found.
      prefix->package.used = 1;
      return prefix->package.scope;
    case SK_LABEL: return prefix->label.scope;
    case SK_LIBRARY: return prefix->library.units;
    default:
      // An object opens its record type's elements, and so does a record element, which makes
      // "r.a.b" work for nested records. A type that is not a record gives null.
      if (is_object_kind(prefix->kind) || prefix->kind == SK_RECORD_ELEMENT) return record_table(prefix->object.type);
      return nullptr;
  }
}

// The symbol and its homographs of the same kind that the table itself
// holds (each under its own name), in chain order.
type_list* homographs_in(scope_table* table, vhdl_symbol* first) {
  type_list* head = nullptr;
  type_list** tail = &head;
  for (vhdl_symbol* h = first; h; h = h->homograph) {
    // The homograph chain can run on into other tables. Looking up each symbol's own name, which
    // may be of the form "$$5$f", and comparing the result shows whether this table holds it.
    if (h->kind != first->kind || symtab_lookup(table, h->name, false) != h) continue;
    *tail = type_list_new(h);
    tail = &(*tail)->next;
  }
  return head;
}

bool is_range_attribute(const syntax_node* n) {
  if (n->kind != NK_ATTRIBUTE || !n->attribute.attribute || n->attribute.attribute->kind != NK_STATE) return false;
  const vhdl_symbol* a = n->attribute.attribute->name.symbol;
  return a && (a->kind == ATTR_RANGE || a->kind == ATTR_REVERSE_RANGE);
}

// A slice has both bounds, or (as the parse builds it) a range as its index.
bool is_slice(const syntax_node* n) {
  // "a(3)" has an index but no second bound and is not a slice; "a(7 downto 0)" and "a(b'range)"
  // are.
  if (!n || n->kind != NK_ARRAY_INDEX || !n->index.left) return false;
  return n->index.right || n->index.left->kind == NK_RANGE || is_range_attribute(n->index.left);
}

}  // namespace

syntax_node* selected_name_resolve(syntax_node* selected) {
  if (!selected || selected->kind != NK_SELECTED_NAME) return selected;
  // A slice as prefix is only reported; the name is still resolved, so that analysis can go on.
  if (is_slice(selected->op.left)) {
    source_position p;
    msg_warning(0, 196, at(selected, p));
  }
  syntax_node* suffix = selected->op.right;
  // "p.all" has no suffix to look up and stays as it is.
  if (!suffix || suffix->kind == NK_ALL) return selected;
  std::string text = node_name(suffix);
  vhdl_symbol* prefix = prefix_symbol(selected);
  if (prefix && prefix->kind == NK_ALIAS) prefix = prefix->alias.denoted;
  scope_table* table = selected_scope(prefix);
  vhdl_symbol* found = table ? symbol_follow_imports(symtab_lookup(table, text.c_str(), false)) : nullptr;
  // A record element keeps the selected node, since the prefix says which record is meant. For
  // other symbols the prefix has done its work, and the whole node is replaced by a reference to
  // the symbol.
  if (found && found->kind == SK_RECORD_ELEMENT) {
    node_dispose(suffix);
    selected->op.right = name_node(found, selected);
    return selected;
  }
  syntax_node* replacement;
  if (!found) {
    // A prefix that opens no table ends here too, leaving an undefined name made from the suffix
    // text alone.
    replacement = build_undefined(text.c_str());
  } else {
    vhdl_front_state& s = state();
    // The old value is restored rather than zero, so a call made while another selected name is
    // being resolved leaves that one's setting intact.
    int32_t saved = s.selected_name_flag;
    s.selected_name_flag = 1;
    replacement = build_reference(found);
    s.selected_name_flag = saved;
    // The name denotes what the prefix's table holds, not every homograph
    // visible here.
    if (s.builtin_mode) {
      // no candidate lists in the library sources
    } else if (replacement->kind == NK_FCALL && found->kind == SK_SUBPROGRAM) {
      replacement->call.candidates = homographs_in(table, found);
    } else if (replacement->kind == NK_STATE && found->kind == SK_ENUM_LITERAL) {
      replacement->name.literals = homographs_in(table, found);
    }
  }
  // The replacement takes over the node's place in its list. The old link is cleared before
  // disposal so that the following nodes survive.
  replacement->next = selected->next;
  selected->next = nullptr;
  node_dispose(selected);
  return replacement;
}
