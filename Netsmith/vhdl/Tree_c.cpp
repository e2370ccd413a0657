/*
 * Creates, copies, changes and frees the front end's syntax nodes, and writes expressions as text
 * or as BLIF logic. The layout for a node's kind says which of its words are children, lists or
 * texts; copying and freeing are driven by it, so the kind must match what the words hold. Nodes
 * come from one block store, hang together through next and bits chains, and are counted in the
 * shared state. The deep walks use explicit stacks instead of recursion. Temporaries get symbols
 * in a table of their own, and generated net names come from a counter in the state.
 */
#include "vhdl/Tree_c.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "frame/syMessagePump.h"
#include "vhdl/Block_store_h.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Width_c.h"

namespace {

// Library-wide: temporaries keep distinct names across runs.
int32_t g_cond_counter = 0;

vhdl_front_state& state() { return vhdl_state(); }

// Lets the message pump run on every 256th operation, so that long work still handles messages.
// The count then goes back to 0 and so stays below 256.
void count_operation() {
  int32_t& ops = state().node_operations;
  if ((++ops & 0xFF) == 0) {
    ops = 0;
    message_pump();
  }
}

constinit block_store g_nodes;  // every live node
int64_t g_orphans_freed = 0;     // for the life of the library

// Relies on the store giving out zeroed cells: node_create sets just a few fields, while node_dup
// overwrites the whole node.
syntax_node* allocate_node() {
  ++state().live_nodes;
  count_operation();
  return static_cast<syntax_node*>(g_nodes.allocate(sizeof(syntax_node)));
}

// Kind 0 marks a freed node, which node_dup and node_dispose test for. What the node owns must be
// dealt with before this, since the kind is needed to find it.
void free_node(syntax_node* n) {
  n->kind = 0;
  g_nodes.release(n);
  --state().live_nodes;
}

void* word_at(syntax_node* node, int index) { return &node->raw[index]; }
syntax_node*& child_at(syntax_node* node, int index) { return *static_cast<syntax_node**>(word_at(node, index)); }

// Frees the lists and texts a node owns; pushes its node children.
void free_own_parts(syntax_node* node, const node_layout* layout, std::vector<syntax_node*>& pending) {
  // Children are handed back rather than freed, so that no recursion arises. The freed words are
  // not cleared, so the caller must free the node or wipe its words right after.
  for (int i = 0; i < NODE_KIND_WORDS; ++i) {
    void* word = word_at(node, i);
    switch (layout->words[i]) {
      case word_role::child:
        if (syntax_node* c = *static_cast<syntax_node**>(word)) pending.push_back(c);
        break;
      case word_role::list: type_list_free(*static_cast<type_list**>(word)); break;
      case word_role::text: mem_release(*static_cast<char**>(word)); break;
      default: break;
    }
  }
}

// The parts of the old kind go when a node changes kind in place.
void clear_kind_words(syntax_node* node) {
  // Works from the old kind's layout, so it has to run before the caller sets the new kind. Just
  // the raw words are wiped; next, bits, file name and line stay, which keeps the node's place in
  // its list.
  if (const node_layout* layout = node_layout_of(node->kind)) {
    std::vector<syntax_node*> children;
    free_own_parts(node, layout, children);
    for (syntax_node* c : children) node_dispose(c);
  }
  std::memset(node->raw, 0, sizeof node->raw);
}

// Finds the symbol a node stands for, which different kinds keep in different words. Nil means a
// kind not listed here or a symbol that is not set; node_name then falls back on the token name.
const vhdl_symbol* denoted_symbol(const syntax_node* n) {
  switch (n->kind) {
    case NK_STATE: return n->name.symbol;
    case NK_ALIAS: return n->alias_ref.alias;
    case NK_ENTITY_ASPECT: return n->aspect.entity;
    case NK_DECLARATION:
    case NK_OPEN: return n->declaration.symbol;
    case SK_TYPE: return n->type_mark.type;
    case SK_LABEL: return n->label.label;
    case NK_FCALL: return n->call.callee;
    case NK_INSTANCE: return n->instance.w5.symbol;
    case NK_SPECIFICATION: return n->specification.w6.symbol;
    default: return nullptr;
  }
}

bool is_infix_operator(vhdl_kind k) {
  switch (k) {
    case 258: case 262: case 263: case 264: case 266: case 270: case 272: case 274: case 275: case 276:
    case 279: case 281: case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR:
    case NK_MOD: case NK_REM: case NK_STD_MATCH:
      return true;
    default:
      // Takes the operators numbered from KW_SLL to KW_ROR as one block, so those numbers must
      // stay together.
      return k >= KW_SLL && k <= KW_ROR;
  }
}

bool is_prefix_operator(vhdl_kind k) {
  return k == NK_ANDR || k == NK_ORR || k == NK_NOT || k == NK_ABS || k == NK_PLUS || k == NK_MINUS;
}

char* new_text(const std::string& s) {
  // One byte more than the text, and not written below: the terminator relies on the memory being
  // zero-filled.
  char* text = static_cast<char*>(mem_alloc_array(s.size() + 1, 1));
  std::memcpy(text, s.data(), s.size());
  return text;
}

}  // namespace

// ---- Creation, copy, disposal ----------------------------------------------

syntax_node* node_create(vhdl_kind kind, const char* file_name, int32_t line) {
  // A kind without a layout is refused here, as it could be neither copied nor disposed of later.
  if (!node_layout_of(kind)) msg_internal_error("Unknown type in node_create", nullptr);
  syntax_node* n = allocate_node();
  n->kind = kind;
  // The pointer is stored, not the text, so the name must outlive the node.
  n->file_name = file_name;
  n->line = line;
  switch (kind) {
    case NK_STATE:
      // -1 stands for no bit range; value_width then counts the name as one bit.
      n->name.high_bit = n->name.low_bit = -1;
      break;
    case NK_CONSTANT:
    case NK_UNAFFECTED:
    case NK_TRISTATE:
      n->constant.high_bit = -1;
      break;
    case NK_1081:
      n->w1081.w10 = save_string("");
      n->w1081.w11 = save_string("");
      break;
    default:
      break;
  }
  return n;
}

syntax_node* node_new_at(vhdl_kind kind, const syntax_node* position) {
  const vhdl_front_state& s = state();
  if (s.builtin_position) return node_create(kind, s.builtin_file, s.builtin_line);
  if (position) return node_create(kind, position->file_name, position->line);
  return node_create(kind, s.current_file, s.current_line ? *s.current_line : 0);
}

syntax_node* node_dup(const syntax_node* list) {
  syntax_node* result = const_cast<syntax_node*>(list);
  // Each pending slot still holds a source chain that is to be replaced by
  // its copy; the walk needs no recursion however long or deep the tree.
  std::vector<syntax_node**> pending{&result};
  const vhdl_front_state& s = state();
  while (!pending.empty()) {
    syntax_node** link = pending.back();
    pending.pop_back();
    // Once the copy is stored in the slot, its next still holds the following source node, so
    // stepping to it goes on with the source chain. For A, B the copy of A points at B until B's
    // copy replaces it.
    for (; *link; link = &(*link)->next) {
      const syntax_node* source = *link;
      if (source->kind == 0) msg_internal_error("Dip of Free'd node", nullptr);
      const syntax_node* image = source;
      const vhdl_symbol* alias = nullptr;
      if (source->kind == NK_ALIAS && source->alias_ref.alias && source->alias_ref.alias->alias.expression) {
        alias = source->alias_ref.alias;
        image = alias->alias.expression;  // an alias is copied as the expression it stands for
      }
      const node_layout* layout = node_layout_of(image->kind);
      if (!layout) msg_internal_error("Unknown type in node_dup", nullptr);
      syntax_node* copy = allocate_node();
      // A plain byte copy: children, lists and texts are still the source's until the loop below
      // replaces them. Words of other roles, such as symbol pointers, stay shared.
      std::memcpy(copy, image, sizeof *copy);
      // Taken from the source even when the contents come from an alias's expression, so that the
      // chain goes on where the alias stood.
      copy->next = source->next;
      if (alias && copy->kind == NK_STATE) copy->name.w9 = alias->alias.w7;
      if (s.builtin_position) {
        copy->file_name = s.builtin_file;
        copy->line = s.builtin_line;
      }
      for (int i = 0; i < NODE_KIND_WORDS; ++i) {
        void* word = word_at(copy, i);
        switch (layout->words[i]) {
          case word_role::child:
            // Keeps the address of a word inside the copy, which works because a node stays where
            // the store put it.
            if (child_at(copy, i)) pending.push_back(&child_at(copy, i));
            break;
          case word_role::list: *static_cast<type_list**>(word) = type_list_copy(*static_cast<type_list**>(word)); break;
          case word_role::text: *static_cast<char**>(word) = save_string(*static_cast<char**>(word)); break;
          default: break;
        }
      }
      // The bits chain is not one of the kind words, so the layout loop misses it and it needs a
      // slot of its own.
      if (copy->bits) pending.push_back(&copy->bits);
      *link = copy;
    }
  }
  return result;
}

void node_dispose(syntax_node* list) {
  if (!list) return;
  // Counts one operation per call, however many nodes are freed.
  count_operation();
  std::vector<syntax_node*> pending{list};
  while (!pending.empty()) {
    syntax_node* n = pending.back();
    pending.pop_back();
    // Follows next directly, while children and bits chains wait on the stack; a long list
    // therefore takes no extra room there.
    while (n) {
      if (n->kind == 0) msg_internal_error("Dispose of Free'd node", nullptr);
      const node_layout* layout = node_layout_of(n->kind);
      if (!layout) msg_internal_error("node dispose on ?", nullptr);
      // Has to come before free_node, which sets the kind to 0 and gives the memory back.
      free_own_parts(n, layout, pending);
      if (n->bits) pending.push_back(n->bits);
      syntax_node* next = n->next;
      free_node(n);
      n = next;
    }
  }
}

void node_release(syntax_node* node) {
  if (node) node_dispose(node);
}

int32_t node_store_release() {
  int32_t freed = 0;
  // Takes the first node until the store is empty. After a run's trees have been disposed of, the
  // nodes met here are those no disposal reached, and the result says how many there were.
  while (auto* n = static_cast<syntax_node*>(g_nodes.first())) {
    // Its children are in the store as well: only its own texts and lists.
    if (const node_layout* layout = node_layout_of(n->kind))
      for (int i = 0; i < NODE_KIND_WORDS; ++i) {
        if (layout->words[i] == word_role::list) type_list_free(*static_cast<type_list**>(word_at(n, i)));
        if (layout->words[i] == word_role::text) mem_release(*static_cast<char**>(word_at(n, i)));
      }
    free_node(n);
    ++freed;
  }
  g_orphans_freed += freed;
  return freed;
}

int64_t node_store_orphans_freed() { return g_orphans_freed; }

void node_reset_counters() {
  state().live_nodes = 0;
  // Generated net names start again from 1 after this, so it must not run while one output is
  // still being written, or names in it would repeat.
  state().generated_names = 0;
}

// ---- Checks and small operations ----------------------------------------------

void node_check_kind(const syntax_node* node, vhdl_kind kind) {
  if (!node) msg_internal_error("Illegal Nil pointer", nullptr);
  if (node->kind == kind) return;
  std::string text = "Illegal node expected " + std::to_string(kind) + " found " + token_name(node->kind) + " (" +
                     std::to_string(node->kind) + ")";
  msg_internal_error(text.c_str(), nullptr);
}

// Returns the node it checked, so that the check can stand inside an expression.
syntax_node* node_expect_kind(syntax_node* node, vhdl_kind kind) {
  node_check_kind(node, kind);
  return node;
}

// The pointer belongs to the node, its symbol or the token names, so the caller must not free it,
// nor keep it longer than they live.
const char* node_name(const syntax_node* node) {
  while (node) {
    switch (node->kind) {
      case NK_ARRAY_INDEX:
        // An indexed name is known by its prefix: for a(3) the loop goes on with a.
        node = node->index.prefix;
        continue;
      case NK_STRING_NODE:
      case NK_UNDEFINED:
        return node->text.text ? node->text.text : "";
      case NK_SELECTED_NAME:
        // The right part names the whole, so rec.f gives f. When it is missing or is ALL, the left
        // part does, so p.all gives p.
        node = node->op.right && node->op.right->kind != NK_ALL ? node->op.right : node->op.left;
        continue;
      default:
        if (const vhdl_symbol* s = denoted_symbol(node)) return s->name ? s->name : "";
        return token_name(node->kind);
    }
  }
  return token_name(0);
}

syntax_node* node_list_append(syntax_node* list, syntax_node* tail) {
  // The result must be kept, since an empty list makes the tail the new head. The tail brings its
  // own chain along, and a nil tail changes nothing.
  if (!list) return tail;
  syntax_node* last = list;
  while (last->next) last = last->next;
  last->next = tail;
  return list;
}

// Relinks the same nodes, so the old head ends up last and callers must go on with the returned
// head.
syntax_node* node_list_reverse(syntax_node* list) {
  syntax_node* reversed = nullptr;
  while (list) {
    syntax_node* next = list->next;
    list->next = reversed;
    reversed = list;
    list = next;
  }
  return reversed;
}

void node_copy_bit_list(const syntax_node* from, syntax_node* to) {
  if (!from || !to || !from->bits) return;
  // The copies go after the bits the target already has. The source keeps its own chain, so the
  // two nodes can be disposed of separately.
  syntax_node* last = to;
  while (last->bits) last = last->bits;
  last->bits = node_dup(from->bits);
}

syntax_node* int_constant(int32_t value, const syntax_node* position) {
  syntax_node* n = node_new_at(NK_CONSTANT, position);
  n->constant.type = state().universal_integer;
  n->constant.value = value;
  // High bit 31 makes value_width count the constant as 32 bits.
  n->constant.high_bit = 31;
  return n;
}

syntax_node* typed_constant(int32_t value, vhdl_symbol* type, const syntax_node* position) {
  syntax_node* c = node_new_at(NK_CONSTANT, position);
  c->constant.value = value;
  c->constant.type = type;
  bool typed = type && (type->kind == SK_TYPE || type->kind == SK_SUBTYPE);
  // A width below 1 is raised to 1, so the high bit is not negative: width 8 gives 7 and width 0
  // gives 0. Without a type the constant is one bit wide.
  c->constant.high_bit = typed ? std::max(width_type(type), 1) - 1 : 0;
  return c;
}

syntax_node* bit_constant(int32_t value, const syntax_node* position) {
  return typed_constant(value, state().bit_type, position);
}

syntax_node* boolean_constant(int32_t value, const syntax_node* position) {
  return typed_constant(value, state().boolean_type, position);
}

syntax_node* build_array_index(syntax_node* prefix, int32_t low, int32_t high, vhdl_symbol* result_type) {
  syntax_node* n = node_new_at(NK_ARRAY_INDEX, prefix);
  n->index.prefix = prefix;
  // The low bound goes left and the high bound right, to match the direction TO set below. The
  // prefix is linked in and not copied, so it must not stay part of another tree.
  n->index.left = int_constant(low, prefix);
  n->index.right = int_constant(high, prefix);
  n->index.index_record = node_new_at(NK_INDEX_RECORD, prefix);
  n->index.index_record->index_record.w7.value = 1;
  n->index.result_type = result_type;
  n->index.direction.low = KW_TO;
  return n;
}

void node_set_constant(syntax_node* node, int32_t value) {
  // Frees the old operands, so nothing may still point at them. Afterwards the type is nil and the
  // high bit 0, which a caller wanting more than one bit must set.
  clear_kind_words(node);
  node->kind = NK_CONSTANT;
  node->constant.value = value;
}

void node_set_declaration(syntax_node* node) {
  clear_kind_words(node);
  node->kind = NK_DECLARATION;
}

void node_set_name(syntax_node* node, vhdl_symbol* symbol) {
  // The wipe leaves the bit range at 0 to 0, unlike the -1 that node_create gives a new name.
  clear_kind_words(node);
  node->kind = NK_STATE;
  node->name.symbol = symbol;
}

void node_replace_leaf(syntax_node* name, const syntax_node* value) {
  if (!name || name->kind != NK_STATE) msg_internal_error("attempt to replace non-leaf", nullptr);
  if (!value) msg_internal_error("unable to replace leaf", nullptr);
  // The value's words are gathered here first, so that an unsuitable kind ends the run before the
  // name has been touched.
  syntax_node taken{};
  switch (value->kind) {
    case NK_CONSTANT:
    case NK_UNAFFECTED:
    case NK_TRISTATE:
      taken.constant.type = value->constant.type;
      taken.constant.value = value->constant.value;
      taken.constant.high_bit = value->constant.high_bit;
      taken.constant.w8 = value->constant.w8;
      taken.constant.special = value->constant.special;
      break;
    case NK_EMPTY_VALUE:
      taken.empty_value.w7 = value->empty_value.w7;
      break;
    default:
      msg_internal_error("unable to replace leaf", nullptr);
  }
  clear_kind_words(name);
  // Overwrites the kind words alone; the name keeps its next, file name and line, so lists that
  // hold it need no change.
  std::memcpy(name->raw, taken.raw, sizeof name->raw);
  name->kind = value->kind;
  // The value's further bits go in front of those the name already had: value bits p, q and name
  // bits r give p, q, r. They are copies, so the value stays whole.
  if (syntax_node* copies = node_dup(value->bits)) {
    syntax_node* last = copies;
    while (last->bits) last = last->bits;
    last->bits = name->bits;
    name->bits = copies;
  }
}

syntax_node* node_take_first(syntax_node*& list) {
  syntax_node* n = list;
  // The list must hold at least one node, as its head is read at once. Clearing next below
  // detaches the node, so that disposing of it does not take the rest of the list along.
  list = n->next;
  n->next = nullptr;
  return n;
}

syntax_node* make_cond_temp(const syntax_node* position) {
  vhdl_front_state& s = state();
  // Made on first use in a run. The table is registered, so it is freed with the registry, and the
  // cleared state makes the next run start a new one.
  if (!s.temporaries) s.temporaries = symtab_new_registered();
  // The number is raised before use, so the first name is $$COND1. A fresh name makes the lookup
  // create a symbol instead of returning an earlier temporary.
  std::string name = "$$COND" + std::to_string(++g_cond_counter);
  vhdl_symbol* temp = symtab_lookup(s.temporaries, name.c_str(), true);
  temp->kind = SK_VARIABLE;
  temp->object.type = s.boolean_type;
  temp->object.init = int_constant(0, position);
  syntax_node* n = node_new_at(NK_STATE, position);
  n->name.symbol = temp;
  return n;
}

// Bits of a value chain: a name counts its bit range, a constant its
// high bit + 1, any other element one bit.
static int32_t value_width(const syntax_node* value) {
  int32_t width = 0;
  // A name with high bit 7 and low bit 4, followed by a constant with high bit 0, gives 4 + 1 = 5.
  for (const syntax_node* b = value; b; b = b->bits) {
    if (b->kind == NK_STATE && b->name.low_bit >= 0 && b->name.high_bit >= b->name.low_bit)
      width += b->name.high_bit - b->name.low_bit + 1;
    else if (b->kind == NK_CONSTANT && b->constant.high_bit >= 0)
      width += b->constant.high_bit + 1;
    else
      width += 1;
  }
  return width;
}

syntax_node* make_temp_like(const syntax_node* expression) {
  syntax_node* n = make_cond_temp(expression);
  vhdl_symbol* temp = n->name.symbol;
  // The type comes from the first element of the chain alone. For other kinds, or when no type is
  // found, the boolean type set by make_cond_temp stays.
  vhdl_symbol* type = expression->kind == NK_STATE && expression->name.symbol ? expression->name.symbol->object.type
                      : expression->kind == NK_CONSTANT                        ? expression->constant.type
                                                                               : nullptr;
  if (type) temp->object.type = type;
  temp->object.low_bit = 0;
  // Five bits give high bit 4 with low bit 0.
  temp->object.high_bit = value_width(expression) - 1;
  return n;
}

syntax_node* make_signal_temp_like(const syntax_node* expression) {
  syntax_node* n = make_temp_like(expression);
  n->name.symbol->kind = SK_SIGNAL;
  // The reference gets the symbol's full range as well, because a new name starts with -1 for both
  // bounds.
  n->name.low_bit = n->name.symbol->object.low_bit;
  n->name.high_bit = n->name.symbol->object.high_bit;
  return n;
}

char* version_net_name(const vhdl_symbol* s, int32_t bit, const version_record* v) {
  std::string name = s && s->name ? s->name : "";
  // The version that leaves the process carries the signal's own net name: q, or q<3> for bit 3
  // when the signal's high bit is not 0.
  if (v->reaches_end && s && s->kind == SK_SIGNAL) {
    if (s->object.high_bit != 0) name += "<" + std::to_string(bit) + ">";
    return save_string(name.c_str());
  }
  // Other versions add block and number, which keeps assignments of one bit apart: bit 3 of v in
  // block 2 with number 1 gives v<3>2.1, and a version offset of 4 makes it v<3>2.1+4. A version
  // without a block counts as block 0.
  name += "<" + std::to_string(bit) + ">" + std::to_string(v->block ? v->block->number : 0) + "." +
          std::to_string(v->number);
  if (s && s->object.storage == STORAGE_OFFSET_VERSION) name += "+" + std::to_string(s->object.version_offset);
  return save_string(name.c_str());
}

// ---- Expression text ----------------------------------------------------------

char* expr_text(const syntax_node* expression) {
  // Items are nodes to write or words to write as they are; no recursion.
  struct item {
    const syntax_node* node;
    const char* word;
  };
  std::vector<item> work{{expression, nullptr}};
  std::string text;
  text.reserve(128);
  auto add = [&text](const char* w) {
    if (!text.empty()) text += ' ';
    text += w;
  };
  std::vector<std::string> numbers;  // keeps the "%d" texts alive
  while (!work.empty()) {
    item it = work.back();
    work.pop_back();
    if (!it.node) {
      // A nil node with a nil word is a missing operand and writes nothing.
      if (it.word) add(it.word);
      continue;
    }
    const syntax_node* n = it.node;
    auto push = [&work](std::initializer_list<item> items) {
      // Pushed from last to first, so that the first item is popped, and thus written, first.
      for (auto i = items.end(); i != items.begin();) work.push_back(*--i);
    };
    if (n->kind == TK_ARROW) {
      // An association: a positional one is written as its value.
      if (n->op.left) push({{n->op.left, nullptr}, {nullptr, "=>"}, {n->op.right, nullptr}});
      else push({{n->op.right, nullptr}});
    } else if (is_infix_operator(n->kind)) {
      push({{n->op.left, nullptr}, {nullptr, token_name(n->kind)}, {n->op.right, nullptr}});
    } else if (is_prefix_operator(n->kind)) {
      push({{nullptr, token_name(n->kind)}, {n->unary.operand, nullptr}});
    } else if (n->kind == NK_CONSTANT) {
      add(std::to_string(n->constant.value).c_str());
    } else if (n->kind == NK_ARRAY_INDEX) {
      // The bounds stand side by side with no word between them: a with bounds 3 and 0 gives "a (
      // 3 0 )".
      push({{n->index.prefix, nullptr}, {nullptr, "("}, {n->index.left, nullptr}, {n->index.right, nullptr},
            {nullptr, ")"}});
    } else if (n->kind == NK_RANGE) {
      push({{n->range.left, nullptr}, {nullptr, n->range.direction == KW_DOWNTO ? "DOWNTO" : "TO"},
            {n->range.right, nullptr}});
    } else if (n->kind == NK_ATTRIBUTE) {
      if (n->attribute.argument)
        push({{n->attribute.prefix, nullptr}, {nullptr, "'"}, {n->attribute.attribute, nullptr}, {nullptr, "("},
              {n->attribute.argument, nullptr}, {nullptr, ")"}});
      else
        push({{n->attribute.prefix, nullptr}, {nullptr, "'"}, {n->attribute.attribute, nullptr}});
    } else {
      // A kind with no form of its own is written by its name. The next and bits chains are not
      // followed, so just the first element of a chain appears.
      add(node_name(n));
    }
  }
  return new_text(text);
}

void node_dump(const syntax_node*, int, const char*) {}

// ---- BLIF text ------------------------------------------------------------------

namespace {

// One count serves the different letters together, so nets may run _C1, _B2, _N3.
std::string generated_net(char letter) { return std::string("_") + letter + std::to_string(++state().generated_names); }

void write_line(const std::string& line) {
  virtual_file_type* out = state().lif_output;
  if (!out) msg_internal_error("node_lif without an output file", nullptr);
  vfile_append(out, line.c_str(), 1);
}

std::string name_net(const syntax_node* n) {
  const vhdl_symbol* s = n->name.symbol;
  // A name bound to a version takes that version's net name; the port mark and the index below do
  // not apply to it.
  if (const auto* v = static_cast<const version_record*>(n->name.version.pointer)) {
    char* net = version_net_name(s, n->name.low_bit, v);
    std::string text = net;
    // version_net_name returns memory the caller must free; the string above holds its own copy.
    mem_release(net);
    return text;
  }
  std::string net;
  if (s && symbol_is_port(s)) {
    int16_t mode = s->object.mode_flavour;
    // Ports of these two modes get a leading star: bit 2 of a wider INOUT port io becomes *io<2>.
    if (mode == MODE_INOUT || mode == MODE_LINKAGE) net = "*";
  }
  net += s && s->name ? s->name : "";
  // A bit of an object of more than one bit (its high bit index is not 0)
  // is named with its index.
  if (s && s->object.high_bit != 0) net += "<" + std::to_string(n->name.low_bit) + ">";
  return net;
}

std::string constant_net(int32_t value) {
  std::string net = generated_net('C');
  // In BLIF, .names without inputs is constant one when the row 1 follows, and constant zero when
  // no row does. Just the lowest bit of the value counts, so 2 gives zero.
  write_line(".names " + net);
  if (value & 1) write_line("1");
  return net;
}

std::string gate_net(vhdl_kind kind, const std::string& a, const std::string& b) {
  // Each cube is one BLIF row: the input pattern, then output 1, with - matching either value.
  // XOR, for example, is true for 10 and for 01.
  static const struct {
    vhdl_kind kind;
    const char* cubes[2];
  } gates[] = {
      {NK_AND, {"11 1", nullptr}},  {NK_OR, {"1- 1", "-1 1"}},  {NK_NAND, {"0- 1", "-0 1"}},
      {NK_NOR, {"00 1", nullptr}}, {NK_XOR, {"10 1", "01 1"}}, {NK_XNOR, {"00 1", "11 1"}},
  };
  std::string net = generated_net('B');
  write_line(".names " + a + " " + b + " " + net);
  // A kind missing from the table would get no rows, which reads as constant zero; node_lif
  // therefore tests is_gate before calling.
  for (const auto& g : gates)
    if (g.kind == kind)
      for (const char* cube : g.cubes)
        if (cube) write_line(cube);
  return net;
}

std::string reduction_net(vhdl_kind kind, const std::vector<std::string>& inputs) {
  std::string net = generated_net('M');
  std::string line = ".names";
  for (const std::string& in : inputs) line += " " + in;
  write_line(line + " " + net);
  bool and_reduce = kind == NK_ANDR;
  // AND writes the one row that gives 1, OR the one row that gives 0: for three inputs "111 1" and
  // "000 0". One row is enough for any number of inputs.
  write_line(std::string(inputs.size(), and_reduce ? '1' : '0') + (and_reduce ? " 1" : " 0"));
  return net;
}

bool is_gate(vhdl_kind k) {
  return k == NK_AND || k == NK_OR || k == NK_NAND || k == NK_NOR || k == NK_XOR || k == NK_XNOR;
}

// The operands a node writes before itself, in writing order.
std::vector<const syntax_node*> lif_operands(const syntax_node* n) {
  // node_lif asks twice, before and after the operands are written, and pops as many nets as there
  // are operands. The answer must therefore be the same both times.
  if (n->kind == NK_NOT) return {n->unary.operand};
  if (is_gate(n->kind)) return {n->op.left, n->op.right};
  if (n->kind == NK_ANDR || n->kind == NK_ORR) {
    std::vector<const syntax_node*> bits;
    for (const syntax_node* b = n->unary.operand; b; b = b->bits) bits.push_back(b);
    return bits;
  }
  return {};
}

}  // namespace

char* node_lif(const syntax_node* expression, const char*, int32_t, int32_t) {
  // Post-order with an explicit stack, so deep expressions need no deep
  // recursion; each node leaves its net name on the result stack.
  struct frame {
    const syntax_node* node;
    bool operands_done;
  };
  // For a AND NOT b the nets a and b are stacked first. NOT replaces b by _N1, and AND then takes
  // a and _N1 and leaves _B2.
  std::vector<frame> work{{expression, false}};
  std::vector<std::string> nets;
  while (!work.empty()) {
    frame& f = work.back();
    const syntax_node* n = f.node;
    if (!n) msg_internal_error("node_lif on ?", nullptr);
    if (!f.operands_done) {
      // Set before the pushes, because push_back may move the frames and leave f dangling; n was
      // copied out for the same reason.
      f.operands_done = true;
      std::vector<const syntax_node*> operands = lif_operands(n);
      // Pushed in reverse, so the left operand is written first and its net lies below the right
      // one's.
      for (auto i = operands.rbegin(); i != operands.rend(); ++i) work.push_back({*i, false});
      continue;
    }
    work.pop_back();
    std::size_t count = lif_operands(n).size();
    // The operands' nets are the last ones on the stack, in operand order. They come off together,
    // and this node's own net takes their place.
    std::vector<std::string> inputs(nets.end() - std::ptrdiff_t(count), nets.end());
    nets.resize(nets.size() - count);
    switch (n->kind) {
      case NK_STATE:
        nets.push_back(name_net(n));
        break;
      case NK_CONSTANT:
        nets.push_back(constant_net(n->constant.value));
        break;
      case NK_NOT: {
        std::string net = generated_net('N');
        write_line(".names " + inputs[0] + " " + net);
        write_line("0 1");
        nets.push_back(net);
        break;
      }
      case NK_ANDR:
      case NK_ORR:
        nets.push_back(reduction_net(n->kind, inputs));
        break;
      case NK_TRISTATE:
        msg_warning_s(0, 470, n->constant.w8.value == 1 ? "'Z'" : "NULL", n);
        nets.push_back(constant_net(0));  // the warning stands; the text stays well formed
        break;
      default:
        // Kinds without a BLIF form end the run here. Past this test there are two inputs, since
        // lif_operands gives two for each gate.
        if (!is_gate(n->kind)) msg_internal_error("node_lif on ?", nullptr);
        nets.push_back(gate_net(n->kind, inputs[0], inputs[1]));
    }
  }
  // The net left on the stack is that of the whole expression; the caller gets its own copy and
  // must free it.
  return save_string(nets.back().c_str());
}
