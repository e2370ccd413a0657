/*
 * Turns an analysed design into netlist texts: a model gets a header and a body made of ".model",
 * ".inputs", ".names" and ".subckt" lines, which elab_add_model puts on a list for GetNetlist.
 * Elaborate picks the top design, and elaborate_list walks its statements; blocks and generates
 * recurse into that walk under a longer prefix, processes are evaluated and turned into text, and
 * an instance may elaborate a further model inside a ModelScope. This work shares g_state: the
 * prefix, the model's scope, the map from analysed to elaborated objects, and the driver and load
 * tables. Statements enter nets in those tables as they write their lines, so connection_check has
 * to run after a model's last statement. The top model's scope must last until
 * CollectDesignAttributes has read it.
 */
#include "elaborate/syElaborator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <optional>
#include <unordered_map>
#include <utility>

#include "elaborate/Eval_c.h"
#include "elaborate/Lifify_c.h"
#include "elaborate/infer_c.h"
#include "elaborate/meta_c.h"
#include "elaborate/mult_c.h"
#include "frame/MemManage.h"
#include "frame/Processes.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "frame/syMessagePump.h"
#include "frame/syPhaseEnvironments.h"
#include "netlist/DesignAttribute.h"
#include "optimise/Addcom_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"
#include "vhdl/syParser.h"

namespace {

// Nonzero makes instance_line enter the outputs of bound entities with a tristate mark of 0, so a
// second driver of such a net is reported as error 400. elab_state_release leaves it as it was
// set.
int32_t g_port_keep_mode = 0;
// Holds the prefix, scope and tables of one model at a time: ModelScope sets the outer model's
// aside while an inner one is elaborated. A pointer or key taken from these tables is good only
// until that model is left or connection_check has run.
elab_run_state g_state;
// Where each elaborated object was declared, for the notes of the
// connection check.
std::unordered_map<const vhdl_symbol*, source_position> g_declared_at;

// Frees the saved key, then the whole chain of port bits behind a net. The table is passed by
// reference so that the caller's pointer becomes null; that is why connection_check and a later
// ModelScope destructor or elab_state_release may both ask for the same tables to be freed.
void free_port_bit_table(hash_table*& table) {
  if (!table) return;
  hash_table_foreach(
      table,
      [](void* key, void* value, void*) {
        // Keys are released while the table still refers to them. This holds only because no
        // lookup happens between here and hash_table_free, which would have to compare against
        // released strings.
        mem_release(key);
        for (auto* b = static_cast<port_bit*>(value); b;) {
          port_bit* next = b->next;
          mem_release(b);
          b = next;
        }
        return 0;
      },
      nullptr);
  hash_table_free(table);
  table = nullptr;
}

// The two order lists hold the very key pointers that the tables own, so they have to be emptied
// together with the tables; otherwise they would point at released memory.
void free_model_tables() {
  free_port_bit_table(g_state.drivers);
  free_port_bit_table(g_state.loads);
  g_state.driver_order.clear();
  g_state.load_order.clear();
}

void delete_hierarchy_state();

// Nothing of a failed run survives unloading, and nothing leaves it.
struct ReleaseAtUnload {
  // The object is defined after g_state and g_declared_at, so it is destroyed before them and both
  // can still be used here. An exception must not leave a destructor, hence the empty handler. The
  // hierarchy goes last because elab_state_release ends in free_hierarchy_state, which would
  // create it again if it were already gone.
  ~ReleaseAtUnload() {
    try {
      elab_state_release();
    } catch (...) {
    }
    delete_hierarchy_state();
  }
} g_release_at_unload;

// ---- Owners that free what a failed run leaves ---------------------------------

struct NodeGuard {
  // Owns a tree and disposes of it on any way out, including an exception. Code that hands the
  // tree on must first exchange node for null, as the callers do with std::exchange; otherwise it
  // would be disposed of twice.
  syntax_node* node;
  explicit NodeGuard(syntax_node* n = nullptr) : node(n) {}
  ~NodeGuard() { node_dispose(node); }
  NodeGuard(const NodeGuard&) = delete;
  NodeGuard& operator=(const NodeGuard&) = delete;
};

// Owns a text while it is being written. release leaves null behind, so the destructor no longer
// reaches the text that elab_add_model has taken over; when an error ends the run before that, the
// text is freed here.
struct TextGuard {
  virtual_file_type* file = vfile_create();
  ~TextGuard() { vfile_free(file); }
  TextGuard() = default;
  TextGuard(const TextGuard&) = delete;
  TextGuard& operator=(const TextGuard&) = delete;
  virtual_file_type* release() { return std::exchange(file, nullptr); }
};

// Restores the hierarchical prefix when a block or generate copy is left.
struct PrefixScope {
  // Besides being put back at the end, the saved prefix is the base from which elaborate_generate
  // builds the prefix of its copies, so that "g(1)/" is not appended to "g(0)/".
  std::string saved = g_state.prefix;
  ~PrefixScope() { g_state.prefix = saved; }
};

void line(virtual_file_type* file, const std::string& text) { vfile_append(file, text.c_str(), 1); }

// A copy of one node of a list, without the rest of the list.
syntax_node* node_dup_one(const syntax_node* node) {
  // node_dup follows next, so the link is cut while the copy is made. The node is therefore
  // changed for a moment although the parameter is const, and both ways out, normal and throwing,
  // put the link back; losing it would drop the remaining statements of the caller's list.
  auto* n = const_cast<syntax_node*>(node);
  syntax_node* rest = std::exchange(n->next, nullptr);
  syntax_node* copy = nullptr;
  try {
    copy = node_dup(n);
  } catch (...) {
    n->next = rest;
    throw;
  }
  n->next = rest;
  return copy;
}

// ---- Names --------------------------------------------------------------------

std::string without_backslashes(const char* name) {
  std::string s = name ? name : "";
  if (s.size() >= 2 && s.front() == '\\' && s.back() == '\\') s = s.substr(1, s.size() - 2);
  return s;
}

// The bits of an object from its left index to its right index.
std::vector<int32_t> bits_left_to_right(const vhdl_symbol* object) {
  // An object declared 3 downto 0 gives 3, 2, 1, 0 and one declared 0 to 3 gives 0, 1, 2, 3, so
  // two lists can be paired by position as VHDL associates elements. A null range gives an empty
  // list. The loops count in 64 bits so that stepping past the last 32-bit index cannot overflow.
  std::vector<int32_t> bits;
  int32_t low = object->object.low_bit, high = object->object.high_bit;
  if (high < low) return bits;
  if (type_is_ascending_array(object->object.type))
    for (int64_t b = low; b <= high; ++b) bits.push_back(int32_t(b));
  else
    for (int64_t b = high; b >= low; --b) bits.push_back(int32_t(b));
  return bits;
}

// Only an object whose highest bit is not 0 gets an index: bit 3 of a four-bit q is "q<3>", while
// a single-bit q is plain "q". formal_net follows the same rule, which is what makes the port
// names of an instance line match those in the model's ".inputs" and ".outputs" lines.
std::string bit_net(const vhdl_symbol* object, int32_t bit) {
  std::string name = object->name;
  if (object->object.high_bit != 0) name += "<" + std::to_string(bit) + ">";
  return name;
}

int16_t mode_of(const vhdl_symbol* object) { return object->object.mode_flavour; }
bool is_port_mode(int16_t m) { return m == MODE_IN || m == MODE_OUT || m == MODE_INOUT || m == MODE_BUFFER; }

// What a note or report names: the local part, up to a bit suffix.
std::string shown_name(const std::string& net) {
  std::string local = hier_local_name(net.c_str());
  return local.substr(0, local.find('<'));
}

// ---- Elaborated objects ----------------------------------------------------------

vhdl_symbol* elaborated(const vhdl_symbol* analysed) {
  // Gives null for a symbol that the current model did not declare. Callers differ on this:
  // map_process_objects keeps the analysed symbol, which connection_check later recognises as
  // lying outside the model, whereas association_bits treats it as an internal error.
  vhdl_symbol* e = nullptr;
  if (analysed && g_state.objects) hash_table_lookup(g_state.objects, analysed, &e);
  return e;
}

// Objects and scalar types are sized; other declarations (attributes,
// components, subprograms, aliases) need nothing here.
void size_object(const syntax_node* declaration) {
  // width_symbol gets a copy of the single declaration, which is thrown away afterwards; what
  // counts is the size left on the symbol. The analysed tree stays as it is and can be sized again
  // for a later instance with other generic values.
  const vhdl_symbol* s = declaration->declaration.symbol;
  if (!s || !(is_object_kind(s->kind) || s->kind == SK_TYPE || s->kind == SK_SUBTYPE)) return;
  NodeGuard copy(node_dup_one(declaration));
  width_symbol(copy.node, 0);
}

// The analysed object is sized; a signal gets its elaborated copy under
// the prefix.
vhdl_symbol* declare_object(syntax_node* declaration) {
  // Sizing has to come before the copy, because the elaborated symbol takes over the bounds with
  // the object record. Under the prefix "b1/" a signal q becomes the symbol "b1/q". Only signals
  // get such a copy here; the function returns null for other declarations.
  size_object(declaration);
  vhdl_symbol* s = declaration->declaration.symbol;
  if (!s || s->kind != SK_SIGNAL) return nullptr;
  std::string name = g_state.prefix + elab_net_name(s->name);
  vhdl_symbol* e = symtab_lookup(g_state.model_scope, name.c_str(), true);
  // Lookup with creation gives a new symbol when the name is free. Another kind means that the
  // name already stands for an object of this model, and going on would merge two signals into one
  // net.
  if (e->kind != SK_NEW) msg_internal_error("expected unique name for an elaborated object", declaration);
  e->kind = s->kind;
  e->object = s->object;
  // The record copy above has also copied pointers. The initial value is duplicated so that both
  // symbols have a tree of their own, and the bit states are cleared because they describe the
  // analysed object.
  e->object.init = node_dup(s->object.init);
  e->object.bit_states = nullptr;
  hash_table_insert(g_state.objects, s, e);
  g_declared_at[e] = source_position{declaration->file_name, declaration->line};
  return e;
}

void declare_objects(syntax_node* declarations) {
  for (syntax_node* d = declarations; d; d = d->next)
    if (d->kind == NK_DECLARATION) declare_object(d);
}

// Used for generics and process variables, which need widths but no signal in the model's scope.
// Variables get their elaborated copies later, in map_process_objects.
void size_objects(syntax_node* declarations) {
  for (syntax_node* d = declarations; d; d = d->next)
    if (d->kind == NK_DECLARATION) size_object(d);
}

// ---- Values ---------------------------------------------------------------------

// The bits of an evaluated value, lowest first; -1 for a bit that is not a
// constant (with codes, metalogic and don't-care constants give their bits).
void value_bits(const syntax_node* value, vhdl_symbol* type, std::vector<int>& out, bool codes = false);

// The type whose literal list holds an enumeration type's literals.
const vhdl_symbol* literal_owner(const vhdl_symbol* type) {
  // Follows the base links of a subtype up to the type that carries the literal list. A type that
  // is its own base ends the walk, and 64 steps are the limit, so a longer cycle of base links
  // cannot hang it. The result is null when no literals are found.
  const vhdl_symbol* owner = type;
  for (int i = 0; owner && i < 64 && !(owner->kind == SK_TYPE && owner->scalar.literals); ++i)
    owner = owner->scalar.base == owner ? nullptr : owner->scalar.base;
  return owner;
}

// A literal of an attribute value is not resolved against the element type
// of an array (a string literal of '0' and '1' names characters): its
// homograph of that type is taken.
bool literal_bits(const syntax_node* element, vhdl_symbol* type, std::vector<int>& out) {
  // Finds, among the literals of the same spelling, the one that belongs to the element type and
  // appends the bits of its position. When nothing fits it returns false and leaves out untouched,
  // so element_bits can fall back to evaluation.
  if (!element || element->kind != NK_STATE || !type || !type_is_enum(type)) return false;
  const vhdl_symbol* owner = literal_owner(type);
  for (const type_list* c = element->name.literals; c; c = c->next) {
    if (!c->symbol || type_root(c->symbol->object.type) != type_root(type)) continue;
    int32_t position = 0;
    for (const type_list* l = owner ? owner->scalar.literals : nullptr; l; l = l->next, ++position)
      if (l->symbol == c->symbol) {
        // The position is written lowest bit first, as wide as the type but at least one bit. The
        // third literal of a two-bit enumeration has position 2 and gives 0, then 1. Bits from 31
        // upward are 0, which also keeps the shift within the width of the integer.
        for (int32_t i = 0, n = std::max(width_type(type), 1); i < n; ++i) out.push_back(i < 31 ? (position >> i) & 1 : 0);
        return true;
      }
  }
  return false;
}

void element_bits(const syntax_node* element, vhdl_symbol* type, std::vector<int>& out, bool codes) {
  if (literal_bits(element, type, out)) return;
  NodeGuard v(main_eval(const_cast<syntax_node*>(element), 0));
  value_bits(v.node, type, out, codes);
}

// The elements of an array aggregate by index, lowest first; false when
// a choice is not a constant index or OTHERS.
bool aggregate_bits(const syntax_node* aggregate, vhdl_symbol* type, std::vector<int>& out, bool codes) {
  // Collects the bits of the elements in a table by index and joins them lowest index first,
  // whatever order the aggregate was written in. For a 2 downto 0 array of bits, ('1','0','0')
  // puts '1' at index 2, and the result is 0, 0, 1. An index that no element covers makes the
  // whole aggregate fail, and value_bits then reports -1.
  if (!type || !type_is_array(type) || !type->array.index) return false;
  vhdl_symbol* element = type->array.element;
  int64_t low = type_low(type->array.index), high = type_high(type->array.index);
  // The span is checked before the tables are allocated, since the bounds of a type such as one
  // indexed by integer could ask for billions of entries.
  if (high < low || high - low > (int64_t(1) << 24)) return false;
  std::vector<std::vector<int>> parts(std::size_t(high - low + 1));
  std::vector<bool> set(parts.size(), false);
  bool ascending = type_is_ascending_array(type);
  int64_t k = 0;
  for (const syntax_node* a = aggregate->unary.operand; a; a = a->next) {
    if (a->kind != TK_ARROW) return false;
    std::vector<int> bits;
    element_bits(a->op.right, element, bits, codes);
    auto put = [&](int64_t index) {
      if (index < low || index > high) return false;
      parts[std::size_t(index - low)] = bits;
      set[std::size_t(index - low)] = true;
      return true;
    };
    if (!a->op.left) {
      // Positional elements count from the left, which is the low index of an ascending array but
      // the high index of a descending one. Too many elements run off the range and make put fail.
      if (!put(ascending ? low + k : high - k)) return false;
      ++k;
      continue;
    }
    for (const syntax_node* c = a->op.left; c; c = c->next) {
      if (c->kind == NK_OTHERS) {
        // OTHERS fills only the elements that have no value yet. It depends on the explicit
        // choices having been handled before it, which the VHDL rule that OTHERS comes last
        // guarantees.
        for (std::size_t i = 0; i < parts.size(); ++i)
          if (!set[i]) put(low + int64_t(i));
      } else if (!is_simple_constant(c) || !put(c->constant.value)) {
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!set[i]) return false;
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return true;
}

// An aggregate is laid out by its type; any other value is a chain over bits whose links each add
// their own bits. An aggregate that cannot be read adds a single -1, as does a link that is not an
// ordinary constant. A null value adds nothing, so callers that need a width have to compare
// sizes, as init_bit does.
void value_bits(const syntax_node* value, vhdl_symbol* type, std::vector<int>& out, bool codes) {
  if (value && value->kind == NK_AGGREGATE) {
    if (!aggregate_bits(value, type, out, codes)) out.push_back(-1);
    return;
  }
  for (const syntax_node* c = value; c; c = c->bits) {
    bool code = codes && c->kind == NK_CONSTANT &&
                (c->constant.special == CODE_METALOGIC || c->constant.special == CODE_DONT_CARE);
    if (c->kind != NK_CONSTANT || (c->constant.special != 0 && !code)) {
      out.push_back(-1);
      continue;
    }
    // A negative high_bit marks a constant without a width of its own, which gives 32 bits. The
    // value 5 with high_bit 3 gives 1, 0, 1, 0. Constants wider than 32 bits are filled up with 0,
    // since the stored value holds no more.
    int32_t n = c->constant.high_bit < 0 ? 32 : c->constant.high_bit + 1;
    for (int32_t i = 0; i < n; ++i) out.push_back(i < 32 ? int((uint32_t(c->constant.value) >> i) & 1) : 0);
  }
}

// The characters of a string value: a positional aggregate of characters,
// or a chain of constants.
std::optional<std::string> string_value(const syntax_node* value) {
  // Works on two shapes: the evaluated list of constants, linked by next, and the unevaluated
  // positional aggregate. Named elements, or an element that does not evaluate to a constant, give
  // nullopt instead of a partial text.
  if (!value) return std::nullopt;
  if (value->kind == NK_CONSTANT) {
    // An evaluated positional aggregate is a list of its elements, leftmost first.
    std::string text;
    for (const syntax_node* e = value; e; e = e->next) {
      if (e->kind != NK_CONSTANT) return std::nullopt;
      text += constant_to_string(e);
    }
    return text;
  }
  if (value->kind != NK_AGGREGATE) return std::nullopt;
  std::string text;
  for (const syntax_node* a = value->unary.operand; a; a = a->next) {
    if (a->kind != TK_ARROW || a->op.left) return std::nullopt;
    // A character literal is its own text: evaluated, '0' and '1' could be
    // taken for the bit literals of the same spelling.
    const syntax_node* e = a->op.right;
    if (e && e->kind == NK_STATE && e->name.symbol && e->name.symbol->kind == SK_ENUM_LITERAL) {
      std::string written = plain_symbol_name(e->name.symbol->name);
      if (written.size() == 3 && written.front() == '\'' && written.back() == '\'') {
        text += written[1];
        continue;
      }
    }
    NodeGuard c(main_eval(a->op.right, 0));
    if (!c.node || c.node->kind != NK_CONSTANT) return std::nullopt;
    // A line feed is stored as a carriage return, because printable keeps only character 13 when
    // line ends are wanted and turns a 10 into a blank. Property texts with several lines keep
    // their breaks this way.
    int32_t ch = c.node->constant.value & 0xff;
    text += char(ch == 10 ? 13 : ch);
  }
  return text;
}

// Control characters would break the lines of the netlist texts.
std::string printable(std::string text, bool keep_line_ends) {
  for (char& c : text) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 32 || u == 127) && !(keep_line_ends && u == 13)) c = ' ';
  }
  return text;
}

vhdl_front_state& front() { return vhdl_state(); }

// The text of a string value: an aggregate of characters is read element
// by element, anything else evaluated first.
std::optional<std::string> string_of(const syntax_node* value) {
  // The unevaluated tree is taken apart as far as it can be read as text: aggregates, parentheses,
  // joins and character literals. Only what remains goes through main_eval. If either side of a
  // join has no text, the join has none.
  if (value && value->kind == NK_AGGREGATE) return string_value(value);
  if (value && value->kind == TK_ARROW && !value->op.left) return string_of(value->op.right);  // (e)
  // Texts are joined as texts: the evaluator would join their bits.
  if (value && value->kind == TK_AMPERSAND) {
    std::optional<std::string> left = string_of(value->op.left), right = string_of(value->op.right);
    if (!left || !right) return std::nullopt;
    return *left + *right;
  }
  if (value && value->kind == NK_STATE && value->name.symbol && value->name.symbol->kind == SK_ENUM_LITERAL) {
    std::string written = plain_symbol_name(value->name.symbol->name);
    if (written.size() == 3 && written.front() == '\'' && written.back() == '\'') return written.substr(1, 1);
  }
  NodeGuard evaluated(value ? main_eval(const_cast<syntax_node*>(value), 0) : nullptr);
  return string_value(evaluated.node);
}

std::optional<std::string> string_attribute(const attr_cell* list, const char* name) {
  // Absence and failure to read a text both give nullopt. The callers test for presence, not for
  // content, and the value that the lookup returns is owned and released here.
  NodeGuard value(attr_list_lookup_predefined(list, name, front().string_type));
  if (!value.node) return std::nullopt;
  return string_of(value.node);
}

// nullopt when absent (or not boolean), else its value.
std::optional<bool> boolean_attribute(const attr_cell* list, const char* name) {
  NodeGuard value(attr_list_lookup_predefined(list, name, front().boolean_type));
  if (!value.node) return std::nullopt;
  NodeGuard evaluated(main_eval(value.node, 0));
  // A value that is present but does not evaluate to the constant 1 gives false, not nullopt.
  // CollectDesignAttributes relies on the difference: an explicit false keeps it from trying the
  // alternative attribute name.
  return evaluated.node && is_simple_constant(evaluated.node) && evaluated.node->constant.value == 1;
}

// ---- ".attrib" lines -----------------------------------------------------------

std::string enum_image(vhdl_symbol* type, int32_t position) {
  // Walks the literal list to the given position and returns the literal's name. A position
  // without a literal is written as its number, so the line still gets a value.
  const vhdl_symbol* owner = literal_owner(type);
  int32_t p = 0;
  for (type_list* c = owner ? owner->scalar.literals : nullptr; c; c = c->next, ++p)
    if (p == position && c->symbol) return c->symbol->name;
  return std::to_string(position);
}

// The digit after the name tells the kind of the value: 1 for text, 2 for a scalar, 3 for an array
// of bits and 4 for a boolean. An integer attribute depth of 7 becomes ".attrib depth 2 7". A
// scalar that is not constant, or a type outside these kinds, leaves only the name on the line.
std::string attrib_line(const attr_cell* cell) {
  std::string text = ".attrib " + without_backslashes(cell->attribute->name);
  vhdl_symbol* type = cell->attribute->user_attribute.type;
  vhdl_symbol* root = type_root(type);
  if (root && root == type_root(front().string_type)) {
    std::string t = string_of(cell->value).value_or("");
    // An ".attrib" entry is a single line, so the text ends at its first line break; printable
    // then blanks the remaining control characters.
    t = t.substr(0, t.find_first_of("\r\n"));
    return text + " 1 " + printable(t, false);
  }
  NodeGuard value(main_eval(cell->value, 0));
  if (type && type_is_scalar(type)) {
    if (!value.node || !is_simple_constant(value.node)) return text;
    int32_t v = value.node->constant.value;
    if (root == type_root(front().boolean_type)) return text + " 4 " + enum_image(type, v);
    return text + " 2 " + (type_is_enum(type) ? enum_image(type, v) : std::to_string(v));
  }
  if (type && type_is_array(type) && type_root(type->array.element) == type_root(front().bit_type)) {
    // An aggregate's literals are read as bits, not as the characters
    // that evaluation would take them for.
    std::vector<int> bits;
    bool aggregate = cell->value && cell->value->kind == NK_AGGREGATE;
    value_bits(aggregate ? cell->value : value.node, type, bits);
    // From the left: the highest bit of a descending array, the lowest of
    // an ascending one.
    std::string image;
    // The bits arrive lowest first. For a 2 downto 0 array with the value 1 they are 1, 0, 0, the
    // image is first "100", and the reversal makes it "001", as it would be written in the source.
    // An ascending array already has its left element first.
    for (int b : bits) image += b == 1 ? '1' : '0';
    if (!type_is_ascending_array(type)) std::reverse(image.begin(), image.end());
    return text + " 3 " + image;
  }
  return text;
}

void attrib_lines(virtual_file_type* file, const vhdl_symbol* owner, bool is_entity) {
  for (const attr_cell* c = owner->attributes; c; c = c->next)
    if (c->attribute && c->attribute->name && elab_attribute_is_output(c->attribute->name, is_entity))
      line(file, attrib_line(c));
}

// ---- Drivers and loads -------------------------------------------------------------

port_bit* new_port_bit(vhdl_symbol* object, int32_t bit, int32_t tristate) {
  // next is left as mem_alloc_array delivers it, and the walk in free_port_bit_table ends at a
  // null next. The allocation must therefore be zeroed memory.
  auto* b = static_cast<port_bit*>(mem_alloc_array(1, sizeof(port_bit)));
  b->object = object;
  b->bit = bit;
  b->tristate = tristate;
  return b;
}

// The first driver of a net creates the saved key and the entry in driver_order; later ones are
// chained behind it, so the net is listed once and the first driver stays at the head. A further
// driver is error 400 unless both it and the first are marked tristate: two instance outputs with
// mark 1 may share a net, a process output and an instance output may not.
void enter_driver(const std::string& net, vhdl_symbol* object, int32_t bit, const source_position* at,
                  int32_t tristate = 0) {
  port_bit* earlier = nullptr;
  if (hash_table_lookup(g_state.drivers, net.c_str(), &earlier)) {
    if (!(tristate && earlier->tristate)) msg_error_s(0, 400, shown_name(net).c_str(), at);
    port_bit* b = new_port_bit(object, bit, tristate);
    b->next = earlier->next;
    earlier->next = b;
    return;
  }
  char* key = save_string(net.c_str());
  hash_table_insert(g_state.drivers, key, new_port_bit(object, bit, tristate));
  g_state.driver_order.push_back(key);
}

// One entry per net is enough, since connection_check only asks whether a net is read at all. The
// object of the first reader is the one whose default value and position are used there.
void enter_load(const std::string& net, vhdl_symbol* object, int32_t bit) {
  if (hash_table_contains(g_state.loads, net.c_str())) return;
  char* key = save_string(net.c_str());
  hash_table_insert(g_state.loads, key, new_port_bit(object, bit, 0));
  g_state.load_order.push_back(key);
}

// The net through which an object is read: an inout port is read on its
// "*" side.
std::string read_net(const vhdl_symbol* object, int32_t bit) {
  // An inout port has two nets: bit 2 of p is read as "*p<2>", the value arriving from outside,
  // and driven as "p<2>". Mixing them up would make the model read back its own output instead of
  // the port.
  return (mode_of(object) == MODE_INOUT ? "*" : "") + bit_net(object, bit);
}

// A ".names" line with an input and an output and the row "1 1" sets the output to 1 exactly when
// the input is 1, so it only connects two names. Without any row the output would be the constant
// 0.
void buffer(virtual_file_type* body, const std::string& from, const std::string& to) {
  line(body, ".names " + from + " " + to);
  line(body, "1 1");
}

// ---- Port lines ----------------------------------------------------------------------

// With tables (the body) the ports' bits enter the drivers and loads;
// without (the header) each line follows the port's ".attrib" lines.
void port_lines(virtual_file_type* file, syntax_node* ports, bool tables) {
  // If none of the ports can carry a value out, no port lines are written, not even for the
  // inputs. Elaborate has already reported error 529 for such a top entity. The test reads the
  // analysed symbols, whereas the loop below needs their elaborated copies, so declare_objects has
  // to come first.
  bool any = false;
  for (syntax_node* d = ports; d; d = d->next)
    if (d->kind == NK_DECLARATION && d->declaration.symbol) {
      int16_t m = mode_of(d->declaration.symbol);
      any = any || (is_port_mode(m) && m != MODE_IN);
    }
  if (!any) return;
  for (syntax_node* d = ports; d; d = d->next) {
    if (d->kind != NK_DECLARATION) continue;
    vhdl_symbol* port = elaborated(d->declaration.symbol);
    if (!port || !is_port_mode(mode_of(port))) continue;
    for (int32_t bit : bits_left_to_right(port)) {
      std::string net = bit_net(port, bit);
      auto put = [&](const std::string& text) {
        // Attributes are read from the analysed symbol because declare_object copies only the kind
        // and the object record. The lines are repeated for the individual bits, each set directly
        // in front of the port line it belongs to.
        if (!tables) attrib_lines(file, d->declaration.symbol, false);
        line(file, text);
      };
      switch (mode_of(port)) {
        // The tables see the ports from inside the model: the surroundings read an output, so it
        // counts as a load, and they drive an input, so it counts as a driver. connection_check
        // can then notice an output that the model does not drive and an input that it does not
        // read.
        case MODE_OUT:
        case MODE_BUFFER:
          if (tables) enter_load(net, port, bit);
          put(".outputs " + net);
          break;
        case MODE_IN:
          if (tables) enter_driver(net, port, bit, d);
          put(".inputs " + net);
          break;
        default:  // inout
          if (tables) enter_driver("*" + net, port, bit, d);
          put(".inputs *" + net);
          if (tables) enter_load(net, port, bit);
          put(".outputs " + net);
      }
    }
  }
}

// ---- Statements ----------------------------------------------------------------------

void elaborate_list(syntax_node* list, virtual_file_type* body);

// One bit of an association side: an object's bit, or a constant bit
// (object nil, bit the value).
struct bit_ref {
  vhdl_symbol* object;
  int32_t bit;
};

// The indexes count elements and the result counts bits. Elements 2 downto 1 of a descending array
// with four-bit elements cover bits 4 to 11 and are returned as 11 down to 4. The order of from
// and to does not matter; the direction comes from the object's type.
std::vector<int32_t> selected_bits(const vhdl_symbol* object, int64_t from, int64_t to, int32_t element_width) {
  std::vector<int32_t> bits;
  int64_t first = std::min(from, to) * element_width, last = (std::max(from, to) + 1) * element_width - 1;
  if (type_is_ascending_array(object->object.type))
    for (int64_t b = first; b <= last; ++b) bits.push_back(int32_t(b));
  else
    for (int64_t b = last; b >= first; --b) bits.push_back(int32_t(b));
  return bits;
}

// The bits of an evaluated association side from left to right.
std::vector<bit_ref> association_bits(const syntax_node* side, const source_position* at) {
  // Handles a whole or partly selected object, an element or slice with constant indexes, and a
  // constant. The object has to belong to the current model, since the analysed symbol is looked
  // up in its map. Other shapes end in an internal error, so the caller must filter out
  // expressions first, as instance_associations does.
  std::vector<bit_ref> refs;
  if (side && side->kind == NK_STATE) {
    vhdl_symbol* object = elaborated(side->name.symbol);
    if (!object) msg_internal_error("map debug2 ..", at);
    // Negative bounds on a name mean the whole object. Otherwise the object's bits are filtered by
    // the bounds, which keeps their left-to-right order.
    bool part = side->name.high_bit >= 0 && side->name.low_bit >= 0;
    for (int32_t b : bits_left_to_right(object))
      if (!part || (b >= side->name.low_bit && b <= side->name.high_bit)) refs.push_back({object, b});
    return refs;
  }
  if (side && side->kind == NK_ARRAY_INDEX && side->index.prefix && side->index.prefix->kind == NK_STATE) {
    vhdl_symbol* object = elaborated(side->index.prefix->name.symbol);
    const syntax_node* left = side->index.left;
    const syntax_node* right = side->index.right;
    if (left && left->kind == NK_RANGE) {  // a slice
      right = left->range.right;
      left = left->range.left;
    }
    if (!object || !left || !is_simple_constant(left) || (right && !is_simple_constant(right)))
      msg_internal_error("map debug2 ..", at);
    vhdl_symbol* type = object->object.type;
    int32_t width = type_is_array(type) ? std::max(width_type(type->array.element), 1) : 1;
    int32_t to = right ? right->constant.value : left->constant.value;
    for (int32_t b : selected_bits(object, left->constant.value, to, width)) refs.push_back({object, b});
    return refs;
  }
  if (side && side->kind == NK_CONSTANT) {
    std::vector<int> bits;
    // value_bits delivers the lowest bit first, while an association is paired from the left, so
    // the list is read backwards: the value 1 in three bits gives 0, 0, 1.
    value_bits(side, nullptr, bits);
    for (auto b = bits.rbegin(); b != bits.rend(); ++b) refs.push_back({nullptr, *b});
    return refs;
  }
  msg_internal_error("map debug2 ..", at);
}

// A port of a user's encoding (or an array of one) holds codes: its
// actual reads literals and constants as their codes.
bool holds_codes(vhdl_symbol* type) {
  return meta_user_encoding(type) || (type && type_is_array(type) && meta_user_encoding(type_element(type)));
}

// A block's port map: ".names" buffers between formal and actual bits.
void block_port_map(syntax_node* map, virtual_file_type* body) {
  // Pairs the bits of formal and actual by position, so a 3 downto 0 formal on a 0 to 3 actual
  // connects bit 3 to bit 0. The formals must already be declared under the block's prefix. The
  // actuals are found through their analysed symbols, so the longer prefix does not hide the outer
  // objects.
  for (syntax_node* a = map; a; a = a->next) {
    if (a->kind != NK_MAP || !a->op.left) continue;
    std::vector<bit_ref> formal = association_bits(a->op.left, a);
    vhdl_symbol* port = formal.empty() ? nullptr : formal.front().object;
    if (!port) continue;
    int16_t m = mode_of(port);
    if (!a->op.right || a->op.right->kind == NK_OPEN) {
      // An OPEN input reads its default value.
      if (m == MODE_IN)
        for (const bit_ref& f : formal) enter_load(bit_net(f.object, f.bit), f.object, f.bit);
      continue;
    }
    // Reading literals as codes is meant for this one actual. The optional ends with the loop
    // pass, so the next association is evaluated in the normal way.
    std::optional<meta_value_codes> codes;
    if (holds_codes(port->object.type)) codes.emplace();
    NodeGuard actual_value(main_eval(a->op.right, 0));
    std::vector<bit_ref> actual = association_bits(actual_value.node, a);
    if (actual.size() != formal.size()) msg_internal_error("map debug2 ..", a);
    for (std::size_t i = 0; i < formal.size(); ++i) {
      const bit_ref& f = formal[i];
      const bit_ref& x = actual[i];
      std::string fnet = bit_net(f.object, f.bit);
      if (!x.object) {
        if (m != MODE_IN) msg_internal_error("unexpected constant actual", a);
        enter_driver(fnet, f.object, f.bit, a);
        // A ".names" line with the output alone is a constant: with the row "1" it is 1, with no
        // row it is 0.
        line(body, ".names " + fnet);
        if (x.bit == 1) line(body, "1");
        continue;
      }
      std::string xnet = bit_net(x.object, x.bit);
      switch (m) {
        // Seen from the surrounding model, the block's output formal is the source of the buffer
        // and the actual its target. The formal is therefore entered as read and the actual as
        // driven; for an input it is the other way round.
        case MODE_OUT:
        case MODE_BUFFER:
          enter_load(fnet, f.object, f.bit);
          enter_driver(xnet, x.object, x.bit, a);
          buffer(body, fnet, xnet);
          break;
        case MODE_IN:
          enter_driver(fnet, f.object, f.bit, a);
          enter_load(read_net(x.object, x.bit), x.object, x.bit);
          buffer(body, read_net(x.object, x.bit), fnet);
          break;
        default:  // inout: the inside reads "*formal" and drives formal
          enter_load(read_net(x.object, x.bit), x.object, x.bit);
          enter_driver("*" + fnet, f.object, f.bit, a);
          buffer(body, read_net(x.object, x.bit), "*" + fnet);
          enter_load(fnet, f.object, f.bit);
          enter_driver(xnet, x.object, x.bit, a);
          buffer(body, fnet, xnet);
      }
    }
  }
}

std::string label_text(const vhdl_symbol* label) { return label && label->name ? label->name : ""; }

void log_statement(const char* word, const std::string& label) {
  if (label.empty() || label[0] == '_') return;
  msg_print((word + label + "\n").c_str());
}

// The configuration items a block configuration gave a block, or one
// copy of a generate.
syntax_node* configuration_items(const syntax_node* statement, std::optional<int64_t> index);
void forget_configuration_items(const syntax_node* statement);

void elaborate_block(syntax_node* block, virtual_file_type* body) {
  // Restores the prefix when the block is left, also by an exception. Everything declared or
  // elaborated below gets the block's label in its net names, for example "b1/q" for a signal q.
  PrefixScope scope;
  const syntax_node* label = block->block.label;
  std::string text = label_text(label ? label->name.symbol : nullptr);
  g_state.prefix += elab_net_name(text.c_str()) + "/";
  log_statement("   block   :   ", text);
  // Only the evaluation itself is wanted, with whatever it reports; the resulting tree is dropped.
  if (block->block.guard && block->block.guard->guard.expression)
    node_dispose(main_eval(block->block.guard->guard.expression, 0));
  if (syntax_node* map = block->block.map) {
    size_objects(map->block_map.generic_list);
    declare_objects(map->block_map.port_list);
    block_port_map(map->block_map.port_map, body);
  }
  // elaborate_list consumes its list, while the body belongs to the block node, so a copy goes in.
  // The configuration items are put in front because a specification binds only statements that
  // follow it.
  syntax_node* statements = node_dup(block->block.body);
  elaborate_list(node_list_append(configuration_items(block, std::nullopt), statements), body);
  // The entry is found by the node's address. It has to go before the block node is disposed of,
  // since a node allocated later could get the same address and inherit the configuration.
  forget_configuration_items(block);
}

// The generate parameter stands for its value in one copy.
struct GenerateValue {
  // Copies of the generate body still name the same parameter symbol, so the symbol itself becomes
  // a constant while one copy is elaborated. The destructor disposes of that constant and puts
  // back the earlier initial value and kind, which the next copy and any code after the generate
  // rely on.
  vhdl_symbol* parameter;
  vhdl_kind kind;
  syntax_node* init;
  GenerateValue(vhdl_symbol* p, int32_t value, const syntax_node* at) : parameter(p), kind(p->kind), init(p->object.init) {
    p->object.init = typed_constant(value, p->object.type, at);
    p->kind = SK_CONSTANT;
  }
  ~GenerateValue() {
    node_dispose(parameter->object.init);
    parameter->object.init = init;
    parameter->kind = kind;
  }
  GenerateValue(const GenerateValue&) = delete;
  GenerateValue& operator=(const GenerateValue&) = delete;
};

// Counts the statements with the body of a generate taken once; elaborate_generate adds the weight
// again for the copies after the first. A body of 3 statements in 4 copies thus starts at 3 and
// grows by 3 times 3 to 12.
int64_t statement_weight(const syntax_node* list) {
  int64_t weight = 0;
  for (const syntax_node* s = list; s; s = s->next) {
    if (s->kind == NK_BLOCK) weight += statement_weight(s->block.body);
    else if (s->kind == NK_FOR_LOOP) weight += statement_weight(s->loop.body);
    else weight += 1;
  }
  return weight;
}

void elaborate_generate(syntax_node* generate, virtual_file_type* body) {
  const syntax_node* range = generate->loop.range;
  if (!range || range->kind != NK_RANGE) msg_internal_error("Illegal generate range", generate);
  NodeGuard bounds(main_eval(const_cast<syntax_node*>(range), 0));
  const syntax_node* left = bounds.node && bounds.node->kind == NK_RANGE ? bounds.node->range.left : nullptr;
  const syntax_node* right = bounds.node && bounds.node->kind == NK_RANGE ? bounds.node->range.right : nullptr;
  if (!left || !right || !is_simple_constant(left) || !is_simple_constant(right)) msg_error(0, 403, generate);
  // The loop variable has 64 bits, so stepping past a bound at the end of the 32-bit range cannot
  // overflow and the loop ends.
  int64_t from = left->constant.value, to = right->constant.value;
  int64_t step = bounds.node->range.direction == KW_DOWNTO ? -1 : 1;
  vhdl_symbol* parameter = generate->loop.parameter ? generate->loop.parameter->name.symbol : nullptr;
  std::string label = label_text(generate->loop.label.symbol);
  int64_t weight = statement_weight(generate->loop.body);
  PrefixScope scope;
  // The direction comes from the range, not from comparing its bounds: 0 to 2 gives three copies,
  // while 2 to 0 is a null range and gives none.
  for (int64_t i = from; step < 0 ? i >= to : i <= to; i += step) {
    // Built from the saved prefix in every pass. Inside "b1/", the copy of g for index 2 has the
    // prefix "b1/g(2)/", which keeps the signals of the copies apart.
    g_state.prefix = scope.saved + elab_net_name(label.c_str()) + "(" + std::to_string(i) + ")/";
    log_statement("   generate :  ", label.empty() ? label : label + "(" + std::to_string(i) + ")");
    if (i != from) g_state.progress_weight += weight;
    std::optional<GenerateValue> value;
    if (parameter) value.emplace(parameter, int32_t(i), generate);
    syntax_node* statements = node_dup(generate->loop.body);
    elaborate_list(node_list_append(configuration_items(generate, i), statements), body);
  }
  // The items are shared by the copies, which pick theirs by index, so they can be dropped only
  // after the last copy.
  forget_configuration_items(generate);
}

// ---- Hierarchy: instances, bindings, configurations ----------------------------------

void connection_check(virtual_file_type* body, std::vector<bit_ref>& new_inputs, std::vector<bit_ref>& new_outputs);
const source_position* declared_at(const vhdl_symbol* object);
void pad_to_column(const std::string& printed, std::size_t column);

// What one architecture's models have been: elaborated once it has a model;
// busy while its own statements are elaborated (an instance of it inside
// them is a recursion).
struct architecture_record {
  // all_connected is false when the model was made for an instance with an OPEN port or a
  // differing width. Such a model lacks ports or fits that instance only, so instantiate_entity
  // does not use it again.
  bool elaborated = false, busy = false, all_connected = true;
  bool generics_mapped = false;  // the model was made for a generic map
  std::string model, path;
  std::vector<std::size_t> widths;  // of its ports, in association order
};

// A binding that a configuration gave an instance: the entity aspect (nil:
// the default binding) and the configuration items for the bound unit.
struct instance_binding {
  // Both trees are copies owned by the table. elaborate_instance takes them over when it reaches
  // the instance; those whose instance was not reached are disposed of by free_hierarchy_state.
  syntax_node* aspect = nullptr;
  syntax_node* items = nullptr;
};
// Configuration items a block configuration gave a block or generate, with
// the index guard of a generate copy (nil for all copies).
struct block_items {
  syntax_node* items;
  syntax_node* guard;
};
struct architecture_ports {
  std::vector<bit_ref> inputs, outputs;  // added by the connection check
};

// The hierarchy's tables outlive the other globals of the library: the
// release at unload still finds them.
struct hierarchy_state {
  std::unordered_map<const vhdl_symbol*, architecture_record> architectures;
  std::unordered_map<const syntax_node*, instance_binding> bindings;
  std::unordered_map<const syntax_node*, std::vector<block_items>> block_configurations;
  std::unordered_map<const vhdl_symbol*, architecture_ports> added_ports;
};
hierarchy_state* g_hierarchy = nullptr;  // made on first use, deleted at unload
hierarchy_state& hierarchy() {
  if (!g_hierarchy) g_hierarchy = new hierarchy_state;
  return *g_hierarchy;
}

void delete_hierarchy_state() {
  delete g_hierarchy;
  g_hierarchy = nullptr;
}

void free_hierarchy_state() {
  hierarchy().architectures.clear();
  for (auto& [node, b] : hierarchy().bindings) {
    node_dispose(b.aspect);
    node_dispose(b.items);
  }
  hierarchy().bindings.clear();
  for (auto& [node, list] : hierarchy().block_configurations)
    for (block_items& b : list) {
      node_dispose(b.items);
      node_dispose(b.guard);
    }
  hierarchy().block_configurations.clear();
  hierarchy().added_ports.clear();
}

const vhdl_symbol* label_of(const syntax_node* s) {
  switch (s->kind) {
    case NK_INSTANCE: return s->instance.label ? s->instance.label->label.label : nullptr;
    case NK_BLOCK: return s->block.label ? s->block.label->name.symbol : nullptr;
    case NK_FOR_LOOP: return s->loop.label.symbol;
    default: return nullptr;
  }
}

bool same_text(const char* a, const char* b) {
  return vhdl_name_compare(without_backslashes(a).c_str(), without_backslashes(b).c_str()) == 0;
}

void apply_items(syntax_node* items, syntax_node* following);

// Records the binding under the address of the instance node. The trees are duplicated because the
// specification stands earlier in the same list and elaborate_list disposes of it before the
// instance is elaborated. A second binding of an instance is error 404.
void bind_instance(const syntax_node* instance, const syntax_node* configuration) {
  if (hierarchy().bindings.count(instance)) msg_error(0, 404, configuration);
  instance_binding& b = hierarchy().bindings[instance];
  b.aspect = node_dup(configuration->specification.w9);
  b.items = node_dup(configuration->specification.w10);
}

// A component configuration binds the instances of its component that
// follow it and that its list names.
void apply_component_configuration(const syntax_node* spec, syntax_node* following) {
  const vhdl_symbol* component = spec->specification.w6.symbol;
  const syntax_node* list = spec->specification.w8;
  auto is_instance_of = [&](const syntax_node* s) {
    return s->kind == NK_INSTANCE && s->instance.w5.symbol == component;
  };
  // ALL binds every matching instance that follows, so one that is already bound raises error 404,
  // while OTHERS passes over bound ones. OTHERS therefore works only when the specifications with
  // labels stand before it in the list. A specification that finds no instance is error 402.
  if (list && (list->kind == NK_ALL || list->kind == NK_OTHERS)) {
    bool matched = false;
    for (syntax_node* s = following; s; s = s->next) {
      if (!is_instance_of(s)) continue;
      if (list->kind == NK_OTHERS && hierarchy().bindings.count(s)) continue;
      bind_instance(s, spec);
      matched = true;
    }
    if (!matched) msg_error_s(0, 402, without_backslashes(component->name).c_str(), spec);
    return;
  }
  for (const syntax_node* l = list; l; l = l->next) {
    // Labels in the list are unresolved text, so they are compared by name and not by symbol; the
    // component, by contrast, must be the very same symbol.
    if (l->kind != NK_UNDEFINED || !l->text.text) msg_internal_error("expected component label", spec);
    bool matched = false;
    for (syntax_node* s = following; s; s = s->next) {
      const vhdl_symbol* label = label_of(s);
      if (!is_instance_of(s) || !label || !same_text(label->name, l->text.text)) continue;
      bind_instance(s, spec);
      matched = true;
    }
    if (!matched) msg_error_s(0, 402, l->text.text, spec);
  }
}

// For the architecture itself the items apply at once to the statements that follow. For a block
// or generate they are stored as copies under its node, together with the index guard in w7, until
// configuration_items fetches them. The search stops at the first statement with that label;
// finding none is error 401.
void apply_block_configuration(const syntax_node* spec, syntax_node* following) {
  const vhdl_symbol* unit = spec->specification.w6.symbol;
  if (unit && unit->kind == SK_ARCHITECTURE) {  // the bound architecture itself
    apply_items(spec->specification.w10, following);
    return;
  }
  for (syntax_node* s = following; s; s = s->next)
    if ((s->kind == NK_BLOCK || s->kind == NK_FOR_LOOP) && label_of(s) == unit) {
      hierarchy().block_configurations[s].push_back({node_dup(spec->specification.w10), node_dup(spec->specification.w7)});
      return;
    }
  msg_error_s(0, 401, unit && unit->name ? without_backslashes(unit->name).c_str() : "", spec);
}

void apply_specification(const syntax_node* spec, syntax_node* following) {
  if (spec->specification.w5.value == SK_COMPONENT) apply_component_configuration(spec, following);
  else if (spec->specification.w5.value == NK_BLOCK) apply_block_configuration(spec, following);
  else msg_internal_error("Unable to elaborate specification", spec);
}

// Configuration items that are not statements of the list apply to it.
void apply_items(syntax_node* items, syntax_node* following) {
  for (const syntax_node* i = items; i; i = i->next) {
    if (i->kind != NK_SPECIFICATION) msg_internal_error("Unable to elaborate specification", i);
    apply_specification(i, following);
  }
}

void apply_specifications(syntax_node* list) {
  for (syntax_node* s = list; s; s = s->next)
    if (s->kind == NK_SPECIFICATION) apply_specification(s, s->next);
}

// Configuration items of a block or of one generate copy (index), copied
// in front of its statements.
syntax_node* configuration_items(const syntax_node* statement, std::optional<int64_t> index) {
  // Returns copies, which the caller owns, so that a generate can ask again for its next copy. A
  // guard is tested only when there is an index: with a guard of 3 downto 1 the index 2 is kept
  // and 4 is not, whichever way the range runs. A guard that evaluates to neither a constant nor a
  // constant range selects nothing.
  auto found = hierarchy().block_configurations.find(statement);
  if (found == hierarchy().block_configurations.end()) return nullptr;
  syntax_node* items = nullptr;
  for (const block_items& b : found->second) {
    if (b.guard && index) {
      NodeGuard g(main_eval(b.guard, 0));
      const syntax_node* v = g.node;
      bool keep = false;
      if (v && is_simple_constant(v)) keep = v->constant.value == *index;
      else if (v && v->kind == NK_RANGE && is_simple_constant(v->range.left) && is_simple_constant(v->range.right)) {
        int64_t a = v->range.left->constant.value, c = v->range.right->constant.value;
        keep = *index >= std::min(a, c) && *index <= std::max(a, c);
      }
      if (!keep) continue;
    }
    items = node_list_append(items, node_dup(b.items));
  }
  return items;
}

void forget_configuration_items(const syntax_node* statement) {
  auto found = hierarchy().block_configurations.find(statement);
  if (found == hierarchy().block_configurations.end()) return;
  for (block_items& b : found->second) {
    node_dispose(b.items);
    node_dispose(b.guard);
  }
  hierarchy().block_configurations.erase(found);
}

// Generic values of one instance: each generic of the unit takes the value
// of its actual for the instance only, so a later instance without a map
// reads the default again.
class GenericValues {
 public:
  GenericValues() = default;
  GenericValues(const GenericValues&) = delete;
  GenericValues& operator=(const GenericValues&) = delete;
  ~GenericValues() {
    // Going backwards matters when a generic was set more than once: the value saved first is put
    // back last, and that is the one from before the instance. A generic that had no value is
    // forgotten again, so that it reads its default.
    for (auto e = saved_.rbegin(); e != saved_.rend(); ++e) {
      if (e->second) meta_set_value(e->first, e->second);
      else meta_forget_value(e->first);
    }
  }
  void set(vhdl_symbol* generic, syntax_node* value) {
    const syntax_node* old = meta_value(generic);
    // The old value is copied before meta_set_value replaces it, because old points at the value
    // that is about to be exchanged.
    saved_.push_back({generic, old ? node_dup(const_cast<syntax_node*>(old)) : nullptr});
    meta_set_value(generic, value);
  }

 private:
  std::vector<std::pair<vhdl_symbol*, syntax_node*>> saved_;
};

// Only an association of the whole generic counts, matched by symbol. Without one the result is
// null and the generic keeps its default.
syntax_node* map_actual(const syntax_node* map, const vhdl_symbol* formal) {
  for (const syntax_node* a = map; a; a = a->next)
    if (a->kind == NK_MAP && a->op.left && a->op.left->kind == NK_STATE && a->op.left->name.symbol == formal)
      return a->op.right;
  return nullptr;
}

vhdl_symbol* declared(const syntax_node* d) {
  return d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
}

// Generics of unconstrained array types (strings) take their value's
// width; the others are sized.
void size_generics(const syntax_node* generics) {
  for (const syntax_node* d = generics; d; d = d->next) {
    const vhdl_symbol* g = declared(d);
    if (!g) continue;
    const vhdl_symbol* type = g->object.type;
    if (type && type_is_array(type) && type->array.base == type) continue;
    size_object(d);
  }
}

// The values of the map's actuals, evaluated where the instance stands,
// then given to the generics; generics without an actual read their
// defaults.
void set_generics(GenericValues& values, const syntax_node* generics, const syntax_node* map) {
  // All actuals are evaluated before the first generic changes. If each were set at once, an
  // actual that reads a generic set just before would see the new value instead of the one that
  // holds where the instance stands.
  std::vector<std::pair<vhdl_symbol*, syntax_node*>> given;
  for (const syntax_node* d = generics; d; d = d->next) {
    vhdl_symbol* g = declared(d);
    if (!g) continue;
    if (syntax_node* actual = map_actual(map, g)) given.push_back({g, main_eval(actual, 0)});
  }
  size_generics(generics);
  for (auto& [g, v] : given) values.set(g, v);
}

// The unit's ports sized for this instance: bounds that read generics are
// evaluated again with the instance's values.
void size_ports(const syntax_node* ports) {
  for (const syntax_node* d = ports; d; d = d->next) {
    vhdl_symbol* p = declared(d);
    if (!p) continue;
    vhdl_symbol* type = p->object.type;
    // The index range is evaluated afresh before the port is sized. For a port of N-1 downto 0, an
    // instance with N = 4 that follows one with N = 8 would otherwise keep the bounds 7 to 0.
    if (type && type_is_array(type) && type->array.index && type_is_scalar(type->array.index))
      type_eval_range(type->array.index, 0);
    size_object(d);
  }
}

// The generic of that name in a declaration list.
vhdl_symbol* named_object(const syntax_node* list, const char* name) {
  for (const syntax_node* d = list; d; d = d->next)
    if (vhdl_symbol* s = declared(d); s && same_text(s->name, name)) return s;
  return nullptr;
}

// One bit of an instance association.
struct instance_bit {
  int32_t formal_bit;
  bit_ref actual;  // object nil: a constant, or OPEN
  bool open;
};

struct instance_association {
  vhdl_symbol* formal;  // the analysed port of the bound unit
  std::vector<instance_bit> bits;
  bool open;
  bool critical;  // the actual object's "critical" attribute is true
  bool width_differs;
};

// The formal's bits from left to right (the port is sized for the instance).
std::vector<int32_t> formal_bits(const syntax_node* formal, vhdl_symbol*& port, const source_position* at) {
  // Works on the analysed port, since the bound unit's own model is not open yet and has no
  // elaborated copy to look up. The formal was not evaluated by the caller, so the indexes of an
  // element or slice are evaluated here. port is set for the caller along with the bits; other
  // formals, such as conversions, end in an internal error.
  if (formal && formal->kind == NK_STATE && formal->name.symbol) {
    port = formal->name.symbol;
    return bits_left_to_right(port);
  }
  if (formal && formal->kind == NK_ARRAY_INDEX && formal->index.prefix && formal->index.prefix->kind == NK_STATE) {
    port = formal->index.prefix->name.symbol;
    const syntax_node* l = formal->index.left;
    const syntax_node* r = formal->index.right;
    if (l && l->kind == NK_RANGE) {  // a slice
      r = l->range.right;
      l = l->range.left;
    }
    NodeGuard left(l ? main_eval(const_cast<syntax_node*>(l), 0) : nullptr);
    NodeGuard right(r ? main_eval(const_cast<syntax_node*>(r), 0) : nullptr);
    if (!port || !left.node || !is_simple_constant(left.node) || (right.node && !is_simple_constant(right.node)))
      msg_internal_error("map debug2 ..", at);
    vhdl_symbol* type = port->object.type;
    int32_t width = type_is_array(type) ? std::max(width_type(type->array.element), 1) : 1;
    int32_t to = right.node ? right.node->constant.value : left.node->constant.value;
    return selected_bits(port, left.node->constant.value, to, width);
  }
  msg_internal_error("map debug2 ..", at);
}

const vhdl_symbol* actual_symbol(const syntax_node* actual) {
  if (actual && actual->kind == NK_STATE) return actual->name.symbol;
  if (actual && actual->kind == NK_ARRAY_INDEX && actual->index.prefix && actual->index.prefix->kind == NK_STATE)
    return actual->index.prefix->name.symbol;
  return nullptr;
}

void write_process_text(syntax_node* statements, const syntax_node* position, const syntax_node* sensitivity,
                        bool combinational, virtual_file_type* body);

// An evaluated actual that is neither a name, a slice or element with
// constant indexes, nor a constant: an expression.
bool is_expression_actual(const syntax_node* value) {
  // Expects the evaluated actual. A name with further links behind it is a concatenation and
  // counts as an expression; a chain made only of constants does not. Null is no expression either
  // and is left to association_bits.
  if (!value) return false;
  if (value->kind == NK_STATE) return value->bits != nullptr;
  if (value->kind == NK_ARRAY_INDEX) {
    const syntax_node* left = value->index.left;
    const syntax_node* right = value->index.right;
    if (left && left->kind == NK_RANGE) {
      right = left->range.right;
      left = left->range.left;
    }
    return !(value->index.prefix && value->index.prefix->kind == NK_STATE && left && is_simple_constant(left) &&
             (!right || is_simple_constant(right)));
  }
  for (const syntax_node* e = value; e; e = e->bits)
    if (e->kind != NK_CONSTANT) return true;
  return false;
}

// The signal that carries an expression actual into the instance: shaped
// like the formal and named after the instance and the formal, with a "%"
// that no name from the source holds unescaped. Bits of one formal share it.
vhdl_symbol* actual_temporary(const vhdl_symbol* formal, const std::string& instance) {
  // For instance u1 and formal d the signal is "u1/d%expr". elab_net_name writes a percent sign
  // from the source as "%25", so the suffix stays apart from source names. When the formal is
  // associated piece by piece, the second piece finds the signal made for the first.
  std::string name = instance + "/" + elab_net_name(formal->name) + "%expr";
  vhdl_symbol* t = symtab_lookup(g_state.model_scope, name.c_str(), true);
  if (t->kind == SK_NEW) {
    t->kind = SK_SIGNAL;
    t->object = formal->object;
    // The record is copied for its type and bounds only. With the mode cleared the signal is not
    // treated as a port, and the initial value and bit states stay with the formal that owns them.
    t->object.mode_flavour = 0;
    t->object.init = nullptr;
    t->object.bit_states = nullptr;
  }
  return t;
}

// The expression's assignment to the formal's bits of the temporary,
// written into the body like a concurrent assignment.
void assign_actual(vhdl_symbol* temp, const std::vector<int32_t>& bits, const syntax_node* association,
                   virtual_file_type* body) {
  // The target covers the span from the lowest to the highest of the given bits, so the list must
  // be a contiguous piece and not empty; the caller checks the latter. The value is a copy,
  // because the guard disposes of the assignment while the association keeps its own tree.
  syntax_node* target = node_new_at(NK_STATE, association);
  target->name.symbol = temp;
  target->name.low_bit = *std::min_element(bits.begin(), bits.end());
  target->name.high_bit = *std::max_element(bits.begin(), bits.end());
  NodeGuard assignment(node_new_at(TK_ASSIGN, association));
  assignment.node->assign.target = target;
  assignment.node->assign.value = node_dup(association->op.right);
  meta_current_level() = 0;
  write_process_text(main_eval(assignment.node, 3), association, nullptr, false, body);
}

// The port map of an instance, evaluated where the instance stands; an
// expression actual of an input is assigned to a temporary first.
std::vector<instance_association> instance_associations(const syntax_node* map, virtual_file_type* body,
                                                        const std::string& instance) {
  std::vector<instance_association> list;
  for (const syntax_node* a = map; a; a = a->next) {
    if (a->kind != NK_MAP || !a->op.left) continue;
    instance_association assoc{};
    std::vector<int32_t> bits = formal_bits(a->op.left, assoc.formal, a);
    // The bits are listed although nothing is connected: instantiate_entity compares port widths,
    // and instance_line needs the names of the open formals.
    if (!a->op.right || a->op.right->kind == NK_OPEN) {
      assoc.open = true;
      for (int32_t b : bits) assoc.bits.push_back({b, {nullptr, 0}, true});
      list.push_back(std::move(assoc));
      continue;
    }
    // Taken from the unevaluated actual, because the attributes stay on the analysed symbol and
    // evaluated names may denote others. An expression has no such symbol and is not critical.
    const vhdl_symbol* analysed = actual_symbol(a->op.right);
    assoc.critical = analysed && boolean_attribute(analysed->attributes, "critical").value_or(false);
    std::optional<meta_value_codes> codes;
    if (holds_codes(assoc.formal->object.type)) codes.emplace();
    NodeGuard value(main_eval(a->op.right, 0));
    std::vector<bit_ref> actual;
    if (is_expression_actual(value.node) && !bits.empty()) {
      // An expression can only feed the instance; there is nothing for an output to drive, so
      // modes other than IN are refused.
      if (mode_of(assoc.formal) != MODE_IN) msg_internal_error("map debug2 ..", a);
      vhdl_symbol* temp = actual_temporary(assoc.formal, instance);
      assign_actual(temp, bits, a, body);
      for (int32_t b : bits) actual.push_back({temp, b});
    } else {
      actual = association_bits(value.node, a);
    }
    // A constant is as wide as its formal: its low bits, the rest 0. Bit k
    // of a constant is the formal's element k places above its low index.
    if (!actual.empty() && !actual.front().object) {
      // Both lists run from the left, so the constant is aligned at its last entry, the lowest
      // bit. For a 3 downto 0 formal and the two-bit value 2, actual is 1, 0; it fills places 3
      // and 2, giving 0, 0, 1, 0. A 0 to 3 formal gets 0, 1, 0, 0 instead. A longer constant loses
      // its high bits.
      std::vector<bit_ref> fitted(bits.size(), bit_ref{nullptr, 0});
      bool ascending = type_is_ascending_array(assoc.formal->object.type);
      for (std::size_t i = 0; i < bits.size() && i < actual.size(); ++i)
        fitted[ascending ? i : bits.size() - 1 - i] = actual[actual.size() - 1 - i];
      actual = fitted;
    }
    // A width that differs from the formal's: the actual's bits connect as
    // far as both go, and the instance gets a model of its own.
    assoc.width_differs = actual.size() != bits.size();
    // Formal bits past the end of the actual are marked open one by one: with eight formal bits
    // and six actual ones, the last two from the left are open. Surplus actual bits are ignored.
    for (std::size_t i = 0; i < bits.size(); ++i)
      assoc.bits.push_back({bits[i], i < actual.size() ? actual[i] : bit_ref{nullptr, 0}, i >= actual.size()});
    list.push_back(std::move(assoc));
  }
  return list;
}

std::string file_leaf(const char* file) {
  std::string f = file ? file : "";
  std::size_t slash = f.find_last_of('/');
  return slash == std::string::npos ? f : f.substr(slash + 1);
}

std::string loc_line(const source_position* at) {
  return ".loc " + file_leaf(at ? at->file_name : nullptr) + " " + std::to_string(at ? at->line : 0);
}

// Builds the name from the analysed formal. It equals bit_net of the elaborated port, because the
// ports of a model are declared with an empty prefix and pass through elab_net_name there too.
std::string formal_net(const vhdl_symbol* formal, int32_t bit) {
  std::string name = elab_net_name(formal->name);
  if (formal->object.high_bit != 0) name += "<" + std::to_string(bit) + ">";
  return name;
}

// How an instance is written.
enum class instance_form { subckt, macro, pmacro };

struct instance_target {
  std::string model;  // the model, cell or foreign name
  instance_form form = instance_form::subckt;
  bool entity = false;     // an entity association: formals connect through local nets
  bool open_nets = false;  // OPEN actuals get a new local net
  bool bound = false;      // an entity's model, whose outputs share no net in port-keep mode
};

// The instance line and the connections of its actuals.
void instance_line(virtual_file_type* body, const instance_target& target, const std::string& instance,
                   const std::vector<instance_association>& associations, const source_position* at,
                   const std::vector<bit_ref>& extra_inputs = {}, const std::vector<bit_ref>& extra_outputs = {}) {
  // The name may come from a "foreign" or "macro" attribute text. A blank or tab in it would split
  // the fields of the instance line.
  if (target.model.find_first_of(" \t") != std::string::npos) msg_error(0, 530, at);
  line(body, loc_line(at));
  const char* word = target.form == instance_form::macro ? ".macro " : target.form == instance_form::pmacro ? ".pmacro " : ".subckt ";
  std::string text = word + target.model + " " + instance;
  std::vector<std::string> after;
  std::vector<std::string> constants;
  // A mark of 1 allows several instances to drive one net. With 0, for a bound entity in port-keep
  // mode, enter_driver reports the second driver.
  int32_t mark = target.bound && elab_port_keep_mode() ? 0 : 1;
  for (const instance_association& a : associations) {
    // elaborate_sub_model leaves out formals that are open as a whole. Both places must skip the
    // same ones, or the instance line would name a port that the model lacks.
    if (a.open && target.bound) continue;  // not a port of the model
    int16_t m = mode_of(a.formal);
    for (const instance_bit& b : a.bits) {
      std::string f = formal_net(a.formal, b.formal_bit);
      std::string local = instance + "/" + f;
      // Reached for an open formal of a cell and for single bits left over by a width difference.
      // The formal is still listed, "=-" for an input and "=+" for an output, with an empty net
      // unless the output format needs a name.
      if (b.open) {
        std::string net = target.open_nets ? local : "";
        if (m == MODE_IN) text += " " + f + "=-" + net;
        else if (m == MODE_INOUT) text += " " + f + "=+" + net + " *" + f + "=-" + (net.empty() ? net : "*" + net);
        else text += " " + f + "=+" + net;
        continue;
      }
      if (!b.actual.object) {  // a constant
        if (m != MODE_IN) msg_internal_error("unexpected constant actual", at);
        text += " " + f + "=-" + local;
        if (!hash_table_contains(g_state.drivers, local.c_str())) {
          enter_driver(local, nullptr, 0, at);
          constants.push_back(local);
          if (b.actual.bit == 1) constants.push_back("1");
        }
        continue;
      }
      vhdl_symbol* x = b.actual.object;
      std::string xnet = bit_net(x, b.actual.bit);
      std::string xread = read_net(x, b.actual.bit);
      switch (m) {
        case MODE_IN:
          enter_load(xread, x, b.actual.bit);
          // With an entity association the formal is connected to a net of its own, such as
          // "u1/d<0>", and a buffer joins that to the actual. The buffer lines are collected in
          // after, since they may appear only once the instance line is complete.
          if (target.entity) {
            text += " " + f + "=-" + local;
            after.push_back(".names " + xread + " " + local);
            after.push_back("1 1");
          } else {
            text += " " + f + "=-" + xread;
          }
          break;
        case MODE_INOUT:
          enter_load(xread, x, b.actual.bit);
          enter_driver(xnet, x, b.actual.bit, at, mark);
          if (target.entity) {
            text += " " + f + "=+" + local + " *" + f + "=-*" + local;
            after.push_back(".names " + xread + " *" + local);
            after.push_back("1 1");
            after.push_back(".names " + local + " " + xnet);
            after.push_back("1 1");
          } else {
            text += " " + f + "=+" + xnet + " *" + f + "=-" + xread;
          }
          break;
        default:  // out, buffer
          enter_driver(xnet, x, b.actual.bit, at, mark);
          // Tested before the entity case, so a critical actual gets the ".latch" between the
          // local net and its own net for both kinds of association, in place of the plain buffer.
          if (a.critical) {
            text += " " + f + "=+" + local;
            after.push_back(loc_line(at) + " " + xnet);
            after.push_back(".latch " + local + " " + xnet + " ke NIL 2");
          } else if (target.entity) {
            text += " " + f + "=+" + local;
            after.push_back(".names " + local + " " + xnet);
            after.push_back("1 1");
          } else {
            text += " " + f + "=+" + xnet;
          }
      }
    }
  }
  // These nets have the same name inside and outside. They are entered in the tables of the
  // surrounding model, so if the object lies outside that model as well, its own connection_check
  // passes it on one level further up.
  for (const bit_ref& r : extra_inputs) {
    std::string net = bit_net(r.object, r.bit);
    enter_load(net, r.object, r.bit);
    text += " " + net + "=-" + net;
  }
  for (const bit_ref& r : extra_outputs) {
    std::string net = bit_net(r.object, r.bit);
    enter_driver(net, r.object, r.bit, at, mark);
    text += " " + net + "=+" + net;
  }
  line(body, text);
  // The list holds net names, with "1" after a net whose value is 1. The local nets contain a
  // slash, so the marker cannot be mistaken for a name. A net without the marker gets no row and
  // is 0.
  for (std::size_t i = 0; i < constants.size(); ++i) {
    line(body, ".names " + constants[i]);
    if (i + 1 < constants.size() && constants[i + 1] == "1") line(body, constants[++i]);
  }
  for (const std::string& l : after) line(body, l);
}

// A model's own tables, scope, objects and prefix while it is elaborated;
// the outer model's come back afterwards.
struct ModelScope {
  std::string prefix, path;
  scope_table* scope;
  hash_table* objects;
  hash_table *drivers, *loads;
  std::vector<char*> driver_order, load_order;
  // The outer model's values are moved or copied into the members before fresh ones are put in
  // their place. Only what belongs to a single model is exchanged; the declaration positions, the
  // progress counts and the hierarchy tables are shared by the whole run.
  explicit ModelScope(const std::string& instance_path)
      : prefix(std::move(g_state.prefix)),
        path(std::move(g_state.instance_path)),
        scope(g_state.model_scope),
        objects(g_state.objects),
        drivers(g_state.drivers),
        loads(g_state.loads),
        driver_order(std::move(g_state.driver_order)),
        load_order(std::move(g_state.load_order)) {
    g_state.prefix.clear();
    g_state.instance_path = instance_path;
    g_state.model_scope = symtab_new();
    g_state.objects = hash_table_create(compare_pointer_keys, hash_pointer_key);
    g_state.drivers = hash_table_create(compare_string_keys, hash_string_key);
    g_state.loads = hash_table_create(compare_string_keys, hash_string_key);
    g_state.driver_order.clear();
    g_state.load_order.clear();
    meta_set_model_scope(g_state.model_scope);
  }
  ~ModelScope() {
    // The inner tables, scope and object map must be freed before the outer ones are put back,
    // otherwise the outer model would lose its own. As a destructor this also runs when the inner
    // model fails, so the enclosing code finds its state intact.
    free_model_tables();
    symtab_free(g_state.model_scope);
    hash_table_free(g_state.objects);
    g_state.prefix = std::move(prefix);
    g_state.instance_path = std::move(path);
    g_state.model_scope = scope;
    g_state.objects = objects;
    g_state.drivers = drivers;
    g_state.loads = loads;
    g_state.driver_order = std::move(driver_order);
    g_state.load_order = std::move(load_order);
    meta_set_model_scope(scope);
  }
  ModelScope(const ModelScope&) = delete;
  ModelScope& operator=(const ModelScope&) = delete;
};

// A model's statements: the entity's, then the architecture's
// declarations, the configuration items (consumed) and its statements;
// the log line with the time they took follows them.
void elaborate_model_statements(const vhdl_symbol* entity, const vhdl_symbol* architecture, syntax_node* items,
                                virtual_file_type* body, const std::string& name, bool top) {
  // The items belong to this function from the start. They move into the statement list only when
  // there is an architecture; without one the guard disposes of them.
  NodeGuard owned_items(items);
  syntax_node* statements = node_dup(entity->entity.unit);
  if (architecture) {
    statements = node_list_append(statements, node_dup(architecture->architecture.declarations));
    statements = node_list_append(statements, std::exchange(owned_items.node, nullptr));
    statements = node_list_append(statements, node_dup(architecture->architecture.unit));
  }
  // Only the top model sets the weight. Resetting it for a sub-model would make the position shown
  // for the whole run jump.
  if (top) g_state.progress_weight = statement_weight(statements);
  uint32_t started = tick_time_ms();
  elaborate_list(statements, body);
  std::string printed = "elaborate \"" + name + "\"";
  msg_print(printed.c_str());
  pad_to_column(printed, 27);
  msg_print_duration(tick_time_ms() - started);
}

// A bound entity's new model, its ports made from the associations.
std::string elaborate_sub_model(vhdl_symbol* entity, vhdl_symbol* body_symbol, syntax_node* items,
                                const std::vector<instance_association>& associations, const std::string& path,
                                bool ungroup, std::vector<bit_ref>& inputs, std::vector<bit_ref>& outputs) {
  struct OwnedText {
    char* text;
    // elab_unique_model_name returns a saved string that the caller has to release, and this does
    // it on any way out. The list of models gets a separate copy further down.
    ~OwnedText() { mem_release(text); }
  } model_name{elab_unique_model_name(entity->name, true)};
  const std::string name = model_name.text;
  TextGuard header, body;
  {
    // The scope ends with this block, while the two texts are declared before it and live on: the
    // ports added by connection_check are written after the outer model's state is back.
    ModelScope scope(path);
    declare_objects(entity->entity.ports);
    attrib_lines(header.file, entity, true);
    line(header.file, ".model " + name);
    line(body.file, ".model " + name);
    for (const instance_association& a : associations) {
      // An open formal has been declared above but gets no port line and no table entry here. If
      // the model reads it, connection_check finds it undriven and writes its default value.
      if (a.open) continue;
      vhdl_symbol* port = elaborated(a.formal);
      if (!port) msg_internal_error("map debug2 ..", body_symbol ? body_symbol->architecture.unit : nullptr);
      for (const instance_bit& b : a.bits) {
        std::string net = bit_net(port, b.formal_bit);
        auto put = [&](const std::string& text) {
          attrib_lines(header.file, a.formal, false);
          line(header.file, text);
          // Port lines go into both texts, attribute lines only into the header. The body's lines
          // follow its ".model" line and come before the statements.
          line(body.file, text);
        };
        switch (mode_of(port)) {
          case MODE_OUT:
          case MODE_BUFFER:
            enter_load(net, port, b.formal_bit);
            put(".outputs " + net);
            break;
          case MODE_IN:
            enter_driver(net, port, b.formal_bit, declared_at(port));
            put(".inputs " + net);
            break;
          default:
            enter_load(net, port, b.formal_bit);
            put(".outputs " + net);
            enter_driver("*" + net, port, b.formal_bit, declared_at(port));
            put(".inputs *" + net);
        }
      }
    }
    elaborate_model_statements(entity, body_symbol, items, body.file, name, false);
    // Has to run while the inner scope is current, since it decides by g_state.model_scope what
    // lies outside the model. The objects it returns were not found in that scope, so they can
    // still be used after it is freed.
    connection_check(body.file, inputs, outputs);
  }
  // Objects outside the model that it reads or drives become its ports,
  // connected to the same nets outside.
  for (const bit_ref& r : inputs) {
    std::string net = bit_net(r.object, r.bit);
    line(header.file, ".inputs " + net);
    line(body.file, ".inputs " + net);
  }
  for (const bit_ref& r : outputs) {
    std::string net = bit_net(r.object, r.bit);
    line(header.file, ".outputs " + net);
    line(body.file, ".outputs " + net);
  }
  const syntax_node* position = body_symbol ? body_symbol->architecture.unit : nullptr;
  elab_add_model(save_string(name.c_str()), header.release(), body.release(), ungroup, position);
  return name;
}

// The entity of the component's name in the component's library, with its
// last analysed architecture; nil when there is none.
syntax_node* default_binding(const vhdl_symbol* component, const syntax_node* at) {
  const vhdl_symbol* library = component->component.library;
  if (!library || !library->library.units) msg_internal_error("Cant find component binding library", at);
  struct search {
    const char* name;
    vhdl_symbol* entity;
  } s{component->name, nullptr};
  symtab_foreach(
      library->library.units,
      [](const char*, vhdl_symbol* u, void* arg) {
        auto* s = static_cast<search*>(arg);
        if (u->kind == SK_ENTITY && same_text(u->name, s->name)) s->entity = u;
        // A nonzero result ends the walk at the first entity whose name matches.
        return s->entity ? 1 : 0;
      },
      &s);
  if (!s.entity) return nullptr;
  const syntax_node* last = nullptr;
  for (const syntax_node* a = s.entity->entity.architectures; a; a = a->next) last = a;
  // Either way the caller gets a node of its own: a copy of the last architecture's aspect without
  // its list, or a new aspect that names the entity alone.
  if (last) return node_dup_one(last);
  syntax_node* aspect = node_new_at(NK_ENTITY_ASPECT, at);
  aspect->aspect.entity = s.entity;
  return aspect;
}

bool locally_static_type(const vhdl_symbol* type) {
  if (!type) return false;
  // A range left to evaluate at elaboration reads generics or signals.
  if (type_is_scalar(type)) return !type->scalar.direction.high && !type->scalar.range_expr;
  if (type_is_array(type))
    return type->array.index && locally_static_type(type->array.index) && locally_static_type(type->array.element);
  return true;
}

// A foreign cell's ports: of locally static types, of mode in or out.
void check_foreign_ports(const vhdl_symbol* entity, const source_position* at) {
  for (const syntax_node* d = entity->entity.ports; d; d = d->next) {
    const vhdl_symbol* p = declared(d);
    if (!p) continue;
    if (!locally_static_type(p->object.type)) msg_error_s(0, 608, without_backslashes(p->name).c_str(), at);
    if (mode_of(p) != MODE_IN && mode_of(p) != MODE_OUT) msg_error(0, 609, at);
  }
}

// The component's associations seen from the bound entity: each formal
// becomes the entity's port of that name (or the one the binding's port
// map connects it to), bit by bit in position; ports of the entity that
// nothing connects are OPEN.
std::vector<instance_association> entity_associations(const std::vector<instance_association>& by_component,
                                                      const vhdl_symbol* entity, const syntax_node* binding_ports) {
  std::vector<instance_association> list;
  // In this loop a component port finds its entity port through the binding's port map or, without
  // one, by name; a port without a counterpart is dropped. The bits are matched by position from
  // the left.
  for (const instance_association& c : by_component) {
    vhdl_symbol* port = nullptr;
    if (binding_ports) {
      for (const syntax_node* a = binding_ports; a && !port; a = a->next)
        if (a->kind == NK_MAP && a->op.left && a->op.left->kind == NK_STATE && a->op.right &&
            a->op.right->kind == NK_STATE && a->op.right->name.symbol == c.formal)
          port = a->op.left->name.symbol;
    } else {
      port = named_object(entity->entity.ports, c.formal->name);
    }
    if (!port) continue;
    // With a component port of 7 downto 0 and an entity port of 0 to 7, from starts with 7 and to
    // with 0, so component bit 7 connects to entity bit 0. Bits beyond the entity port's width are
    // left out, and the differing sizes set width_differs.
    std::vector<int32_t> from = bits_left_to_right(c.formal), to = bits_left_to_right(port);
    instance_association e{port, {}, c.open, c.critical, c.width_differs || from.size() != to.size()};
    for (const instance_bit& b : c.bits) {
      std::size_t at = std::size_t(std::find(from.begin(), from.end(), b.formal_bit) - from.begin());
      if (at < to.size()) e.bits.push_back({to[at], b.actual, b.open});
    }
    list.push_back(std::move(e));
  }
  for (const syntax_node* d = entity->entity.ports; d; d = d->next) {
    vhdl_symbol* port = declared(d);
    // Ports that no association reached are added as OPEN, so that they count when
    // instantiate_entity decides whether an earlier model fits.
    if (!port || std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.formal == port; })) continue;
    instance_association open{port, {}, true, false, false};
    for (int32_t b : bits_left_to_right(port)) open.bits.push_back({b, {nullptr, 0}, true});
    list.push_back(std::move(open));
  }
  return list;
}

// The cell name of an entity with the attribute "foreign", whose ports
// were checked and sized then; nullopt for other entities.
std::optional<std::string> foreign_name(const vhdl_symbol* entity) {
  // Without the flag, which Elaborate sets for certain output formats only, the attribute is
  // ignored and the entity is elaborated like any other.
  if (!g_state.attribute_flag) return std::nullopt;
  std::optional<std::string> foreign = string_attribute(entity->attributes, "foreign");
  if (foreign) foreign = printable(*foreign, false);
  return foreign;
}

// A bound entity's ports sized for the instance; a foreign cell's are
// checked first.
void size_entity_ports(const vhdl_symbol* entity, const source_position* at) {
  if (std::optional<std::string> foreign = foreign_name(entity)) {
    msg_print((" is foreign \"" + *foreign + "\"\n").c_str());
    check_foreign_ports(entity, at);
  }
  size_ports(entity->entity.ports);
}

struct ArchitectureBusy {
  // Marks a unit as being elaborated and clears the mark also when its model fails, so that only a
  // real nesting is taken for a recursion.
  architecture_record* record;
  explicit ArchitectureBusy(architecture_record* r) : record(r) { record->busy = true; }
  ~ArchitectureBusy() { record->busy = false; }
  ArchitectureBusy(const ArchitectureBusy&) = delete;
  ArchitectureBusy& operator=(const ArchitectureBusy&) = delete;
};

// An instance of a bound entity: a new model or the earlier one, then the
// instance line.
void instantiate_entity(virtual_file_type* body, const syntax_node* aspect,
                        syntax_node* items, std::vector<instance_association> associations, bool generics_mapped,
                        bool ungroup, bool entity_association, const std::string& path, const std::string& name,
                        const source_position* at) {
  // A foreign entity gets only an instance line. Otherwise an earlier model of the same
  // architecture is used again if it fits, or a new one is elaborated, and then the instance line
  // is written in the surrounding model. The items belong to this function; when no new model is
  // made, the guard disposes of them.
  vhdl_symbol* entity = aspect->aspect.entity;
  vhdl_symbol* architecture = aspect->aspect.architecture;
  NodeGuard owned_items(items);
  if (std::optional<std::string> foreign = foreign_name(entity)) {
    instance_line(body, {*foreign, instance_form::subckt, false, false}, name, associations, at);
    return;
  }
  const vhdl_symbol* key = architecture ? architecture : entity;
  // Nested instances add records while this reference is in use. That works because an
  // unordered_map keeps its elements in place when it grows; an iterator would not survive it.
  architecture_record& record = hierarchy().architectures[key];
  // The record is busy while its own statements are elaborated, so arriving here again means that
  // the unit contains itself, which would not end.
  if (record.busy) msg_error(0, 510, at);
  bool open = std::any_of(associations.begin(), associations.end(), [](const auto& a) { return a.open; });
  bool width_differs =
      std::any_of(associations.begin(), associations.end(), [](const auto& a) { return a.width_differs; });
  // The widths are compared with those of the last model made. After an instance with an eight-bit
  // port, one with four bits gets a new model and replaces the record, so a third with eight bits
  // gets a new one again.
  std::vector<std::size_t> widths;
  for (const instance_association& a : associations) widths.push_back(a.bits.size());
  std::string model;
  // A model made for other generic values or other port widths does not
  // fit either.
  if (!record.elaborated || generics_mapped || !record.all_connected || open || width_differs ||
      record.generics_mapped || record.widths != widths) {
    msg_print("\n");
    ArchitectureBusy busy(&record);
    architecture_ports& added = hierarchy().added_ports[key];
    // connection_check appends to these lists, so the entries of an earlier model have to go
    // first.
    added = {};
    model = elaborate_sub_model(entity, architecture, std::exchange(owned_items.node, nullptr), associations, path,
                                ungroup, added.inputs, added.outputs);
    record.elaborated = true;
    record.model = model;
    record.path = path;
    record.all_connected = !open && !width_differs;
    record.generics_mapped = generics_mapped;
    record.widths = widths;
  } else {
    msg_print((" is same as " + record.path + "\n").c_str());
    model = record.model;
  }
  // A model used again needs the same extra connections as when it was made, so the lists stay
  // stored under the unit and are written for the later instances too.
  const architecture_ports& added = hierarchy().added_ports[key];
  instance_line(body, {model, instance_form::subckt, entity_association, false, true}, name, associations, at, added.inputs,
                added.outputs);
}

bool has_array_port(const syntax_node* ports) {
  for (const syntax_node* d = ports; d; d = d->next)
    if (const vhdl_symbol* p = declared(d); p && type_is_array(p->object.type)) return true;
  return false;
}

// The ".attrib" line of a generic value of a cell's instance.
std::string generic_attrib_line(const syntax_node* declaration) {
  // The value is looked for in three places: the one the instance gave, then the symbol's default,
  // then the value in the declaration. It reads meta_value, so it must be called while the
  // instance's GenericValues still exists.
  const vhdl_symbol* generic = declaration->declaration.symbol;
  const syntax_node* init = declaration->declaration.init;
  const syntax_node* fallback = generic->object.init ? generic->object.init
                                : init && init->kind == TK_ASSIGN ? init->assign.value : nullptr;
  std::string text = ".attrib " + without_backslashes(generic->name);
  vhdl_symbol* type = generic->object.type;
  vhdl_symbol* root = type_root(type);
  const syntax_node* given = meta_value(generic);
  if (root && root == type_root(front().string_type)) {
    std::string t = string_of(given ? given : fallback).value_or("");
    return text + " 1 " + printable(t.substr(0, t.find_first_of("\r\n")), false);
  }
  NodeGuard own(given || !fallback ? nullptr : main_eval(const_cast<syntax_node*>(fallback), 0));
  const syntax_node* value = given ? given : own.node;
  if (type && type_is_scalar(type)) {
    if (!value || !is_simple_constant(value)) return text;
    int32_t v = value->constant.value;
    // Unlike attrib_line, a false boolean is written as a text entry with nothing after it, and
    // below so is a bit array in which no bit is set.
    if (root == type_root(front().boolean_type)) return v ? text + " 4 " + enum_image(type, v) : text + " 1 ";
    return text + " 2 " + (type_is_enum(type) ? enum_image(type, v) : std::to_string(v));
  }
  if (type && type_is_array(type) && type_root(type->array.element) == type_root(front().bit_type)) {
    std::vector<int> bits;
    value_bits(value, type, bits);
    if (std::none_of(bits.begin(), bits.end(), [](int b) { return b != 0; })) return text + " 1 ";
    std::string image;
    for (int b : bits) image += b == 1 ? '1' : '0';
    if (!type_is_ascending_array(type)) std::reverse(image.begin(), image.end());
    return text + " 3 " + image;
  }
  return text;
}

// A component that no entity is bound to: a foreign cell, a macro cell or
// a black box, by its attributes.
void instantiate_cell(virtual_file_type* body, const vhdl_symbol* component,
                      const std::vector<instance_association>& associations, const std::string& name,
                      const source_position* at) {
  // The attributes are tried in a fixed order: "foreign" hides "macro", and both hide "macrocell".
  // If none applies, or the output format does not use attributes, the component stays a black box
  // under its own name.
  instance_target target{without_backslashes(component->name), instance_form::subckt, false, false};
  std::string log;
  std::optional<std::string> foreign, macro;
  bool macrocell = false;
  if (g_state.attribute_flag) {
    foreign = string_attribute(component->attributes, "foreign");
    if (!foreign) macro = string_attribute(component->attributes, "macro");
    if (!foreign && !macro) macrocell = boolean_attribute(component->attributes, "macrocell").value_or(false);
  }
  if (foreign) {
    target.model = printable(*foreign, false);
    msg_print((" is foreign \"" + target.model + "\"\n").c_str());
  } else if (macro) {
    target.model = printable(*macro, false);
    msg_print((" : Macrocell \"" + target.model + "\"\n").c_str());
  } else if (macrocell) {
    // Generics or array ports make the cell parameterised, which selects the ".pmacro" form; such
    // a cell gets no nets for its open ports either.
    bool parameterised = component->component.generics || has_array_port(component->component.ports);
    target.form = parameterised ? instance_form::pmacro : instance_form::macro;
    msg_print(((parameterised ? " : Parameterized Macrocell \"" : " : Macrocell \"") + target.model + "\"\n").c_str());
  } else {
    msg_print((" : No Entity " + target.model + " bound to this instance.\n").c_str());
  }
  int32_t f = run_environment ? run_environment->options.output_format : 0;
  target.open_nets = (f == OUTPUT_EDIF || f == OUTPUT_SOURCE || f == OUTPUT_OABEL) && target.form != instance_form::pmacro;
  // The component's attribute lines and the values of its generics stand in front of the instance
  // line that they describe.
  attrib_lines(body, component, false);
  for (const syntax_node* d = component->component.generics; d; d = d->next)
    if (declared(d)) line(body, generic_attrib_line(d));
  instance_line(body, target, name, associations, at);
}

void elaborate_instance(syntax_node* s, virtual_file_type* body) {
  vhdl_symbol* unit = s->instance.w5.symbol;
  const vhdl_symbol* label = label_of(s);
  std::string label_name = elab_net_name(label && label->name ? label->name : "");
  std::string name = g_state.prefix + label_name;
  std::string path = g_state.instance_path + (g_state.instance_path.empty() ? "" : "/") + name;
  if (path == g_state.design_name) path += "_";
  // Messages and ".loc" lines use the position of the port map where there is one, else that of
  // the instance.
  const source_position* at = s->instance.port_map ? static_cast<const source_position*>(s->instance.port_map) : s;
  NodeGuard explicit_aspect, items;
  // Takes the binding over from the table, so its trees are now owned by the two guards. The entry
  // must not stay: it is found by the node's address, which another node may have later.
  if (auto found = hierarchy().bindings.find(s); found != hierarchy().bindings.end()) {
    explicit_aspect.node = found->second.aspect;
    items.node = found->second.items;
    hierarchy().bindings.erase(found);
  }
  // Lives until the function returns, because elaborating the bound model reads the generic
  // values. Its destructor puts the earlier values back, which an instance of the same unit
  // without a map depends on.
  GenericValues values;
  if (!unit || (unit->kind != SK_ENTITY && unit->kind != SK_CONFIGURATION && unit->kind != SK_COMPONENT))
    msg_internal_error("bogus instance ", s);
  if (unit->kind != SK_COMPONENT) {
    const syntax_node* aspect = s->instance.aspect;
    if (!aspect || aspect->kind != NK_ENTITY_ASPECT || !aspect->aspect.entity) msg_internal_error("bogus instance ", s);
    msg_print(((unit->kind == SK_ENTITY ? "entity    : " : "configuration : ") + path).c_str());
    vhdl_symbol* entity = aspect->aspect.entity;
    // The order counts: the generics get their values, the ports are sized with them, and only
    // then can the associations list the formal bits.
    set_generics(values, entity->entity.generics, s->instance.generic_map);
    size_entity_ports(entity, at);
    std::vector<instance_association> associations = instance_associations(s->instance.port_map, body, name);
    syntax_node* own = node_list_append(node_dup(aspect->aspect.w9), std::exchange(items.node, nullptr));
    bool ungroup = boolean_attribute(entity->attributes, "ungroup").value_or(false);
    instantiate_entity(body, aspect, own, entity_associations(associations, entity, nullptr),
                       s->instance.generic_map != nullptr, ungroup, true, path, name, at);
    return;
  }
  msg_print(("component : " + path).c_str());
  // A component goes through this twice: first its own generics and ports, to which the instance's
  // maps refer, then those of the entity bound to it. The associations are already fixed as bit
  // numbers when the entity is sized.
  set_generics(values, unit->component.generics, s->instance.generic_map);
  size_ports(unit->component.ports);
  std::vector<instance_association> associations = instance_associations(s->instance.port_map, body, name);
  // A binding from a configuration comes before the default one. If neither names an entity, the
  // instance is written as a cell.
  NodeGuard bound(explicit_aspect.node ? std::exchange(explicit_aspect.node, nullptr) : default_binding(unit, s));
  if (!bound.node || bound.node->kind != NK_ENTITY_ASPECT || !bound.node->aspect.entity) {
    instantiate_cell(body, unit, associations, name, at);
    return;
  }
  vhdl_symbol* entity = bound.node->aspect.entity;
  // The entity's generics: the binding's map, else the component's generic
  // of the same name, else the default.
  std::vector<std::pair<vhdl_symbol*, syntax_node*>> given;
  // The values are collected before any is set, while the component's generics still hold the
  // values of this instance, since the binding's map may read them. A component value is copied
  // because setting it hands the tree over, while the component keeps its own.
  for (const syntax_node* d = entity->entity.generics; d; d = d->next) {
    vhdl_symbol* g = declared(d);
    if (!g) continue;
    if (syntax_node* actual = map_actual(bound.node->aspect.w7, g)) {
      given.push_back({g, main_eval(actual, 0)});
    } else if (vhdl_symbol* c = named_object(unit->component.generics, g->name)) {
      if (const syntax_node* v = meta_value(c)) given.push_back({g, node_dup(const_cast<syntax_node*>(v))});
      else if (c->object.init) given.push_back({g, main_eval(c->object.init, 0)});
    }
  }
  size_generics(entity->entity.generics);
  for (auto& [g, v] : given) values.set(g, v);
  size_entity_ports(entity, at);
  bool ungroup = boolean_attribute(unit->attributes, "ungroup").value_or(false) ||
                 boolean_attribute(entity->attributes, "ungroup").value_or(false);
  syntax_node* own = node_list_append(node_dup(bound.node->aspect.w9), std::exchange(items.node, nullptr));
  instantiate_entity(body, bound.node, own, entity_associations(associations, entity, bound.node->aspect.w8),
                     s->instance.generic_map != nullptr || bound.node->aspect.w7 != nullptr, ungroup, false, path, name,
                     at);
}

// Names in a process denote the model's objects: a signal its elaborated
// object, a variable a copy of its own under the process's prefix (so two
// processes' variables never share a net).
void map_process_objects(syntax_node* list) {
  // Walks the trees with an explicit work list, so deep expressions do not use up the call stack.
  // Running it again over mapped names changes nothing: an elaborated signal is not a key of the
  // map, and a copied variable is found in the model's scope as itself.
  std::vector<syntax_node*> work{list};
  while (!work.empty()) {
    syntax_node* n = work.back();
    work.pop_back();
    for (; n; n = n->next) {
      if (n->bits) work.push_back(n->bits);
      if (n->kind == NK_STATE && n->name.symbol) {
        vhdl_symbol* s = n->name.symbol;
        if (s->kind == SK_SIGNAL) {
          // A signal without an elaborated copy keeps its symbol, and connection_check will later
          // turn its nets into ports of the model.
          if (vhdl_symbol* e = elaborated(s)) n->name.symbol = e;
        } else if (s->kind == SK_VARIABLE && !is_cond_name(s) &&
                   symtab_lookup(g_state.model_scope, s->name, false) != s) {
          // The first use in a process creates the copy under the process's prefix and further
          // uses find it, so that all uses of the variable share one net. The initial value is
          // duplicated because both symbols would otherwise own one tree.
          std::string name = g_state.prefix + (s->name ? s->name : "");
          vhdl_symbol* e = symtab_lookup(g_state.model_scope, name.c_str(), true);
          if (e->kind == SK_NEW) {
            e->kind = s->kind;
            e->object = s->object;
            e->object.init = node_dup(s->object.init);
            e->object.bit_states = nullptr;
          }
          n->name.symbol = e;
        }
        continue;
      }
      // The layout of the node kind tells which words hold child nodes; other words may be numbers
      // or symbols and must not be followed.
      const node_layout* layout = node_layout_of(n->kind);
      for (int w = 0; layout && w < NODE_KIND_WORDS; ++w)
        if (layout->words[w] == word_role::child && n->raw[w]) work.push_back(reinterpret_cast<syntax_node*>(n->raw[w]));
    }
  }
}

// The process text of evaluated statements (taken) into the body, then the
// inferred-structure text into the log.
void write_process_text(syntax_node* statements, const syntax_node* position, const syntax_node* sensitivity,
                        bool combinational, virtual_file_type* body) {
  // The names have to denote the model's objects before the text is made, because the nets are
  // named after them. The prefix must still be that of the process.
  map_process_objects(statements);
  char* structure = nullptr;
  if (virtual_file_type* logic = process_to_blif(statements, position, sensitivity, combinational, &structure)) {
    for (std::string l; vfile_get_line(logic, l) == 0;) line(body, l);
    // The mark belongs to the text as a whole and is not carried by the copied lines, so it has to
    // be set on the body separately.
    if (vfile_has_dc(logic)) vfile_set_has_dc(body, 1);  // its ".optimize" blocks
    vfile_free(logic);
  }
  if (structure) {
    msg_print(structure);
    mem_release(structure);
  }
}

void elaborate_process(syntax_node* process, virtual_file_type* body) {
  const syntax_node* label = process->process.name;
  if (!label) msg_internal_error("Process has no label", process);
  if (label->kind != SK_LABEL || !label->label.label) msg_internal_error("Process has bogus label", process);
  meta_current_level() = 0;
  PrefixScope scope;
  std::string text = label_text(label->label.label);
  g_state.prefix += elab_net_name(text.c_str()) + "/";
  // The value 2 marks a process that stands for a concurrent assignment or procedure call. Such a
  // process is not treated as combinational below, even if it has a sensitivity list, and the log
  // names it differently.
  bool assignment = process->process.postponed.value == 2;
  // A concurrent procedure call is a process made of the call alone.
  const syntax_node* first = process->process.body;
  bool call = assignment && first && first->kind == NK_FCALL && !first->next;
  if (!text.empty() && text[0] != '_') {
    text.resize(std::max<std::size_t>(text.size(), 24), ' ');
    const char* word = call ? "   procedure : " : assignment ? "   assign  :   " : "   process :   ";
    msg_print((word + text + "\n").c_str());
  }
  // Variables need their widths before the statements are evaluated; their copies in the model's
  // scope are made afterwards, by map_process_objects.
  size_objects(process->process.body);  // the process's own variables
  syntax_node* statements = main_eval(process->process.body, 3);
  NodeGuard sensitivity(main_eval(process->process.sensitivity, 0));
  map_process_objects(sensitivity.node);
  bool combinational = !assignment && process->process.sensitivity;
  write_process_text(statements, process, sensitivity.node, combinational, body);
  elab_advance_progress(1);
}

void elaborate_statement(syntax_node* s, virtual_file_type* body) {
  switch (s->kind) {
    case NK_SPECIFICATION: return;  // a binding of the instances that follow it
    case NK_BLOCK: elaborate_block(s, body); return;
    case NK_PROCESS: elaborate_process(s, body); return;
    case NK_INSTANCE:
      elaborate_instance(s, body);
      elab_advance_progress(1);
      return;
    // An assertion adds nothing to the netlist; it is evaluated for its report and the result is
    // dropped.
    case NK_ASSERTION: node_dispose(main_eval(s, 2)); return;
    case NK_DECLARATION: declare_object(s); return;
    case NK_FOR_LOOP: elaborate_generate(s, body); return;
    default: return;
  }
}

void elaborate_list(syntax_node* list, virtual_file_type* body) {
  // Takes over the list: what has not been elaborated when an error occurs is disposed of by this
  // guard.
  NodeGuard rest(list);
  // Specifications are applied to the whole list before its first statement is elaborated, because
  // the loop cuts the statements off one by one and a specification could then no longer reach
  // those after it.
  apply_specifications(list);
  while (rest.node) {
    // Each statement is detached from the rest before it is elaborated, so that its guard disposes
    // of that one node and not of the list behind it. A statement's tree is thus gone before the
    // next one starts.
    NodeGuard statement(rest.node);
    rest.node = statement.node->next;
    statement.node->next = nullptr;
    elaborate_statement(statement.node, body);
  }
}

// ---- Connection check -----------------------------------------------------------------

bool is_condition_name(const std::string& net) { return std::strncmp(hier_local_name(net.c_str()), "$$COND", 6) == 0; }

int init_bit(const vhdl_symbol* object, int32_t bit, const source_position* at) {
  const syntax_node* init = object->object.init;
  if (!init) msg_internal_error("Signal init value is bogus", at);
  // A metalogic default ('U' of std_logic) drives its code's bit, as a
  // metalogic constant does wherever it is written out.
  std::vector<int> bits;
  value_bits(init, object->object.type, bits, true);
  // The value's bits start at the object's lowest index: for an object with bits 4 to 7, bit 6 is
  // found at position 2. A value that is too short or not constant there is an internal error.
  std::size_t position = std::size_t(int64_t(bit) - object->object.low_bit);
  if (position >= bits.size()) msg_internal_error("Signal init value too small", at);
  if (bits[position] < 0) msg_internal_error("Signal init value is bogus", at);
  return bits[position];
}

const source_position* declared_at(const vhdl_symbol* object) {
  auto found = g_declared_at.find(object);
  return found == g_declared_at.end() ? nullptr : &found->second;
}

bool in_model(const vhdl_symbol* object) {
  // Compares the symbol itself, not only its name, so an outside object that shares its name with
  // one of this model still counts as outside.
  return object && g_state.model_scope && symtab_lookup(g_state.model_scope, object->name, false) == object;
}

// Nets read but not driven get their default values; nets driven but not
// read are noted. Nets of objects outside the model are returned: they
// become ports of the model.
void connection_check(virtual_file_type* body, std::vector<bit_ref>& new_inputs, std::vector<bit_ref>& new_outputs) {
  // Goes through the order lists and not the hash tables, so that the lines and notes come in the
  // order in which the nets were first entered, the same in every run.
  for (char* key : g_state.load_order) {
    if (hash_table_contains(g_state.drivers, key)) continue;
    port_bit* b = nullptr;
    hash_table_lookup(g_state.loads, key, &b);
    std::string net = key;
    if (!in_model(b->object)) {
      new_inputs.push_back({b->object, b->bit});
      continue;
    }
    if (net[0] == '*') {
      buffer(body, net, net.substr(1));
      continue;
    }
    const source_position* at = declared_at(b->object);
    // An undriven net becomes a constant of its initial value: the row "1" for 1, no row for 0.
    // The constants for condition names are written without a note, since the user has not
    // declared them.
    line(body, ".names " + net);
    if (init_bit(b->object, b->bit, at) == 1) line(body, "1");
    if (is_condition_name(net)) continue;
    int16_t m = mode_of(b->object);
    bool port = m == MODE_OUT || m == MODE_INOUT || m == MODE_BUFFER;
    msg_notice_s(0, port ? 701 : 700, shown_name(net).c_str(), at);
  }
  for (char* key : g_state.driver_order) {
    if (hash_table_contains(g_state.loads, key)) continue;
    port_bit* b = nullptr;
    hash_table_lookup(g_state.drivers, key, &b);
    std::string net = key;
    // A net that this model drives for an object outside it becomes an output port; that it is not
    // read here is no reason for a note.
    if (!in_model(b->object)) {
      new_outputs.push_back({b->object, b->bit});
      continue;
    }
    if (is_condition_name(net)) continue;
    int16_t m = mode_of(b->object);
    bool port = m == MODE_IN || m == MODE_INOUT;
    msg_notice_s(0, port ? 703 : 702, shown_name(net).c_str(), declared_at(b->object));
  }
  // The tables are finished with the check. The key pointers in the order lists go with them, so
  // this can be done only after both loops.
  free_model_tables();
}

void pad_to_column(const std::string& printed, std::size_t column) {
  // Fills up so that the next text starts in the given column, counted from 1: after 20 characters
  // and with column 27 it adds 6 blanks. The comparison also keeps the unsigned difference from
  // wrapping when the text is already longer.
  if (printed.size() + 1 < column) msg_print(std::string(column - 1 - printed.size(), ' ').c_str());
}

}  // namespace

std::string elab_attrib_line(const attr_cell* cell) { return attrib_line(cell); }

void elab_enter_driver(const std::string& net, vhdl_symbol* object, int32_t bit, const source_position* at,
                       bool tristate) {
  enter_driver(net, object, bit, at, tristate ? 1 : 0);
}

void elab_enter_load(const std::string& net, vhdl_symbol* object, int32_t bit) { enter_load(net, object, bit); }

// ---- State ------------------------------------------------------------------------

elab_run_state& elab_state() { return g_state; }

void elab_state_release() {
  // May be called repeatedly: Elaborate calls it at its start, to clear what a failed run left,
  // and at its end, and the unloading code calls it once more. The pointers are therefore set to
  // null as they are freed. The declaration positions have to go as well, as they are found by the
  // addresses of symbols that are freed here.
  free_model_tables();
  symtab_free(g_state.model_scope);
  g_state.model_scope = nullptr;
  if (g_state.objects) hash_table_free(g_state.objects);
  g_state.objects = nullptr;
  design_attribute_free(g_state.attributes);
  g_state.attributes = nullptr;
  g_state.prefix.clear();
  g_state.instance_path.clear();
  g_state.design_name.clear();
  g_state.attribute_flag = 0;
  g_state.progress_total = g_state.progress_weight = 0;
  g_declared_at.clear();
  free_hierarchy_state();
}

void elab_set_port_keep_mode(int32_t keep) { g_port_keep_mode = keep; }
int32_t elab_port_keep_mode() { return g_port_keep_mode; }

void elab_advance_progress(int64_t statements) {
  // The scale has 10000 steps, of which elaboration uses the first fifth: 3 of 10 statements give
  // 3 * 10000 / 10 / 5 = 600, and all 10 give 2000. The total can pass the weight, as statements
  // inside sub-models advance it too, hence the limit; a weight of 0 is raised to 1 to avoid a
  // division by zero.
  g_state.progress_total += statements;
  int64_t weight = std::max<int64_t>(g_state.progress_weight, 1);
  progress_set_position(int(std::min<int64_t>(g_state.progress_total * 10000 / weight / 5, 10000)));
}

std::string elab_net_name(const char* name) {
  std::string out;
  for (char c : without_backslashes(name)) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u == 127 || std::strchr("=<>*/#\\%", c)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

bool elab_attribute_is_output(const char* name, bool is_entity) {
  // These attributes do not appear as ".attrib" lines because they are used elsewhere:
  // CollectDesignAttributes gathers most of them, and instance_associations reads "critical".
  static const char* const gathered[] = {"critical",     "pinnum",      "part_name",  "xilinx_bufg",
                                         "clock_buffer", "inhibit_buf", "xilinx_gsr", "fpga_gsr"};
  for (const char* g : gathered)
    if (vhdl_name_compare(name, g) == 0) return false;
  if (vhdl_name_compare(name, "macrocell") == 0) return is_entity;
  // For this one format the property goes into the lines, and CollectDesignAttributes leaves
  // signal properties out there; for the others it is the reverse. Changing only one of the two
  // places would lose the property or write it twice.
  if (vhdl_name_compare(name, "property") == 0)
    return run_environment && run_environment->options.output_format == OUTPUT_XNF;
  return true;
}

void elab_object_attrib_lines(virtual_file_type* file, const vhdl_symbol* object) {
  attrib_lines(file, object, false);
}

bool elab_boolean_attribute_set(const vhdl_symbol* object, const char* name) {
  return boolean_attribute(object->attributes, name).value_or(false);
}

char* elab_unique_model_name(const char* name, bool make_unique) {
  hash_table*& table = elaborator_environment->model_names;
  // The table belongs to the elaborator's environment and is made on first use, filled with the
  // reserved macro names. It is passed to the netlist together with the models.
  if (!table) {
    table = hash_table_create(compare_string_keys, hash_string_key);
    for (const char* const* r = infer_reserved_macro_names(); **r; ++r) hash_table_insert(table, save_string(*r), nullptr);
  }
  std::string base = without_backslashes(name);
  std::string chosen = base;
  // A macro name is reserved in any case of its letters.
  auto taken = [&](const std::string& n) {
    for (const char* const* r = infer_reserved_macro_names(); **r; ++r)
      if (strcasecmp(n.c_str(), *r) == 0) return true;
    return hash_table_contains(table, n.c_str()) != 0;
  };
  // Numbers are tried from 1 upward: if "add" and "add__1" are taken, the result is "add__2".
  // Without make_unique, which is how the top design is named, the name is kept even if it is
  // taken. The caller has to release the returned string.
  if (make_unique)
    for (int n = 1; taken(chosen); ++n) chosen = base + "__" + std::to_string(n);
  if (!hash_table_contains(table, chosen.c_str())) hash_table_insert(table, save_string(chosen.c_str()), nullptr);
  return save_string(chosen.c_str());
}

void elab_add_model(char* name, virtual_file_type* header, virtual_file_type* body, bool ungroup,
                    const source_position* position) {
  // Takes over the name and both texts, so callers pass a saved copy of the name and release the
  // texts from their guards. The model is put at the front of its list; since a sub-model is
  // finished before the one that contains it, the outer model comes to stand before it when both
  // go on the same list.
  auto* model = static_cast<elab_model*>(mem_alloc_array(1, sizeof(elab_model)));
  model->name = name;
  model->header = header;
  model->body = body;
  model->position = elab_position_copy(position);
  model->size = vfile_term_count(body);
  elab_model*& list = ungroup ? elaborator_environment->models : elaborator_environment->second_models;
  model->next = list;
  list = model;
}

void elab_package(vhdl_symbol* package) {
  if (!package || package->kind != SK_PACKAGE) return;
  // The constants of a package are made known even if it is not marked as used; only a used
  // package has its static ones evaluated below.
  meta_add_package_constants(package->package.unit);
  if (!package->package.used) return;
  // The static constants of a used package get their values now, in their
  // order, so that the design sees them as static; the others when read.
  for (const syntax_node* d = package->package.unit; d; d = d->next) {
    const vhdl_symbol* s = d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
    // A constant whose symbol already holds a value is passed over; the others must have their
    // value in the declaration.
    const syntax_node* init = s && s->kind == SK_CONSTANT && !s->object.init ? d->declaration.init : nullptr;
    if (init && init->kind == TK_ASSIGN && init->assign.value && is_static_expr_quiet(init->assign.value))
      meta_package_constant(s);
  }
}

void elaborate_design(syntax_node* architecture, syntax_node* configuration, const char* design_name) {
  if (!architecture || architecture->kind != NK_ENTITY_ASPECT)
    msg_internal_error("Design is not an entity aspect", architecture);
  vhdl_symbol* entity = architecture->aspect.entity;
  vhdl_symbol* body_symbol = architecture->aspect.architecture;
  struct OwnedText {
    char* text;
    ~OwnedText() { mem_release(text); }
  } model_name{elab_unique_model_name(design_name, false)};
  const std::string name = model_name.text;
  // From here on elaborate_instance can compare instance paths with the design's name. It has to
  // be set before the statements are elaborated.
  g_state.design_name = name;
  g_state.instance_path.clear();
  g_state.prefix.clear();
  g_state.model_scope = symtab_new();
  g_state.objects = hash_table_create(compare_pointer_keys, hash_pointer_key);
  g_state.drivers = hash_table_create(compare_string_keys, hash_string_key);
  g_state.loads = hash_table_create(compare_string_keys, hash_string_key);

  // The generics come first because the bounds of the ports may read them.
  size_objects(entity->entity.generics);
  declare_objects(entity->entity.ports);

  TextGuard header;
  attrib_lines(header.file, entity, true);
  line(header.file, ".model " + name);
  // Only the call for the body enters the ports in the tables. If the header's did so too, an
  // input would have two drivers and be reported as error 400.
  port_lines(header.file, entity->entity.ports, false);

  TextGuard body;
  line(body.file, ".model " + name);
  port_lines(body.file, entity->entity.ports, true);

  // The top unit stays marked until the state is released, so an instance of it anywhere below is
  // recognised as a recursion.
  hierarchy().architectures[body_symbol ? body_symbol : entity].busy = true;
  {
    // 'path_name and 'instance_name start from the design being elaborated.
    struct CurrentDesign {
      vhdl_front_state& f = vhdl_state();
      const char* design = f.design_name;
      const char* architecture = f.architecture_name;
      // Puts the names back also when the elaboration fails, since they belong to the front end's
      // state and not to this run.
      ~CurrentDesign() {
        f.design_name = design;
        f.architecture_name = architecture;
      }
    } current;
    current.f.design_name = entity->name;
    current.f.architecture_name = body_symbol ? body_symbol->name : nullptr;
    elaborate_model_statements(entity, body_symbol, node_dup(configuration), body.file, name, true);
  }

  std::vector<bit_ref> inputs, outputs;
  connection_check(body.file, inputs, outputs);
  const syntax_node* position = body_symbol ? body_symbol->architecture.unit : nullptr;
  elab_add_model(save_string(name.c_str()), header.release(), body.release(), false, position);
}

// ---- The phase ------------------------------------------------------------------------

TElaborator::TElaborator(TSymbolTable* table) {
  if (run_environment && table) run_environment->design_units = table->DesignUnits();
}

namespace {

std::string bit_attribute_name(const std::string& signal, int32_t bit, int32_t high_bit, int32_t format) {
  // For bit 3 of q the result is "q_3_", "q<3>" or "q_3", depending on the output format. Like
  // bit_net it leaves a single-bit signal without an index.
  if (high_bit == 0) return signal;
  char text[32];
  if (format == OUTPUT_OABEL) std::snprintf(text, sizeof text, "_%d_", bit);
  else if (format == OUTPUT_XNF) std::snprintf(text, sizeof text, "<%d>", bit);
  else std::snprintf(text, sizeof text, "_%d", bit);
  return signal + text;
}

void push(const char* name, const std::string& value, int32_t kind) {
  g_state.attributes = design_attribute_push(g_state.attributes, name, value.c_str(), kind);
}

bool blank_item(const std::string& item) { return item.find_first_not_of(" \t\b") == std::string::npos; }

// The entity's signals in declaration order.
std::vector<vhdl_symbol*> entity_signals(vhdl_symbol* entity) {
  std::vector<vhdl_symbol*> signals;
  if (!entity->entity.scope) return signals;
  symtab_foreach(
      entity->entity.scope,
      [](const char*, vhdl_symbol* s, void* arg) {
        if (s->kind == SK_SIGNAL) static_cast<std::vector<vhdl_symbol*>*>(arg)->push_back(s);
        return 0;
      },
      &signals);
  // The walk over the scope need not follow the source, so the serial numbers decide the order;
  // the attribute list then comes out the same from run to run.
  std::sort(signals.begin(), signals.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  return signals;
}

vhdl_symbol* model_object(const std::string& name) {
  return g_state.model_scope ? symtab_lookup(g_state.model_scope, name.c_str(), false) : nullptr;
}

}  // namespace

// Needs the elaborated objects of the top model for the bit ranges, so it has to be called before
// elab_state_release. With a run environment, the returned list is the one stored there and
// belongs to it: the caller must not free it.
DesignAttribute* TElaborator::CollectDesignAttributes(vhdl_symbol* entity, int32_t format, const char* device) {
  std::string saved_prefix = g_state.prefix;
  g_state.prefix = "$^";
  design_attribute_free(g_state.attributes);
  g_state.attributes = nullptr;
  if (std::optional<std::string> p = string_attribute(entity->attributes, "property"))
    push(nullptr, printable(*p, true), DESIGN_ATTRIBUTE_DESIGN);
  // A part given in the options takes precedence over the one named in the source.
  if (device) push("$device", device, DESIGN_ATTRIBUTE_DESIGN);
  else if (std::optional<std::string> p = string_attribute(entity->attributes, "part_name"))
    push("$device", printable(*p, false), DESIGN_ATTRIBUTE_DESIGN);

  std::vector<vhdl_symbol*> signals = entity_signals(entity);
  for (vhdl_symbol* s : signals) {
    std::optional<std::string> pins = string_attribute(s->attributes, "pinnum");
    if (!pins) continue;
    std::string name = elab_net_name(s->name);
    vhdl_symbol* object = model_object(name);
    if (!object) continue;
    // The list is handed out from the leftmost bit on. With "12,,14" on a 2 downto 0 signal, bit 2
    // gets 12, bit 1 has a blank item and gets nothing, and bit 0 gets 14. After the last item
    // from lies beyond the end of the text, which stops the loop when the signal has more bits
    // than the list has items.
    std::size_t from = 0;
    for (int32_t bit : bits_left_to_right(object)) {
      if (from > pins->size()) break;
      std::size_t comma = pins->find(',', from);
      std::string item = pins->substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      from = comma == std::string::npos ? pins->size() + 1 : comma + 1;
      if (blank_item(item)) continue;
      push(bit_attribute_name(name, bit, object->object.high_bit, format).c_str(), printable(item, false),
           DESIGN_ATTRIBUTE_DESIGN);
    }
  }
  for (vhdl_symbol* s : signals) {
    std::string name = elab_net_name(s->name);
    if (format != OUTPUT_XNF)
      if (std::optional<std::string> p = string_attribute(s->attributes, "property"))
        push(name.c_str(), printable(*p, true), DESIGN_ATTRIBUTE_SIGNAL);
    // The second name is tried only if the first is absent: a first attribute that is explicitly
    // false settles the matter. The same holds for the pair below.
    std::optional<bool> bufg = boolean_attribute(s->attributes, "xilinx_bufg");
    if (!bufg) bufg = boolean_attribute(s->attributes, "clock_buffer");
    if (bufg.value_or(false)) push("$bufg", name, DESIGN_ATTRIBUTE_SIGNAL);
    std::optional<bool> gsr = boolean_attribute(s->attributes, "fpga_gsr");
    if (!gsr) gsr = boolean_attribute(s->attributes, "xilinx_gsr");
    if (gsr.value_or(false)) push("$gsr", name, DESIGN_ATTRIBUTE_SIGNAL);
    if (boolean_attribute(s->attributes, "inhibit_buf").value_or(false)) {
      const vhdl_symbol* object = model_object(name);
      // The elaborated object has the bounds that apply in this run; the analysed signal serves
      // only when the model has no such object.
      const vhdl_symbol* sized = object ? object : s;
      for (int64_t bit = sized->object.high_bit; bit >= sized->object.low_bit; --bit)
        push("$inhibit_buf", bit_attribute_name(name, int32_t(bit), sized->object.high_bit, format),
             DESIGN_ATTRIBUTE_SIGNAL);
    }
  }
  g_state.prefix = saved_prefix;
  // The list leaves g_state here, so that the release of the state that follows does not free what
  // the environment now holds.
  DesignAttribute* list = std::exchange(g_state.attributes, nullptr);
  if (run_environment) {
    design_attribute_free(run_environment->design_attributes);
    run_environment->design_attributes = list;
  }
  return list;
}

void TElaborator::Elaborate() {
  TEnvironment* env = run_environment;
  elab_state_release();
  env->stop_on_report = 1;
  env->output_format_copy = env->options.output_format;
  env->reset_polarity = env->options.invert_reset_ff_option;
  env->preset_polarity = env->options.invert_set_ff_option;
  // Without design units the phase still starts the packages and frees the library, then leaves
  // with no model added.
  if (!vhdl_state().design_units) {  // analysis was stood in for: nothing to elaborate
    command_packages_init();
    free_design_library();
    env->design_units = nullptr;
    return;
  }
  top_design chosen{};
  char* name = select_top_design(env->options, chosen);
  mem_release(env->design_root);
  // The name is now owned by the environment, which keeps it as the design's root; the previous
  // one was released just before. The local pointer stays usable for the rest of the run.
  env->design_root = name;
  NodeGuard configuration(chosen.configuration);
  msg_print_s("elaborate design \"%s\"\n", name);
  command_packages_init();
  // A run that ends in here never reaches the run's release: end the
  // packages on the way out, so an unloaded library keeps nothing.
  struct PackagesUntilDone {
    bool done = false;
    ~PackagesUntilDone() {
      if (!done) command_packages_end();
    }
  } packages;
  // The packages come before the design, whose evaluation may read their constants, and are
  // handled in the order of the list.
  for (const syntax_node* p = chosen.packages; p; p = p->next) elab_package(p->name.symbol);
  node_dispose(chosen.packages);

  vhdl_symbol* entity = chosen.architecture->aspect.entity;
  bool drives = false;
  for (const syntax_node* d = entity->entity.ports; d; d = d->next)
    if (d->kind == NK_DECLARATION && d->declaration.symbol) {
      int16_t m = mode_of(d->declaration.symbol);
      drives = drives || m == MODE_OUT || m == MODE_INOUT || m == MODE_BUFFER;
    }
  if (!drives) msg_error(0, 529, chosen.architecture);

  int32_t f = env->options.output_format;
  // Decides for the whole run whether "foreign", "macro" and "macrocell" are honoured, so it has
  // to be set before the design is elaborated.
  g_state.attribute_flag = f == OUTPUT_BLIF || f == OUTPUT_EDIF || f == OUTPUT_SOURCE || f == OUTPUT_OABEL ||
                           f == OUTPUT_CUPL || f == OUTPUT_XNF;
  elaborate_design(chosen.architecture, configuration.node, name);
  // elaborate_design works on a copy of the configuration, so the original is disposed of here,
  // while the design library still exists.
  node_dispose(std::exchange(configuration.node, nullptr));
  // An empty part name counts as none, so the attribute in the source can still supply one.
  const char* device = env->options.part_name && *env->options.part_name ? env->options.part_name : nullptr;
  CollectDesignAttributes(entity, f, device);
  elab_state_release();  // the top model's scope lasts until the attributes are read

  msg_restart_phase_clock();
  msg_stop_on_errors();
  // Frees the analysed design, on which the trees and symbols used above depend; nothing after
  // this point may use entity or chosen. The pointer in the environment is cleared for the same
  // reason.
  free_design_library();
  env->design_units = nullptr;
  packages.done = true;
}

TBlifNetlist* TElaborator::GetNetlist() {
  TElaboratorEnvironment* e = elaborator_environment;
  // The lists of models and the name table are passed as pointers, with no copy made here. The
  // caller owns the returned netlist object.
  return new TBlifNetlist(e->total_size, e->models, e->second_models, e->model_names);
}
