/*
 * Writes an inferred adder, multiplier, comparator, counter, accumulator or wide mux as a vendor
 * macro in BLIF text. write_vendor_macro puts the operator, instance name, output file and module
 * style into one writer and picks a function by operator code, then by style. That function
 * typically buffers the operands onto nets named after the instance, writes the ".attrib" lines
 * and the macro line, and connects the macro's outputs to the result nets. A function that cannot
 * serve the operator returns false before it writes anything; this must stay so, since no text is
 * ever taken back.
 */
#include "elaborate/Macro_sets_c.h"

#include <algorithm>
#include <string>
#include <vector>

#include "elaborate/Lifify_c.h"
#include "elaborate/infer_c.h"
#include "frame/ErrorMsg_c.h"
#include "frame/VirtualFile.h"
#include "vhdl/Kinds_c.h"
#include "vhdl/Schema_c.h"

namespace {

// "_MAG_" is the code whose GT, EQ and LT outputs may be used together; lpm_compare can split it
// into several macros.
bool is_comparison(const syntax_node* op) {
  for (const char* k : {"_EQL_", "_NEQ_", "_GTR_", "_LSS_", "_MAG_"})
    if (op_is(op, k)) return true;
  return false;
}

// One operator written under one module style.
struct writer {
  // write_vendor_macro brace-initialises the writer by position, so the order of these four fields
  // matters; o then takes its default.
  syntax_node* op;
  // Prefix of the nets written for the operator, which keeps those of different operators apart.
  // lpm_compare changes it for a while to write several macros for one operator.
  std::string instance;
  virtual_file_type* file;
  // Selects the vendor dialect. Several styles can share one function, which then tests this
  // number for port names, attributes and limits.
  int32_t style;
  const infer_options& o = infer_current_options();

  // Points into instance, so a kept pointer goes stale when instance is assigned; fetch it anew
  // for each call.
  const char* I() const { return instance.c_str(); }
  void line(const std::string& text) const { vfile_append(file, text.c_str(), 1); }
  // As used here, kind 1 goes with words, 2 with decimal numbers and 3 with the bit string of a
  // counter's reset value.
  void attrib(const char* name, int kind, const std::string& value) const {
    line(std::string(".attrib ") + name + " " + std::to_string(kind) + " " + value);
  }
  std::string constant(bool one) const { return infer_constant_net(file, one); }
  syntax_node* a() const { return op->w1081.w5; }
  syntax_node* b() const { return op->w1081.w6; }
  syntax_node* results() const { return op->w1081.w8; }
  bool is(const char* code) const { return op_is(op, code); }
  // op_significant_width is treated as the highest bit index, hence the + 1: operands giving 7 and
  // 3 make an 8-bit macro. Both operands share this width, the wider one deciding.
  int32_t width() const { return std::max(op_significant_width(a()), op_significant_width(b())) + 1; }
  int32_t operand_width(const syntax_node* list) const { return op_significant_width(list) + 1; }
  // The result element at position k when it is used (an adder's carry out).
  const syntax_node* used_result_at(int32_t k) const {
    // Positions count unused elements too. For an 8-bit adder, positions 0 to 7 are sum bits and
    // used_result_at(8) is the carry. Null means that the list is shorter or that nothing reads
    // the element.
    const syntax_node* e = results();
    for (int32_t i = 0; e && i < k; ++i) e = e->next;
    return e && op_used(e) != OP_UNUSED ? e : nullptr;
  }
  int32_t used_results() const {
    int32_t n = 0;
    for (const syntax_node* e = results(); e; e = e->next) n += op_used(e) != OP_UNUSED;
    return n;
  }
  // For an add/sub operator w9 is the control's element. Counters and accumulators keep their
  // register description in the same field, so this must not be called for them.
  std::string control_net() const { return op->w1081.w9 ? op_element_net(op->w1081.w9) : std::string(); }
  // The add/sub control negated, as the net I_<port>.
  std::string negated_control(const char* port) const {
    // The port name serves as the net's suffix, so one net can feed both the XORs and the carry
    // in. The row "0 1" gives 1 when the control is 0.
    std::string net = instance + "_" + port;
    line(".names " + control_net() + " " + net);
    line("0 1");
    return net;
  }
  // Operand buffers; with xored, B goes through XORs with the negated
  // control, whose net (I_<cin>, also the carry in) is returned.
  std::string adder_operands(const char* a_port, const char* b_port, bool xored, const char* cin) const {
    write_operand_buffers(file, a(), I(), a_port);
    if (!xored) {
      write_operand_buffers(file, b(), I(), b_port);
      return {};
    }
    // Subtracts by adding the complement: with the control at 0 the negated net is 1, which
    // inverts B and adds 1 through the carry in. For 5 - 3 in four bits, 0101 + 1100 + 1 leaves
    // 0010. With the control at 1, B passes unchanged and the carry in is 0.
    std::string net = negated_control(cin);
    write_operand_xors(file, b(), net.c_str(), I(), b_port);
    return net;
  }
  void operands(const char* a_port, const char* b_port) const {
    write_operand_buffers(file, a(), I(), a_port);
    write_operand_buffers(file, b(), I(), b_port);
  }
  std::string operand_ports(const char* a_port, const char* b_port) const {
    return write_operand_ports(a(), I(), a_port, 0) + write_operand_ports(b(), I(), b_port, 0);
  }
  // Result ports and buffers of an adder: bits below the width, then the carry.
  std::string sum_ports(const char* port, const char* carry_port) const {
    // The element at position width() lies just past the sum bits, so it is the carry; null is
    // passed when the carry is unused. sum_buffers must be called with the same port names, or the
    // macro's outputs and the buffers would name different nets.
    return write_result_ports(results(), I(), port, true, used_result_at(width()), carry_port);
  }
  void sum_buffers(const char* port, const char* carry_port, const char* select = nullptr) const {
    write_result_buffers(file, results(), I(), port, false, used_result_at(width()), carry_port, select);
  }
  // A comparison's result element by its port ("LT", "EQ", "GT").
  const syntax_node* comparison_output(const char* port) const {
    // Null when the output is absent or unused; the callers pass that on to scalar_buffer and
    // scalar_port, which both accept it.
    for (const syntax_node* e = results(); e; e = e->next)
      if (op_used(e) != OP_UNUSED && std::string(op_port_name(e)) == port) return e;
    return nullptr;
  }
  // ".names I_<port> <net>" for a scalar port; a not-equal reads the EQ port inverted.
  void scalar_buffer(const syntax_node* e, const char* port) const {
    // No buffer for an unused output.
    if (!e) return;
    line(".names " + instance + "_" + port + " " + op_element_net(e));
    // A not-equal operator has its result on the EQ element, so the cover row is "0 1" and the net
    // is 1 exactly when the macro's equal output is 0. This lets the macros' own not-equal ports
    // stay open.
    line(is("_NEQ_") && std::string(op_port_name(e)) == "EQ" ? "0 1" : "1 1");
  }
  std::string scalar_port(const syntax_node* e, const char* port) const {
    // An unused output is still listed, with nothing after "=+", so that the macro line names the
    // port but leaves it open.
    return e ? std::string(" ") + port + "=+" + instance + "_" + port : std::string(" ") + port + "=+";
  }
  // The counter's name qualifiers: "_INC_A_0000" gives 'A' and "0000".
  char counter_letter() const {
    // Index 5 is the character after the five of "_INC_". A bare "_INC_" or a missing name gives
    // 'U', which the callers take as a counter without reset; 'A' is an asynchronous and 'S' a
    // synchronous one.
    const char* name = op->w1081.w10 ? op->w1081.w10 : "";
    return std::string(name).size() > 5 ? name[5] : 'U';
  }
  std::string counter_value() const {
    // Skips the operator code, the letter and its underscore, seven characters in all. Empty when
    // nothing follows them.
    std::string name = op->w1081.w10 ? op->w1081.w10 : "";
    return name.size() > 7 ? name.substr(7) : std::string();
  }
  // The register that the counter or accumulator was built from. counter() checks the node's kind
  // before its inferred_register fields are read.
  const syntax_node* description() const { return op->w1081.w9; }
};

// ---- LPM (Altera and the other LPM vendors, Atmel, Lucent's SCUBA) -------------

void lpm_width_lines(const writer& w, int32_t width) {
  // The same two facts under two spellings; the "LPM_" prefix is used with lpm_names and for
  // lucent.
  if (w.o.lpm_names || w.o.lucent) {
    w.attrib("LPM_REPRESENTATION", 1, "UNSIGNED");
    w.attrib("LPM_WIDTH", 2, std::to_string(width));
  } else {
    w.attrib("REPRESENTATION", 1, "UNSIGNED");
    w.attrib("WIDTH", 2, std::to_string(width));
  }
}

// One function for three forms: separate add and subtract macros with a fixed direction (782), the
// SCUBA macros, and LPM_ADD_SUB with an optional Add_Sub port.
bool lpm_add_sub(const writer& w) {
  bool sub = w.is("_SUB_"), ads = w.is("_ADS_");
  // Style 782 writes only LPM_ADD or LPM_SUB, neither of which is given a control port, so a
  // switchable operator is refused here, before the operand buffers are written.
  if (ads && w.style == 782) return false;
  bool lucent = w.o.lucent;
  const char* a = lucent ? "a" : "DataA";
  const char* b = lucent ? "b" : "DataB";
  const char* carry = lucent ? "co" : "Cout";
  const char* sum = lucent && sub ? "diff" : w.o.lpm_names ? "Result" : "Sum";
  w.operands(a, b);
  std::string select = ads ? w.control_net() : std::string();
  // A plain subtract through LPM_ADD_SUB is chosen by holding Add_Sub at '0'. The other cases
  // state the direction elsewhere: 782 and lucent in the macro's name, altera in LPM_DIRECTION
  // below. The constant is asked for ahead of the attributes, so that these stay directly before
  // the macro line.
  if (sub && w.style != 782 && !w.o.altera && !lucent) select = w.constant(false);
  if (w.o.lpm_names)
    w.attrib("LPM_TYPE", 1, "LPM_ADD_SUB");
  else if (lucent)
    w.attrib("LPM_TYPE", 1, sub ? "SCUBA_SUB" : ads ? "SCUBA_ADD_SUB" : "SCUBA_ADD");
  else
    w.attrib("LPMTYPE", 1, "LPM_ADD_SUB");
  if (w.style == 782) w.attrib("LPM_DIRECTION", 1, sub ? "SUB" : "ADD");
  if (w.o.altera && sub) w.attrib("LPM_DIRECTION", 1, "SUB");
  lpm_width_lines(w, w.width());
  std::string text;
  if (w.style == 782) {
    text = std::string(sub ? ".pmacro LPM_SUB " : ".pmacro LPM_ADD ") + w.instance + w.operand_ports(a, b) +
           w.sum_ports(sum, carry);
  } else if (lucent) {
    text = std::string(sub ? ".pmacro SCUBA_SUB " : ads ? ".pmacro SCUBA_ADD_SUB " : ".pmacro SCUBA_ADD ") +
           w.instance + w.operand_ports(a, b) + (ads ? write_port("Add_Sub", select.c_str()) : std::string()) +
           w.sum_ports(sum, carry);
  } else {
    // An empty select leaves the Add_Sub port out altogether, which happens for a plain add and
    // for altera's subtract.
    text = ".pmacro LPM_ADD_SUB " + w.instance + w.operand_ports(a, b) +
           (select.empty() ? std::string() : write_port("Add_Sub", select.c_str())) + " Cin=-" +
           w.sum_ports(sum, carry) + " Overflow=+";
  }
  w.line(text);
  // Connects the instance's own sum nets to the operator's result nets; it needs the same sum and
  // carry names as the macro line above.
  w.sum_buffers(sum, carry);
  return true;
}

// Actel's adders (styles 780, 783, 784): up to 32 bits.
bool actel_add(const writer& w) {
  // Tested before adder_operands, which already writes text.
  if (w.width() > 32) return false;
  bool ads = w.is("_ADS_"), sub = w.is("_SUB_");
  // Style 783 has a macro with an AddSub port (FADDSUB). The other two make a switchable adder
  // from a plain FADD, with B XORed and the negated control as carry in.
  bool xored = ads && w.style != 783;
  std::string cin = w.adder_operands("DataA", "DataB", xored, "Cin");
  w.attrib("LPMTYPE", 1, "LPM_ADD_SUB");
  w.attrib("LPM_HINT", 1, ads && w.style == 783 ? "FADDSUB" : sub ? "FSUB" : "FADD");
  w.attrib("WIDTH", 2, std::to_string(w.width()));
  std::string text = ".pmacro LPM_ADD_SUB " + w.instance + w.operand_ports("DataA", "DataB");
  if (xored) text += write_port("Cin", cin.c_str());
  if (ads && w.style == 783) text += write_port("AddSub", w.control_net().c_str());
  w.line(text + w.sum_ports("Sum", "Cout"));
  // In A + not B + 1 the carry out is 1 when there is no borrow: 5 - 3 in four bits carries, 3 - 5
  // does not. The carry therefore changes meaning with the control, and the control is handed to
  // the result buffers in this form only.
  std::string control = xored ? w.control_net() : std::string();
  w.sum_buffers("Sum", "Cout", xored ? control.c_str() : nullptr);
  return true;
}

// Style 783 limits the operand widths to 32 bits together and gets the wider operand on port A;
// the other styles keep the operands as they come.
bool lpm_multiplier(const writer& w) {
  int32_t wa = w.operand_width(w.a()), wb = w.operand_width(w.b());
  if (w.style == 783 && wa + wb > 32) return false;
  const syntax_node* a = w.a();
  const syntax_node* b = w.b();
  // Nodes and widths must be swapped together, as the buffers, width attributes and ports below
  // all use these locals. A 4 by 8 multiply becomes WIDTHA 8 and WIDTHB 4.
  if (w.style == 783 && wb > wa) std::swap(a, b), std::swap(wa, wb);
  bool lucent = w.o.lucent;
  const char* pa = lucent ? "a" : "DataA";
  const char* pb = lucent ? "b" : "DataB";
  const char* product = w.o.lpm_names ? "Result" : w.style == 783 ? "Mult" : "Product";
  write_operand_buffers(w.file, a, w.I(), pa);
  write_operand_buffers(w.file, b, w.I(), pb);
  if (w.o.lpm_names)
    w.attrib("LPM_TYPE", 1, "LPM_MULT");
  else if (lucent)
    w.attrib("LPM_TYPE", 1, "SCUBA_MULT");
  else if (w.style == 783)
    w.attrib("LPMTYPE", 1, "LPM_MULT");
  // The product width is the number of result bits in use, not the sum of the operand widths: an 8
  // by 8 multiply with 10 bits read gets a product width of 10.
  std::string used = std::to_string(w.used_results());
  if (w.o.lpm_names || lucent) {
    w.attrib("LPM_REPRESENTATION", 1, "UNSIGNED");
    if (w.o.altera) w.attrib("LPM_WIDTHS", 2, used);
    w.attrib("LPM_WIDTHA", 2, std::to_string(wa));
    w.attrib("LPM_WIDTHB", 2, std::to_string(wb));
    w.attrib("LPM_WIDTHP", 2, used);
  } else {
    w.attrib("REPRESENTATION", 1, "UNSIGNED");
    w.attrib("WIDTHA", 2, std::to_string(wa));
    w.attrib("WIDTHB", 2, std::to_string(wb));
    w.attrib("WIDTHP", 2, used);
  }
  w.line(std::string(lucent ? ".pmacro SCUBA_MULT " : ".pmacro LPM_MULT ") + w.instance +
         write_operand_ports(a, w.I(), pa, 0) + write_operand_ports(b, w.I(), pb, 0) +
         (lucent ? "" : " Sum=-") + write_result_ports(w.results(), w.I(), product, true, nullptr, nullptr));
  write_result_buffers(w.file, w.results(), w.I(), product, false);
  return true;
}

// One LPM compare; with only set, a split magnitude comparator's instance
// writing that output alone (1 greater, 2 equal, 3 less).
void lpm_compare_one(const writer& w, int only) {
  // The port names differ by vendor, but comparison_output looks elements up by the operator's own
  // names GT, EQ and LT.
  bool lucent = w.o.lucent;
  const char* a = lucent ? "a" : "DataA";
  const char* b = lucent ? "b" : "DataB";
  const char* gt = lucent ? "agtb" : "AGB";
  const char* eq = lucent ? "aeqb" : "AEB";
  const char* lt = lucent ? "altb" : "ALB";
  // An output left out by only stays null, so it gets no buffer. This keeps each result net to a
  // single driver when lpm_compare writes several instances for one operator.
  const syntax_node* greater = only == 0 || only == 1 ? w.comparison_output("GT") : nullptr;
  const syntax_node* equal = only == 0 || only == 2 ? w.comparison_output("EQ") : nullptr;
  const syntax_node* less = only == 0 || only == 3 ? w.comparison_output("LT") : nullptr;
  w.operands(a, b);
  w.scalar_buffer(greater, gt);
  w.scalar_buffer(equal, eq);
  w.scalar_buffer(less, lt);
  if (w.o.lpm_names)
    w.attrib("LPM_TYPE", 1, "LPM_COMPARE");
  else if (lucent)
    w.attrib("LPM_TYPE", 1, "SCUBA_COMPARE");
  else
    w.attrib("LPMTYPE", 1, "LPM_COMPARE");
  lpm_width_lines(w, w.width());
  std::string text = std::string(lucent ? ".pmacro SCUBA_COMPARE " : ".pmacro LPM_COMPARE ") + w.instance +
                     w.operand_ports(a, b);
  // Unused outputs are listed as open, except for lucent, where they are left out.
  for (auto [e, port] : {std::pair{less, lt}, std::pair{equal, eq}, std::pair{greater, gt}})
    if (e || !lucent) text += w.scalar_port(e, port);
  if (w.o.lpm_names) text += " ANEB=+ AGEB=+ ALEB=+";
  w.line(text);
}

// Takes the writer by non-const reference because the split below renames the instance for a time.
bool lpm_compare(writer& w) {
  if (w.style == 781 && w.o.part == 520) return false;
  if (w.style == 781 && w.is("_MAG_")) {
    // One macro per used output. The suffix is tied to the port, not to a running count: with GT
    // and LT used, the instances are base/1 and base/3. Each writes operand buffers of its own,
    // whose names stay distinct through the changed instance.
    std::string base = w.instance;
    const char* ports[] = {"GT", "EQ", "LT"};
    for (int k = 1; k <= 3; ++k) {
      if (!w.comparison_output(ports[k - 1])) continue;
      w.instance = base + "/" + std::to_string(k);
      lpm_compare_one(w, k);
    }
    // Restored so that the caller's writer is left as it was.
    w.instance = base;
    return true;
  }
  lpm_compare_one(w, 0);
  return true;
}

// The asynchronous and synchronous control ports of an LPM counter.
std::string lpm_counter_controls(const writer& w, char letter, const std::string& reset, const std::string& load) {
  // The reset net goes to a different port in each dialect: for letter 'A' to Aclr in the Actel
  // styles, to Aset with lpm_names and to Aconst otherwise. With lpm_names even a reset to zero
  // uses Aset, the value being given by LPM_AVALUE.
  bool actel = w.style == 780 || w.style == 783 || w.style == 784;
  std::string text;
  if (actel)
    text += " Aset=-" + std::string(letter == 'A' ? write_port("Aclr", reset.c_str()) : " Aclr=- ") + " Aload=- Aconst=-";
  else if (w.o.lpm_names)
    text += (letter == 'A' ? write_port("Aset", reset.c_str()) : std::string(" Aset=-")) + " Aclr=- Aload=-";
  else
    text += " Aset=- Aclr=- Aload=-" + (letter == 'A' ? write_port("Aconst", reset.c_str()) : std::string(" Aconst=- "));
  if (w.o.lpm_names)
    text += (letter == 'S' ? write_port("Sset", reset.c_str()) : std::string(" Sset=-")) + " Sclr=-" +
            write_port("Sload", load.c_str());
  else
    text += " Sset=- Sclr=-" + write_port("Sload", load.c_str()) +
            (letter == 'S' && !actel ? write_port("Sconst", reset.c_str()) : std::string(" Sconst=-"));
  return text;
}

bool lpm_counter(const writer& w) {
  bool actel = w.style == 780 || w.style == 783 || w.style == 784;
  bool up = w.is("_INC_");
  // The five nets come in a fixed order: clock, reset, direction, enable, load. An empty name
  // means that the register has no such control.
  std::string nets[5];
  lif_macrocell_nets(w.description(), nets);
  std::string& clock = nets[0];
  std::string& reset = nets[1];
  std::string& direction = nets[2];
  std::string& enable = nets[3];
  std::string& load = nets[4];
  // Must be read before direction is tied to a constant below; afterwards a fixed counter would
  // look like an up/down one and get DIRECTION "UPDOWN".
  bool updown = !direction.empty();
  // The Actel styles get an enable net even when the register has none, so it is tied to '1'.
  if (enable.empty() && actel) enable = w.constant(true);
  // Left open, UpDown counts up: a down counter ties it to '0'.
  if (direction.empty() && (actel || !up)) direction = w.constant(up);
  write_operand_buffers(w.file, w.a(), w.I(), "Data");
  char letter = w.counter_letter();
  if (!actel) {
    // Without altera the reset value carries a "B" in front: 0101 is written as B0101.
    std::string prefix = w.o.altera ? "" : "B";
    if (letter == 'A')
      w.attrib("LPM_AVALUE", 3, prefix + w.counter_value());
    else if (letter == 'S')
      w.attrib("LPM_SVALUE", 3, prefix + w.counter_value());
    else if (letter != 'U')
      msg_internal_error("in lpm counter", w.op);
  }
  if (w.o.lpm_names)
    w.attrib("LPM_TYPE", 1, "LPM_COUNTER");
  else
    w.attrib("LPMTYPE", 1, "LPM_COUNTER");
  if (actel) w.attrib("DIRECTION", 1, updown ? "UPDOWN" : up ? "UP" : "DOWN");
  // The counter is as wide as its number of used result bits.
  lpm_width_lines(w, w.used_results());
  // The attributes set on the register follow the macro's own, so both stand ahead of the macro
  // line.
  lif_write_attributes(w.description()->inferred_register.attributes, w.file);
  std::string text = ".pmacro LPM_COUNTER " + w.instance + write_operand_ports(w.a(), w.I(), "Data", 0) +
                     write_port("Clock", clock.c_str()) +
                     write_port(w.o.lpm_names ? "Clk_En" : "Enable", enable.c_str()) +
                     (w.o.lpm_names ? " Cnt_En=-" : "") + write_port("UpDown", direction.c_str()) +
                     lpm_counter_controls(w, letter, reset, load) + " TestEnab=- TestIn=- TestOut=+" +
                     write_result_ports(w.results(), w.I(), "Q", true, nullptr, nullptr) + " Eq=+";
  w.line(text);
  write_result_buffers(w.file, w.results(), w.I(), "Q", false);
  return true;
}

// A wide selection: data in A, select in B.
bool wide_mux(const writer& w) {
  // Up to 64 (767), 256 (777) or 32 (other styles) inputs go into one macro, which is 2 to the
  // power k. Larger selections become two levels: first-level muxes share the low k select bits,
  // and one final mux picks among their outputs with the remaining bits.
  const char* macro = w.style == 767 ? "MUX" : "LPM_MUX";
  const char* data = w.style == 767 ? "M" : "Data";
  const char* sel = w.style == 767 ? "S" : "Sel";
  const char* out = w.style == 767 ? "O" : w.style == 777 ? "Result0" : "Result";
  int32_t k = w.style == 767 ? 6 : w.style == 777 ? 8 : 5;
  std::vector<const syntax_node*> inputs, selects;
  for (const syntax_node* e = w.a(); e; e = e->next)
    if (op_used(e) != OP_UNUSED) inputs.push_back(e);
  for (const syntax_node* e = w.b(); e; e = e->next)
    if (op_used(e) != OP_UNUSED) selects.push_back(e);
  const syntax_node* result = w.used_result_at(0);
  // Nothing to drive or nothing to choose from: no macro.
  if (!result || inputs.empty()) return false;
  int32_t limit = 1 << k;
  int32_t groups = int32_t(inputs.size()) / limit;
  // The final mux has the same size limit as the others, so two levels are the most that can be
  // built: for k = 5 that is 32 groups of 32 inputs.
  if (groups > limit) return false;
  // Called again for each macro, just before its line, because the size and select count differ
  // between the two levels.
  auto attributes = [&](int32_t size, int32_t select_bits) {
    if (w.style == 767) {
      w.attrib("DEF", 1, "LogiBlox");
      w.attrib("MODTYPE", 1, "MUX");
      w.attrib("OPTYPE", 1, "TYPE_1");
      w.attrib("BUS_WIDTH", 2, std::to_string(size));
      w.attrib("ENCODING", 1, "BINARY");
      w.attrib("STYLE", 1, "MAX_SPEED");
    } else {
      w.attrib("LPM_TYPE", 1, "LPM_MUX");
      w.attrib("LPM_WIDTH", 2, "1");
      w.attrib("LPM_SIZE", 2, std::to_string(size));
      w.attrib("LPM_WIDTHS", 2, std::to_string(select_bits));
    }
  };
  auto data_ports = [&](std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
      text += " " + std::string(data) + "<" + std::to_string(i) + ">=-" + op_element_net(inputs[from + i]);
    return text;
  };
  auto select_ports = [&](std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && from + i < selects.size(); ++i)
      text += " " + std::string(sel) + "<" + std::to_string(i) + ">=-" + op_element_net(selects[from + i]);
    return text;
  };
  std::string target = op_element_net(result);
  // For style 767, 128 inputs and 7 selects give 2 groups: inputs 0 to 63 and 64 to 127 each go
  // through a mux on selects 0 to 5, and select 6 chooses between the two.
  if (groups >= 2) {
    std::size_t low = std::min<std::size_t>(std::size_t(k), selects.size());
    std::string second;
    for (int32_t g = 0; g < groups; ++g) {
      // Serves both as the first-level macro's instance name and as its output net, which the
      // final mux reads on data port g.
      std::string net = w.instance + "__mux__" + std::to_string(g);
      attributes(limit, int32_t(low));
      w.line(".pmacro " + std::string(macro) + " " + net + data_ports(std::size_t(g * limit), std::size_t(limit)) +
             select_ports(0, low) + " " + out + "=+" + net);
      second += " " + std::string(data) + "<" + std::to_string(g) + ">=-" + net;
    }
    attributes(groups, int32_t(selects.size() - low));
    w.line(".pmacro " + std::string(macro) + " " + w.instance + second + select_ports(low, selects.size() - low) + " " +
           out + "=+" + target);
    return true;
  }
  attributes(int32_t(inputs.size()), int32_t(selects.size()));
  w.line(".pmacro " + std::string(macro) + " " + w.instance + data_ports(0, inputs.size()) +
         select_ports(0, selects.size()) + " " + out + "=+" + target);
  return true;
}

// ---- LogiBlox (767; 778 for the XNF writer) --------------------------------------

void logiblox_head(const writer& w, const char* modtype, int32_t width) {
  w.attrib("DEF", 1, "LogiBlox");
  w.attrib("MODTYPE", 1, modtype);
  w.attrib("BUS_WIDTH", 2, std::to_string(width));
}

// Connects the one reset net to the asynchronous or the synchronous control and leaves the other
// open. The text in what only goes into the internal error for an unknown letter.
std::string logiblox_async_ports(const writer& w, char letter, const std::string& reset, const char* what) {
  if (letter == 'A') return write_port("ASYNC_CTRL", reset.c_str()) + " SYNC_CTRL=-";
  if (letter == 'S') return " ASYNC_CTRL=-" + write_port("SYNC_CTRL", reset.c_str());
  if (letter != 'U') msg_internal_error(what, w.op);
  return " ASYNC_CTRL=- SYNC_CTRL=-";
}

// Writes nothing for a counter without reset. The letter must be the one given to
// logiblox_async_ports, or the value would belong to a control that is left open.
void logiblox_value(const writer& w, char letter) {
  if (letter == 'A') w.attrib("ASYNC_VAL", 3, w.counter_value());
  if (letter == 'S') w.attrib("SYNC_VAL", 3, w.counter_value());
}

bool logiblox_add_sub(const writer& w) {
  bool sub = w.is("_SUB_"), ads = w.is("_ADS_");
  const char* sum = w.style == 767 ? "SUM" : "FUNC";
  w.operands("A", "B");
  std::string select = ads ? w.control_net() : std::string();
  // Style 778 gets no OPTYPE attribute, so a plain subtract has to be told by the ADD_SUB port,
  // held at '0'. Under 767 OPTYPE says it and the port is used only for a switchable operator.
  if (w.style == 778 && sub) select = w.constant(false);
  if (w.style == 767) {
    logiblox_head(w, "ADD_SUB", w.width());
    w.attrib("OPTYPE", 1, sub ? "SUB" : ads ? "ADD_SUB" : "ADD");
    w.attrib("REGISTERED", 1, "NONE");
    w.attrib("STYLE", 1, "MAX_SPEED");
  }
  w.line(".pmacro ADD_SUB " + w.instance + w.operand_ports("A", "B") + write_port("ADD_SUB", select.c_str()) +
         " C_IN=-" + w.sum_ports(sum, "C_OUT") + " OVFL=+");
  w.sum_buffers(sum, "C_OUT");
  return true;
}

bool logiblox_counter(const writer& w) {
  bool up = w.is("_INC_");
  std::string nets[5];
  lif_macrocell_nets(w.description(), nets);
  // Taken before the next line can tie the direction, since OPTYPE depends on it.
  bool updown = !nets[2].empty();
  // Without an OPTYPE attribute, style 778 can only learn that the counter goes down from UP_DN,
  // so the port is tied to '0'.
  if (w.style == 778 && !up && !updown) nets[2] = w.constant(false);
  write_operand_buffers(w.file, w.a(), w.I(), "D_IN");
  char letter = w.counter_letter();
  if (w.style == 767) {
    logiblox_head(w, "COUNTER", w.used_results());
    w.attrib("OPTYPE", 1, updown ? "UP_DOWN" : up ? "UP" : "DOWN");
    w.attrib("ENCODING", 1, "BINARY");
    w.attrib("STYLE", 1, "MAX_SPEED");
  }
  logiblox_value(w, letter);
  lif_write_attributes(w.description()->inferred_register.attributes, w.file);
  // Without a load expression the data inputs are left open on the macro line.
  bool loads = w.description()->inferred_register.load != nullptr;
  w.line(".pmacro COUNTER " + w.instance +
         (loads ? write_operand_ports(w.a(), w.I(), "D_IN", 0) : std::string(" D_IN=-")) +
         write_port("CLOCK", nets[0].c_str()) + write_port("LOAD", nets[4].c_str()) +
         write_port("UP_DN", nets[2].c_str()) + logiblox_async_ports(w, letter, nets[1], "in xblox counter") +
         write_port("CLK_EN", nets[3].c_str()) + write_result_ports(w.results(), w.I(), "Q_OUT", true, nullptr, nullptr) +
         " TERM_CNT=+");
  write_result_buffers(w.file, w.results(), w.I(), "Q_OUT", false);
  return true;
}

// Only B is an outside operand. The running sum is held inside the macro and comes out on Q_OUT,
// which is why no buffer or port is written for a().
bool logiblox_accumulator(const writer& w) {
  bool sub = w.is("_ACS_");
  std::string nets[5];
  lif_macrocell_nets(w.description(), nets);
  // Style 767 states the direction in OPTYPE; otherwise a subtracting accumulator holds ADD_SUB at
  // '0'.
  std::string select = sub && w.style != 767 ? w.constant(false) : std::string();
  write_operand_buffers(w.file, w.b(), w.I(), "B");
  char letter = w.counter_letter();
  logiblox_value(w, letter);
  if (w.style == 767) {
    logiblox_head(w, "ACCUM", w.width());
    w.attrib("OPTYPE", 1, sub ? "SUB" : "ADD");
    w.attrib("REGISTERED", 1, "Q");
    w.attrib("ENCODING", 1, "UNSIGNED");
    w.attrib("STYLE", 1, "MAX_SPEED");
  }
  lif_write_attributes(w.description()->inferred_register.attributes, w.file);
  w.line(".pmacro ACCUM " + w.instance + write_operand_ports(w.b(), w.I(), "B", 0) +
         write_port("CLOCK", nets[0].c_str()) + write_port("ADD_SUB", select.c_str()) + " C_IN=-" +
         write_port("LOAD", nets[4].c_str()) + write_port("CLK_EN", nets[3].c_str()) +
         logiblox_async_ports(w, letter, nets[1], "in xblox counter") + w.sum_ports("Q_OUT", "C_OUT") + " OVFL=+");
  w.sum_buffers("Q_OUT", "C_OUT");
  return true;
}

// The nets of a list's used elements by bit, n of them ("" where none).
std::vector<std::string> bit_nets(const syntax_node* list, int32_t n) {
  // An entry stays empty when its bit has no used element, which partial_products reads as a zero
  // bit. Bits outside 0 to n - 1 are dropped.
  std::vector<std::string> nets(std::size_t(std::max(n, 0)));
  for (const syntax_node* e = list; e; e = e->next) {
    int32_t bit = op_element_bit(e);
    if (op_used(e) != OP_UNUSED && bit >= 0 && bit < n) nets[std::size_t(bit)] = op_element_net(e);
  }
  return nets;
}

// Shift and add: row 0 holds the partial products of A and B<0>, each
// further row j an ADD_SUB adding those of B<j> to the row before's upper
// bits (its carry on top). The narrower operand counts the rows.
bool logiblox_multiplier(const writer& w) {
  // Traced for 13 x 5 (1101 x 101): row 0 is 1101. Row 1 adds 0000 to 0110 and gives 0110. Row 2
  // adds 1101 to 0011, giving 0000 with carry 1. Bits 0 and 1 come from rows 0 and 1, the rest is
  // 16 from row 2, so the product is 1 + 16 * 4 = 65.
  const syntax_node* wide = w.a();
  const syntax_node* narrow = w.b();
  int32_t na = w.operand_width(wide), nb = w.operand_width(narrow);
  // Fewer rows mean fewer adders in the carry chain from row to row; a 3 by 8 multiply needs two
  // adders instead of seven.
  if (nb > na) std::swap(wide, narrow), std::swap(na, nb);
  if (nb < 1) return false;
  std::vector<std::string> a = bit_nets(wide, na), b = bit_nets(narrow, nb);
  // Kind "s" names a row's sum and "p" its partial products. Sum bit na of an adder row is its
  // carry out.
  auto net = [&](const char* kind, int32_t row, int32_t bit) {
    return w.instance + "_" + kind + std::to_string(row) + "<" + std::to_string(bit) + ">";
  };
  auto partial_products = [&](int32_t j, const char* kind) {
    for (int32_t i = 0; i < na; ++i) {
      if (a[std::size_t(i)].empty() || b[std::size_t(j)].empty()) {
        // A ".names" with no cover rows is a constant 0 in BLIF, so a missing operand bit still
        // gives every adder input a driver.
        w.line(".names " + net(kind, j, i));
        continue;
      }
      w.line(".names " + a[std::size_t(i)] + " " + b[std::size_t(j)] + " " + net(kind, j, i));
      w.line("11 1");
    }
  };
  const char* sum = w.style == 767 ? "SUM" : "FUNC";
  partial_products(0, "s");
  // Requested at most once, and only if there is a second row.
  std::string zero;
  for (int32_t j = 1; j < nb; ++j) {
    partial_products(j, "p");
    std::string text = ".pmacro ADD_SUB " + w.instance + "_" + std::to_string(j);
    for (int32_t i = 0; i < na; ++i) {
      std::string in;
      // Input i reads bit i + 1 of the row before, the shift by one place. At the top, i = na - 1,
      // that is bit na, the carry, which exists only from row 1 on.
      if (i + 1 < na || j > 1) {
        in = net("s", j - 1, i + 1);
      } else {
        if (zero.empty()) zero = w.constant(false);
        in = zero;  // row 0 has no carry
      }
      text += " A<" + std::to_string(i) + ">=-" + in;
    }
    for (int32_t i = 0; i < na; ++i) text += " B<" + std::to_string(i) + ">=-" + net("p", j, i);
    text += " ADD_SUB=- C_IN=-";
    for (int32_t i = 0; i < na; ++i) text += " " + std::string(sum) + "<" + std::to_string(i) + ">=+" + net("s", j, i);
    text += " C_OUT=+" + net("s", j, na) + " OVFL=+";
    if (w.style == 767) {
      logiblox_head(w, "ADD_SUB", na);
      w.attrib("OPTYPE", 1, "ADD");
      w.attrib("REGISTERED", 1, "NONE");
      w.attrib("STYLE", 1, "MAX_SPEED");
    }
    w.line(text);
  }
  // Product bit k: bit 0 of row k below the last row, then the last row.
  const int32_t last = nb - 1, last_width = last > 0 ? na + 1 : na;
  for (const syntax_node* e = w.results(); e; e = e->next) {
    if (op_used(e) == OP_UNUSED) continue;
    int32_t k = op_element_bit(e);
    // Result bits above the product get an empty name here and are written as constant 0 below.
    std::string from = k < last ? net("s", k, 0) : k - last < last_width ? net("s", last, k - last) : "";
    if (from.empty()) {
      w.line(".names " + op_element_net(e));
      continue;
    }
    w.line(".names " + from + " " + op_element_net(e));
    w.line("1 1");
  }
  return true;
}

bool logiblox_compare(const writer& w) {
  // Under 767 a pure equality test is refused; 778 accepts it.
  if ((w.is("_EQL_") || w.is("_NEQ_")) && w.style != 778) return false;
  const syntax_node* greater = w.comparison_output("GT");
  const syntax_node* equal = w.comparison_output("EQ");
  const syntax_node* less = w.comparison_output("LT");
  w.operands("A", "B");
  w.scalar_buffer(greater, "A_GT_B");
  w.scalar_buffer(equal, "A_EQ_B");
  w.scalar_buffer(less, "A_LT_B");
  if (w.style == 767) {
    logiblox_head(w, "COMPARE", w.width());
    w.attrib("ENCODING", 1, "UNSIGNED");
    w.attrib("STYLE", 1, "MAX_SPEED");
  }
  w.line(".pmacro COMPARE " + w.instance + w.operand_ports("A", "B") + w.scalar_port(equal, "A_EQ_B") + " A_NE_B=+" +
         w.scalar_port(less, "A_LT_B") + w.scalar_port(greater, "A_GT_B") + " A_LE_B=+ A_GE_B=+");
  return true;
}

// ---- Lattice (779) ---------------------------------------------------------------

bool lattice_adder(const writer& w) {
  // The macros exist here for 1 to 4, 8 and 16 bits only; a width of 5 is refused instead of being
  // rounded up. The two large ones carry an "A": a switchable 8-bit adder becomes ADDF8A.
  int32_t width = w.width();
  std::string suffix;
  if (width >= 1 && width <= 4)
    suffix = std::to_string(width);
  else if (width == 8 || width == 16)
    suffix = std::to_string(width) + "A";
  else
    return false;
  bool sub = w.is("_SUB_"), ads = w.is("_ADS_");
  std::string name = (sub ? "SUBH" : ads ? "ADDF" : "ADDH") + suffix;
  // The subtracter's top output is a borrow and has its own port name.
  const char* carry = sub ? "BO" : "CO";
  // Only the switchable form has a carry in (ADDF with CI); the fixed ones get plain operand
  // buffers and an empty ci.
  std::string ci = w.adder_operands("A", "B", ads, "CI");
  w.line(".macro " + name + " " + w.instance + w.operand_ports("A", "B") +
         (ads ? write_port("CI", ci.c_str()) : std::string()) + w.sum_ports("Z", carry));
  // The control goes along to the result buffers only where B was XORed, as in actel_add.
  std::string control = ads ? w.control_net() : std::string();
  w.sum_buffers("Z", carry, ads ? control.c_str() : nullptr);
  return true;
}

bool lattice_multiplier(const writer& w) {
  // MULT44 takes exactly four bits on each side; narrower operands are refused, not padded.
  if (w.operand_width(w.a()) != 4 || w.operand_width(w.b()) != 4) return false;
  w.operands("A", "B");
  w.line(".macro MULT44 " + w.instance + w.operand_ports("A", "B") +
         write_result_ports(w.results(), w.I(), "Z", true, nullptr, nullptr));
  write_result_buffers(w.file, w.results(), w.I(), "Z", false);
  return true;
}

bool lattice_comparator(const writer& w) {
  int32_t width = w.width();
  if (width != 2 && width != 4 && width != 8) return false;
  bool equality = w.is("_EQL_") || w.is("_NEQ_");
  const syntax_node* greater = w.comparison_output("GT");
  const syntax_node* equal = w.comparison_output("EQ");
  const syntax_node* less = w.comparison_output("LT");
  // The cascade inputs say "equal so far", as if lower bits had been compared and matched. With
  // EQI at 0, equal operands could not report EQ.
  std::string lti = w.constant(false), eqi = w.constant(true), gti = w.constant(false);
  w.operands("A", "B");
  w.scalar_buffer(greater, "GT");
  w.scalar_buffer(equal, "EQ");
  w.scalar_buffer(less, "LT");
  w.line(".macro " + std::string(equality ? "CMP" : "MAG") + std::to_string(width) + " " + w.instance +
         w.operand_ports("A", "B") + " LTI=-" + lti + " EQI=-" + eqi + " GTI=-" + gti + w.scalar_port(greater, "GT") +
         w.scalar_port(equal, "EQ") + w.scalar_port(less, "LT"));
  return true;
}

bool lattice_counter(const writer& w) {
  std::string nets[5];
  lif_macrocell_nets(w.description(), nets);
  int32_t bits = w.used_results();
  char letter = w.counter_letter();
  // A synchronous reset also asks for the loadable variant, because the CS port is written only
  // for loadable and up/down counters.
  bool loads = !nets[4].empty() || letter == 'S';
  bool updown = !nets[2].empty();
  // Direction, variant and width make up the cell name: a 4-bit up counter is CBU24, with load
  // CBU34; at 16 bits these are CBU616 and CBU716. An up/down counter is CBUD plus its width,
  // whether it loads or not.
  std::string direction = updown ? "U" : w.is("_INC_") ? "U" : "D";
  std::string variant = updown ? "D" : loads ? (bits == 16 ? "7" : "3") : (bits == 16 ? "6" : "2");
  std::string data;
  if (w.description()->inferred_register.load) {
    write_operand_buffers(w.file, w.a(), w.I(), "D");
    data = write_operand_ports(w.a(), w.I(), "D", 0);
  } else {
    // Without a load expression each data input is tied to '0' rather than left open.
    for (int32_t i = 0; i < bits; ++i) data += " D<" + std::to_string(i) + ">=-" + w.constant(false);
  }
  lif_write_attributes(w.description()->inferred_register.attributes, w.file);
  std::string text = ".macro CB" + direction + variant + std::to_string(bits) + " " + w.instance + data +
                     write_port("EN", nets[3].c_str()) + write_port("CLK", nets[0].c_str()) +
                     write_port("CD", letter == 'A' ? nets[1].c_str() : "") + " CAI=-";
  if (loads || updown) text += write_port("LD", nets[4].c_str()) + " PS=-";
  if (updown) text += write_port("DNUP", nets[2].c_str());
  if (loads || updown) text += write_port("CS", letter == 'S' ? nets[1].c_str() : "");
  w.line(text + write_result_ports(w.results(), w.I(), "Q", true, nullptr, nullptr) + " CAO=+");
  write_result_buffers(w.file, w.results(), w.I(), "Q", false);
  return true;
}

// ---- Lucent ORCA counters (781) ----------------------------------------------------

bool orca_counter(const writer& w) {
  // Builds the counter from cells of four bits, chained through their carries. Ten used outputs
  // make slices /0, /1 and /2, the last one driving only Q0 and Q1.
  std::string nets[5];
  lif_macrocell_nets(w.description(), nets);
  bool updown = !nets[2].empty();
  int32_t which = updown ? 2 : w.is("_INC_") ? 1 : 0;  // down, up, both
  static const char* const kCells[4][3] = {{"CD4P3IX", "CU4P3IX", "CB4P3IX"},
                                           {"CD4P3JX", "CU4P3JX", "CB4P3JX"},
                                           {"CD4P3BX", "CU4P3BX", "CB4P3BX"},
                                           {"CD4P3DX", "CU4P3DX", "CB4P3DX"}};
  int32_t style = w.description()->inferred_register.async_style;
  // The row gives the cell family and must agree with init_port below: rows 1 and 2 take the reset
  // net on PD, the others on CD. A style not listed falls to row 3.
  int32_t row = style == 1106 ? 0 : style == 1107 ? 1 : style == 1109 ? 2 : 3;
  const char* init_port = row == 1 || row == 2 ? "PD" : "CD";
  std::vector<const syntax_node*> outputs;
  for (const syntax_node* e = w.results(); e; e = e->next)
    if (op_used(e) != OP_UNUSED) outputs.push_back(e);
  std::string enable = nets[3].empty() ? w.constant(true) : nets[3];
  // CON is tied to '1' for a fixed up counter and to '0' for a fixed down counter.
  std::string direction = updown ? nets[2] : w.constant(which == 1);
  // The first slice counts on every enabled clock, so its carry in is held at '1'.
  std::string carry = w.constant(true);
  lif_write_attributes(w.description()->inferred_register.attributes, w.file);
  for (std::size_t slice = 0; slice * 4 < outputs.size(); ++slice) {
    std::string name = w.instance + "/" + std::to_string(slice);
    std::string text = ".macro " + std::string(kCells[row][which]) + " " + name + write_port("CON", direction.c_str()) +
                       write_port(init_port, nets[1].c_str()) + write_port("SP", enable.c_str()) +
                       write_port("CK", nets[0].c_str()) + write_port("CI", carry.c_str());
    for (std::size_t i = 0; i < 4 && slice * 4 + i < outputs.size(); ++i)
      text += " Q" + std::to_string(i) + "=+" + op_element_net(outputs[slice * 4 + i]);
    std::string out = name + "_CO";
    w.line(text + " CO=+" + out);
    // The next slice reads this buffered copy of the carry out; the order of slices therefore
    // follows that of the used outputs, lowest first.
    carry = name + "_carry";
    w.line(".names " + out + " " + carry);
    w.line("1 1");
  }
  return true;
}

bool counter(const writer& w) {
  // Checked here for all counter functions, which read inferred_register without a test of their
  // own. A switch case added below relies on it too.
  if (!w.description() || w.description()->kind != NK_INFERRED_REGISTER) return false;
  switch (w.style) {
    case 767: case 778: return logiblox_counter(w);
    case 777: case 780: case 783: case 784: return lpm_counter(w);
    case 779: return lattice_counter(w);
    case 781: return orca_counter(w);
    // This includes 782, which has LPM adders, multipliers and comparators but no counter.
    default: return false;
  }
}

}  // namespace

// True means that the macro was written to file. On false no text has been written, so the caller
// can still build the operator another way.
bool write_vendor_macro(syntax_node* op, const std::string& instance, virtual_file_type* file, int32_t module_style) {
  writer w{op, instance, file, module_style};
  const int32_t s = module_style;
  // The groups overlap only in part with what each operator supports: 781 joins the LPM functions
  // by explicit tests, and 780 has adders and counters but no multiplier or comparator.
  bool logiblox = s == 767 || s == 778, lpm = s == 777 || s == 782, actel = s == 780 || s == 783 || s == 784;
  if (op_is(op, "_ADD_") || op_is(op, "_SUB_") || op_is(op, "_ADS_")) {
    if (logiblox) return logiblox_add_sub(w);
    if (lpm || s == 781) return lpm_add_sub(w);
    if (actel) return actel_add(w);
    if (s == 779) return lattice_adder(w);
    return false;
  }
  if (op_is(op, "_MUL_")) {
    if (logiblox) return logiblox_multiplier(w);
    if (lpm || s == 781 || s == 783) return lpm_multiplier(w);
    if (s == 779) return lattice_multiplier(w);
    return false;
  }
  if (is_comparison(op)) {
    if (logiblox) return logiblox_compare(w);
    if (lpm || s == 781 || s == 783 || s == 784) return lpm_compare(w);
    if (s == 779) return lattice_comparator(w);
    return false;
  }
  if (op_is(op, "_INC_") || op_is(op, "_DEC_")) return counter(w);
  // The description is tested first because logiblox_accumulator reads the register through it at
  // once.
  if (op_is(op, "_ACA_") || op_is(op, "_ACS_")) return logiblox && w.description() && logiblox_accumulator(w);
  // Style 778 has no wide mux, so the test names the styles instead of using logiblox.
  if (op_is(op, "_MUW_")) return (s == 767 || s == 777 || s == 783 || s == 784) && wide_mux(w);
  return false;
}
