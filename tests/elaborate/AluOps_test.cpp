// The operator models against the operators' own definitions: each model
// text is flattened here (a multiplier's adder instances inlined), built
// by the network kit and its truth table compared over every input pattern
// with the value the definition gives (a + b, a < b, the shifted vector).
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elaborate/Alu_ops_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "network/Network_util_c.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "vhdl/Tree_c.h"

namespace {

// Reads the file to its end and frees it, so the caller must not touch f afterwards. Each line
// gets its newline back, which lets the tests search for text that spans lines.
std::string text_of(virtual_file_type* f) {
  std::string text;
  for (std::string l; vfile_get_line(f, l) == 0;) text += l + "\n";
  vfile_free(f);
  return text;
}

std::string model_text(const std::string& name) {
  virtual_file_type* f = vfile_create();
  write_alu_model(name.c_str(), f);
  return text_of(f);
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// The models of a text by name, each as its lines.
std::map<std::string, std::vector<std::string>> split_models(const std::string& text) {
  // Lines are kept from ".model" through ".end" inclusive; whatever stands outside a model is
  // dropped.
  std::map<std::string, std::vector<std::string>> models;
  std::istringstream in(text);
  std::vector<std::string>* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words_of(line);
    // The pointer stays valid while further models are added, because inserting into a std::map
    // does not move its existing elements.
    if (!w.empty() && w[0] == ".model") current = &models[w[1]];
    if (current) current->push_back(line);
    if (!w.empty() && w[0] == ".end") current = nullptr;
  }
  return models;
}

// The model with its ".subckt" instances replaced by the instantiated
// models' logic, their inner nets prefixed by the instance name.
void flatten_into(const std::map<std::string, std::vector<std::string>>& models, const std::string& name,
                  const std::map<std::string, std::string>& rename, const std::string& prefix, std::string& out,
                  bool top) {
  // A net found in rename takes the name it has in the enclosing model; any other is internal to
  // this instance and gets the prefix, which keeps two instances of one adder apart.
  auto net = [&](const std::string& n) {
    auto r = rename.find(n);
    return r != rename.end() ? r->second : prefix + n;
  };
  const std::vector<std::string>& lines = models.at(name);
  for (const std::string& line : lines) {
    std::vector<std::string> w = words_of(line);
    if (w.empty()) continue;
    // The flattened text is a single model, so the header and port lines are copied for the top
    // model alone. An instance's ports need no declaration: rename already ties them to outer
    // nets.
    if (w[0] == ".model" || w[0] == ".end" || w[0] == ".inputs" || w[0] == ".outputs") {
      if (top) out += line + "\n";
      continue;
    }
    if (w[0] == ".subckt") {
      std::map<std::string, std::string> inner;
      // Word 1 is the model and word 2 the instance, so the port connections start at word 3.
      for (std::size_t i = 3; i < w.size(); ++i) {
        std::size_t eq = w[i].find('=');
        // The part before "=" is the inner port; eq + 2 steps over "=" and the polarity character
        // after it. The outer net goes through net() first, so at any depth of nesting the map
        // leads straight to a final name.
        inner[w[i].substr(0, eq)] = net(w[i].substr(eq + 2));  // "=-" / "=+"
      }
      // The prefix grows by one instance name per level, such as "i_1/" and then "i_1/i_2/" for an
      // instance i_2 inside i_1.
      flatten_into(models, w[1], inner, prefix + w[2] + "/", out, false);
      continue;
    }
    if (w[0] == ".names") {
      std::string l = ".names";
      for (std::size_t i = 1; i < w.size(); ++i) l += " " + net(w[i]);
      out += l + "\n";
      continue;
    }
    // Cubes hold input patterns and output values, no net names, so they are copied as they are.
    out += line + "\n";  // a cube
  }
}

std::string flatten(const std::string& text, const std::string& top) {
  std::map<std::string, std::vector<std::string>> models = split_models(text);
  std::string out;
  std::map<std::string, std::string> identity;
  // The top model's own nets keep their names.
  for (const std::string& line : models.at(top)) {
    std::vector<std::string> w = words_of(line);
    // Instance lines are skipped because their words are port connections, not plain net names. A
    // net missing from the map still keeps its name at the top, since the prefix there is empty.
    if (w.empty() || w[0] == ".subckt") continue;
    for (std::size_t i = 1; i < w.size(); ++i)
      if (w[0] != ".model") identity[w[i]] = w[i];
  }
  flatten_into(models, top, identity, "", out, true);
  return out;
}

// The model's ".inputs" and ".outputs" names.
std::vector<std::string> ports(const std::string& text, const char* keyword) {
  // Port names spread over several keyword lines are joined in order. Reading stops at the first
  // ".end", so for a text of several models the answer is that of the first.
  std::istringstream in(text);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words_of(line);
    if (!w.empty() && w[0] == keyword) names.insert(names.end(), w.begin() + 1, w.end());
    if (!w.empty() && w[0] == ".end") break;
  }
  return names;
}

// The value of the named inputs for pattern p (input k is bit k of p).
struct Pattern {
  // Held by reference: the list must outlive the Pattern. In compare it is a local that lives
  // through the whole loop.
  const std::vector<std::string>& inputs;
  uint64_t p;
  int bit(const std::string& name) const {
    for (std::size_t k = 0; k < inputs.size(); ++k)
      if (inputs[k] == name) return int((p >> k) & 1);
    // A misspelt input name in a reference fails the test and then reads as 0 instead of stopping
    // the run.
    ADD_FAILURE() << "no input " << name;
    return 0;
  }
  // Assembles base<0> to base<width-1> with index 0 as the lowest bit, so DataA<0> = 1 and
  // DataA<2> = 1 at width 3 give 5.
  uint64_t vector(const std::string& base, int width) const {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint64_t(bit(base + "<" + std::to_string(i) + ">")) << i;
    return v;
  }
};

// Expected outputs by name; absent: don't care.
using Reference = std::function<std::map<std::string, int>(const Pattern&)>;

// The inverse of Pattern::vector: value 6 at width 3 gives <0> = 0, <1> = 1 and <2> = 1. Bits
// above width are dropped.
std::map<std::string, int> vector_bits(const std::string& base, uint64_t value, int width) {
  std::map<std::string, int> out;
  for (int i = 0; i < width; ++i) out[base + "<" + std::to_string(i) + ">"] = int((value >> i) & 1);
  return out;
}

// Compares the model (flattened from text) with the reference on every
// input pattern; the number of differing (pattern, output) pairs.
int compare(const std::string& text, const std::string& top, const Reference& reference) {
  std::string flat = flatten(text, top);
  network_record* net = kit::read_blif(flat);
  // The order of the names fixes which bit of p drives which input. The same list goes to
  // truth_tables and to Pattern, so both sides read a pattern alike.
  std::vector<std::string> inputs = ports(flat, ".inputs");
  kit::TruthTables t = kit::truth_tables(net, inputs);
  network_free(net);
  int differences = 0;
  // The work doubles with each input: the eight-bit adder has 16 inputs and 65536 patterns, and
  // the adder-subtractor's add_sub makes it 131072. The shift needs fewer than 64 inputs.
  uint64_t patterns = uint64_t(1) << inputs.size();
  for (uint64_t p = 0; p < patterns; ++p) {
    std::map<std::string, int> expected = reference(Pattern{inputs, p});
    for (std::size_t o = 0; o < t.outputs.size(); ++o) {
      auto e = expected.find(t.outputs[o]);
      if (e == expected.end()) continue;
      // A table packs 64 patterns into a word, so pattern 70 is bit 6 of word 1.
      int got = int((t.tables[o][p / 64] >> (p % 64)) & 1);
      // The count goes up on each difference, but a message is added for the first three, which
      // keeps a badly wrong model from flooding the log.
      if (got != e->second && ++differences < 4)
        ADD_FAILURE() << top << " pattern " << p << " output " << t.outputs[o] << " gives " << got;
    }
  }
  return differences;
}

std::string n_name(const char* code, int n) { return std::string(code) + "_" + std::to_string(n); }

TEST(AluModels, ArithmeticAtWidthsOneToEight) {
  // The number in a model name is the highest bit index, not the width: _ADD_U_0 is one bit wide
  // and _ADD_U_7 eight.
  for (int n = 0; n <= 7; ++n) {
    int w = n + 1;
    uint64_t mask = (uint64_t(1) << w) - 1;
    std::string add = n_name("_ADD_U", n);
    EXPECT_EQ(compare(model_text(add), add, [&](const Pattern& p) {
      // The result has one bit more than the operands. At width 2, 3 + 3 = 6 sets Sum<2>, the
      // carry, and Sum<1>.
      return vector_bits("Sum", p.vector("DataA", w) + p.vector("DataB", w), w + 1);
    }), 0);
    // The top output of a subtraction is the borrow.
    std::string sub = n_name("_SUB_U", n);
    EXPECT_EQ(compare(model_text(sub), sub, [&](const Pattern& p) {
      uint64_t a = p.vector("DataA", w), b = p.vector("DataB", w);
      // The mask removes the wrap-around of the 64-bit difference: at width 2, 1 - 2 leaves 3, and
      // the borrow bit is then 1.
      std::map<std::string, int> out = vector_bits("Sum", (a - b) & mask, w);
      out["Sum<" + std::to_string(w) + ">"] = a < b;
      return out;
    }), 0);
    // add_sub = 1 adds.
    std::string ads = n_name("_ADS_U", n);
    EXPECT_EQ(compare(model_text(ads), ads, [&](const Pattern& p) {
      uint64_t a = p.vector("DataA", w), b = p.vector("DataB", w);
      if (p.bit("add_sub")) return vector_bits("Sum", a + b, w + 1);
      std::map<std::string, int> out = vector_bits("Sum", (a - b) & mask, w);
      out["Sum<" + std::to_string(w) + ">"] = a < b;
      return out;
    }), 0);
    std::string mul = n_name("_MUL_U", n);
    // A multiplier instantiates an adder model, so it is written through a table of names rather
    // than by write_alu_model alone. The count of 2 checked below shows that the writer enters the
    // adder's name in the table as well.
    hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
    hash_table_insert(table, save_string(mul.c_str()), nullptr);
    virtual_file_type* f = vfile_create();
    write_alu_models(table, f, 0, 0);
    std::string both = text_of(f);
    EXPECT_EQ(hash_table_count(table), 2);
    // The key strings are released one by one before the table is freed, the one entered by the
    // writer included.
    hash_generator* gen = hash_gen_start(table);
    char* key = nullptr;
    while (hash_gen_next(gen, &key)) mem_release(key);
    hash_gen_free(gen);
    hash_table_free(table);
    EXPECT_EQ(compare(both, mul, [&](const Pattern& p) {
      // The product needs twice the operand width: at eight bits the largest is 255 * 255 = 65025,
      // which fits 16 bits.
      return vector_bits("Sum", p.vector("DataA", w) * p.vector("DataB", w), 2 * w);
    }), 0);
  }
}

TEST(AluModels, ComparisonsAtWidthsOneToEight) {
  for (int n = 0; n <= 7; ++n) {
    int w = n + 1;
    // Pairs a model code with the outputs it should give. The inequality model names its output EQ
    // too, there carrying a != b, so the name alone does not tell the sense.
    struct Kind {
      const char* code;
      std::function<std::map<std::string, int>(uint64_t, uint64_t)> value;
    } kinds[] = {
        {"_EQL_U", [](uint64_t a, uint64_t b) { return std::map<std::string, int>{{"EQ", a == b}}; }},
        {"_NEQ_U", [](uint64_t a, uint64_t b) { return std::map<std::string, int>{{"EQ", a != b}}; }},
        {"_LSS_U", [](uint64_t a, uint64_t b) { return std::map<std::string, int>{{"LT", a < b}}; }},
        {"_GTR_U", [](uint64_t a, uint64_t b) { return std::map<std::string, int>{{"GT", a > b}}; }},
        {"_MAG_U", [](uint64_t a, uint64_t b) {
           return std::map<std::string, int>{{"LT", a < b}, {"EQ", a == b}, {"GT", a > b}};
         }},
    };
    for (const Kind& k : kinds) {
      std::string name = n_name(k.code, n);
      EXPECT_EQ(compare(model_text(name), name,
                        [&](const Pattern& p) { return k.value(p.vector("DataA", w), p.vector("DataB", w)); }),
                0)
          << name;
    }
  }
}

TEST(AluModels, MultiplexersAtWidthsOneToEight) {
  for (int n = 0; n <= 7; ++n) {
    int w = n + 1;
    std::string mux = n_name("_MUX_U", n);
    EXPECT_EQ(compare(model_text(mux), mux, [&](const Pattern& p) {
      // Sel = 1 passes DataA and Sel = 0 passes DataB.
      return vector_bits("Res", p.bit("Sel") ? p.vector("DataA", w) : p.vector("DataB", w), w);
    }), 0);
    // Data bits 0..n chosen by the fewest select bits that reach them.
    int s = 0;
    while ((1 << (s + 1)) < w) ++s;
    // s is the highest select index, not the number of select bits. For w = 5 the loop passes 2
    // and 4 and stops at 8 with s = 2, so the name is _MUW_U_4_2 and Sel has three bits. At w = 1,
    // s stays 0 and one select bit remains.
    std::string muw = n_name(n_name("_MUW_U", n).c_str(), s);
    EXPECT_EQ(compare(model_text(muw), muw, [&](const Pattern& p) {
      uint64_t sel = p.vector("Sel", s + 1);
      // Select values past the last data bit must give 0 and are not don't cares: with five data
      // bits, 5, 6 and 7 read as 0.
      return std::map<std::string, int>{{"Res", sel <= uint64_t(n) ? int((p.vector("Data", w) >> sel) & 1) : 0}};
    }), 0) << muw;
  }
}

// A shifter of data bits 0..w by amounts k..m.
int shift_reference(const std::string& code, int w, int v, int l, const Pattern& p) {
  // Gives output bit l after a shift by v places. A left shift takes it from l - v and a right
  // shift from l + v; the kinds differ in what they supply when that index leaves the data.
  auto a = [&](int i) { return p.bit("DataA<" + std::to_string(i) + ">"); };
  int size = w + 1;
  if (code == "_SLL_") return l - v >= 0 ? a(l - v) : 0;
  if (code == "_SRL_") return l + v <= w ? a(l + v) : 0;
  // The arithmetic left shift fills with bit 0, and the right one below fills with the top bit, as
  // the VHDL operators do.
  if (code == "_SLA_") return l - v >= 0 ? a(l - v) : a(0);
  if (code == "_SRA_") return l + v <= w ? a(l + v) : a(w);
  // The C++ remainder keeps the sign of its left side, hence the second step. For four bits, l = 0
  // and v = 5, -5 % 4 is -1, and adding 4 gives source bit 3.
  if (code == "_ROL_") return a(((l - v) % size + size) % size);
  return a((l + v) % size);  // _ROR_
}

TEST(AluModels, ShiftsAndRotationsEachKindAndFill) {
  const char* codes[] = {"_SLL_", "_SRL_", "_SLA_", "_SRA_", "_ROL_", "_ROR_"};
  // w is the highest data index, and k and m are the smallest and largest amounts the shifter must
  // handle.
  struct Range {
    int w, k, m;
  };
  std::vector<Range> ranges;
  for (int w = 0; w <= 7; ++w) ranges.push_back({w, 0, w});
  // Amounts past the data, a smallest amount above 0, a wide amount.
  ranges.insert(ranges.end(), {{3, 0, 7}, {4, 1, 6}, {2, 2, 5}, {7, 0, 12}, {5, 3, 3}});
  for (const char* code : codes)
    for (const Range& r : ranges) {
      std::string name = std::string(code) + "U_" + std::to_string(r.w) + "_" + std::to_string(r.k) + "_" +
                         std::to_string(r.m);
      // Counts the bits of DataB needed to hold m: m = 7 takes 3 and m = 8 takes 4. For m = 0 one
      // bit is still used.
      int bits = 1;
      while ((1 << bits) <= r.m) ++bits;
      EXPECT_EQ(compare(model_text(name), name, [&](const Pattern& p) {
        std::map<std::string, int> out;
        int v = int(p.vector("DataB", bits));
        // An empty map leaves the outputs unchecked, because DataB can hold amounts outside the
        // range: with k = 1 and m = 6, the patterns 0 and 7 are skipped.
        if (v < r.k || v > r.m) return out;  // no such amount
        for (int l = 0; l <= r.w; ++l) out["Sum<" + std::to_string(l) + ">"] = shift_reference(code, r.w, v, l, p);
        return out;
      }), 0) << name;
    }
}

TEST(AluModels, RomAgainstItsCaseTable) {
  // The fixed seed makes the ROM contents the same in each run, so a failure can be repeated.
  std::mt19937 random(55);
  // Both members are highest indices: {2, 3} is a ROM of eight words of four bits.
  struct Shape {
    int address, data;
  } shapes[] = {{0, 0}, {1, 0}, {0, 3}, {2, 3}, {3, 1}, {3, 7}, {1, 4}};
  int number = 0;
  for (const Shape& s : shapes) {
    int addresses = 1 << (s.address + 1);
    std::vector<uint32_t> table;
    syntax_node* words = nullptr;
    for (int a = 0; a < addresses; ++a) {
      uint32_t word = random() & ((1u << (s.data + 1)) - 1);
      table.push_back(word);
      // The word's bits as a chain of single-bit constants, bit 0 first.
      syntax_node* value = nullptr;
      // Runs from the high bit down and puts each new node in front, so that the finished chain
      // starts with bit 0.
      for (int j = s.data; j >= 0; --j) {
        syntax_node* b = int_constant(int32_t((word >> j) & 1), nullptr);
        b->constant.high_bit = 0;
        b->bits = value;
        value = b;
      }
      // Each word hangs as the value of an assignment node, and the node's place in the list is
      // its address.
      syntax_node* w = node_create(TK_ASSIGN, "t.vhd", 1);
      w->assign.value = value;
      words = node_list_append(words, w);
    }
    ++number;
    std::string text = text_of(rom_model_text(words, s.address, s.data, number));
    node_dispose(words);
    // The name gives the data index before the address index, the reverse of the order of the
    // arguments to rom_model_text.
    std::string name = "_ROM_U_" + std::to_string(s.data) + "_" + std::to_string(s.address) + "_" + std::to_string(number);
    EXPECT_EQ(text.rfind(".model " + name + "\n", 0), 0u) << text;
    EXPECT_EQ(compare(text, name, [&](const Pattern& p) {
      uint32_t word = table[p.vector("Sel", s.address + 1)];
      // With one data bit the output is plain Res; wider ROMs number theirs Res<0> and up.
      if (s.data == 0) return std::map<std::string, int>{{"Res", int(word & 1)}};
      return vector_bits("Res", word, s.data + 1);
    }), 0) << name;
  }
}

TEST(AluModels, StatedLines) {
  // The carry-in forms and the borrow's off-set.
  std::string add = model_text("_ADD_U_1");
  // A ".names" with no cubes is constant 0 in BLIF, so ci0 followed at once by the next ".names"
  // is a carry-in of 0.
  EXPECT_NE(add.find(".inputs DataA<0> DataB<0> DataA<1> DataB<1>\n.outputs Sum<0> Sum<1> Sum<2>\n.names ci0\n.names"),
            std::string::npos)
      << add;
  std::string sub = model_text("_SUB_U_3*");
  EXPECT_NE(sub.find(".model _SUB_U_3*\n"), std::string::npos);
  // The single cube "1" makes the carry-in 1, since a - b is formed as a + not b + 1.
  EXPECT_NE(sub.find(".names ci0\n1\n"), std::string::npos);
  // The cover lists when the borrow is 0: when the top bit of a exceeds that of b, or when ci3 and
  // g3 are both 1.
  EXPECT_NE(sub.find(".names DataA<3> DataB<3> ci3 g3 Sum<4>\n10-- 0\n--11 0\n"), std::string::npos) << sub;
  std::string ads = model_text("_ADS_U_0");
  EXPECT_NE(ads.find(".inputs add_sub DataA<0> DataB<0>\n"), std::string::npos);
  // The carry-in is the inverse of add_sub: 0 to add and 1 to subtract.
  EXPECT_NE(ads.find(".names add_sub ci0\n0 1\n"), std::string::npos);
  // The name's number after a "*" is dropped.
  EXPECT_NE(model_text("_ADD_U_7*").find(" Sum<8>\n"), std::string::npos);
}

TEST(AluModels, UnknownOperationIsAnInternalError) {
  virtual_file_type* f = vfile_create();
  EXPECT_ANY_THROW(write_alu_model("_XYZ_U_3", f));
  vfile_free(f);
}

// Cut points need the optimiser's commands and a run environment.
class AluCuts : public ::testing::Test {
 protected:
  // Swaps in a fresh global environment and remembers the old one. It has to be in place before
  // the command packages start.
  void SetUp() override {
    saved_ = run_environment;
    run_environment = env_ = new_environment();
    command_packages_init();
  }
  // The global pointer is put back so that it does not go on pointing at the freed environment in
  // later tests.
  void TearDown() override {
    free_environment(env_);
    run_environment = saved_;
    command_packages_end();
  }
  // Writes the named models through one table and returns the joined text. With level 0 and lut 0
  // it passes the same settings as the plain tests above.
  std::string models(const std::vector<std::string>& names, int level, int lut = 0) {
    hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
    for (const std::string& n : names) hash_table_insert(table, save_string(n.c_str()), nullptr);
    virtual_file_type* f = vfile_create();
    write_alu_models(table, f, level, lut);
    hash_generator* gen = hash_gen_start(table);
    char* key = nullptr;
    while (hash_gen_next(gen, &key)) mem_release(key);
    hash_gen_free(gen);
    hash_table_free(table);
    return text_of(f);
  }
  TEnvironment* env_ = nullptr;
  TEnvironment* saved_ = nullptr;
};

TEST_F(AluCuts, CutModelsEqualTheModelsWithoutCuts) {
  for (int level : {12, 16})
    for (const char* code : {"_ADD_U_7", "_SUB_U_7", "_ADS_U_5", "_ADD_U_2"}) {
      std::string plain = model_text(code);
      std::string cut = models({code}, level);
      EXPECT_EQ(cut.find(".latch"), std::string::npos) << cut;
      // Inputs and outputs must match in order as well as in name, since cutting may change just
      // the inside of a model.
      EXPECT_EQ(ports(cut, ".inputs"), ports(plain, ".inputs"));
      EXPECT_EQ(ports(cut, ".outputs"), ports(plain, ".outputs"));
      network_record* a = kit::read_blif(plain);
      network_record* b = kit::read_blif(cut);
      // Equality is proved on the two networks rather than read from truth tables, so no reference
      // function is needed here.
      EXPECT_EQ(kit::prove(a, b), kit::Verdict::Equal) << code << " at " << level;
      network_free(a);
      network_free(b);
    }
  // Multiplier adders and low levels get no cuts: the text is the plain one.
  EXPECT_EQ(models({"_ADD_X_7"}, 16), model_text("_ADD_X_7"));
  // Level 11 lies one below the lowest level used in the loop above, and its text must match the
  // plain one exactly.
  EXPECT_EQ(models({"_ADD_U_7"}, 11), model_text("_ADD_U_7"));
}

TEST_F(AluCuts, LutMappedModelsKeepTheirFunction) {
  // The run environment carries the same LUT style as the argument given to models() below; the
  // two are kept equal.
  env_->lut_style_copy = 800;
  for (const char* code : {"_ADD_U_4", "_EQL_U_5", "_MUX_U_3", "_MAG_U_2"}) {
    std::string mapped = models({code}, 0, 800);
    EXPECT_EQ(mapped.rfind(std::string(".model ") + code + "\n", 0), 0u) << mapped;
    network_record* a = kit::read_blif(model_text(code));
    network_record* b = kit::read_blif(mapped);
    EXPECT_EQ(kit::prove(a, b), kit::Verdict::Equal) << code;
    network_free(a);
    network_free(b);
  }
}

TEST(AluModels, MultiplierWritesItsAdderOnce) {
  hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
  hash_table_insert(table, save_string("_MUL_U_3"), nullptr);
  hash_table_insert(table, save_string("_ADD_U_3"), nullptr);
  virtual_file_type* f = vfile_create();
  write_alu_models(table, f, 0, 0);
  std::string text = text_of(f);
  // Counts occurrences by searching again from one place after each hit.
  auto count = [&](const std::string& what) {
    int c = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++c;
    return c;
  };
  // The multiplier's adder is _ADD_X_3, a model apart from the requested _ADD_U_3, so both appear
  // and each just once.
  EXPECT_EQ(count(".model _ADD_X_3\n"), 1);
  EXPECT_EQ(count(".model _MUL_U_3\n"), 1);
  EXPECT_EQ(count(".model _ADD_U_3\n"), 1);
  // Four partial products take three additions, hence three instances of the one adder model.
  EXPECT_EQ(count(".subckt _ADD_X_3 i_"), 3);
  hash_generator* gen = hash_gen_start(table);
  char* key = nullptr;
  while (hash_gen_next(gen, &key)) mem_release(key);
  hash_gen_free(gen);
  hash_table_free(table);
}

}  // namespace
