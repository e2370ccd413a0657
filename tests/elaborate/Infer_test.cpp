// Operator instances at unit level: trimming to the significant width
// (a table of operand shapes against the widths, carries and cut bits the
// rules give) and the instance lines of the three styles.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "elaborate/infer_c.h"
#include "elaborate/syElaborator.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "macro_cut.h"
#include "mini_standard.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

class Infer : public ministd::Standard {
 protected:
  // A formal's copy of the given width.
  vhdl_symbol* copy(const std::string& name, int width) {
    vhdl_symbol* s = object(name.c_str(), SK_VARIABLE, bit_);
    s->object.low_bit = 0;
    s->object.high_bit = width - 1;
    return s;
  }
  // Bit elements from a shape written high bit first: '0'/'1' constants,
  // 'x' a bit of signal "in".
  syntax_node* elements(const std::string& port, const std::string& shape) {
    int width = int(shape.size());
    vhdl_symbol* c = copy("p/op_1/" + port, width);
    vhdl_symbol* in = copy("in", width);
    in->kind = SK_SIGNAL;
    syntax_node* head = nullptr;
    for (int k = width - 1; k >= 0; --k) {
      char ch = shape[std::size_t(width - 1 - k)];
      syntax_node* e = node_create(TK_ASSIGN, "t.vhd", 5);
      e->assign.target = bit(c, k);
      if (ch == 'x') {
        e->assign.value = bit(in, k);
      } else {
        e->assign.value = int_constant(ch - '0', nullptr);
        e->assign.value->constant.high_bit = 0;
      }
      e->assign.w9.low = OP_USED;
      e->next = head;
      head = e;
    }
    return head;
  }
  // Result elements, used flags high bit first ('1' used).
  syntax_node* results(const std::string& port, const std::string& used) {
    int width = int(used.size());
    vhdl_symbol* c = copy("p/op_1/" + port, width);
    syntax_node* head = nullptr;
    for (int k = width - 1; k >= 0; --k) {
      syntax_node* e = node_create(TK_ASSIGN, "t.vhd", 5);
      e->assign.target = bit(c, k);
      e->assign.w9.low = used[std::size_t(width - 1 - k)] == '1' ? OP_USED : OP_UNUSED;
      e->next = head;
      head = e;
    }
    return head;
  }
  syntax_node* bit(vhdl_symbol* s, int k) {
    syntax_node* n = name(s);
    n->name.low_bit = n->name.high_bit = k;
    versions_.push_back(version_record{nullptr, 1, nullptr, nullptr, false});
    n->name.version.pointer = &versions_.back();
    return n;
  }
  syntax_node* op(const char* code, const std::string& a, const std::string& b, const std::string& used,
                  const char* params = "") {
    syntax_node* n = node_create(NK_1081, "t.vhd", 5);
    mem_release(n->w1081.w10);
    n->w1081.w10 = save_string(code);
    mem_release(n->w1081.w11);
    n->w1081.w11 = save_string(params);
    n->w1081.w12.low = 3;
    n->w1081.w5 = elements("DataA", a);
    n->w1081.w6 = elements("DataB", b);
    n->w1081.w8 = results("Sum", used);
    return n;
  }
  // Used flags of a list, high bit first.
  static std::string flags(const syntax_node* list) {
    std::string f;
    for (const syntax_node* e = list; e; e = e->next) f.insert(f.begin(), char('0' + e->assign.w9.low));
    return f;
  }
  std::deque<version_record> versions_;
};

TEST_F(Infer, TrimTable) {
  struct Case {
    const char* code;
    std::string a, b, used, params;
    std::string width;          // parameter text after trimming
    std::string a_flags, b_flags, result_flags;
    std::string cut;            // values of the cut bits, low first: '0' or 'c' (copy of a name)
  } cases[] = {
      // Full 4-bit operands, every sum bit read.
      {"_ADD_U", "xxxx", "xxxx", "11111", "", ";WIDTH=3", "1111", "1111", "11111", ""},
      // Zero top bits: a 4-bit adder and its carry, the rest constant 0.
      {"_ADD_U", "0000xxxx", "0000xxxx", "111111111", "", ";WIDTH=3", "00001111", "00001111", "11111", "0000"},
      // Only the low sum bits read: the next bit is the carry out.
      {"_ADD_U", "xxxxxxxx", "xxxxxxxx", "000001111", "", ";WIDTH=3", "00001111", "00001111", "000021111", ""},
      // A subtraction's cut bits copy the borrow.
      {"_SUB_U", "00xx", "000x", "11111", "", ";WIDTH=1", "0011", "0011", "111", "cc"},
      // A product of 2 and 3 significant bits: 6 bits, the rest constant 0.
      {"_MUL_U", "00xx", "0xxx", "11111111", "", ";WIDTH=2", "0111", "0111", "111111", "00"},
      // Comparisons: the common top zeros.
      {"_EQL_U", "00xx", "0xxx", "010", "", ";WIDTH=2", "0111", "0111", "010", ""},
      {"_LSS_U", "000x", "000x", "100", ";WIDTH=3", ";WIDTH=3", "1111", "1111", "100", ""},
      // One result bit: left alone.
      {"_ADD_U", "00xx", "00xx", "1", ";WIDTH=3", ";WIDTH=3", "1111", "1111", "1", ""},
      // A shift by an amount with zero top bits: the largest amount shrinks.
      {"_SLL_U", "xxxxxxxx", "0xx", "11111111", ";WIDTH=7;WIDTH1=0;WIDTH2=7", ";WIDTH=7;WIDTH1=0;WIDTH2=3", "11111111",
       "011", "11111111", ""},
  };
  for (const Case& c : cases) {
    syntax_node* n = op(c.code, c.a, c.b, c.used, c.params.c_str());
    syntax_node* cut = infer_trim(n);
    EXPECT_EQ(std::string(n->w1081.w11), c.width) << c.code << " " << c.a;
    EXPECT_EQ(flags(n->w1081.w5), c.a_flags) << c.code << " " << c.a;
    EXPECT_EQ(flags(n->w1081.w6), c.b_flags) << c.code << " " << c.a;
    EXPECT_EQ(flags(n->w1081.w8), c.result_flags) << c.code << " " << c.a;
    std::string got;
    for (const syntax_node* e = cut; e; e = e->next) {
      EXPECT_EQ(e->kind, TK_ASSIGN);
      const syntax_node* v = e->assign.value;
      got += v->kind == NK_CONSTANT ? char('0' + v->constant.value) : v->kind == NK_STATE ? 'c' : '?';
      if (v->kind == NK_STATE) EXPECT_EQ(v->name.low_bit, 2);  // the borrow, bit m + 1
    }
    EXPECT_EQ(got, c.cut) << c.code << " " << c.a;
    node_dispose(cut);
    node_dispose(n);
  }
}

class InstanceLines : public Infer {
 protected:
  void SetUp() override {
    Infer::SetUp();
    saved_ = run_environment;
    run_environment = env_ = new_environment();
    env_->string_table = hash_table_create(compare_string_keys, hash_string_key);
    models_ = hash_table_create(compare_string_keys, hash_string_key);
    elab_state().prefix = "_P3/";
    file_ = vfile_create();
  }
  void TearDown() override {
    hash_generator* gen = hash_gen_start(models_);
    char* key = nullptr;
    while (hash_gen_next(gen, &key)) mem_release(key);
    hash_gen_free(gen);
    hash_table_free(models_);
    free_environment(env_);  // with the run's model table and its names
    run_environment = saved_;
    vfile_free(file_);
    elab_state().prefix.clear();
    Infer::TearDown();
  }
  std::string write(syntax_node* n, int number) {
    std::string line = build_subckt(n, number, nullptr, file_, models_);
    node_dispose(n);
    return line;
  }
  TEnvironment* env_ = nullptr;
  TEnvironment* saved_ = nullptr;
  hash_table* models_ = nullptr;
  virtual_file_type* file_ = nullptr;
};

TEST_F(InstanceLines, ThreeStyles) {
  const std::string ports =
      " DataA<0>=-p/op_1/DataA<0>0.1 DataA<1>=-p/op_1/DataA<1>0.1 DataB<0>=-p/op_1/DataB<0>0.1"
      " DataB<1>=-p/op_1/DataB<1>0.1 Sum<0>=+p/op_1/Sum<0>0.1 Sum<1>=+p/op_1/Sum<1>0.1 Sum<2>=+p/op_1/Sum<2>0.1";
  syntax_node* n = op("_ADD_U", "xx", "xx", "111", ";WIDTH=1");
  n->w1081.w12.low = 1;
  EXPECT_EQ(write(n, 4), ".subckt _ADD_U pP3/4 ;WIDTH=1" + ports);
  n = op("_ADD_U", "xx", "xx", "111", ";WIDTH=1");
  n->w1081.w12.low = 2;
  EXPECT_EQ(write(n, 5), ".macro _ADD_U pP3/5 ;WIDTH=1" + ports);
  // Style 3: the model name carries the parameters; it goes to the run's table.
  EXPECT_EQ(write(op("_ADD_U", "xx", "xx", "111", ";WIDTH=1"), 6), ".subckt _ADD_U_1 pP3/6" + ports);
  EXPECT_TRUE(hash_table_contains(env_->string_table, "_ADD_U_1"));
  EXPECT_EQ(write(op("_ADD_U", "xx", "xx", "111", ";WIDTH=1"), 7), ".subckt _ADD_U_1 pP3/7" + ports);
  EXPECT_EQ(hash_table_count(env_->string_table), 1);
  // A constant operand prefers the generic model: "*", the process's table.
  std::string line = write(op("_ADD_U", "xx", "01", "111", ";WIDTH=1"), 8);
  EXPECT_EQ(line.rfind(".subckt _ADD_U_1* pP3/8 ", 0), 0u) << line;
  EXPECT_TRUE(hash_table_contains(models_, "_ADD_U_1*"));
  EXPECT_FALSE(hash_table_contains(env_->string_table, "_ADD_U_1*"));
  // Unused results are left off; none used writes nothing.
  line = write(op("_ADD_U", "xx", "xx", "011", ";WIDTH=1"), 9);
  EXPECT_EQ(line.find("Sum<2>"), std::string::npos);
  EXPECT_EQ(write(op("_ADD_U", "xx", "xx", "000", ";WIDTH=1"), 10), "");
  // Parameter values lose their quotes.
  EXPECT_EQ(parameter_suffix(";WIDTH=7;NAME=\"ab\";WIDTH2=3"), "_7_ab_3");
  EXPECT_EQ(parameter_suffix(""), "");
}

TEST_F(InstanceLines, ControlsOfMultiplexersOnly) {
  syntax_node* mux = op("_MUX_U", "xx", "xx", "11", ";WIDTH=1");
  mux->w1081.w9 = elements("Sel", "x");
  std::string line = write(mux, 1);
  EXPECT_EQ(line.rfind(".subckt _MUX_U_1 pP3/1 Sel=-p/op_1/Sel<0>0.1 DataA<0>=-", 0), 0u) << line;
  syntax_node* add = op("_ADD_U", "xx", "xx", "111", ";WIDTH=1");
  add->w1081.w9 = elements("Sel", "x");
  EXPECT_ANY_THROW(write(add, 2));
}

TEST_F(InstanceLines, ConstantNetsAndBuffers) {
  EXPECT_EQ(infer_constant_net(file_, false), "?T0");
  EXPECT_EQ(infer_constant_net(file_, true), "?T1");
  syntax_node* a = elements("DataA", "xx");
  write_operand_buffers(file_, a, "I", "A");
  EXPECT_EQ(write_operand_ports(a, "I", "A", 0), " A<0>=-I_A<0> A<1>=-I_A<1>");
  node_dispose(a);
  std::string text;
  for (std::string l; vfile_get_line(file_, l) == 0;) text += l + "\n";
  EXPECT_EQ(text,
            ".names ?T0\n.names ?T1\n1\n.names p/op_1/DataA<0>0.1 I_A<0>\n1 1\n.names p/op_1/DataA<1>0.1 I_A<1>\n1 1\n");
}

// An add/sub operator through each set's adder: the buffers between the
// macro's ports and the operator's nets, by truth table with the macro cut
// out (the select inverted onto the carry in and B where the set has no
// add/sub port, the carry out compared with the select).
TEST_F(InstanceLines, AddSubBuffersAroundEachSetsAdder) {
  struct Case {
    int32_t style;
    bool lpm_names;
    const char *a, *b, *sum, *carry, *cin, *select;  // ports; select "" where B goes through XORs
  } cases[] = {
      {780, false, "DataA", "DataB", "Sum", "Cout", "Cin", ""},
      {784, false, "DataA", "DataB", "Sum", "Cout", "Cin", ""},
      {779, false, "A", "B", "Z", "CO", "CI", ""},
      {783, false, "DataA", "DataB", "Sum", "Cout", "", "AddSub"},
      {777, true, "DataA", "DataB", "Result", "Cout", "", "Add_Sub"},
      {767, false, "A", "B", "SUM", "C_OUT", "", "ADD_SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    infer_setup(c.style, 0, 0, 0, 0, c.lpm_names);
    syntax_node* n = op("_ADS_U", "xxx", "xxx", "1111", ";WIDTH=2");
    n->w1081.w9 = elements("add_sub", "x");
    std::string control = op_element_net(n->w1081.w9);
    std::vector<std::string> a, b, r;
    for (const syntax_node* e = n->w1081.w5; e; e = e->next) a.push_back(op_element_net(e));
    for (const syntax_node* e = n->w1081.w6; e; e = e->next) b.push_back(op_element_net(e));
    for (const syntax_node* e = n->w1081.w8; e; e = e->next) r.push_back(op_element_net(e));
    EXPECT_EQ(write(n, 1), "");
    std::string text, instance;
    for (std::string l; vfile_get_line(file_, l) == 0;) {
      text += l + "\n";
      if (l.rfind(".pmacro ", 0) == 0 || l.rfind(".macro ", 0) == 0) instance = l;
    }
    vfile_free(file_);
    file_ = vfile_create();
    ASSERT_NE(instance, "") << text;
    macrocut::Cut cut = macrocut::cut(text, instance);
    blifsim::Logic logic(cut.blif);
    ASSERT_EQ(logic.error, "") << cut.blif;
    const auto& reads = cut.instance.reads;
    const auto& drives = cut.instance.drives;
    ASSERT_EQ(int(cut.inputs.size()), 11) << cut.blif;  // a, b, select and the four macro outputs
    for (int v = 0; v < (1 << 11); ++v) {
      std::map<std::string, int> in;
      for (std::size_t k = 0; k < cut.inputs.size(); ++k) in[cut.inputs[k]] = (v >> k) & 1;
      std::map<std::string, int> out = logic.run(in);
      auto value = [&](const std::string& net) { return out.count(net) ? out[net] : in.at(net); };
      int s = in.at(control);
      for (int k = 0; k < 3; ++k) {
        std::string bit = "<" + std::to_string(k) + ">";
        ASSERT_EQ(value(reads.at(c.a + bit)), in.at(a[std::size_t(k)]));
        int expected_b = in.at(b[std::size_t(k)]) ^ (*c.select ? 0 : !s);
        ASSERT_EQ(value(reads.at(c.b + bit)), expected_b) << c.b << bit;
        ASSERT_EQ(out.at(r[std::size_t(k)]), in.at(drives.at(c.sum + bit)));
      }
      int carry = in.at(drives.at(c.carry));
      ASSERT_EQ(out.at(r[3]), *c.select ? carry : int(carry == s)) << "carry";
      if (*c.cin) {
        ASSERT_EQ(value(reads.at(c.cin)), !s);
      }
      if (*c.select) {
        ASSERT_EQ(value(reads.at(c.select)), s);
      }
    }
  }
  infer_setup(0, 0, 0, 0, 0, 0);
}

// A wide selection as LPM_MUX: one instance within the set's limit (2^5
// data bits for actel98, 2^8 for LPM), else groups of the limit joined by
// a second level on the remaining select bits.
TEST_F(InstanceLines, WideSelectionsSplitAtTheSetsLimit) {
  struct Case {
    int32_t style;
    int data, select;
    int instances;
    std::vector<std::string> lines;  // that must be written
  } cases[] = {
      {777, 8, 3, 1, {".attrib LPM_TYPE 1 LPM_MUX", ".attrib LPM_WIDTH 2 1", ".attrib LPM_SIZE 2 8", ".attrib LPM_WIDTHS 2 3"}},
      {783, 32, 5, 1, {".attrib LPM_SIZE 2 32", ".attrib LPM_WIDTHS 2 5"}},
      {783, 64, 6, 3, {".attrib LPM_SIZE 2 32", ".attrib LPM_WIDTHS 2 5", ".attrib LPM_SIZE 2 2", ".attrib LPM_WIDTHS 2 1"}},
      {767, 16, 4, 1, {".attrib MODTYPE 1 MUX", ".attrib OPTYPE 1 TYPE_1", ".attrib BUS_WIDTH 2 16"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    infer_setup(c.style, 0, 0, 0, 0, c.style == 777);
    syntax_node* n = op("_MUW_U", std::string(std::size_t(c.data), 'x'), std::string(std::size_t(c.select), 'x'), "1");
    std::vector<std::string> data, select;
    for (const syntax_node* e = n->w1081.w5; e; e = e->next) data.push_back(op_element_net(e));
    for (const syntax_node* e = n->w1081.w6; e; e = e->next) select.push_back(op_element_net(e));
    std::string result = op_element_net(n->w1081.w8);
    EXPECT_EQ(write(n, 1), "");
    std::vector<std::string> lines, instances;
    for (std::string l; vfile_get_line(file_, l) == 0;) {
      lines.push_back(l);
      if (l.rfind(".pmacro ", 0) == 0) instances.push_back(l);
    }
    vfile_free(file_);
    file_ = vfile_create();
    ASSERT_EQ(int(instances.size()), c.instances);
    for (const std::string& l : c.lines) EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
    const char* d = c.style == 767 ? "M" : "Data";
    const char* sel = c.style == 767 ? "S" : "Sel";
    const char* out = c.style == 767 ? "O" : c.style == 777 ? "Result0" : "Result";
    // Every data bit enters once at its place; the last level drives the result.
    std::string all;
    for (const std::string& i : instances) all += i + " ";
    int per = c.instances == 1 ? c.data : 32;
    for (int k = 0; k < c.data; ++k)
      EXPECT_NE(all.find(std::string(" ") + d + "<" + std::to_string(k % per) + ">=-" + data[std::size_t(k)] + " "),
                std::string::npos) << k;
    EXPECT_NE(instances.back().find(std::string(" ") + out + "=+" + result), std::string::npos) << instances.back();
    if (c.instances > 1) {
      EXPECT_NE(instances.back().find(std::string(" ") + sel + "<0>=-" + select[5]), std::string::npos);
      EXPECT_NE(instances[0].find(std::string(" ") + out + "=+pP3/1__mux__0"), std::string::npos);
    }
  }
  infer_setup(0, 0, 0, 0, 0, 0);
}

// The LogiBlox multiplier: with its ADD_SUB rows read as additions, the
// logic written multiplies on every input, whichever operand is wider, and
// result bits above the product are 0.
TEST_F(InstanceLines, LogiBloxMultiplierRowsMultiply) {
  struct Case {
    int32_t style;
    const char *a, *b, *used;
    int rows;
    const char* sum;
  } cases[] = {
      {767, "xxx", "xxx", "111111", 2, "SUM"},
      {778, "xxx", "xxx", "111111", 2, "FUNC"},
      {767, "xx", "xxxx", "1111111", 1, "SUM"},  // A narrower: its bits count the rows
      {778, "xxxx", "xx1", "1111111", 2, "FUNC"},  // a constant operand bit
      {767, "xx", "xx", "11111", 1, "SUM"},        // a result bit above the product
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " " + c.a + " " + c.b);
    infer_setup(c.style, 0, 0, 0, 0, 0);
    syntax_node* n = op("_MUL_U", c.a, c.b, c.used, ";WIDTH=3");
    std::vector<std::string> a, b, r;
    for (const syntax_node* e = n->w1081.w5; e; e = e->next) a.push_back(op_element_net(e));
    for (const syntax_node* e = n->w1081.w6; e; e = e->next) b.push_back(op_element_net(e));
    for (const syntax_node* e = n->w1081.w8; e; e = e->next) r.push_back(op_element_net(e));
    EXPECT_EQ(write(n, 1), "");
    std::string text;
    for (std::string l; vfile_get_line(file_, l) == 0;) text += l + "\n";
    vfile_free(file_);
    file_ = vfile_create();
    int adders = 0;
    macrocut::Cut cut = macrocut::cut(macrocut::with_adders_expanded(text, &adders), "");
    EXPECT_EQ(adders, c.rows) << text;
    EXPECT_NE(text.find(std::string(" ") + c.sum + "<0>=+"), std::string::npos) << text;
    EXPECT_EQ(text.find(".attrib DEF 1 LogiBlox") != std::string::npos, c.style == 767) << text;
    blifsim::Logic logic(cut.blif);
    ASSERT_EQ(logic.error, "") << cut.blif;
    std::string shape_b = c.b;
    for (int va = 0; va < (1 << a.size()); ++va)
      for (int vb = 0; vb < (1 << b.size()); ++vb) {
        std::map<std::string, int> in;
        for (const std::string& i : cut.inputs) in[i] = -1;
        for (std::size_t k = 0; k < a.size(); ++k) in[a[k]] = (va >> k) & 1;
        int bv = 0;
        for (std::size_t k = 0; k < b.size(); ++k) {
          char ch = shape_b[shape_b.size() - 1 - k];
          int v = ch == 'x' ? (vb >> k) & 1 : ch - '0';
          in[b[k]] = v;
          bv |= v << k;
        }
        for (auto& [net, v] : in) ASSERT_NE(v, -1) << "free net " << net << "\n" << cut.blif;
        std::map<std::string, int> out = logic.run(in);
        ASSERT_EQ(logic.error, "") << cut.blif;
        int got = 0;
        for (std::size_t k = 0; k < r.size(); ++k) got |= out.at(r[k]) << k;
        ASSERT_EQ(got, va * bv) << "a=" << va << " b=" << vb << "\n" << text;
      }
  }
  infer_setup(0, 0, 0, 0, 0, 0);
}

}  // namespace
