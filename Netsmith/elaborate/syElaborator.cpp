#include "elaborate/syElaborator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "elaborate/Eval_c.h"
#include "elaborate/Lifify_c.h"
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
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"
#include "vhdl/syParser.h"

namespace {

int32_t g_port_keep_mode = 0;
elab_run_state g_state;
// Where each elaborated object was declared, for the notes of the
// connection check.
std::unordered_map<const vhdl_symbol*, source_position> g_declared_at;

void free_port_bit_table(hash_table*& table) {
  if (!table) return;
  hash_table_foreach(
      table,
      [](void* key, void* value, void*) {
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

void free_model_tables() {
  free_port_bit_table(g_state.drivers);
  free_port_bit_table(g_state.loads);
  g_state.driver_order.clear();
  g_state.load_order.clear();
}

// Nothing of a failed run survives unloading, and nothing leaves it.
struct ReleaseAtUnload {
  ~ReleaseAtUnload() {
    try {
      elab_state_release();
    } catch (...) {
    }
  }
} g_release_at_unload;

// ---- Owners that free what a failed run leaves ---------------------------------

struct NodeGuard {
  syntax_node* node;
  explicit NodeGuard(syntax_node* n = nullptr) : node(n) {}
  ~NodeGuard() { node_dispose(node); }
  NodeGuard(const NodeGuard&) = delete;
  NodeGuard& operator=(const NodeGuard&) = delete;
};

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
  std::string saved = g_state.prefix;
  ~PrefixScope() { g_state.prefix = saved; }
};

void line(virtual_file_type* file, const std::string& text) { vfile_append(file, text.c_str(), 1); }

// A copy of one node of a list, without the rest of the list.
syntax_node* node_dup_one(const syntax_node* node) {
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
  std::vector<int32_t> bits;
  int32_t low = object->object.low_bit, high = object->object.high_bit;
  if (high < low) return bits;
  if (type_is_ascending_array(object->object.type))
    for (int64_t b = low; b <= high; ++b) bits.push_back(int32_t(b));
  else
    for (int64_t b = high; b >= low; --b) bits.push_back(int32_t(b));
  return bits;
}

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
  vhdl_symbol* e = nullptr;
  if (analysed && g_state.objects) hash_table_lookup(g_state.objects, analysed, &e);
  return e;
}

// Objects and scalar types are sized; other declarations (attributes,
// components, subprograms, aliases) need nothing here.
void size_object(const syntax_node* declaration) {
  const vhdl_symbol* s = declaration->declaration.symbol;
  if (!s || !(is_object_kind(s->kind) || s->kind == SK_TYPE || s->kind == SK_SUBTYPE)) return;
  NodeGuard copy(node_dup_one(declaration));
  width_symbol(copy.node, 0);
}

// The analysed object is sized; a signal gets its elaborated copy under
// the prefix.
vhdl_symbol* declare_object(syntax_node* declaration) {
  size_object(declaration);
  vhdl_symbol* s = declaration->declaration.symbol;
  if (!s || s->kind != SK_SIGNAL) return nullptr;
  std::string name = g_state.prefix + elab_net_name(s->name);
  vhdl_symbol* e = symtab_lookup(g_state.model_scope, name.c_str(), true);
  if (e->kind != SK_NEW) msg_internal_error("expected unique name for an elaborated object", declaration);
  e->kind = s->kind;
  e->object = s->object;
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

void size_objects(syntax_node* declarations) {
  for (syntax_node* d = declarations; d; d = d->next)
    if (d->kind == NK_DECLARATION) size_object(d);
}

// ---- Values ---------------------------------------------------------------------

// The bits of an evaluated value, lowest first; -1 for a bit that is not a
// constant.
void value_bits(const syntax_node* value, vhdl_symbol* type, std::vector<int>& out);

// The type whose literal list holds an enumeration type's literals.
const vhdl_symbol* literal_owner(const vhdl_symbol* type) {
  const vhdl_symbol* owner = type;
  for (int i = 0; owner && i < 64 && !(owner->kind == SK_TYPE && owner->scalar.literals); ++i)
    owner = owner->scalar.base == owner ? nullptr : owner->scalar.base;
  return owner;
}

// A literal of an attribute value is not resolved against the element type
// of an array (a string literal of '0' and '1' names characters): its
// homograph of that type is taken.
bool literal_bits(const syntax_node* element, vhdl_symbol* type, std::vector<int>& out) {
  if (!element || element->kind != NK_STATE || !type || !type_is_enum(type)) return false;
  const vhdl_symbol* owner = literal_owner(type);
  for (const type_list* c = element->name.literals; c; c = c->next) {
    if (!c->symbol || type_root(c->symbol->object.type) != type_root(type)) continue;
    int32_t position = 0;
    for (const type_list* l = owner ? owner->scalar.literals : nullptr; l; l = l->next, ++position)
      if (l->symbol == c->symbol) {
        for (int32_t i = 0, n = std::max(width_type(type), 1); i < n; ++i) out.push_back(i < 31 ? (position >> i) & 1 : 0);
        return true;
      }
  }
  return false;
}

void element_bits(const syntax_node* element, vhdl_symbol* type, std::vector<int>& out) {
  if (literal_bits(element, type, out)) return;
  NodeGuard v(main_eval(const_cast<syntax_node*>(element), 0));
  value_bits(v.node, type, out);
}

// The elements of an array aggregate by index, lowest first; false when
// a choice is not a constant index or OTHERS.
bool aggregate_bits(const syntax_node* aggregate, vhdl_symbol* type, std::vector<int>& out) {
  if (!type || !type_is_array(type) || !type->array.index) return false;
  vhdl_symbol* element = type->array.element;
  int64_t low = type_low(type->array.index), high = type_high(type->array.index);
  if (high < low || high - low > (int64_t(1) << 24)) return false;
  std::vector<std::vector<int>> parts(std::size_t(high - low + 1));
  std::vector<bool> set(parts.size(), false);
  bool ascending = type_is_ascending_array(type);
  int64_t k = 0;
  for (const syntax_node* a = aggregate->unary.operand; a; a = a->next) {
    if (a->kind != TK_ARROW) return false;
    std::vector<int> bits;
    element_bits(a->op.right, element, bits);
    auto put = [&](int64_t index) {
      if (index < low || index > high) return false;
      parts[std::size_t(index - low)] = bits;
      set[std::size_t(index - low)] = true;
      return true;
    };
    if (!a->op.left) {
      if (!put(ascending ? low + k : high - k)) return false;
      ++k;
      continue;
    }
    for (const syntax_node* c = a->op.left; c; c = c->next) {
      if (c->kind == NK_OTHERS) {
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

void value_bits(const syntax_node* value, vhdl_symbol* type, std::vector<int>& out) {
  if (value && value->kind == NK_AGGREGATE) {
    if (!aggregate_bits(value, type, out)) out.push_back(-1);
    return;
  }
  for (const syntax_node* c = value; c; c = c->bits) {
    if (c->kind != NK_CONSTANT || c->constant.special != 0) {
      out.push_back(-1);
      continue;
    }
    int32_t n = c->constant.high_bit < 0 ? 32 : c->constant.high_bit + 1;
    for (int32_t i = 0; i < n; ++i) out.push_back(i < 32 ? int((uint32_t(c->constant.value) >> i) & 1) : 0);
  }
}

// The characters of a string value: a positional aggregate of characters,
// or a chain of constants.
std::optional<std::string> string_value(const syntax_node* value) {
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
    NodeGuard c(main_eval(a->op.right, 0));
    if (!c.node || c.node->kind != NK_CONSTANT) return std::nullopt;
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

std::optional<std::string> string_attribute(const attr_cell* list, const char* name) {
  NodeGuard value(attr_list_lookup_predefined(list, name, front().string_type));
  if (!value.node) return std::nullopt;
  NodeGuard evaluated(main_eval(value.node, 0));
  return string_value(evaluated.node);
}

// nullopt when absent (or not boolean), else its value.
std::optional<bool> boolean_attribute(const attr_cell* list, const char* name) {
  NodeGuard value(attr_list_lookup_predefined(list, name, front().boolean_type));
  if (!value.node) return std::nullopt;
  NodeGuard evaluated(main_eval(value.node, 0));
  return evaluated.node && is_simple_constant(evaluated.node) && evaluated.node->constant.value == 1;
}

// ---- ".attrib" lines -----------------------------------------------------------

std::string enum_image(vhdl_symbol* type, int32_t position) {
  const vhdl_symbol* owner = literal_owner(type);
  int32_t p = 0;
  for (type_list* c = owner ? owner->scalar.literals : nullptr; c; c = c->next, ++p)
    if (p == position && c->symbol) return c->symbol->name;
  return std::to_string(position);
}

std::string attrib_line(const attr_cell* cell) {
  std::string text = ".attrib " + without_backslashes(cell->attribute->name);
  vhdl_symbol* type = cell->attribute->user_attribute.type;
  vhdl_symbol* root = type_root(type);
  NodeGuard value(main_eval(cell->value, 0));
  if (root && root == type_root(front().string_type)) {
    std::string t = string_value(value.node).value_or("");
    t = t.substr(0, t.find_first_of("\r\n"));
    return text + " 1 " + printable(t, false);
  }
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
  auto* b = static_cast<port_bit*>(mem_alloc_array(1, sizeof(port_bit)));
  b->object = object;
  b->bit = bit;
  b->tristate = tristate;
  return b;
}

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

void enter_load(const std::string& net, vhdl_symbol* object, int32_t bit) {
  if (hash_table_contains(g_state.loads, net.c_str())) return;
  char* key = save_string(net.c_str());
  hash_table_insert(g_state.loads, key, new_port_bit(object, bit, 0));
  g_state.load_order.push_back(key);
}

// The net through which an object is read: an inout port is read on its
// "*" side.
std::string read_net(const vhdl_symbol* object, int32_t bit) {
  return (mode_of(object) == MODE_INOUT ? "*" : "") + bit_net(object, bit);
}

void buffer(virtual_file_type* body, const std::string& from, const std::string& to) {
  line(body, ".names " + from + " " + to);
  line(body, "1 1");
}

// ---- Port lines ----------------------------------------------------------------------

// With tables (the body) the ports' bits enter the drivers and loads;
// without (the header) each line follows the port's ".attrib" lines.
void port_lines(virtual_file_type* file, syntax_node* ports, bool tables) {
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
        if (!tables) attrib_lines(file, d->declaration.symbol, false);
        line(file, text);
      };
      switch (mode_of(port)) {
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
  std::vector<bit_ref> refs;
  if (side && side->kind == NK_STATE) {
    vhdl_symbol* object = elaborated(side->name.symbol);
    if (!object) msg_internal_error("map debug2 ..", at);
    bool part = side->name.high_bit >= 0 && side->name.low_bit >= 0;
    for (int32_t b : bits_left_to_right(object))
      if (!part || (b >= side->name.low_bit && b <= side->name.high_bit)) refs.push_back({object, b});
    return refs;
  }
  if (side && side->kind == NK_ARRAY_INDEX && side->index.prefix && side->index.prefix->kind == NK_STATE) {
    vhdl_symbol* object = elaborated(side->index.prefix->name.symbol);
    const syntax_node* left = side->index.left;
    const syntax_node* right = side->index.right;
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
    value_bits(side, nullptr, bits);
    for (auto b = bits.rbegin(); b != bits.rend(); ++b) refs.push_back({nullptr, *b});
    return refs;
  }
  msg_internal_error("map debug2 ..", at);
}

// A block's port map: ".names" buffers between formal and actual bits.
void block_port_map(syntax_node* map, virtual_file_type* body) {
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
        line(body, ".names " + fnet);
        if (x.bit == 1) line(body, "1");
        continue;
      }
      std::string xnet = bit_net(x.object, x.bit);
      switch (m) {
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

void elaborate_block(syntax_node* block, virtual_file_type* body) {
  PrefixScope scope;
  const syntax_node* label = block->block.label;
  std::string text = label_text(label ? label->name.symbol : nullptr);
  g_state.prefix += elab_net_name(text.c_str()) + "/";
  log_statement("   block   :   ", text);
  if (block->block.guard && block->block.guard->guard.expression)
    node_dispose(main_eval(block->block.guard->guard.expression, 0));
  if (syntax_node* map = block->block.map) {
    size_objects(map->block_map.generic_list);
    declare_objects(map->block_map.port_list);
    block_port_map(map->block_map.port_map, body);
  }
  elaborate_list(node_dup(block->block.body), body);
}

// The generate parameter stands for its value in one copy.
struct GenerateValue {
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
  int64_t from = left->constant.value, to = right->constant.value;
  int64_t step = bounds.node->range.direction == KW_DOWNTO ? -1 : 1;
  vhdl_symbol* parameter = generate->loop.parameter ? generate->loop.parameter->name.symbol : nullptr;
  std::string label = label_text(generate->loop.label.symbol);
  int64_t weight = statement_weight(generate->loop.body);
  PrefixScope scope;
  for (int64_t i = from; step < 0 ? i >= to : i <= to; i += step) {
    g_state.prefix = scope.saved + elab_net_name(label.c_str()) + "(" + std::to_string(i) + ")/";
    log_statement("   generate :  ", label.empty() ? label : label + "(" + std::to_string(i) + ")");
    if (i != from) g_state.progress_weight += weight;
    std::optional<GenerateValue> value;
    if (parameter) value.emplace(parameter, int32_t(i), generate);
    elaborate_list(node_dup(generate->loop.body), body);
  }
}

// Names in a process denote the model's objects: a signal its elaborated
// object, a variable a copy of its own under the process's prefix (so two
// processes' variables never share a net).
void map_process_objects(syntax_node* list) {
  std::vector<syntax_node*> work{list};
  while (!work.empty()) {
    syntax_node* n = work.back();
    work.pop_back();
    for (; n; n = n->next) {
      if (n->bits) work.push_back(n->bits);
      if (n->kind == NK_STATE && n->name.symbol) {
        vhdl_symbol* s = n->name.symbol;
        if (s->kind == SK_SIGNAL) {
          if (vhdl_symbol* e = elaborated(s)) n->name.symbol = e;
        } else if (s->kind == SK_VARIABLE && !is_cond_name(s) &&
                   symtab_lookup(g_state.model_scope, s->name, false) != s) {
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
      const node_layout* layout = node_layout_of(n->kind);
      for (int w = 0; layout && w < NODE_KIND_WORDS; ++w)
        if (layout->words[w] == word_role::child && n->raw[w]) work.push_back(reinterpret_cast<syntax_node*>(n->raw[w]));
    }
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
  bool assignment = process->process.postponed.value == 2;
  if (!text.empty() && text[0] != '_') {
    text.resize(std::max<std::size_t>(text.size(), 24), ' ');
    msg_print(((assignment ? "   assign  :   " : "   process :   ") + text + "\n").c_str());
  }
  size_objects(process->process.body);  // the process's own variables
  syntax_node* statements = main_eval(process->process.body, 3);
  NodeGuard sensitivity(main_eval(process->process.sensitivity, 0));
  map_process_objects(statements);
  map_process_objects(sensitivity.node);
  bool combinational = !assignment && process->process.sensitivity;
  char* structure = nullptr;
  if (virtual_file_type* logic = process_to_blif(statements, process, sensitivity.node, combinational, &structure)) {
    for (std::string l; vfile_get_line(logic, l) == 0;) line(body, l);
    vfile_free(logic);
  }
  if (structure) {
    msg_print(structure);
    mem_release(structure);
  }
  elab_advance_progress(1);
}

void elaborate_statement(syntax_node* s, virtual_file_type* body) {
  switch (s->kind) {
    case NK_SPECIFICATION: return;  // a binding of the instances that follow it
    case NK_BLOCK: elaborate_block(s, body); return;
    case NK_PROCESS: elaborate_process(s, body); return;
    case NK_INSTANCE: msg_internal_error("not elaborated yet: instance", s);
    case NK_ASSERTION: node_dispose(main_eval(s, 2)); return;
    case NK_DECLARATION: declare_object(s); return;
    case NK_FOR_LOOP: elaborate_generate(s, body); return;
    default: return;
  }
}

void elaborate_list(syntax_node* list, virtual_file_type* body) {
  NodeGuard rest(list);
  while (rest.node) {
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
  std::vector<int> bits;
  value_bits(init, object->object.type, bits);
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
  return object && g_state.model_scope && symtab_lookup(g_state.model_scope, object->name, false) == object;
}

// Nets read but not driven get their default values; nets driven but not
// read are noted. Nets of objects outside the model are returned: they
// become ports of the model.
void connection_check(virtual_file_type* body, std::vector<bit_ref>& new_inputs, std::vector<bit_ref>& new_outputs) {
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
    if (!in_model(b->object)) {
      new_outputs.push_back({b->object, b->bit});
      continue;
    }
    if (is_condition_name(net)) continue;
    int16_t m = mode_of(b->object);
    bool port = m == MODE_IN || m == MODE_INOUT;
    msg_notice_s(0, port ? 703 : 702, shown_name(net).c_str(), declared_at(b->object));
  }
  free_model_tables();
}

void pad_to_column(const std::string& printed, std::size_t column) {
  if (printed.size() + 1 < column) msg_print(std::string(column - 1 - printed.size(), ' ').c_str());
}

}  // namespace

std::string elab_attrib_line(const attr_cell* cell) { return attrib_line(cell); }

void elab_enter_driver(const std::string& net, vhdl_symbol* object, int32_t bit, const source_position* at) {
  enter_driver(net, object, bit, at);
}

void elab_enter_load(const std::string& net, vhdl_symbol* object, int32_t bit) { enter_load(net, object, bit); }

// ---- State ------------------------------------------------------------------------

elab_run_state& elab_state() { return g_state; }

void elab_state_release() {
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
}

void elab_set_port_keep_mode(int32_t keep) { g_port_keep_mode = keep; }
int32_t elab_port_keep_mode() { return g_port_keep_mode; }

void elab_advance_progress(int64_t statements) {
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
  static const char* const gathered[] = {"critical",     "pinnum",      "part_name",  "xilinx_bufg",
                                         "clock_buffer", "inhibit_buf", "xilinx_gsr", "fpga_gsr"};
  for (const char* g : gathered)
    if (vhdl_name_compare(name, g) == 0) return false;
  if (vhdl_name_compare(name, "macrocell") == 0) return is_entity;
  if (vhdl_name_compare(name, "property") == 0)
    return run_environment && run_environment->options.output_format == OUTPUT_XNF;
  return true;
}

char* elab_unique_model_name(const char* name, bool make_unique) {
  hash_table*& table = elaborator_environment->model_names;
  // The macro names that the module style reserves join the table with the
  // operator instances that use them.
  if (!table) table = hash_table_create(compare_string_keys, hash_string_key);
  std::string base = without_backslashes(name);
  std::string chosen = base;
  if (make_unique)
    for (int n = 1; hash_table_contains(table, chosen.c_str()); ++n) chosen = base + "__" + std::to_string(n);
  if (!hash_table_contains(table, chosen.c_str())) hash_table_insert(table, save_string(chosen.c_str()), nullptr);
  return save_string(chosen.c_str());
}

void elab_add_model(char* name, virtual_file_type* header, virtual_file_type* body, bool ungroup,
                    const source_position* position) {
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
  g_state.design_name = name;
  g_state.instance_path.clear();
  g_state.prefix.clear();
  g_state.model_scope = symtab_new();
  g_state.objects = hash_table_create(compare_pointer_keys, hash_pointer_key);
  g_state.drivers = hash_table_create(compare_string_keys, hash_string_key);
  g_state.loads = hash_table_create(compare_string_keys, hash_string_key);

  size_objects(entity->entity.generics);
  declare_objects(entity->entity.ports);

  TextGuard header;
  attrib_lines(header.file, entity, true);
  line(header.file, ".model " + name);
  port_lines(header.file, entity->entity.ports, false);

  TextGuard body;
  line(body.file, ".model " + name);
  port_lines(body.file, entity->entity.ports, true);

  syntax_node* statements = node_dup(entity->entity.unit);
  if (body_symbol) {
    statements = node_list_append(statements, node_dup(body_symbol->architecture.declarations));
    statements = node_list_append(statements, node_dup(configuration));
    statements = node_list_append(statements, node_dup(body_symbol->architecture.unit));
  }
  g_state.progress_weight = statement_weight(statements);
  uint32_t started = tick_time_ms();
  elaborate_list(statements, body.file);
  std::string printed = "elaborate \"" + name + "\"";
  msg_print(printed.c_str());
  pad_to_column(printed, 27);
  msg_print_duration(tick_time_ms() - started);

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
  std::sort(signals.begin(), signals.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  return signals;
}

vhdl_symbol* model_object(const std::string& name) {
  return g_state.model_scope ? symtab_lookup(g_state.model_scope, name.c_str(), false) : nullptr;
}

}  // namespace

DesignAttribute* TElaborator::CollectDesignAttributes(vhdl_symbol* entity, int32_t format, const char* device) {
  std::string saved_prefix = g_state.prefix;
  g_state.prefix = "$^";
  design_attribute_free(g_state.attributes);
  g_state.attributes = nullptr;
  if (std::optional<std::string> p = string_attribute(entity->attributes, "property"))
    push(nullptr, printable(*p, true), DESIGN_ATTRIBUTE_DESIGN);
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
    std::optional<bool> bufg = boolean_attribute(s->attributes, "xilinx_bufg");
    if (!bufg) bufg = boolean_attribute(s->attributes, "clock_buffer");
    if (bufg.value_or(false)) push("$bufg", name, DESIGN_ATTRIBUTE_SIGNAL);
    std::optional<bool> gsr = boolean_attribute(s->attributes, "fpga_gsr");
    if (!gsr) gsr = boolean_attribute(s->attributes, "xilinx_gsr");
    if (gsr.value_or(false)) push("$gsr", name, DESIGN_ATTRIBUTE_SIGNAL);
    if (boolean_attribute(s->attributes, "inhibit_buf").value_or(false)) {
      const vhdl_symbol* object = model_object(name);
      const vhdl_symbol* sized = object ? object : s;
      for (int64_t bit = sized->object.high_bit; bit >= sized->object.low_bit; --bit)
        push("$inhibit_buf", bit_attribute_name(name, int32_t(bit), sized->object.high_bit, format),
             DESIGN_ATTRIBUTE_SIGNAL);
    }
  }
  g_state.prefix = saved_prefix;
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
  if (!vhdl_state().design_units) {  // analysis was stood in for: nothing to elaborate
    command_packages_init();
    free_design_library();
    env->design_units = nullptr;
    return;
  }
  top_design chosen{};
  char* name = select_top_design(env->options, chosen);
  mem_release(env->design_root);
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
  g_state.attribute_flag = f == OUTPUT_BLIF || f == OUTPUT_EDIF || f == OUTPUT_SOURCE || f == OUTPUT_OABEL ||
                           f == OUTPUT_CUPL || f == OUTPUT_XNF;
  elaborate_design(chosen.architecture, configuration.node, name);
  const char* device = env->options.part_name && *env->options.part_name ? env->options.part_name : nullptr;
  CollectDesignAttributes(entity, f, device);
  elab_state_release();  // the top model's scope lasts until the attributes are read

  msg_restart_phase_clock();
  msg_stop_on_errors();
  free_design_library();
  env->design_units = nullptr;
  packages.done = true;
}

TBlifNetlist* TElaborator::GetNetlist() {
  TElaboratorEnvironment* e = elaborator_environment;
  return new TBlifNetlist(e->total_size, e->models, e->second_models, e->model_names);
}
