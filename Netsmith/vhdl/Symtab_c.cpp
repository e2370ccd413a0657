/*
 * Keeps the front end's symbols in hashed scope tables, runs the fixed stack of scopes that
 * declarations go into, numbers signature texts, and builds and reads type descriptors. A
 * declaration goes from scope_declare through scope_declared to symtab_lookup, which makes the
 * symbol when none is found; anonymous types take the same path under generated names. Tables made
 * by scope_push hang on a registry in the shared state, so popping a level leaves its symbols
 * alive until the registry is freed. vhdl_state_release tears a run down in a fixed order, whereas
 * signature numbers last until the library unloads.
 */
#include "vhdl/Symtab_c.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "elaborate/Inline_c.h"
#include "elaborate/Oppack_c.h"
#include "elaborate/meta_c.h"
#include "frame/MemManage.h"
#include "vhdl/Block_store_h.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Tree_c.h"

namespace {

// One state shared by the whole front end and handed out by vhdl_state(); the scope stack, the
// registry and the node counters live in it.
vhdl_front_state g_state{};

// Signatures are interned for the life of the library.
hash_table* g_signatures = nullptr;
constinit block_store g_type_lists;  // every type_list cell
// The last number given out. It is not set back between runs, so a number keeps its text while
// g_signatures lives.
int32_t g_signature_count = 0;

[[noreturn]] void no_table() { msg_internal_error("Panic , no symbol table....", nullptr); }

void free_name_cells(library_name_cell* cell) {
  while (cell) {
    library_name_cell* next = cell->next;
    mem_release(cell->name);
    mem_release(cell);
    cell = next;
  }
}

// Frees what one kind word owns.
void free_owned_word(void* word, word_role role) {
  // Words of any other role are left as they are, neither freed nor cleared; the words freed here
  // are set to nil afterwards.
  switch (role) {
    case word_role::child: node_dispose(*static_cast<syntax_node**>(word)); break;
    case word_role::list: type_list_free(*static_cast<type_list**>(word)); break;
    case word_role::text:
    case word_role::block: mem_release(*static_cast<void**>(word)); break;
    case word_role::names: free_name_cells(*static_cast<library_name_cell**>(word)); break;
    case word_role::entries: group_template_entries_free(*static_cast<group_template_entry**>(word)); break;
    default: return;
  }
  *static_cast<void**>(word) = nullptr;
}

void symbol_dispose(vhdl_symbol* symbol) {
  if (!symbol) msg_internal_error(" symbol discard error", nullptr);
  // A symbol whose name starts with '!' loses just its name and its own memory; its attributes and
  // kind words are left alone. The test needs the name, so it comes before the name is freed
  // below.
  if (!symbol->name || symbol->name[0] != '!') {
    attr_list_free(symbol->attributes);
    // The kind words begin at word 5 of the symbol, so layout entry w describes word w + 5: entry
    // 0 is word 5, entry 3 is word 8.
    if (const symbol_layout* layout = symbol_layout_of(symbol))
      for (int w = 0; w < SYMBOL_KIND_WORDS; ++w) free_owned_word(symbol_word_address(symbol, w + 5), layout->words[w]);
  }
  symbol->kind = 0;
  mem_release(symbol->name);
  mem_release(symbol);
}

// Key and symbol are separate allocations, and the symbol's name is a third, which symbol_dispose
// frees.
int dispose_entry(void* key, void* value, void*) {
  symbol_dispose(static_cast<vhdl_symbol*>(value));
  mem_release(key);
  return 2;  // delete the entry
}

// Walks the links rather than the tables, so taking out the newest table needs no special case. A
// table that was never registered is not found and nothing changes, which lets symtab_free take
// tables from symtab_new as well.
void registry_unlink(scope_table* table) {
  for (scope_table** link = &g_state.registry; *link; link = &(*link)->registered_next)
    if (*link == table) {
      *link = table->registered_next;
      return;
    }
}

// The table must be off the registry already, as both callers see to. The visible cells are freed,
// but not the tables they refer to.
void free_table(scope_table* table) {
  hash_table_foreach(table->symbols, dispose_entry, nullptr);
  hash_table_free(table->symbols);
  for (visible_cell* cell = table->visible; cell;) {
    visible_cell* next = cell->next;
    mem_release(cell);
    cell = next;
  }
  table->tag = 0;
  mem_release(table);
}

// Returns the list head itself by reference, so that callers can insert in front or walk its
// links. Level 1 keeps its list in the shared state and not in its table; at other levels a
// missing table ends the run.
visible_cell*& visible_list_of_level() {
  if (g_state.scope_level == 1) return g_state.library_visible;
  scope_table* table = scope_current();
  if (!table) no_table();
  return table->visible;
}

// h = h*997 + byte over the upper-case fold, |h| mod bins.
int hash_signature(const void* key, int bins) {
  // Unsigned arithmetic lets the product wrap without undefined behaviour. For "ab", folded to 65
  // and 66: h is 65, then 65*997 + 66 = 64871, which falls in bin 29 of 101.
  int32_t h = 0;
  for (const char* p = static_cast<const char*>(key); *p; ++p)
    h = int32_t(uint32_t(h) * 997u + uint32_t(vhdl_fold_upper(static_cast<unsigned char>(*p))));
  // Widened to 64 bits before negating, since the most negative 32-bit value has no positive
  // 32-bit counterpart.
  int64_t m = h < 0 ? -int64_t(h) : int64_t(h);
  return int(m % bins);
}

// Ignores case as hash_signature does. The two must agree, or equal signatures could land in
// different bins and get two numbers.
int compare_signatures(const void* a, const void* b) {
  return nocase_compare(static_cast<const char*>(a), static_cast<const char*>(b));
}

int free_signature_key(void* key, void*, void*) {
  mem_release(key);
  return 2;
}

// Nil counts as no type, so class_of gives 0 and the type_is_ tests below answer false for nil and
// for symbols that are not types.
bool is_type_symbol(const vhdl_symbol* t) { return t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE); }
int32_t class_of(const vhdl_symbol* t) { return is_type_symbol(t) ? t->scalar.type_class : 0; }

// Guards the accessors that return references. It checks that the symbol is a type but not its
// class: asking for the element of a scalar type passes, so the caller must know the class. The
// line passed is the accessor's own.
vhdl_symbol* checked_type(vhdl_symbol* t, int line) {
  Assert(is_type_symbol(t), "Symtab_c", line);
  return t;
}

const char* library_name() {
  return g_state.current_library && g_state.current_library->name ? g_state.current_library->name : "";
}

// scope_declare returns an existing symbol of the same name, so the name must be new or an earlier
// type would be overwritten. The callers see to that by putting the anonymous_types count in it.
vhdl_symbol* declare_anonymous(const std::string& name) {
  vhdl_symbol* type = scope_declare(name.c_str());
  type->kind = SK_TYPE;
  return type;
}

// The state goes with the library: nothing of a last run survives unloading.
// A broken tree found on the way ends no run here: nothing may leave the
// unloading of the library.
struct FrontStateAtUnload {
  ~FrontStateAtUnload() {
    try {
      vhdl_state_release();
    } catch (...) {
    }
    // The keys are this table's own copies and outlive vhdl_state_release, so they are freed here
    // and not at the end of a run.
    if (g_signatures) {
      hash_table_foreach(g_signatures, free_signature_key, nullptr);
      hash_table_free(g_signatures);
      g_signatures = nullptr;
    }
  }
} g_front_state_at_unload;

}  // namespace

vhdl_front_state& vhdl_state() { return g_state; }

// The order matters: what refers to symbols is dropped first, then the registered tables, then the
// trees, then whatever is left in the stores. The state is cleared last, because the steps before
// it still read its lists and count down live_nodes.
void vhdl_state_release() {
  meta_reset();  // what the statement pass keeps about the symbols below
  inline_reset();
  forget_predefined_packages();  // their tables are freed with the registry
  symtab_free_registry();
  // These nodes own the file name strings, while node_create stores just a pointer. node_dispose
  // does not free file_name, so that is done here before the nodes go.
  for (syntax_node* n = g_state.file_name_nodes; n; n = n->next) {
    mem_release(const_cast<char*>(n->file_name));
    n->file_name = nullptr;
  }
  node_dispose(g_state.file_name_nodes);
  node_dispose(g_state.design_units);
  enum_encoding_table_free();
  if (g_state.constant_types) hash_table_free(g_state.constant_types);
  if (g_state.current_values) hash_table_free(g_state.current_values);
  for (visible_cell* cell = g_state.library_visible; cell;) {
    visible_cell* next = cell->next;
    mem_release(cell);
    cell = next;
  }
  // Must come before the type_list store is emptied: leftover nodes give the lists they own back
  // to that store, and a cell must not be released twice.
  node_store_release();
  while (void* cell = g_type_lists.first()) g_type_lists.release(cell);
  g_state = vhdl_front_state{};
}

// ---- Symbols and tables ----------------------------------------------------

vhdl_symbol* symtab_lookup(scope_table* table, const char* name, bool create) {
  if (!table) no_table();
  // The table is searched by this derived key, while the symbol keeps the spelling given; a nil
  // name is taken as empty. On a hit, or without create, the key is freed here. On insertion it
  // passes to the table, and dispose_entry frees it later.
  char* key = vhdl_name_key(name ? name : "");
  vhdl_symbol* symbol = nullptr;
  if (hash_table_lookup(table->symbols, key, &symbol) || !create) {
    mem_release(key);
    return symbol;
  }
  // Fields other than kind and name rely on the memory being zero-filled.
  symbol = static_cast<vhdl_symbol*>(mem_alloc_array(1, sizeof(vhdl_symbol)));
  symbol->kind = SK_NEW;
  symbol->name = save_string(name ? name : "");
  hash_table_insert_absent(table->symbols, key, symbol);
  return symbol;
}

scope_table* symtab_new() {
  auto* table = static_cast<scope_table*>(mem_alloc_array(1, sizeof(scope_table)));
  table->symbols = hash_table_create(compare_string_keys, hash_string_key);
  table->tag = SCOPE_TABLE_TAG;
  return table;
}

scope_table* symtab_new_registered() {
  scope_table* table = symtab_new();
  table->registered_next = g_state.registry;
  g_state.registry = table;
  return table;
}

void symtab_free(scope_table* table) {
  if (!table) return;
  // The tag marks a live table: symtab_new sets it and free_table clears it.
  if (table->tag != SCOPE_TABLE_TAG) msg_internal_error("symbol table discard", nullptr);
  registry_unlink(table);
  free_table(table);
}

void symtab_free_registry() {
  while (scope_table* table = g_state.registry) {
    // Taken off the registry before it is freed, so the head does not point at a dead table should
    // an error end the loop.
    g_state.registry = table->registered_next;
    if (table->tag != SCOPE_TABLE_TAG) msg_internal_error("symbol table discard", nullptr);
    free_table(table);
  }
}

void symtab_foreach(scope_table* table, int (*callback)(const char*, vhdl_symbol*, void*), void* arg) {
  if (!table) return;
  // The lambda below has no captures, so that it converts to a plain function pointer. The
  // callback and its argument travel in this struct, which lives on the stack during the walk.
  struct walk {
    int (*callback)(const char*, vhdl_symbol*, void*);
    void* arg;
  } w{callback, arg};
  hash_table_foreach(
      table->symbols,
      [](void* key, void* value, void* a) {
        auto* w = static_cast<walk*>(a);
        int code = w->callback(static_cast<const char*>(key), static_cast<vhdl_symbol*>(value), w->arg);
        if (code == 2) mem_release(key);  // the key belongs to the table; the symbol to the callback
        return code;
      },
      &w);
}

void group_template_entries_free(group_template_entry* entry) {
  while (entry) {
    group_template_entry* next = entry->next;
    mem_release(entry);
    entry = next;
  }
}

void attr_list_free(attr_cell* list) {
  while (list) {
    attr_cell* next = list->next;
    node_dispose(list->value);
    mem_release(list);
    list = next;
  }
}

// The cell comes from the store, so it must go back through type_list_free and not mem_release.
// Its next relies on the store giving out zeroed cells.
type_list* type_list_new(vhdl_symbol* symbol) {
  auto* cell = static_cast<type_list*>(g_type_lists.allocate(sizeof(type_list)));
  cell->symbol = symbol;
  return cell;
}

// Keeps the order by writing through the address of the last next field. The cells are new, but
// the symbols are shared with the source; nil gives nil.
type_list* type_list_copy(const type_list* list) {
  type_list* head = nullptr;
  type_list** tail = &head;
  for (; list; list = list->next) {
    *tail = type_list_new(list->symbol);
    tail = &(*tail)->next;
  }
  return head;
}

// Turns the links round in place: A, B, C becomes C, B, A with the same cells. The old head is now
// the tail, so callers must go on with the returned head.
type_list* type_list_reverse(type_list* list) {
  type_list* reversed = nullptr;
  while (list) {
    type_list* next = list->next;
    list->next = reversed;
    reversed = list;
    list = next;
  }
  return reversed;
}

void type_list_free(type_list* list) {
  while (list) {
    type_list* next = list->next;
    g_type_lists.release(list);
    list = next;
  }
}

// ---- Scopes ----------------------------------------------------------------

void scope_add_visible_first(scope_table* table) {
  visible_cell*& list = visible_list_of_level();
  auto* cell = static_cast<visible_cell*>(mem_alloc_array(1, sizeof(visible_cell)));
  cell->table = table;
  cell->next = list;
  list = cell;
}

void scope_add_visible_last(scope_table* table) {
  // Order matters to scope_declared, which looks in the first visible table alone; a table added
  // here becomes that one just when the list was empty.
  visible_cell** link = &visible_list_of_level();
  while (*link) link = &(*link)->next;
  auto* cell = static_cast<visible_cell*>(mem_alloc_array(1, sizeof(visible_cell)));
  cell->table = table;
  *link = cell;
}

void scope_push_table(scope_table* table) {
  // The slots are fixed: a nesting deeper than the stack ends the run.
  if (g_state.scope_level + 1 >= SCOPE_STACK_LEVELS) msg_internal_error("Scope stack overflow", nullptr);
  // Raised before use, so level n sits in slot n and a push does not fill slot 0.
  g_state.scope_slots[++g_state.scope_level] = table;
}

scope_table* scope_push() {
  // Tested before the table is made, so that an overflow does not leave a new table behind in the
  // registry.
  if (g_state.scope_level + 1 >= SCOPE_STACK_LEVELS) msg_internal_error("Scope stack overflow", nullptr);
  scope_table* table = symtab_new_registered();
  scope_push_table(table);
  return table;
}

void scope_pop() {
  if (g_state.scope_level <= 0) msg_internal_error("Scope stack underflow", nullptr);
  // Empties the slot without freeing the table; one made by scope_push stays in the registry with
  // its symbols.
  g_state.scope_slots[g_state.scope_level--] = nullptr;
}

// Nil after scope_stack_clear. symtab_lookup then ends the run, so a scope must be open before
// anything is declared.
scope_table* scope_current() { return g_state.scope_slots[g_state.scope_level]; }

vhdl_symbol* scope_declared(const char* name) {
  scope_table* innermost = scope_current();
  // The entity's architectures live in its table too, but their names are
  // not declarations of its region: an architecture may declare one.
  if (g_state.architecture_flag && innermost && innermost->visible)
    if (vhdl_symbol* found = symtab_lookup(innermost->visible->table, name, false))
      if (found->kind != SK_ARCHITECTURE) return found;
  return symtab_lookup(innermost, name, false);
}

vhdl_symbol* scope_declare(const char* name) {
  // The symbol found may lie in the first visible table rather than the innermost one, but a new
  // symbol goes into the innermost. A found symbol keeps its kind, while a new one has SK_NEW.
  if (vhdl_symbol* found = scope_declared(name)) return found;
  return symtab_lookup(scope_current(), name, true);
}

void scope_stack_clear() {
  g_state.scope_level = 0;
  for (scope_table*& slot : g_state.scope_slots) slot = nullptr;
}

int32_t signature_id(const char* text) {
  if (!g_signatures) g_signatures = hash_table_create(compare_signatures, hash_signature);
  // The number itself is stored in the pointer-sized value, so just the keys need freeing. "Add"
  // and "ADD" get the same number, and nil counts as an empty text.
  intptr_t id = 0;
  if (hash_table_lookup(g_signatures, text ? text : "", &id)) return int32_t(id);
  id = ++g_signature_count;
  hash_table_insert_absent(g_signatures, save_string(text ? text : ""), reinterpret_cast<void*>(id));
  return int32_t(id);
}

// ---- Type descriptors ------------------------------------------------------

bool type_is_scalar(const vhdl_symbol* t) {
  int32_t c = class_of(t);
  return c == TC_ENUMERATED || c == TC_PHYSICAL || c == TC_INTEGER || c == TC_FLOATING;
}
bool type_is_discrete(const vhdl_symbol* t) {
  int32_t c = class_of(t);
  return c == TC_ENUMERATED || c == TC_INTEGER;
}
bool type_is_floating(const vhdl_symbol* t) { return class_of(t) == TC_FLOATING; }
bool type_is_integer(const vhdl_symbol* t) { return class_of(t) == TC_INTEGER; }
bool type_is_physical(const vhdl_symbol* t) { return class_of(t) == TC_PHYSICAL; }
bool type_is_enum(const vhdl_symbol* t) { return class_of(t) == TC_ENUMERATED; }
// Compares identity, not class: other integer types answer false, and so does any symbol while the
// universal type is not yet set.
bool type_is_universal_integer(const vhdl_symbol* t) { return t && t == g_state.universal_integer; }
bool type_is_array(const vhdl_symbol* t) { return class_of(t) == TC_ARRAY; }
bool type_is_record(const vhdl_symbol* t) { return class_of(t) == TC_RECORD; }
bool type_is_composite(const vhdl_symbol* t) { return type_is_array(t) || type_is_record(t); }
bool type_is_ascending_array(const vhdl_symbol* t) {
  return type_is_array(t) && t->array.index && type_direction(t->array.index) == KW_TO;
}
bool type_is_descending_array(const vhdl_symbol* t) {
  return type_is_array(t) && t->array.index && type_direction(t->array.index) == KW_DOWNTO;
}
bool symbol_is_port(const vhdl_symbol* s) {
  if (!s || !(is_object_kind(s->kind) || s->kind == SK_RECORD_ELEMENT || s->kind == SK_ENUM_LITERAL)) return false;
  // Takes the modes from MODE_BUFFER to MODE_LINKAGE as one block, so their numbers must stay
  // together.
  int16_t mode = s->object.mode_flavour;
  return mode >= MODE_BUFFER && mode <= MODE_LINKAGE;
}

type_list*& type_enum_literals(vhdl_symbol* t) { return checked_type(t, __LINE__)->scalar.literals; }
vhdl_symbol*& type_element(vhdl_symbol* t) { return checked_type(t, __LINE__)->array.element; }
vhdl_symbol*& type_index(vhdl_symbol* t) { return checked_type(t, __LINE__)->array.index; }
scope_table*& type_record_elements(vhdl_symbol* t) { return checked_type(t, __LINE__)->record.elements; }
syntax_node*& type_range_saved(vhdl_symbol* t) { return checked_type(t, __LINE__)->scalar.range_saved; }
syntax_node*& type_range_expr(vhdl_symbol* t) { return checked_type(t, __LINE__)->scalar.range_expr; }
vhdl_symbol*& type_base(vhdl_symbol* t) { return checked_type(t, __LINE__)->scalar.base; }

// An array answers with the direction of its index. The result is 0 for an array without an index
// and for a symbol that is no type.
int32_t type_direction(const vhdl_symbol* t) {
  if (type_is_array(t)) return t->array.index ? type_direction(t->array.index) : 0;
  return is_type_symbol(t) ? t->scalar.direction.low : 0;
}
int32_t type_left(const vhdl_symbol* t) { return is_type_symbol(t) ? t->scalar.left : 0; }
int32_t type_right(const vhdl_symbol* t) { return is_type_symbol(t) ? t->scalar.right : 0; }
// Does not depend on direction: 7 downto 0 and 0 to 7 both give low 0 and high 7.
int32_t type_low(const vhdl_symbol* t) { return std::min(type_left(t), type_right(t)); }
int32_t type_high(const vhdl_symbol* t) { return std::max(type_left(t), type_right(t)); }

void bit_state_set_emitted(bit_state* s) { s->flags |= 1; }
void bit_state_set_assigned(bit_state* s) { s->flags |= 2; }
void bit_state_set_read_first(bit_state* s) { s->flags |= 4; }
// Clears one flag and keeps the others: 7 becomes 5.
void bit_state_clear_assigned(bit_state* s) { s->flags &= ~2; }
bool bit_state_is_assigned(const bit_state* s) { return (s->flags & 2) != 0; }
bool bit_state_is_read_first(const bit_state* s) { return (s->flags & 4) != 0; }

vhdl_symbol* make_range_subtype(syntax_node* range_expr, int32_t direction, int32_t left, vhdl_symbol* base,
                                int32_t right) {
  // Raised before use and shared with make_array_type. With library WORK and base INTEGER, the
  // third anonymous type is named >WORK>INTEGER$$3.
  ++g_state.anonymous_types;
  std::string name = std::string(">") + library_name() + ">" + (base && base->name ? base->name : "") + "$$" +
                     std::to_string(g_state.anonymous_types);
  vhdl_symbol* type = declare_anonymous(name);
  type->scalar.type_class = class_of(base);
  type->scalar.range_expr = range_expr;
  type->scalar.direction.low = int16_t(direction);
  // The bounds stay in source order, left then right; type_low and type_high sort them when asked.
  type->scalar.left = left;
  type->scalar.right = right;
  type->scalar.base = base;
  return type;
}

vhdl_symbol* make_array_type(vhdl_symbol* index, vhdl_symbol* element, vhdl_symbol* base) {
  ++g_state.anonymous_types;
  std::string name = std::string(">") + library_name() + ">";
  if (base) name += std::string(base->name ? base->name : "") + "$";
  else name += "$";
  name += std::to_string(g_state.anonymous_types);
  vhdl_symbol* type = declare_anonymous(name);
  // Written through the array view but read by class_of through the scalar view, so both views
  // must keep the class in the same place.
  type->array.type_class = TC_ARRAY;
  type->array.index = index;
  type->array.element = element;
  // A type without a base is its own base, which make_constrained_array then finds for the types
  // built on it.
  type->array.base = base ? base : type;
  return type;
}

vhdl_symbol* make_constrained_array(int32_t left, int32_t direction, int32_t right, const source_position* position,
                                    vhdl_symbol* base_array, vhdl_symbol* element, syntax_node* range_expr) {
  vhdl_symbol* base_index = type_is_array(base_array) ? base_array->array.index : nullptr;
  // The bounds are compared when neither side has a range expression and the high half of the base
  // index's direction is 0; otherwise the check is left out.
  bool index_static = base_index && !base_index->scalar.range_expr && base_index->scalar.direction.high == 0;
  if (!range_expr && index_static) {
    int32_t low = type_low(base_index), high = type_high(base_index);
    // Against a base index of 0 to 7, the range 8 downto 0 is outside because 8 > 7, while 7
    // downto 0 passes. The warning does not stop the type from being built.
    bool outside = direction == KW_DOWNTO ? (left > high || right < low) : (left < low || right > high);
    if (outside) msg_warning(0, 128, position);
  }
  vhdl_symbol* index = make_range_subtype(range_expr, direction, left, g_state.universal_integer, right);
  // An integer range also before the universal integer type exists, so the
  // index owns its range expression.
  index->scalar.type_class = TC_INTEGER;
  // Goes on to the base's own base where there is one, so constraining an already constrained
  // array still leads to the original array type.
  vhdl_symbol* base = base_array && type_is_array(base_array) && base_array->array.base ? base_array->array.base
                                                                                         : base_array;
  return make_array_type(index, element, base);
}
