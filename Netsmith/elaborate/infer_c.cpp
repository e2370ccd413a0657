/*
 * Turns operator records (NK_1081 nodes) into netlist text: adders that feed their own registers
 * become counters or accumulators, records are trimmed to the bits that matter, and the rest is
 * written as .subckt or .macro lines. In a record w5 and w6 hold the operands, w8 the results, w9
 * a control or register description, w10 the name and w11 the parameter text. The used mark on the
 * list elements joins the steps: trimming sets it and the writers skip unused bits. infer_setup
 * has to run first, because the module style steers the work. Counters have to be formed before
 * trimming, which drops ports by the _INC_ and _DEC_ names.
 */
#include "elaborate/infer_c.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elaborate/Lifify_c.h"
#include "elaborate/Macro_sets_c.h"
#include "elaborate/regs_c.h"
#include "elaborate/rshare_c.h"
#include "elaborate/syElaborator.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// Replaced as a whole by infer_setup; the module style in it selects the macro names, the counter
// limits and the vendor writer.
infer_options g_options{};
int32_t g_constant_nets = 0;  // numbers the "?T%d" nets over the run

// An empty text ends each table, so readers need no count. kNone holds only that end and stands
// for a style without reserved names.
const char* const kNone[] = {""};
const char* const kLogiBlox[] = {"ADD_SUB", "COUNTER", "ACCUM", "COMPARE", "MUX", ""};
const char* const kLpm[] = {"LPM_ADD_SUB", "LPM_MULT", "LPM_COUNTER", "LPM_COMPARE", "LPM_MUX", ""};
const char* const kActel98[] = {"LPM_COUNTER", "LPM_COMPARE", "LPM_ADD_SUB", "LPM_MULT", "LPM_MUX", ""};
const char* const kScuba[] = {"SCUBA_ADD", "SCUBA_SUB", "SCUBA_ADD_SUB", "SCUBA_COMPARE", "SCUBA_MULT", ""};

void put(virtual_file_type* file, const std::string& text) { vfile_append(file, text.c_str(), 1); }

// A snapshot for access by index: when a list is cut later, the vector still holds the cut
// elements and keeps its old size.
std::vector<syntax_node*> elements(syntax_node* list) {
  std::vector<syntax_node*> out;
  for (syntax_node* e = list; e; e = e->next) out.push_back(e);
  return out;
}

// A constant with further bits chained to it, or with a special value, does not count as 0, so
// trimming keeps it.
bool is_zero_constant(const syntax_node* e) {
  const syntax_node* v = e->assign.value;
  return v && v->kind == NK_CONSTANT && !v->bits && v->constant.value == 0 && v->constant.special == 0;
}

bool is_constant_element(const syntax_node* e) { return e->assign.value && e->assign.value->kind == NK_CONSTANT; }

// The index below a run of used constant '0' bits at the top, else the
// index of the last used bit; -1 when there is none.
int32_t significant_width(const std::vector<syntax_node*>& list) {
  // With eight elements of which 5 to 7 are constant '0', the loop stops at 4. A '0' below a
  // significant bit stays, because the scan ends at the first bit that counts.
  int32_t i = int32_t(list.size()) - 1;
  while (i >= 0 && (op_used(list[std::size_t(i)]) == OP_UNUSED || is_zero_constant(list[std::size_t(i)]))) --i;
  return i;
}

// The element's place in its formal: a formal takes its actual's range,
// which need not start at 0, while model ports count from 0.
int32_t element_bit(const syntax_node* e) {
  // A formal that took the range 8 to 15 has low_bit 8, so its bit 11 becomes port bit 3. An
  // element without a target counts as bit 0.
  const syntax_node* t = e->assign.target;
  if (!t) return 0;
  return t->name.low_bit - (t->name.symbol ? t->name.symbol->object.low_bit : 0);
}

// The limit c is a position in the list, not an element_bit. With c = -1 the whole list is
// cleared, which infer_trim uses to drop all ports of an operand.
void clear_used_above(syntax_node* list, int32_t c) {
  int32_t i = 0;
  for (syntax_node* e = list; e; e = e->next, ++i)
    if (i > c) op_set_used(e, OP_UNUSED);
}

// The number is the top index and not a count: an operand of eight bits gives ";WIDTH=7".
std::string width_text(int32_t c) { return ";WIDTH=" + std::to_string(c); }

// The record owns w11. The new text arrives as a separate string, so the old one can be released
// first even when the new one was derived from it.
void set_parameters(syntax_node* op, const std::string& text) {
  mem_release(op->w1081.w11);
  op->w1081.w11 = save_string(text.c_str());
}

// The name words are copied whole, version included, so the copy reads the same net. The literals
// pointer is cleared to keep the two nodes from sharing one list.
syntax_node* copy_name(const syntax_node* name) {
  syntax_node* n = node_new_at(NK_STATE, name);
  n->name = name->name;
  n->name.literals = nullptr;
  return n;
}

}  // namespace

// Restarts the constant nets at "?T0" and hands the style on to resource sharing, so both sides
// work with the same one.
void infer_setup(int32_t module_style, int32_t ff_enable, int32_t part, int32_t vendor_is_lucent,
                 int32_t vendor_is_altera, int32_t lpm_names) {
  g_options = {module_style, ff_enable, part, vendor_is_lucent, vendor_is_altera, lpm_names};
  g_constant_nets = 0;
  rshare_set_style(module_style);
}

const infer_options& infer_current_options() { return g_options; }

const char* const* infer_reserved_macro_names() {
  switch (g_options.module_style) {
    case 767: return kLogiBlox;
    case 777:
    case 782: return kLpm;
    case 783:
    case 784: return kActel98;
    case 781: return kScuba;
    default: return kNone;
  }
}

// ---- The record -------------------------------------------------------------------

int16_t op_used(const syntax_node* element) { return element->assign.w9.low; }
// OP_UNUSED hides the bit from the port writers; OP_USED and OP_CARRY both count as used there,
// since they only test against OP_UNUSED.
void op_set_used(syntax_node* element, int16_t used) { element->assign.w9.low = used; }

const char* op_port_name(const syntax_node* element) {
  const syntax_node* t = element->assign.target;
  return t && t->name.symbol ? hier_local_name(t->name.symbol->name) : "";
}

// The element must have a target that already carries a version, because the net name is made from
// symbol, bit and version. A missing version is an internal error.
std::string op_element_net(const syntax_node* element) {
  const syntax_node* t = element->assign.target;
  const auto* v = static_cast<const version_record*>(t->name.version.pointer);
  if (!v) msg_internal_error("in write subckt ", element);
  // version_net_name hands over an allocated text, which is copied into the string before it is
  // released.
  char* net = version_net_name(t->name.symbol, t->name.low_bit, v);
  std::string text = net;
  mem_release(net);
  return text;
}

// An attribute width with the constant 7 becomes ";WIDTH=7". Entries without a name or with a
// value that is not a constant are left out without a message.
std::string op_parameter_text(const syntax_node* typed_values) {
  std::string text;
  for (const syntax_node* t = typed_values; t; t = t->next) {
    const vhdl_symbol* attribute = t->typed_value.w5.symbol;
    const syntax_node* v = t->typed_value.value;
    if (!attribute || !attribute->name || !v || v->kind != NK_CONSTANT) continue;
    std::string name = attribute->name;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    text += ";" + name + "=" + std::to_string(v->constant.value);
  }
  return text;
}

// Keeps only the values: ";WIDTH=7;WIDTH1=3" becomes "_7_3". Quotes are dropped, and a null text
// gives an empty suffix.
std::string parameter_suffix(const char* parameters) {
  std::string out;
  if (!parameters) return out;
  for (const char* p = parameters; *p; ++p) {
    if (*p != '=') continue;
    out += '_';
    for (++p; *p && *p != ';'; ++p)
      if (*p != '"') out += *p;
    // The inner loop may have stopped at the terminating zero; without this break the outer ++p
    // would step past it.
    if (!*p) break;
  }
  return out;
}

int32_t op_significant_width(const syntax_node* list) {
  std::vector<syntax_node*> l;
  // The cast only fits the element type of the helper, which reads the list and changes nothing.
  for (const syntax_node* e = list; e; e = e->next) l.push_back(const_cast<syntax_node*>(e));
  return significant_width(l);
}

int32_t op_element_bit(const syntax_node* element) { return element_bit(element); }

// Only the first five characters count, so "_ADD_" matches whatever follows it in the name. A null
// name is compared as an empty one.
bool op_is(const syntax_node* op, const char* code) {
  const char* name = op->w1081.w10 ? op->w1081.w10 : "";
  return std::strncmp(name, code, 5) == 0;
}

// ---- Trimming ---------------------------------------------------------------------

syntax_node* infer_trim(syntax_node* op) {
  // Narrows the operator in place and returns the result bits it no longer computes as a list of
  // assignments, which the caller has to put among the statements. Null means nothing was cut.
  std::vector<syntax_node*> a = elements(op->w1081.w5), b = elements(op->w1081.w6), r = elements(op->w1081.w8);
  static const char* const kShifts[] = {"_SLL_", "_SLA_", "_SRL_", "_SRA_", "_ROL_", "_ROR_"};
  for (const char* s : kShifts)
    if (op_is(op, s)) {
      // For a shift only the amount in w6 is narrowed; data and result keep their size.
      int32_t c = significant_width(b);
      std::string params = op->w1081.w11 ? op->w1081.w11 : "";
      // Without a parameter text: the data's top index, the smallest
      // amount 0 and the amount's top index, as the dummy bounds give.
      if (params.empty() && !a.empty() && !b.empty())
        params = width_text(element_bit(a.back())) + ";WIDTH1=0;WIDTH2=" + std::to_string(element_bit(b.back()));
      // Finds the value of WIDTH2, the largest amount, whatever stands in front of it in the
      // parameter text.
      std::size_t at = params.find("2=");
      // The largest amount the used bits reach (amount 1 from one bit).
      if (at != std::string::npos) {
        // Used amount bits 0 to 2 give c = 2 and (1 << 3) - 1 = 7, so "WIDTH2=" is followed by 7.
        // With no significant bit the amount is 0. The shift is done in 64 bits because a c of 30
        // would already overflow 32.
        std::size_t end = params.find(';', at);
        params.replace(at + 2, end == std::string::npos ? std::string::npos : end - at - 2,
                       std::to_string(c < 0 ? 0 : (int64_t(1) << (c + 1)) - 1));
        set_parameters(op, params);
        clear_used_above(op->w1081.w6, c);
      }
      return nullptr;
    }
  bool comparison = op_is(op, "_EQL_") || op_is(op, "_NEQ_") || op_is(op, "_GTR_") || op_is(op, "_LSS_");
  bool adder = op_is(op, "_ADD_") || op_is(op, "_SUB_") || op_is(op, "_ACA_") || op_is(op, "_ACS_");
  bool multiplier = op_is(op, "_MUL_");
  // Starts as the index of the highest used result bit, or -1 when none is used. The branches
  // below turn it into the width index that the parameters and both operands share.
  int32_t c = int32_t(r.size()) - 1;
  while (c >= 0 && op_used(r[std::size_t(c)]) == OP_UNUSED) --c;
  if (comparison) {
    // The width of a comparison comes from its operands, since its result says nothing about it.
    // With at most one significant bit on both sides there is nothing to narrow.
    c = std::max(significant_width(a), significant_width(b));
    if (c <= 0) return nullptr;
  }
  // With fewer than two result elements nothing is cut and the parameter text stays as it is.
  if (r.size() < 2) return nullptr;
  syntax_node* cut = nullptr;
  // Detaches the tail of w8 from position first on and gives each detached bit a value of its own.
  // copy_of names the bit to repeat; null stands for the constant 0.
  auto cut_from = [&](std::size_t first, const syntax_node* copy_of) {
    // The result bits from first on leave the operator as assignments.
    node_list_appender out(cut);
    // A pointer to the link and not to the element, so that a cut at position 0 also empties w8
    // itself.
    syntax_node** link = &op->w1081.w8;
    for (std::size_t i = 0; i < first && *link; ++i) link = &(*link)->next;
    syntax_node* rest = *link;
    *link = nullptr;
    while (rest) {
      syntax_node* e = rest;
      rest = rest->next;
      e->next = nullptr;
      // A bit that already has a constant as its value keeps it; the others would lose their
      // driver once they leave the operator.
      if (!e->assign.value || e->assign.value->kind != NK_CONSTANT) {
        node_release(e->assign.value);
        // Above its top bit a difference repeats the sign, so the bits of a _SUB_ copy that bit.
        // The high bits of the other operators are 0.
        e->assign.value = copy_of ? copy_name(copy_of->assign.target) : bit_constant(0, e);
      }
      op_set_used(e, OP_UNUSED);
      out.add(e);
    }
  };
  // d and e are the top significant indices of the operands, so the sum needs bits 0 to m and the
  // carry at m + 1.
  if (adder) {
    int32_t d = significant_width(a), e = significant_width(b), m = std::max(d, e);
    // Gaps below the highest used bit are filled, since the adder has a closed range of result
    // bits.
    for (int32_t i = 0; i <= c && i < int32_t(r.size()); ++i)
      if (op_used(r[std::size_t(i)]) == OP_UNUSED) op_set_used(r[std::size_t(i)], OP_USED);
    // The bit just above the used ones is where the carry comes out. It gets its own mark if the
    // list has it and the operands reach at least up to c.
    if (c + 1 < int32_t(r.size()) && op_used(r[std::size_t(c + 1)]) == OP_UNUSED && m >= c)
      op_set_used(r[std::size_t(c + 1)], OP_CARRY);
    // Two operands of eight bits with twelve result elements have m = 7: bits 0 to 8 stay, bits 9
    // to 11 are cut and c becomes 8.
    if (int32_t(r.size()) > m + 2) {
      cut_from(std::size_t(m + 2), op_is(op, "_SUB_") ? r[std::size_t(m + 1)] : nullptr);
      c = m + 1;
    }
    // A c above m points at the carry, which is not part of the width. In the example 8 goes back
    // to 7 and the parameter becomes ";WIDTH=7".
    if (c > m) --c;
  }
  if (multiplier) {
    // Two factors of c + 1 bits have a product of 2c + 2 bits. For four-bit factors c = 3, so
    // result bits 0 to 7 are kept and everything from 8 up is cut.
    c = std::max(significant_width(a), significant_width(b));
    if (c < 0) c = 0;
    for (int32_t i = 0; i < int32_t(r.size()); ++i) op_set_used(r[std::size_t(i)], i <= 2 * c + 1 ? OP_USED : OP_UNUSED);
    // Bits above the product's width are 0; someone may read them.
    if (int32_t(r.size()) > 2 * c + 2) cut_from(std::size_t(2 * c + 2), nullptr);
  }
  static const char* const kWidthed[] = {"_ADD_", "_SUB_", "_MUL_", "_ACA_", "_ACS_", "_DEC_",
                                         "_INC_", "_EQL_", "_NEQ_", "_GTR_", "_LSS_"};
  for (const char* k : kWidthed)
    if (op_is(op, k)) {
      // Both operands are cut at the same index that goes into the parameter, so ports and model
      // width agree.
      clear_used_above(op->w1081.w5, c);
      clear_used_above(op->w1081.w6, c);
      set_parameters(op, width_text(c));
    }
  if (op_is(op, "_DEC_") || op_is(op, "_INC_")) {
    // The step of 1 lies in the counter's name, so w6 needs no ports. After make_counter w5 holds
    // the load data, which needs ports only when the register description has a load condition.
    clear_used_above(op->w1081.w6, -1);
    const syntax_node* reg = op->w1081.w9;
    if (!reg || reg->kind != NK_INFERRED_REGISTER || !reg->inferred_register.load) clear_used_above(op->w1081.w5, -1);
  }
  return cut;
}

// A generic operator gets no vendor macro; build_subckt marks its model with "*" and enters it in
// the caller's table instead of the environment's.
bool prefer_generic(const syntax_node* op) {
  for (const char* k : {"_ROM_", "_INC_", "_DEC_", "_ACA_", "_ACS_"})
    if (op_is(op, k)) return false;
  for (const syntax_node* list : {op->w1081.w5, op->w1081.w6}) {
    // True when at most one element of an operand is not constant: an eight-bit operand with seven
    // constants qualifies, and so does a single-bit operand.
    int32_t count = 0, constants = 0;
    for (const syntax_node* e = list; e; e = e->next, ++count) constants += is_constant_element(e);
    if (count > 0 && constants >= count - 1) return true;
  }
  // Counts the elements of the second operand including the unused ones, so trimming alone does
  // not make a comparison small.
  int32_t b_bits = 0;
  for (const syntax_node* e = op->w1081.w6; e; e = e->next) ++b_bits;
  for (const char* k : {"_EQL_", "_NEQ_", "_MAG_", "_LSS_", "_GTR_"})
    if (op_is(op, k) && b_bits <= 3) return true;
  return false;
}

// ---- Instances --------------------------------------------------------------------

// A model is sized by its name: without a parameter text, by operand A; a
// wide multiplexer by its data and select, a table by its result, address
// and table number (the top index of its third list).
std::string operator_size_text(const syntax_node* op) {
  // Takes the highest port index of the list, whether the bits are used or not; an empty list
  // gives 0. A table with eight result bits, four address bits and a third list of one bit gives
  // ";WIDTH=7;WIDTH1=3;WIDTH2=0".
  auto top = [](const syntax_node* list) {
    int32_t t = 0;
    for (const syntax_node* e = list; e; e = e->next) t = std::max(t, element_bit(e));
    return t;
  };
  std::string text = width_text(top(op_is(op, "_ROM_") ? op->w1081.w8 : op->w1081.w5));
  if (op_is(op, "_MUW_")) text += ";WIDTH1=" + std::to_string(top(op->w1081.w6));
  if (op_is(op, "_ROM_"))
    text += ";WIDTH1=" + std::to_string(top(op->w1081.w5)) + ";WIDTH2=" + std::to_string(top(op->w1081.w7));
  return text;
}

// Returns the instance line for the caller to write, while the location and a vendor macro go to
// the file directly. An empty text means there is no line to write: either no result bit is used
// or the vendor writer has taken the operator.
std::string build_subckt(syntax_node* op, int32_t n, const syntax_node* process, virtual_file_type* file,
                         hash_table* models) {
  bool used = false;
  for (const syntax_node* e = op->w1081.w8; e; e = e->next) used = used || op_used(e) != OP_UNUSED;
  if (!used) return "";
  // The location of the first operand's value is preferred; the operator's own position serves
  // when there is none.
  const syntax_node* first = op->w1081.w5;
  lif_write_loc(file, first && first->assign.value ? static_cast<const source_position*>(first->assign.value)
                                                   : static_cast<const source_position*>(op));
  // The prefix "top/u1/" and n = 5 give "top/u1/5"; the slash is taken off first so that it does
  // not appear twice.
  std::string instance = elab_state().prefix;
  if (!instance.empty() && instance.back() == '/') instance.pop_back();
  instance += "/" + std::to_string(n);
  if (instance[0] == '_') instance[0] = 'p';
  int32_t style = op->w1081.w12.low;
  const char* name = op->w1081.w10 ? op->w1081.w10 : "";
  std::string sized;
  if ((!op->w1081.w11 || !*op->w1081.w11) && style == 3 && first) sized = operator_size_text(op);
  // params may point into sized or into the record's w11, so neither may change until the line is
  // complete.
  const char* params = !sized.empty() ? sized.c_str() : op->w1081.w11 ? op->w1081.w11 : "";
  bool generic = prefer_generic(op);
  if (style == 3 && g_options.module_style != 0 && !generic && write_vendor_macro(op, instance, file, g_options.module_style))
    return "";
  // From here on only _ADS_ and _MUX_ can express a control. A counter that the vendor writer did
  // not take still has its description in w9 and ends up here.
  if (op->w1081.w9 && !op_is(op, "_ADS_") && !op_is(op, "_MUX_")) msg_internal_error("in write subckt ", op);
  std::string line;
  if (style == 1 || style == 2) {
    line = std::string(style == 1 ? ".subckt " : ".macro ") + name + " " + instance + " " + params;
  } else {
    // The values of the parameters become part of the model name: "_ADD_U" with ";WIDTH=7" is
    // model "_ADD_U_7", or "_ADD_U_7*" when generic. Operators of the same kind and size thus
    // share one model.
    std::string model = std::string(name) + parameter_suffix(params) + (generic ? "*" : "");
    line = ".subckt " + model + " " + instance;
    // The table collects each model name once. After a successful insert the key stays allocated
    // for the table; only a failed insert releases it here.
    hash_table* table = generic ? models : run_environment ? run_environment->string_table : nullptr;
    if (table && !hash_table_contains(table, model.c_str())) {
      char* key = save_string(model.c_str());
      if (hash_table_insert(table, key, nullptr) != 0) {
        mem_release(key);
        msg_internal_error("Assertion failed: infer_c line 495", op);
      }
    }
  }
  // In the port list "=-" connects an input and "=+" an output. The control element needs a
  // versioned target, because its net is named by op_element_net.
  if (const syntax_node* control = op->w1081.w9)
    line += std::string(op_is(op, "_MUX_") ? " Sel=-" : " add_sub=-") + op_element_net(control);
  for (const syntax_node* list : {op->w1081.w5, op->w1081.w6})
    for (const syntax_node* e = list; e; e = e->next)
      if (op_used(e) != OP_UNUSED)
        line += std::string(" ") + op_port_name(e) + "<" + std::to_string(element_bit(e)) + ">=-" + op_element_net(e);
  // A _MAG_ shows its unused results too, so once one of them is used its model has the full set
  // of outputs connected.
  bool magnitude = op_is(op, "_MAG_");
  for (const syntax_node* e = op->w1081.w8; e; e = e->next) {
    if (op_used(e) == OP_UNUSED && !magnitude) continue;
    const syntax_node* t = e->assign.target;
    // A result whose formal has high bit 0 is a scalar port and is written without an index.
    bool vector = t->name.symbol && t->name.symbol->object.high_bit != 0;
    line += std::string(" ") + op_port_name(e) + (vector ? "<" + std::to_string(element_bit(e)) + ">" : "") + "=+" +
            op_element_net(e);
  }
  (void)process;
  return line;
}

// ---- Port writers -----------------------------------------------------------------

void write_operand_buffers(virtual_file_type* file, const syntax_node* list, const char* instance, const char* port) {
  // Each used bit gets a buffer from its net to a local net such as "u5_A<3>". write_operand_ports
  // builds the same local names, so both have to be called with the same instance and port.
  for (const syntax_node* e = list; e; e = e->next)
    if (op_used(e) != OP_UNUSED) {
      put(file, ".names " + op_element_net(e) + " " + instance + "_" + port + "<" + std::to_string(element_bit(e)) + ">");
      put(file, "1 1");
    }
}

// The two rows make an exclusive or: with select at 0 the operand passes unchanged, with select at
// 1 it is inverted, as a subtraction through an adder needs it.
void write_operand_xors(virtual_file_type* file, const syntax_node* list, const char* select, const char* instance,
                        const char* port) {
  for (const syntax_node* e = list; e; e = e->next)
    if (op_used(e) != OP_UNUSED) {
      put(file, ".names " + op_element_net(e) + " " + select + " " + instance + "_" + port + "<" +
                    std::to_string(element_bit(e)) + ">");
      put(file, "10 1");
      put(file, "01 1");
    }
}

// The offset moves only the port index. Bit 5 with offset 4 gives " A<1>=-u5_A<5>", so the local
// net still has the name its buffer was written with.
std::string write_operand_ports(const syntax_node* list, const char* instance, const char* port, int32_t offset) {
  std::string text;
  for (const syntax_node* e = list; e; e = e->next) {
    if (op_used(e) == OP_UNUSED) continue;
    int32_t bit = element_bit(e);
    const syntax_node* t = e->assign.target;
    bool vector = t->name.symbol && t->name.symbol->object.high_bit != 0;
    std::string local = std::string(instance) + "_" + port + "<" + std::to_string(bit) + ">";
    text += vector ? std::string(" ") + port + "<" + std::to_string(bit - offset) + ">=-" + local
                   : std::string(" ") + port + "=-" + local;
  }
  return text;
}

std::string write_port(const char* port, const char* net) { return std::string(" ") + port + "=-" + net; }

std::string write_result_ports(const syntax_node* list, const char* instance, const char* port, bool vector_port,
                               const syntax_node* carry, const char* carry_port) {
  std::string text;
  for (const syntax_node* e = list; e; e = e->next) {
    // The carry is left out here because it belongs to carry_port, which is added once after the
    // loop.
    if (op_used(e) == OP_UNUSED || e == carry) continue;
    std::string bit = std::to_string(element_bit(e));
    if (!vector_port && !e->next)
      text += std::string(" ") + port + "=+" + instance + "_" + port;
    else if (!vector_port)
      text += std::string(" ") + port + "=+" + instance + "_" + port + "<" + bit + ">";
    else
      text += std::string(" ") + port + "<" + bit + ">=+" + instance + "_" + port + "<" + bit + ">";
  }
  // The carry port appears whenever the caller names one; when its bit is unused it is written
  // with nothing after "=+", which leaves it open.
  if (carry_port) {
    if (carry && op_used(carry) != OP_UNUSED)
      text += std::string(" ") + carry_port + "=+" + instance + "_" + carry_port;
    else
      text += std::string(" ") + carry_port + "=+";
  }
  return text;
}

void write_result_buffers(virtual_file_type* file, const syntax_node* list, const char* instance, const char* port,
                          bool inverted, const syntax_node* carry, const char* carry_port, const char* select) {
  for (const syntax_node* e = list; e; e = e->next) {
    if (op_used(e) == OP_UNUSED) continue;
    // Without a carry_port the carry is treated like the other result bits and buffered from the
    // indexed local net.
    if (e == carry && carry_port) {
      std::string from = std::string(instance) + "_" + carry_port;
      // The two rows pass the carry when select is 1 and invert it when select is 0. Without a
      // select it is a plain buffer.
      if (select) {
        put(file, ".names " + from + " " + select + " " + op_element_net(e));
        put(file, "00 1");
        put(file, "11 1");
      } else {
        put(file, ".names " + from + " " + op_element_net(e));
        put(file, "1 1");
      }
      continue;
    }
    put(file, ".names " + std::string(instance) + "_" + port + "<" + std::to_string(element_bit(e)) + "> " +
                  op_element_net(e));
    put(file, inverted ? "0 1" : "1 1");
  }
}

// A .names table without rows is the constant 0, so only the constant 1 needs a row. Each call
// makes a new net.
std::string infer_constant_net(virtual_file_type* file, bool one) {
  std::string net = "?T" + std::to_string(g_constant_nets++);
  put(file, ".names " + net);
  if (one) put(file, "1");
  return net;
}

// ---- Counters and accumulators ----------------------------------------------------

namespace {

// Null for a null node and for anything that is not a name, so callers can pass a value without
// testing it first.
const version_record* version_of(const syntax_node* n) {
  return n && n->kind == NK_STATE ? static_cast<const version_record*>(n->name.version.pointer) : nullptr;
}

using read_counts = std::unordered_map<const version_record*, int32_t>;

// Visits every name node of the expression.
template <typename Visit>
void for_each_name(const syntax_node* expression, Visit visit) {
  // An explicit work list replaces recursion, so a deep expression does not use up the call stack.
  // Names come in no fixed order, and one that occurs twice is visited twice.
  std::vector<const syntax_node*> work{expression};
  while (!work.empty()) {
    const syntax_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    // The further bits of a concatenation hang on this link and not on a child word, so they are
    // followed separately, also for names.
    if (n->bits) work.push_back(n->bits);
    if (n->kind == NK_STATE) {
      visit(n);
      continue;
    }
    // The layout table tells which words of a node are children; the other words hold data that
    // must not be followed as pointers.
    const node_layout* layout = node_layout_of(n->kind);
    for (int w = 0; layout && w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child && n->raw[w]) work.push_back(reinterpret_cast<const syntax_node*>(n->raw[w]));
  }
}

// Visits the expressions a statement or operator reads.
template <typename Visit>
void for_each_read(const syntax_node* s, Visit visit) {
  if (s->kind == NK_1081) {
    for (const syntax_node* list : {s->w1081.w5, s->w1081.w6, s->w1081.w7})
      for (const syntax_node* e = list; e; e = e->next) visit(e->assign.value);
    // The control is either an assignment element, whose value is read, or an expression such as a
    // register description, which is visited itself.
    if (const syntax_node* c = s->w1081.w9) visit(c->kind == TK_ASSIGN ? c->assign.value : c);
  } else if (s->kind == TK_ASSIGN || s->kind == NK_REGISTER_STATEMENT) {
    visit(s->assign.value);
    // The register description holds clock, enable and initial condition, which are reads as well.
    if (s->kind == NK_REGISTER_STATEMENT) visit(s->assign.extra);
  }
}

// The statements an output of the process needs: what the written text
// will hold.
std::unordered_set<const syntax_node*> live_statements(const syntax_node* statements) {
  // A version made by an operator points at the result element, which is not in the statement list
  // itself. This map leads from it back to the operator whose operands are then needed.
  std::unordered_map<const syntax_node*, const syntax_node*> owner;  // result element -> operator
  std::unordered_set<const syntax_node*> live;
  std::vector<const syntax_node*> pending;
  for (const syntax_node* s = statements; s; s = s->next) {
    if (s->kind == NK_1081)
      for (const syntax_node* e = s->w1081.w8; e; e = e->next) owner[e] = s;
    if (s->kind != TK_ASSIGN && s->kind != NK_REGISTER_STATEMENT) continue;
    const syntax_node* t = s->assign.target;
    const version_record* v = version_of(t);
    // The search starts at assignments to signals whose version reaches the end of the process and
    // works backwards from there.
    if (t && t->name.symbol && t->name.symbol->kind == SK_SIGNAL && v && v->reaches_end && live.insert(s).second)
      pending.push_back(s);
  }
  while (!pending.empty()) {
    const syntax_node* s = pending.back();
    pending.pop_back();
    for_each_read(s, [&](const syntax_node* expression) {
      for_each_name(expression, [&](const syntax_node* name) {
        const version_record* v = version_of(name);
        const syntax_node* d = v ? v->statement : nullptr;
        // The insert is also the visited test, which lets the search end on feedback loops through
        // registers.
        if (!d || !live.insert(d).second) return;
        auto o = owner.find(d);
        if (o == owner.end())
          pending.push_back(d);
        else if (live.insert(o->second).second)
          pending.push_back(o->second);
      });
    });
  }
  return live;
}

// How often each version is read by the statements an output needs.
read_counts count_all_reads(const syntax_node* statements) {
  // Reads in statements that no output needs are ignored; otherwise a dead statement could keep an
  // adder from becoming a counter.
  std::unordered_set<const syntax_node*> live = live_statements(statements);
  read_counts reads;
  for (const syntax_node* s = statements; s; s = s->next)
    if (live.count(s))
      for_each_read(s, [&](const syntax_node* expression) {
        for_each_name(expression, [&](const syntax_node* name) {
          if (const version_record* v = version_of(name)) ++reads[v];
        });
      });
  return reads;
}

// A value followed through plain copies (at most ten steps): the last name
// reached and the versions passed on the way.
struct copy_chain {
  const syntax_node* end = nullptr;
  std::vector<const version_record*> passed;
};

copy_chain follow_copies(const syntax_node* value) {
  copy_chain chain;
  chain.end = value;
  // The limit of ten also ends a ring of copies. The version of the end itself is not in passed; a
  // caller that needs it checked has to add it.
  for (int step = 0; step < 10; ++step) {
    const version_record* v = version_of(chain.end);
    const syntax_node* s = v ? v->statement : nullptr;
    if (!s || s->kind != TK_ASSIGN || !s->assign.value || s->assign.value->kind != NK_STATE) break;
    chain.passed.push_back(v);
    chain.end = s->assign.value;
  }
  return chain;
}

bool read_once(const read_counts& reads, const std::vector<const version_record*>& versions) {
  for (const version_record* v : versions) {
    auto r = reads.find(v);
    // A version without an entry has no live reader and fails just like one with several: exactly
    // one read is required.
    if (r == reads.end() || r->second != 1) return false;
  }
  return true;
}

bool is_constant_bit(const syntax_node* v, int32_t value) {
  return v && v->kind == NK_CONSTANT && !v->bits && v->constant.special == 0 && v->constant.value == value;
}

// First element the constant 1, every other the constant 0.
bool is_constant_one(const syntax_node* list) {
  // Elements run from the lowest bit up, so four bits read 1, 0, 0, 0. An empty list is not a one.
  int32_t i = 0;
  for (const syntax_node* e = list; e; e = e->next, ++i)
    if (!is_constant_bit(e->assign.value, i == 0 ? 1 : 0)) return false;
  return i > 0;
}

// Gives expressions a form that can be compared. A missing expression becomes an empty text, so
// two registers without an enable count as alike.
std::string text_of(const syntax_node* e) {
  if (!e) return "";
  char* t = expr_text(e);
  std::string text = t ? t : "";
  mem_release(t);
  return text;
}

// One register of a counter: its statement and how its D reaches the
// operator's result (directly, or through a selection whose other side loads).
struct counted_register {
  syntax_node* statement;
  syntax_node* selection = nullptr;  // the merge assignment that selects the load
  const syntax_node* load_value = nullptr;
  const syntax_node* load_condition = nullptr;
  const syntax_node* count_value = nullptr;
};

// Null unless the statement is a register with an inferred description, which makes it the test
// for a usable register too.
const inferred_register_words* register_words(const syntax_node* s) {
  return s && s->kind == NK_REGISTER_STATEMENT && s->assign.extra && s->assign.extra->kind == NK_INFERRED_REGISTER
             ? &s->assign.extra->inferred_register
             : nullptr;
}

// 'S' synchronous, 'A' asynchronous initial value, 'U' none.
char initial_kind(int32_t async_style) {
  switch (async_style) {
    case ASYNC_SYNC_CLEAR: case ASYNC_SYNC_PRESET: return 'S';
    case ASYNC_CLEAR: case ASYNC_PRESET: return 'A';
    default: return 'U';
  }
}

bool style_allows(const std::vector<counted_register>& regs) {
  // The list must not be empty: the style of the first register stands for the others below.
  std::size_t n = regs.size();
  int32_t style = register_words(regs[0].statement)->async_style;
  bool one_style = true, enables = false;
  for (const counted_register& r : regs) {
    const inferred_register_words* w = register_words(r.statement);
    // One counter has one kind of initial value, its bits may differ.
    if (initial_kind(w->async_style) != initial_kind(style)) return false;
    one_style = one_style && w->async_style == style;
    enables = enables || w->enable;
  }
  if (!one_style && (g_options.module_style == 779 || g_options.module_style == 781)) return false;
  // Each style limits the size and the initial value a counter may have. Style 781, for example,
  // accepts eight registers without an enable but not six, since it wants a multiple of four.
  switch (g_options.module_style) {
    case 779:
      return (n == 1 || n == 2 || n == 4 || n == 8 || n == 16) &&
             (style == ASYNC_CLEAR || (style == ASYNC_SYNC_PRESET && n < 16));
    case 780: case 784: return n <= 24 && one_style && style == ASYNC_CLEAR;
    case 783: return n <= 32 && one_style && style == ASYNC_CLEAR;
    case 781: return !enables && n % 4 == 0 && style != ASYNC_BOTH;
    case 767: return n >= 2;
    default: return true;
  }
}

// The register statements by signal bit.
using registers_by_bit = std::map<std::pair<const vhdl_symbol*, int32_t>, syntax_node*>;

registers_by_bit register_statements(syntax_node* statements) {
  registers_by_bit by_bit;
  // When a bit has several register statements, the last one in the list stays in the map.
  for (syntax_node* s = statements; s; s = s->next)
    if (register_words(s) && s->assign.target)
      by_bit[{s->assign.target->name.symbol, s->assign.target->name.low_bit}] = s;
  return by_bit;
}

// The register statement whose output a name reads (a name without version:
// the register of that signal bit).
syntax_node* register_read(const syntax_node* name, const registers_by_bit& by_bit) {
  // A version decides on its own: when it was not made by a register the answer is null, without a
  // look at the bit map.
  if (const version_record* v = version_of(name))
    return v->statement && v->statement->kind == NK_REGISTER_STATEMENT ? v->statement : nullptr;
  auto found = by_bit.find({name->name.symbol, name->name.low_bit});
  return found != by_bit.end() ? found->second : nullptr;
}

// The element and every one after it the constant '0' (directly or
// through plain copies).
bool zero_from(const syntax_node* e) {
  for (; e; e = e->next) {
    const syntax_node* end = follow_copies(e->assign.value).end;
    const version_record* v = version_of(end);
    // follow_copies stops at a name whose definition is not another name, so one more step is
    // needed to see a constant behind it.
    if (v && v->statement && v->statement->kind == TK_ASSIGN) end = v->statement->assign.value;
    if (!is_constant_bit(end, 0)) return false;
  }
  return true;
}

// The registers whose outputs the operand reads, one per element, each a
// rising-edge flip-flop whose D is this operator's result at the same
// position (directly or beside a load), all clocked and enabled alike; no
// value on the way is read elsewhere. Empty when the operand is not that.
std::vector<counted_register> register_operand(syntax_node* statements, const syntax_node* operand,
                                               const syntax_node* op, const read_counts& reads) {
  // Works in two passes: the first finds the register behind each operand bit, the second checks
  // that each register's D comes back from the result at the same position. One failed test gives
  // up the whole operand.
  registers_by_bit by_bit = register_statements(statements);
  std::vector<const syntax_node*> results;
  for (const syntax_node* e = op->w1081.w8; e; e = e->next) results.push_back(e);
  std::vector<counted_register> regs;
  std::vector<const version_record*> on_the_way;
  for (const syntax_node* e = operand; e; e = e->next) {
    // A zero extension above the registers (an integer's resize) counts nothing.
    if (!regs.empty() && zero_from(e)) break;
    copy_chain in = follow_copies(e->assign.value);
    if (!in.end || in.end->kind != NK_STATE) return {};
    // These are only the copies between register and operand. The register's own version is left
    // out, because a counter's output may be read elsewhere.
    on_the_way.insert(on_the_way.end(), in.passed.begin(), in.passed.end());
    syntax_node* reg = register_read(in.end, by_bit);
    const inferred_register_words* w = register_words(reg);
    if (!w || w->register_kind != REG_RISING || w->async_style == ASYNC_BOTH) return {};
    // A register that appears at two positions cannot be two bits of a count.
    for (const counted_register& r : regs)
      if (r.statement == reg) return {};
    regs.push_back({reg});
  }
  if (regs.empty() || regs.size() > results.size()) return {};
  // Each register's D is the result at its position, read by nothing else.
  for (std::size_t k = 0; k < regs.size(); ++k) {
    counted_register& r = regs[k];
    // Accepts only the result element at position k, so a shifted feedback fails. The versions are
    // added only on success, which leaves passed untouched for the next attempt.
    auto reaches_result = [&](const syntax_node* value, std::vector<const version_record*>& passed) {
      copy_chain c = follow_copies(value);
      const version_record* v = version_of(c.end);
      if (!v || v->statement != results[k]) return false;
      passed.insert(passed.end(), c.passed.begin(), c.passed.end());
      passed.push_back(v);
      return true;
    };
    std::vector<const version_record*> passed;
    if (!reaches_result(r.statement->assign.value, passed)) {
      // D does not come straight from the operator, so it has to be a two-way selection. The count
      // may be on either side; the other side is the load with its condition.
      copy_chain d = follow_copies(r.statement->assign.value);
      const version_record* v = version_of(d.end);
      selection sel{};
      if (!v || !v->statement || !match_selection(v->statement, &sel)) return {};
      passed = d.passed;
      passed.push_back(v);
      r.selection = v->statement;
      if (reaches_result(sel.value_a, passed)) {
        r.count_value = sel.value_a, r.load_value = sel.value_b, r.load_condition = sel.condition_b;
      } else if (reaches_result(sel.value_b, passed)) {
        r.count_value = sel.value_b, r.load_value = sel.value_a, r.load_condition = sel.condition_a;
      } else {
        return {};
      }
    }
    on_the_way.insert(on_the_way.end(), passed.begin(), passed.end());
  }
  // The result bits above the registers are read by nothing.
  for (std::size_t k = regs.size(); k < results.size(); ++k) {
    // A counter delivers only its registers. A reader of a higher sum bit, such as the carry,
    // would lose its source.
    auto r = reads.find(version_of(results[k]->assign.target));
    if (r != reads.end() && r->second > 0) return {};
  }
  // The sum before the register disappears into the counter, so a second reader of it or of a copy
  // on the way rules the counter out.
  if (!read_once(reads, on_the_way)) return {};
  // One counter: one clock, enable, initial condition and load condition.
  const inferred_register_words* first = register_words(regs[0].statement);
  // Conditions are compared by their text with those of the first register, because each register
  // has expression nodes of its own. Either all bits have a load or none has.
  for (const counted_register& r : regs) {
    const inferred_register_words* w = register_words(r.statement);
    if (text_of(w->control) != text_of(first->control) || text_of(w->enable) != text_of(first->enable) ||
        text_of(w->init_condition) != text_of(first->init_condition) ||
        (r.selection == nullptr) != (regs[0].selection == nullptr) ||
        text_of(r.load_condition) != text_of(regs[0].load_condition))
      return {};
  }
  if (!style_allows(regs)) return {};
  return regs;
}

// The ORCA counters and the accumulators have no load data port.
bool loads(const std::vector<counted_register>& regs) { return !regs.empty() && regs[0].selection; }

// The registers the operand reads when their D values are this operator's
// result itself: an accumulator.
std::vector<counted_register> accumulator_feedback(syntax_node* statements, const syntax_node* operand,
                                                   const syntax_node* op, const read_counts& reads) {
  std::vector<counted_register> regs = register_operand(statements, operand, op, reads);
  if (loads(regs)) regs.clear();
  return regs;
}

// A name whose definition is a Constant reads as that Constant.
syntax_node* load_value_copy(const syntax_node* value) {
  // Returns a new node that belongs to the caller. If no constant lies behind the copies, the
  // original value is duplicated and not the end of the chain.
  copy_chain c = follow_copies(value);
  const version_record* v = version_of(c.end);
  if (v && v->statement && v->statement->kind == TK_ASSIGN && is_constant_element(v->statement))
    return node_dup(v->statement->assign.value);
  return node_dup(value);
}

// The condition is true exactly when every register holds value: a
// conjunction (AND, ANDR, NOR, NOT of OR, ORR or NAND, through the names
// that define its parts) of literals that name, through plain copies,
// each register once or more with that value.
bool is_terminal_count(const syntax_node* condition, const std::vector<counted_register>& regs, int32_t value,
                       const registers_by_bit& by_bit) {
  // For three registers and value 1 the condition q2 AND q1 AND q0 passes; for value 0 it is their
  // NOR. Forms the walk does not know give false, which only means that the load is kept.
  std::set<const syntax_node*> seen;
  std::vector<std::pair<const syntax_node*, bool>> work{{condition, false}};  // node, negated
  int32_t definitions = 0;
  while (!work.empty()) {
    auto [n, negated] = work.back();
    work.pop_back();
    if (!n) return false;
    switch (n->kind) {
      case NK_STATE: {
        syntax_node* reg = register_read(follow_copies(n).end, by_bit);
        bool ours = false;
        for (const counted_register& r : regs) ours = ours || r.statement == reg;
        if (!ours) {
          // A condition name: its defining expression.
          const version_record* v = version_of(n);
          const syntax_node* d = v ? v->statement : nullptr;
          // The limit of 64 definitions keeps a chain of names that leads back to itself from
          // running forever.
          if (!d || d->kind != TK_ASSIGN || !d->assign.value || ++definitions > 64) return false;
          work.push_back({d->assign.value, negated});
          break;
        }
        // A literal has to ask for the wanted value: for value 1 it must stand without negation,
        // for value 0 with one.
        if (negated == (value == 1)) return false;
        seen.insert(reg);
        break;
      }
      case NK_NOT: work.push_back({n->unary.operand, !negated}); break;
      case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: {
        bool is_and = n->kind == NK_AND || n->kind == NK_NAND;
        // A NOR without outer negation has is_and false and negated != inverts true, so it passes
        // and both sides go on as negated: each must be 0. A plain OR has both false and is
        // refused.
        bool inverts = n->kind == NK_NAND || n->kind == NK_NOR;
        // A conjunction under even negation, a disjunction under odd.
        if (is_and == (negated != inverts)) return false;
        work.push_back({n->op.left, negated != inverts});
        work.push_back({n->op.right, negated != inverts});
        break;
      }
      case NK_ANDR: case NK_ORR:
        if ((n->kind == NK_ANDR) == negated) return false;
        for (const syntax_node* e = n->unary.operand; e; e = e->bits) work.push_back({e, negated});
        break;
      default: return false;
    }
  }
  // Each register has to take part. With three registers q1 AND q0 names only two of them and is
  // true at 3 as well as at 7, so it is no terminal count.
  return seen.size() == regs.size();
}

void make_counter(syntax_node* statements, syntax_node* op, std::vector<counted_register>& regs, bool exchange,
                  const char* word) {
  // Taken before the registers become plain assignments at the end, because is_terminal_count
  // still has to recognise them.
  const registers_by_bit by_bit = register_statements(statements);
  char letter = 'U';
  std::string values;
  // Runs from the highest register down so that the initial value reads like a number: three
  // asynchronous registers with only bit 0 preset give "_INC_A_001". Without an initial value the
  // digits stay empty.
  for (std::size_t k = regs.size(); k-- > 0;) {
    int32_t style = register_words(regs[k].statement)->async_style;
    letter = initial_kind(style);
    if (letter != 'U') values += style == ASYNC_SYNC_PRESET || style == ASYNC_PRESET ? '1' : '0';
  }
  // Puts the operand with the registers into w5, where the loop below expects it.
  if (exchange) std::swap(op->w1081.w5, op->w1081.w6);
  std::string name = std::string("_") + word + "_" + letter + "_" + values;
  mem_release(op->w1081.w10);
  op->w1081.w10 = save_string(name.c_str());
  syntax_node* element = op->w1081.w5;
  syntax_node* load = nullptr;
  // The value a counter wraps to: loading it at the terminal count is counting.
  const int32_t wrap = std::strcmp(word, "INC") == 0 ? 0 : std::strcmp(word, "DEC") == 0 ? 1 : -1;
  bool loads_wrap = wrap >= 0;
  for (std::size_t k = 0; k < regs.size(); ++k, element = element ? element->next : nullptr) {
    if (!element) msg_internal_error("infer sync 3", op);
    counted_register& r = regs[k];
    if (r.statement->kind != NK_REGISTER_STATEMENT) msg_internal_error("infer sync LV_macrocell", op);
    if (!register_words(r.statement)) msg_internal_error("infer sync LV_macrocell 2", op);
    if (!r.selection) continue;
    node_dispose(element->assign.value);
    // From here on w5 carries the data to load in place of the register output that was read
    // before.
    element->assign.value = load_value_copy(r.load_value);
    loads_wrap = loads_wrap && is_constant_bit(element->assign.value, wrap);
    if (!load) load = node_dup(r.load_condition);
    // The load value, its condition and the count value may all lie inside the selection's
    // expression, so they are copied before that expression is disposed of.
    syntax_node* count = node_dup(r.count_value);
    node_dispose(r.selection->assign.value);
    r.selection->assign.value = count;
    r.selection->assign.w9.high = 0;
  }
  // An up counter of three bits that loads 000 at 111 does what it would do anyway, so the load is
  // dropped. A down counter is the mirror case: it loads all ones when the registers hold 0.
  if (load && loads_wrap && is_terminal_count(load, regs, 1 - wrap, by_bit)) {
    node_dispose(load);
    load = nullptr;
  }
  // One description serves all bits, since register_operand has checked that clock, enable and
  // initial condition agree. It is copied before the loop below disposes of the original.
  syntax_node* description = node_dup(regs[0].statement->assign.extra);
  description->inferred_register.load = load;
  description->inferred_register.attributes = regs[0].statement->assign.target->name.symbol->attributes;
  op->w1081.w9 = description;
  // The operator now contains the registers and its results are their outputs, so the statements
  // remain only as plain assignments. Leaving them as registers would delay the count by a further
  // clock.
  for (counted_register& r : regs) {
    node_dispose(r.statement->assign.extra);
    r.statement->assign.extra = nullptr;
    r.statement->kind = TK_ASSIGN;
  }
}

}  // namespace

void infer_counters(syntax_node* statements) {
  switch (g_options.module_style) {
    case 767: case 777: case 778: case 779: case 780: case 781: case 783: case 784: break;
    default: return;
  }
  bool accumulators = g_options.module_style == 767 || g_options.module_style == 778;
  for (syntax_node* op = statements; op; op = op->next) {
    // A record with something in w9 already has a control or has become a counter, so it is left
    // alone.
    if (op->kind != NK_1081 || op->w1081.w9) continue;
    const char* name = op->w1081.w10 ? op->w1081.w10 : "";
    bool add = std::strncmp(name, "_ADD_U", 6) == 0, sub = std::strncmp(name, "_SUB_U", 6) == 0;
    if (!add && !sub) continue;
    // Counted anew for each candidate, because make_counter changes statements and the earlier
    // counts no longer hold after it.
    read_counts reads = count_all_reads(statements);
    std::vector<counted_register> regs;
    // Both helpers leave their find in regs as a side effect, so the branch taken has to use regs
    // before another helper is called.
    auto counter = [&](const syntax_node* operand) {
      regs = register_operand(statements, operand, op, reads);
      if (g_options.module_style == 781 && loads(regs)) regs.clear();
      return !regs.empty();
    };
    auto accumulator = [&](const syntax_node* operand) {
      return accumulators && !(regs = accumulator_feedback(statements, operand, op, reads)).empty();
    };
    // A sum may have the constant 1 on either side, a difference only on the right, since 1 - q
    // does not count down. Counters are tried before accumulators because a count by one can also
    // pass the accumulator test.
    if (add && is_constant_one(op->w1081.w5) && counter(op->w1081.w6))
      make_counter(statements, op, regs, true, "INC");
    else if (add && is_constant_one(op->w1081.w6) && counter(op->w1081.w5))
      make_counter(statements, op, regs, false, "INC");
    else if (sub && is_constant_one(op->w1081.w6) && counter(op->w1081.w5))
      make_counter(statements, op, regs, false, "DEC");
    else if (accumulator(op->w1081.w5))
      make_counter(statements, op, regs, false, add ? "ACA" : "ACS");
    else if (add && accumulator(op->w1081.w6))
      make_counter(statements, op, regs, true, "ACA");
  }
}
