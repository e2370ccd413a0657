// The cell binding of prepared networks: which row each node and latch
// gets, the pin orders it sets up (checked by evaluating the bound cell's
// meaning, read from the library text, against the node's cover), the
// register classes, the port rules and the missing-cell message.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ReaderKit.h"
#include "cell_listing.h"
#include "frame/syOptions.h"
#include "frame/syTermination.h"
#include "netlist/DesignAttribute.h"
#include "netlist/TechLibrary_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "network/Node_func_c.h"
#include "network_kit.h"
#include "library_tables.h"

namespace {

// Runs small BLIF networks through the cell binding of many vendors and compares the cells chosen.
// Bound is the usual path: it reads or adopts a network, creates the vendor from family and code,
// lets cells::listing bind it, and keeps the listing, the joined messages and the exit code. Tests
// then look up cells by name, or evaluate a bound cell on its input patterns with the meanings
// from tables(), which reads the library text once and gives null if that fails, so they assert on
// it first. Tests that call the vendor's steps themselves also reset the writer's globals.
const libtab::Tables* tables() {
  static std::optional<libtab::Tables> tables = libtab::read(TECH_LIBRARY_TABLES);
  return tables ? &*tables : nullptr;
}

// A design attribute list built in order; each push goes to the front, as
// the elaboration builds it.
class Attributes {
 public:
  // Pushing a, io, b gives the list b, io, a, since each record takes the old head as its next. A
  // null name stays null in the record.
  Attributes& push(const char* name, const char* value, int32_t kind) {
    // The records hold bare pointers into texts_. A deque does not move its elements when it grows
    // at the end, so earlier pointers stay valid; a vector would move short strings together with
    // their characters.
    char* n = name ? texts_.emplace_back(name).data() : nullptr;
    char* v = texts_.emplace_back(value).data();
    records_.push_back(std::make_unique<DesignAttribute>(DesignAttribute{n, v, kind, head_}));
    head_ = records_.back().get();
    return *this;
  }
  // The list belongs to this object, so it must outlive the binding that reads it.
  DesignAttribute* head() const { return head_; }

 private:
  std::deque<std::string> texts_;
  std::vector<std::unique_ptr<DesignAttribute>> records_;
  DesignAttribute* head_ = nullptr;
};

// The message layer breaks long lines; the tests read them joined.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  std::string out;
  // Joining first and scanning afterwards also catches a break whose indent starts in the next
  // captured line. A newline and the blanks after it become one blank: "flip-flop\n    with" reads
  // "flip-flop with".
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] != '\n') {
      out += all[i];
      continue;
    }
    while (i + 1 < all.size() && all[i + 1] == ' ') ++i;
    out += ' ';
  }
  return out;
}

// A design read as the netlist driver reads it, bound for one back-end.
struct Bound {
  rk::Read read;
  std::unique_ptr<ewBaseVendor> vendor;
  std::vector<std::string> lines;
  // It also stays -1 when the read failed or no vendor was created, because run() is then not
  // reached; lines is empty in that case.
  int exit_code = -1;  // -1: the binding went through
  std::string messages;

  Bound(const std::string& blif, int16_t family, uint8_t code, int pads = 0, DesignAttribute* attributes = nullptr)
      : read(rk::read_text(blif, rk::Mode::Flat, "t.blif", /*file=*/true)), vendor(CreateVendor(family, code)) {
    // EXPECT with an explicit return, because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    EXPECT_EQ(read.status, 1) << read.errors;
    if (read.status != 1 || !vendor) return;
    run(pads, attributes);
  }
  // The same for a network built by the test (owned from here on).
  Bound(network_record* network, int16_t family, uint8_t code, int pads = 0)
      : vendor(CreateVendor(family, code)) {
    // Wraps the bare network in a one-model design, the form the listing takes. The model is
    // entered under its own name, "t" if the network has none, and its network also becomes the
    // top.
    read.design = ph_network_create();
    read.design->models = hash_table_create(compare_string_keys, hash_string_key);
    blif_model* model = blif_model_new(network->name ? network->name : "t");
    model->network = new TLogicNetwork(network);
    hash_table_insert(read.design->models, model->name, model);
    read.design->top = model->network;
    run(pads, nullptr);
  }
  void run(int pads, DesignAttribute* attributes) {
    msg_run_start();
    kit::SinkCapture sink;
    try {
      // A fatal message leaves the listing by exception. The assignment then does not happen, so
      // lines stays empty and exit_code takes the code from the exception, while the sink still
      // holds the text printed before it.
      lines = cells::listing(vendor.get(), read.design, pads, attributes);
    } catch (const ELongJmpException& e) {
      exit_code = e.ExitCode;
    }
    messages = joined(sink.lines);
  }
  network_record* net() const { return read.net(); }
  node_record* node(const char* name) const { return network_node_by_name(net(), name); }
  // The node driving an output, by the output's name.
  node_record* driver(const char* output) const {
    // Goes through the output node to its first fanin, because the driver may have another name:
    // after a binding that renames constants, the output "one" is driven by a node called "VDD".
    node_record* po = nullptr;
    for (node_record* n : kit::nodes_of(net()->outputs))
      if (n->name && std::strcmp(n->name, output) == 0) po = n;
    return po ? po->fanin[0] : nullptr;
  }
  // The cell of a port by its name.
  std::string port(const char* name) const {
    node_record* n = node(name);
    // Two different answers: "(no node)" means the name is unknown in the network, "(none)" that
    // the node is there without a cell.
    if (!n) return "(no node)";
    return node_cell(n) ? node_cell(n)->name : "(none)";
  }
  std::string cell_of(const char* name) const {
    for (const std::string& line : lines)
      if (line.rfind(std::string(name) + " ", 0) == 0) return line.substr(std::strlen(name) + 1);
    return "(none)";
  }
};

// ---- Pin orders, by evaluation ----

// The function of the bound cell over its pins (fanin i on pin i) equals
// the node's cover on every input combination, read through the inputs'
// names.
void expect_cell_computes_node(const Bound& b, node_record* node, const std::string& library,
                               const std::function<bool(const std::map<std::string, bool>&)>& want) {
  // The names are taken from the fanins as they stand after the binding, so a reordering shows up
  // in the pins. The wanted function gets its values by name and does not depend on that order.
  const LibraryCell* cell = node_cell(node);
  ASSERT_NE(cell, nullptr) << "no cell for " << node->name;
  const libtab::Cell* meaning = tables()->cell(library, cell->name);
  ASSERT_NE(meaning, nullptr) << cell->name;
  bool last = tables()->find(library)->inverted_last != 0;
  std::vector<std::string> names;
  for (int i = 0; i < node->fanin_count; ++i) names.push_back(node->fanin[i]->name);
  std::vector<std::string> inputs = names;
  std::sort(inputs.begin(), inputs.end());
  // Bit i of the pattern is the value of the i-th name in sorted order. For a multiplexer the
  // order is d0, d1, s, so pattern 5 means d0=1, d1=0, s=1, and the cell must give d1, which is 0.
  for (unsigned pattern = 0; pattern < (1u << inputs.size()); ++pattern) {
    std::map<std::string, bool> value;
    for (std::size_t i = 0; i < inputs.size(); ++i) value[inputs[i]] = (pattern >> i) & 1;
    std::vector<bool> pins;
    for (const std::string& n : names) pins.push_back(value[n]);
    EXPECT_EQ(libtab::cell_value(*meaning, last, pins), want(value))
        << library << " " << cell->name << " pattern " << pattern;
  }
  (void)b;
}

// Leaves the model open: the caller adds the gates and the closing .end.
std::string blif_header(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  std::string text = ".model t\n.inputs";
  for (const std::string& i : inputs) text += " " + i;
  text += "\n.outputs";
  for (const std::string& o : outputs) text += " " + o;
  return text + "\n";
}

// Family and code select the back-end in CreateVendor, library is the key into the table text, and
// cell is the name the binding must choose.
struct MuxLibrary {
  int16_t family;
  uint8_t code;
  const char* library;
  const char* cell;
};

const MuxLibrary mux_libraries[] = {
    {40, 33, "Xilinx", "M2_1"},   {0, 29, "Lattice", "MUX2"},   {0, 30, "Actel", "MX2"},
    {310, 34, "Vantis", "MUX2"},  {510, 35, "Lucent_Orca1_Orca2", "MUX21"},
    {0, 36, "Motorola", "MX2-1"}, {0, 37, "Quicklogic", "MUX2x0"}, {0, 38, "Atmel", "MUX"},
    {0, 39, "Philips", "MUX21"},
};

TEST(PinOrder, MultiplexerPinsAreDataZeroDataOneSelect) {
  ASSERT_TRUE(tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  // Every placement of select s and data d0, d1 among the three fanins,
  // with either cube first.
  std::vector<int> order{0, 1, 2};
  std::string text;
  std::vector<std::string> outputs;
  std::string body;
  int index = 0;
  // Six placements with two cube orders each give twelve gates, m0 to m11. The order must start
  // sorted, or next_permutation would stop before it has shown all six.
  do {
    for (int first = 0; first < 2; ++first) {
      const char* roles[3] = {"s", "d0", "d1"};
      std::string fanins[3];
      for (int r = 0; r < 3; ++r) fanins[order[r]] = roles[r];
      // Cubes: s' d0 and s d1, columns in fanin order.
      std::string low(3, '-'), high(3, '-');
      // order[r] is the column of role r. With order 1, 2, 0 the fanins are d1 s d0, so the low
      // cube is "-01" (s=0, d0=1) and the high cube "11-" (d1=1, s=1).
      low[order[0]] = '0', low[order[1]] = '1';
      high[order[0]] = '1', high[order[2]] = '1';
      std::string y = "m" + std::to_string(index++);
      outputs.push_back(y);
      body += ".names " + fanins[0] + " " + fanins[1] + " " + fanins[2] + " " + y + "\n";
      // The parentheses give both cubes with the first one's " 1" and line end; the last term adds
      // the same to the second.
      body += (first ? high + " 1\n" + low : low + " 1\n" + high) + " 1\n";
    }
  } while (std::next_permutation(order.begin(), order.end()));
  text = blif_header({"s", "d0", "d1"}, outputs) + body + ".end\n";
  for (const MuxLibrary& lib : mux_libraries) {
    SCOPED_TRACE(lib.library);
    Bound b(text, lib.family, lib.code);
    ASSERT_EQ(b.exit_code, -1) << b.messages;
    for (const std::string& y : outputs) {
      node_record* node = b.driver(y.c_str());
      ASSERT_NE(node, nullptr);
      EXPECT_STREQ(edif_node_cell_name(node), lib.cell) << y;
      expect_cell_computes_node(b, node, lib.library, [](const std::map<std::string, bool>& v) {
        return v.at("s") ? v.at("d1") : v.at("d0");
      });
    }
    // The cover moved with the fanins.
    kit::TruthTables t = kit::truth_tables(b.net(), {"s", "d0", "d1"});
    // Character k of the text is the output for pattern k, with s as bit 0, d0 as bit 1 and d1 as
    // bit 2. Pattern 2 (d0 alone) gives 1, pattern 3 (s and d0) gives 0 and pattern 5 (s and d1)
    // gives 1. Swapping fanins without their cube columns would change this text.
    for (std::size_t o = 0; o < t.outputs.size(); ++o) EXPECT_EQ(kit::table_text(t, o), "00100111") << t.outputs[o];
    EXPECT_EQ(kit::check_invariants(b.net()), "");
  }
}

// One library for the exhaustive gate test; the widest gate sets both the number of inputs
// declared and the largest shape tried.
struct GateLibrary {
  int16_t family;
  uint8_t code;
  const char* library;
  int widest;  // gates up to this many inputs, all with inverted variants
};

const GateLibrary gate_libraries[] = {
    {40, 33, "Xilinx", 5},
    {510, 35, "Lucent_Orca1_Orca2", 5},
    {0, 37, "Quicklogic", 6},
    {0, 30, "Actel", 4},
};

TEST(PinOrder, InvertedInputsTakeTheirPinsOnEitherSide) {
  ASSERT_TRUE(tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  // The constant seed repeats the same fanin orders on each run with the same standard library, so
  // a failing shape name can be looked up again.
  std::mt19937 rng(60);
  for (const GateLibrary& lib : gate_libraries) {
    SCOPED_TRACE(lib.library);
    std::vector<std::string> inputs;
    for (int i = 0; i < lib.widest; ++i) inputs.push_back("i" + std::to_string(i));
    struct Shape {
      std::string name;
      bool is_and;
      std::vector<std::string> fanins;
      std::vector<bool> complemented;  // per fanin
    };
    std::vector<Shape> shapes;
    std::string body;
    // All complement masks of all widths, as AND and as OR. A widest gate of 5 gives (4 + 8 + 16 +
    // 32) * 2 = 120 gates in one network.
    for (int n = 2; n <= lib.widest; ++n)
      for (unsigned mask = 0; mask < (1u << n); ++mask)
        for (bool is_and : {true, false}) {
          // The name tells the shape: "a3_5" is an AND of three fanins with mask 5, so fanins 0
          // and 2 are complemented and its row is "010 1". The OR "o3_5" gets the rows "0-- 1",
          // "-1- 1" and "--0 1".
          Shape s{(is_and ? "a" : "o") + std::to_string(n) + "_" + std::to_string(mask), is_and, {}, {}};
          // Taking the first n of a shuffled pool gives distinct fanins in a random order, so the
          // complemented ones do not already stand where the cell wants them.
          std::vector<std::string> pool = inputs;
          std::shuffle(pool.begin(), pool.end(), rng);
          s.fanins.assign(pool.begin(), pool.begin() + n);
          for (int i = 0; i < n; ++i) s.complemented.push_back((mask >> i) & 1);
          body += ".names";
          for (const std::string& f : s.fanins) body += " " + f;
          body += " " + s.name + "\n";
          if (is_and) {
            for (int i = 0; i < n; ++i) body += s.complemented[std::size_t(i)] ? '0' : '1';
            body += " 1\n";
          } else {
            for (int i = 0; i < n; ++i) {
              std::string row(std::size_t(n), '-');
              row[std::size_t(i)] = s.complemented[std::size_t(i)] ? '0' : '1';
              body += row + " 1\n";
            }
          }
          shapes.push_back(s);
        }
    std::vector<std::string> outputs;
    for (const Shape& s : shapes) outputs.push_back(s.name);
    Bound b(blif_header(inputs, outputs) + body + ".end\n", lib.family, lib.code);
    ASSERT_EQ(b.exit_code, -1) << b.messages;
    // The same text read again without a binding is the reference. The reader object is a
    // temporary that lives until the whole expression is done, so its network is still there while
    // the tables are computed.
    kit::TruthTables before = kit::truth_tables(rk::read_text(blif_header(inputs, outputs) + body + ".end\n").net(), inputs);
    kit::TruthTables after = kit::truth_tables(b.net(), inputs);
    EXPECT_EQ(after.tables, before.tables) << "the covers follow their fanins";
    for (const Shape& s : shapes) {
      node_record* node = b.driver(s.name.c_str());
      ASSERT_NE(node, nullptr) << s.name;
      const LibraryCell* cell = node_cell(node);
      ASSERT_NE(cell, nullptr) << s.name;
      // The row must have as many inverted pins as the cover has complemented literals, two for
      // "a3_5". The evaluation below then shows that they are the right pins.
      EXPECT_EQ(cell->inverted_count, int(std::count(s.complemented.begin(), s.complemented.end(), true))) << s.name;
      expect_cell_computes_node(b, node, lib.library, [&](const std::map<std::string, bool>& v) {
        bool all = true, any = false;
        for (std::size_t i = 0; i < s.fanins.size(); ++i) {
          // A complemented fanin contributes the opposite of its value, which is what the
          // inequality gives: value 1 with the flag set is literal 0.
          bool literal = v.at(s.fanins[i]) != s.complemented[i];
          all = all && literal;
          any = any || literal;
        }
        return s.is_and ? all : any;
      });
    }
    EXPECT_EQ(kit::check_invariants(b.net()), "");
  }
}

TEST(PinOrder, InvertedInputsComeFirstInTheOrderMet) {
  // Cubes are read last to first: the OR's second cube (c') is met first.
  rk::Read r = rk::read_text(".model m\n.inputs a b c d\n.outputs y z\n.names a b c d y\n0--- 1\n--0- 1\n-1-- 1\n---1 1\n"
                             ".names a b c d z\n0-0- 1\n-1-- 1\n--0- 1\n---1 1\n.end\n");
  node_record* y = nullptr;
  node_record* z = nullptr;
  // The conditional picks which of the two pointers is assigned.
  for (node_record* po : kit::nodes_of(r.net()->outputs)) (std::strcmp(po->name, "y") == 0 ? y : z) = po->fanin[0];
  auto names = [](node_record* n) {
    std::string s;
    for (int i = 0; i < n->fanin_count; ++i) s += n->fanin[i]->name;
    return s;
  };
  // The return value is the number of complemented literals, here a' and c'. With side 0 their
  // fanins move to the front in the order met, c then a, and b and d follow.
  EXPECT_EQ(edif_order_inverted_inputs(y, 0), 2);
  EXPECT_EQ(names(y), "cabd");
  EXPECT_EQ(edif_order_inverted_inputs(y, 1), 2) << "the order is counted again on the new fanins";
  // Side 1 puts the inverted fanins last: "dbac" is "cabd" read backwards.
  EXPECT_EQ(names(y), "dbac") << "c and a are complemented: met as a, c from the last cube, reversed";
  // Literals are counted, not fanins: z meets c twice.
  EXPECT_EQ(edif_order_inverted_inputs(z, 0), 3);
  // Although three literals were counted, c takes one place in the new order; a fanin must not be
  // listed twice by the move.
  EXPECT_EQ(names(z), "cabd");
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

// Complemented literals of a gate's cover.
int complemented_literals(const node_record* node) {
  // Input value 1 in a cube is a complemented literal. A fanin complemented in two cubes counts
  // twice, and a node without a function counts 0.
  int k = 0;
  for (int c = 0; node->function && c < node->function->count; ++c)
    for (int i = 0; i < node->fanin_count; ++i) k += cube_input_value(sf_set_at(node->function, c), i) == 1;
  return k;
}

// Every bound logic cell computes its node's cover: the cover read from
// the raw cube bits, the cell's meaning from the library text, over every
// assignment of the node's distinct fanins. Gates wider than the library's
// inverted-input limit are left out when they still invert an input: the
// preparation takes those inversions out before the binding.
void expect_every_cell_computes_its_cover(network_record* network, const std::string& library) {
  const libtab::Library* l = tables()->find(library);
  bool last = l->inverted_last != 0;
  for (node_record* node : kit::nodes_of(network->nodes)) {
    const LibraryCell* cell = node_cell(node);
    // Leaves out nodes without a cell, nodes that are not internal and cells with a function
    // number below 4.
    if (!cell || node->type != NODE_INTERNAL || cell->function < 4) continue;
    bool gate = cell->function == NODE_FUNC_AND || cell->function == NODE_FUNC_OR;
    if (gate && node->fanin_count > l->inverted_limit && complemented_literals(node) > 0) continue;
    const libtab::Cell* meaning = tables()->cell(library, cell->name);
    ASSERT_NE(meaning, nullptr) << cell->name;
    // The pin counts must agree before the evaluation, since one value per fanin is handed to the
    // cell.
    ASSERT_EQ(meaning->inputs, node->fanin_count) << cell->name;
    // A repeated fanin must have the same value on all its pins. For the fanins x y x there are
    // four patterns, not eight, and pattern 2 (x=0, y=1) puts 0, 1, 0 on the pins. Values set pin
    // by pin would test states that cannot occur.
    std::vector<node_record*> distinct;
    for (int i = 0; i < node->fanin_count; ++i)
      if (std::find(distinct.begin(), distinct.end(), node->fanin[i]) == distinct.end()) distinct.push_back(node->fanin[i]);
    for (unsigned pattern = 0; pattern < (1u << distinct.size()); ++pattern) {
      std::vector<bool> pins;
      for (int i = 0; i < node->fanin_count; ++i) {
        std::size_t k = std::size_t(std::find(distinct.begin(), distinct.end(), node->fanin[i]) - distinct.begin());
        pins.push_back((pattern >> k) & 1);
      }
      // Starting from false makes a cover without cubes the constant 0.
      bool cover = false;
      for (int c = 0; c < node->function->count; ++c) {
        const unsigned* cube = sf_set_at(node->function, c);
        bool term = true;
        for (int i = 0; i < node->fanin_count; ++i) {
          // Two bits per fanin, starting in word 1 of the cube, so sixteen fanins fit a word:
          // fanin 3 is in bits 6 and 7 of word 1, fanin 16 in bits 0 and 1 of word 2. Value 2 asks
          // for a 1, value 1 for a 0, 3 takes either, and 0 makes the term false.
          unsigned bits = (cube[(2 * i) / 32 + 1] >> ((2 * i) % 32)) & 3u;
          term = term && (bits == 3 || (bits == 2 && pins[std::size_t(i)]) || (bits == 1 && !pins[std::size_t(i)]));
        }
        cover = cover || term;
      }
      EXPECT_EQ(libtab::cell_value(*meaning, last, pins), cover) << library << " " << cell->name << " at " << node->name;
    }
  }
}

// Random gates of every kind the binding knows, with the ugly legal shapes
// among them: repeated fanins, constants with fanins, an input listed as an
// output, bus-style names.
std::string random_gates(std::mt19937& rng, int count) {
  std::vector<std::string> signals{"i0", "i1", "i2", "i3", "i4", "b<0>", "b<1>"};
  std::string body;
  // The list starts with i0, which makes this input an output too.
  std::vector<std::string> outputs{"i0"};
  // Picks with repetition from the inputs and the gates made so far, so a gate can have the same
  // fanin twice.
  auto pick = [&] { return signals[std::uniform_int_distribution<std::size_t>(0, signals.size() - 1)(rng)]; };
  auto bit = [&] { return std::uniform_int_distribution<int>(0, 1)(rng) ? '1' : '0'; };
  for (int g = 0; g < count; ++g) {
    std::string y = "g" + std::to_string(g);
    int kind = std::uniform_int_distribution<int>(0, 7)(rng);
    int n = std::uniform_int_distribution<int>(2, 5)(rng);
    std::vector<std::string> f;
    // The number of fanins must match the row width of the kind: two for kinds 2 and 3, three for
    // 4, one for 5, otherwise the random n from 2 to 5.
    for (int i = 0; i < (kind == 2 || kind == 3 ? 2 : kind == 4 ? 3 : kind == 5 ? 1 : n); ++i) f.push_back(pick());
    std::string rows;
    switch (kind) {
      case 0: {  // AND with random phases
        std::string row;
        for (int i = 0; i < n; ++i) row += bit();
        rows = row + " 1\n";
        break;
      }
      case 1:  // OR with random phases
        for (int i = 0; i < n; ++i) {
          std::string row(std::size_t(n), '-');
          row[std::size_t(i)] = bit();
          rows += row + " 1\n";
        }
        break;
      // The first pair of rows is the exclusive OR, the second its complement.
      case 2: rows = bit() == '1' ? "10 1\n01 1\n" : "11 1\n00 1\n"; break;
      case 3: f[1] = f[0]; rows = "11 1\n"; break;  // a repeated fanin
      case 4: rows = "01- 1\n1-1 1\n"; break;        // s d0 d1
      case 5: rows = "0 1\n"; break;
      // A .names without rows has an empty cover, so the function is 0 whatever its fanins are.
      case 6: rows = ""; break;                         // constant 0 with fanins
      // Without fanins the row is the output value alone, the constant 1.
      case 7: f.clear(); rows = "1\n"; break;
    }
    body += ".names";
    for (const std::string& x : f) body += " " + x;
    body += " " + y + "\n" + rows;
    // The gate becomes pickable only after its own line is written, so it can read earlier gates
    // but not itself, and the network has no cycle. Being an output as well, its function appears
    // in the compared truth tables.
    signals.push_back(y);
    outputs.push_back(y);
  }
  std::string text = ".model r\n.inputs i0 i1 i2 i3 i4 b<0> b<1>\n.outputs";
  for (const std::string& o : outputs) text += " " + o;
  return text + "\n" + body + ".end\n";
}

TEST(PinOrder, RandomGatesBindToCellsThatComputeThem) {
  ASSERT_TRUE(tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  struct Target {
    int16_t family;
    uint8_t code;
    const char* library;
  };
  const Target targets[] = {{40, 33, "Xilinx"}, {510, 35, "Lucent_Orca1_Orca2"}, {0, 37, "Quicklogic"},
                            {0, 30, "Actel"},   {0, 29, "Lattice"},            {310, 34, "Vantis"}};
  std::mt19937 rng(6122);
  for (int round = 0; round < 12; ++round) {
    std::string text = random_gates(rng, 30);
    for (const Target& t : targets) {
      SCOPED_TRACE(std::string(t.library) + " round " + std::to_string(round));
      for (int pads : {0, 1}) {
        // The binding reorders fanins and renames nodes in place, so each target and pad setting
        // starts from a fresh read of the same text.
        rk::Read read = rk::read_text(text, rk::Mode::Flat, "r.blif", true);
        ASSERT_EQ(read.status, 1) << read.errors;
        // The clone keeps the functions as they were before the binding; it is freed once its
        // truth tables are made.
        network_record* before = network_clone(read.net());
        // Constants take the library's names; the preparation leaves one of
        // each value, a random network may have more.
        int constants[2] = {0, 0};
        for (node_record* node : kit::nodes_of(read.net()->nodes)) {
          int f = node_function(node);
          // The index needs the two constant kinds to have neighbouring numbers. The count is
          // taken before the listing, while the network is as it was read.
          if (f == NODE_FUNC_CONSTANT_0 || f == NODE_FUNC_CONSTANT_1) ++constants[f - NODE_FUNC_CONSTANT_0];
        }
        std::unique_ptr<ewBaseVendor> vendor(CreateVendor(t.family, t.code));
        cells::listing(vendor.get(), read.design, pads, nullptr);
        // want is initialized before got in the same declaration, so its input list can set the
        // input order of the second table. The tables would not be comparable in different orders.
        kit::TruthTables want = kit::truth_tables(before), got = kit::truth_tables(read.net(), want.inputs);
        network_free(before);
        EXPECT_EQ(got.outputs, want.outputs);
        EXPECT_EQ(got.tables, want.tables) << "binding keeps every function";
        // Two constants of one value would get the same library name and disturb the name table,
        // so the invariants are checked just when the library names no constants or there is at
        // most one of each value.
        if (!vendor->library.vcc_name || (constants[0] <= 1 && constants[1] <= 1)) {
          EXPECT_EQ(kit::check_invariants(read.net()), "");
        }
        expect_every_cell_computes_its_cover(read.net(), t.library);
        // A gate of a shape the library has is never left without a cell.
        const VendorLibrary& l = vendor->library;
        for (node_record* node : kit::nodes_of(read.net()->nodes)) {
          int f = node_function(node);
          if (f != NODE_FUNC_AND && f != NODE_FUNC_OR) continue;
          int k = complemented_literals(node);
          int limit = f == NODE_FUNC_AND ? l.and_fanin : l.or_fanin;
          // Counts in how many cubes each fanin has a literal. A plain AND or OR has exactly one
          // per fanin. The rows "--1-", "--0-", "-0--", "0---" give 1, 1, 2, 0 and are no gate,
          // though they have four literals for four fanins.
          std::vector<int> uses(std::size_t(node->fanin_count), 0);
          for (int c = 0; c < node->function->count; ++c)
            for (int i = 0; i < node->fanin_count; ++i) uses[std::size_t(i)] += cube_input_value(sf_set_at(node->function, c), i) != 3;
          bool gate = std::all_of(uses.begin(), uses.end(), [](int u) { return u == 1; });
          // The inverted-input limit matters only if something is inverted: a wide gate without
          // inversions may bind up to the fanin limit of its kind.
          bool shape_exists =
              gate && node->fanin_count <= limit && (k == 0 || node->fanin_count <= l.inverted_input_limit);
          if (shape_exists) {
            EXPECT_NE(node_cell(node), nullptr) << node->name;
          }
        }
      }
    }
  }
}

// ---- Binding cases ----

const char* const kTwoInverted = R"(.model t
.inputs a b
.outputs nor nand
.names a b nor
00 1
.names a b nand
0- 1
-0 1
.end
)";

TEST(Binding, TwoInvertedInputsPerVendor) {
  struct Row {
    int16_t family;
    uint8_t code;
    const char *nor, *nand;
  };
  // The cover "00" is an AND of two inverted inputs, which is a NOR, and "0-" with "-0" is
  // likewise an OR of inverted inputs, a NAND. The rows show that libraries name the same cell
  // either way.
  for (const Row& r : {Row{40, 33, "NOR2", "NAND2"}, Row{510, 35, "AND2B2", "OR2B2"}, Row{0, 30, "AND2B", "OR2B"},
                       Row{0, 37, "AND2I2", "OR2I2"}}) {
    Bound b(kTwoInverted, r.family, r.code);
    EXPECT_EQ(b.cell_of("nor"), r.nor);
    EXPECT_EQ(b.cell_of("nand"), r.nand);
  }
}

// The gate y and the gate z compute the same function. In y the inversion is the separate node t,
// so all six inputs are plain and the six-input row fits.
TEST(Binding, WideXilinxGatesBindOnceTheInversionIsOutside) {
  // Built without the reader's sweep, which would push the inverter back.
  Bound b(kit::read_blif(R"(.model t
.inputs a b c d e f
.outputs y z
.names a t
0 1
.names t b c d e f y
111111 1
.names a b c d e f z
011111 1
.end
)"),
          40, 33);
  EXPECT_EQ(b.cell_of("y"), "AND6");
  EXPECT_STREQ(edif_node_cell_name(b.driver("y")->fanin[0]), "INV");
  // Left to the preparation: a six-input gate that still inverts an input
  // finds no row.
  EXPECT_EQ(b.cell_of("z"), "???");
}

// An OR cover that reads one fanin twice and another not at all is always
// 1 here: no OR cell over these pins computes it.
TEST(Binding, ACoverThatIsNoGateGetsNoGateCell) {
  // The cover y has four single-literal cubes over four fanins, like an OR4, and differs only in
  // using c twice and d not at all. The plain OR z next to it must still get its cell.
  Bound b(kit::read_blif(".model t\n.inputs a b c d\n.outputs y z\n.names a b c d y\n--1- 1\n--0- 1\n-0-- 1\n0--- 1\n"
                         ".names a b z\n1- 1\n-1 1\n.end\n"),
          40, 33);
  EXPECT_EQ(b.cell_of("y"), "???");
  EXPECT_EQ(b.cell_of("z"), "OR2");
}

const char* const kPortsAndConstants = R"(.model t
.inputs a b
.outputs y one zero
.names a b y
11 1
.names one
1
.names zero
.end
)";

TEST(Binding, AlteraAndPhilipsBindNoPortAndNameTheirConstants) {
  // The pads are switched on, yet the listing has one line: neither ports nor constants get a cell
  // from these two back-ends.
  for (auto [code, and2] : {std::pair<uint8_t, const char*>{31, "AND2"}, {39, "AND2"}}) {
    Bound b(kPortsAndConstants, 0, code, /*pads=*/1);
    EXPECT_EQ(b.lines, (std::vector<std::string>{std::string("y ") + and2})) << int(code);
    // The node is found through its output, because the binding changes the node's name while the
    // port stays "one".
    EXPECT_EQ(b.driver("one")->name, std::string("VDD"));
    EXPECT_EQ(b.driver("zero")->name, std::string("GND"));
    EXPECT_EQ(network_node_by_name(b.net(), "VDD"), b.driver("one")) << "the name table knows the new names";
  }
  // A library without constant names gives them cells.
  Bound x(kPortsAndConstants, 40, 33, 1);
  EXPECT_EQ(x.cell_of("one"), "VCC");
  EXPECT_EQ(x.port("a"), "IBUF");
  EXPECT_EQ(x.cell_of("y"), "AND2");
}

TEST(Binding, LatticeFlipFlopWithPresetIsReported) {
  // The .loc line gives the file and line number that open the message. Type 5 with the signal p
  // is a preset, for which this library has no flip-flop row.
  Bound b(".model t\n.inputs d clk p\n.outputs q\n.loc top.vhd 12 q\n.latch d q re clk 5 p\n.end\n", 0, 29);
  EXPECT_EQ(b.exit_code, 1);
  EXPECT_NE(b.messages.find("top.vhd line 12 # 480: Constraint: The Lattice library does not contain a flip-flop "
                            "with preset."),
            std::string::npos)
      << b.messages;
}

TEST(Binding, TheMessageOfALatchWithoutSourceHasNoPlace) {
  Bound b(".model t\n.inputs d clk p\n.outputs q\n.latch d q re clk 5 p\n.end\n", 0, 29);
  EXPECT_EQ(b.exit_code, 1);
  EXPECT_NE(b.messages.find("# 480: Constraint: The Lattice library"), std::string::npos) << b.messages;
  // Without a .loc line the message must start at its number: neither a place nor a printed null
  // pointer may appear.
  EXPECT_EQ(b.messages.find("line"), std::string::npos) << b.messages;
  EXPECT_EQ(b.messages.find("(null)"), std::string::npos) << b.messages;
}

// One latch line with the words the message must use for it. The type number after the clock is 2
// for no set or reset, 4 for reset, 5 for preset and 6 for both; an extra e at the end is the
// clock enable.
struct Described {
  const char* latch;  // the .latch line after "d q"
  int16_t family;
  uint8_t code;
  int pads;
  const char* description;
};

TEST(Binding, MissingCellDescriptions) {
  // Quicklogic has one flip-flop (rising edge, preset and clear, no enable).
  const Described rows[] = {
      {"ah g 2", 0, 37, 0, "latch"},
      {"al g 4 r", 0, 37, 0, "latch with reset"},
      {"ah g 5 r", 0, 37, 0, "latch with preset"},
      {"al g 6 r s", 0, 37, 0, "latch with preset and reset"},
      {"ah g 2 e", 0, 37, 0, "latch with clock enable"},
      {"ah g 4 r e", 0, 37, 0, "latch with clock enable, and reset"},
      {"ah g 5 r e", 0, 37, 0, "latch with clock enable, and preset"},
      {"ah g 6 r s e", 0, 37, 0, "latch with clock enable, preset, and reset"},
      {"re g 2", 0, 37, 0, "flip-flop"},
      {"fe g 4 r", 0, 37, 0, "flip-flop with reset"},
      {"re g 5 r", 0, 37, 0, "flip-flop with preset"},
      {"fe g 6 r s", 0, 37, 0, "flip-flop with preset and reset"},
      {"re g 2 e", 0, 37, 0, "flip-flop with clock enable"},
      {"re g 4 r e", 0, 37, 0, "flip-flop with clock enable, and reset"},
      {"re g 5 r e", 0, 37, 0, "flip-flop with clock enable, and preset"},
      {"re g 6 r s e", 0, 37, 0, "flip-flop with clock enable, preset, and reset"},
      {"th g 2", 0, 37, 0, "tristate buffer with active low OE"},
      {"tl g 2", 510, 35, 1, "tristate buffer with active high OE"},
      {"ke NIL 2", 0, 40, 0, "?"},
  };
  for (const Described& r : rows) {
    std::string blif = ".model t\n.inputs d g r s e\n.outputs q\n.names one\n1\n.latch d q " + std::string(r.latch) +
                       "\n.end\n";
    Bound b(blif, r.family, r.code, r.pads);
    SCOPED_TRACE(r.latch);
    EXPECT_EQ(b.exit_code, 1);
    // The words around the description make the match exact: "a latch." is not found in "a latch
    // with reset.", so a message that says too much fails as well.
    std::string want = std::string("does not contain a ") + r.description + ".";
    EXPECT_NE(b.messages.find(want), std::string::npos) << b.messages;
  }
}

const char* const kRegisters = R"(.latch d q1 re c 4 r e
.latch d q2 re c 4 r
.latch d q3 re c 5 s e
.latch d q4 re c 6 s r
.latch d q5 ah c 4 r e
)";

// An enable tied to 1 is no enable for the text, but the row must still
// have the pin.
TEST(Binding, AnEnableTiedToOneIsLeftOutOfTheText) {
  // This type has preset and reset, which the library's flip-flop offers, so the enable alone can
  // make the binding fail here.
  rk::Read r = rk::read_text(".model t\n.inputs d g r s e\n.outputs q\n.latch d q re g 6 r s e\n.end\n", rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  latch_record* latch = kit::latches_of(r.net())[0];
  node_record* one = node_constant(1);
  network_add_node(r.net(), one);
  // Puts the constant 1 in place of the signal e behind the enable node. The constant must be part
  // of the network first; a result of 1 says that the fanin was replaced.
  ASSERT_EQ(node_patch_fanin(latch->clock_enable, latch->clock_enable->fanin[0], one), 1);
  std::unique_ptr<ewBaseVendor> v(CreateVendor(0, 37));
  // The latch is changed between reading and binding, so the steps are called one by one: Init,
  // SelectLibrary, BeginRun, then add_lib_info for each model.
  v->Init(r.design, 0, "", 0);
  v->SelectLibrary();
  v->BeginRun(0);
  msg_run_start();
  kit::SinkCapture sink;
  EXPECT_THROW(
      for (blif_model* m : blif_models_in(r.design->models)) add_lib_info(v.get(), m), ELongJmpException);
  std::string all = joined(sink.lines);
  EXPECT_NE(all.find("does not contain a flip-flop with preset and reset."), std::string::npos) << all;
  EXPECT_EQ(all.find("clock enable"), std::string::npos) << all;
  // The binding ended by exception, so the writer's global state and its pointer to the models are
  // cleared here, before the design and vendor go away.
  wr_edif_reset_globals();
  naming_set_writer_models(nullptr);
}

TEST(Binding, XilinxAndVirtexFlipFlops) {
  std::string common = std::string(".model t\n.inputs d c r s e\n.outputs q1 q2 q3 q4 q5") + "\n" + kRegisters;
  const std::vector<std::string> both{"q1 FDCE", "q2 FDC", "q3 FDPE", "q4 FDCP", "q5 LDCE"};
  // Both families must choose the same cells. q1 to q4 are edge-triggered and differ in enable,
  // reset and preset; q5 has the signals of q1 but is a level-sensitive latch and gets LDCE.
  for (int16_t family : {40, 90}) {
    Bound b(common + ".end\n", family, 33);
    ASSERT_EQ(b.exit_code, -1) << b.messages;
    EXPECT_EQ(b.lines, both) << family;
  }
  std::string plain = ".model t\n.inputs d c\n.outputs q\n.latch d q re c 2\n.end\n";
  // The same register without enable, reset or preset binds in family 90 and is reported in family
  // 40.
  EXPECT_EQ(Bound(plain, 90, 33).lines, (std::vector<std::string>{"q FD"}));
  EXPECT_EQ(Bound(plain, 40, 33).exit_code, 1) << "the Xilinx table has no plain flip-flop";
  Bound v2(R"(.model t
.inputs d c r s e
.outputs q1 q2 q3 q4
.latch d q1 re c 0 r e
.latch d q2 re c 1 s e
.latch d q3 fe c 4 r e
.latch d q4 al c 6 s r
.end
)",
           91, 33);
  ASSERT_EQ(v2.exit_code, -1) << v2.messages;
  // Types 0 and 1 take the cells with synchronous reset and set, FDRE and FDSE, while type 4 takes
  // the asynchronous clear. The falling edge of q3 and the low level of q4 select the variants
  // ending in "_1".
  EXPECT_EQ(v2.lines, (std::vector<std::string>{"q1 FDRE", "q2 FDSE", "q3 FDCE_1", "q4 LDCP_1"}));
}

TEST(Binding, TheClockEnablePinIsThereExactlyWhenTheLatchHasAnEnable) {
  // The two latches differ only in the enable e, which decides between DFFE and DFF.
  Bound b(".model t\n.inputs d c r s e\n.outputs q1 q2\n.latch d q1 re c 6 s r e\n.latch d q2 re c 6 s r\n.end\n", 0,
          31);
  EXPECT_EQ(b.lines, (std::vector<std::string>{"q1 DFFE", "q2 DFF"}));
  // A library without an enable pin must report the latch and not bind it to its plain flip-flop,
  // which would load on clock edges where the enable is off.
  Bound lattice(".model t\n.inputs d c e\n.outputs q\n.latch d q re c 2 e\n.end\n", 0, 29);
  EXPECT_EQ(lattice.exit_code, 1);
  EXPECT_NE(lattice.messages.find("flip-flop with clock enable."), std::string::npos) << lattice.messages;
}

// A back-end whose library has two rows for one shape.
class TwoRows : public ewBaseVendor {
 public:
  // The two rows of each pair differ in the name alone, so the name found tells which row won. The
  // tables are static because bound nodes point to their rows after this call has returned.
  void SelectLibrary() override {
    static const char* const pins[] = {"A", "B"};
    static const LibraryCell cells[] = {
        {6, 0, 2, 0, pins, "Y", 0, "FIRST"},
        {6, 0, 2, 0, pins, "Y", 0, "LAST"},
        {9, 0, 0, 0, nullptr, nullptr, 0, nullptr},
    };
    static const LibraryRegister registers[] = {
        {2, 1, 2, "D", "C", nullptr, nullptr, nullptr, "Q", nullptr, "FF_FIRST", 8},
        {2, 1, 2, "D", "C", nullptr, nullptr, nullptr, "Q", nullptr, "FF_LAST", 8},
        {6, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    static const VendorLibrary record = {"Two", 2, 2, 0, 0, 0, 0, nullptr, nullptr, cells, registers, nullptr, nullptr};
    UseLibrary(record);
  }
};

// The order of the rows is therefore part of a library's meaning: a row added further down takes
// over a shape that an earlier row already covers.
TEST(Binding, WhenSeveralRowsFitTheLastWins) {
  rk::Read r = rk::read_text(".model t\n.inputs a b c\n.outputs y q\n.names a b y\n11 1\n.latch a q re c 2\n.end\n",
                             rk::Mode::Flat);
  TwoRows v;
  std::vector<std::string> lines = cells::listing(&v, r.design, 0, nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"y LAST", "q FF_LAST"}));
}

// ---- Tristates ----

const char* const kTristates = R"(.model t
.inputs a b e f
.outputs y z
.latch a y th e 2
.latch b z tl f 2
.end
)";

// Without pads the th latch gets BUFT and the tl latch BUFE. With pads the tristate itself becomes
// the pad cell, OBUFT or OBUFE, so y and z still have one line each.
TEST(Binding, XilinxTristatesInsideOrAtThePads) {
  Bound inside(kTristates, 40, 33, 0);
  EXPECT_EQ(inside.lines, (std::vector<std::string>{"y BUFT", "z BUFE"}));
  Bound pads(kTristates, 40, 33, 1);
  // With pads the ports driven by their own tristate need no output buffer.
  EXPECT_EQ(pads.lines, (std::vector<std::string>{"a IBUF", "b IBUF", "e IBUF", "f IBUF", "y OBUFT", "z OBUFE"}));
}

TEST(Binding, TristatePadLatchesKeepTheirPadCell) {
  rk::Read r = rk::read_text(kTristates, rk::Mode::Flat);
  // The preparation marks the latch that drives a pad through the hierarchy
  // before the binding; a stand-in marks it here.
  struct Mark : ewXilinx4k {
    // Marks inside SelectLibrary, after the base class has chosen its tables and before the cells
    // are bound. The table works as a set: the latch pointer is the key and the value stays null.
    void SelectLibrary() override {
      ewXilinx4k::SelectLibrary();
      edif_writer_state& s = edif_state();
      s.tristate_pad_latches = hash_table_create(compare_pointer_keys, hash_pointer_key);
      hash_table_insert(s.tristate_pad_latches, kit::latches_of(top_network())[0], nullptr);
    }
  } mark;
  std::vector<std::string> lines = cells::listing(&mark, r.design, 0, nullptr);
  // Pads are off in this run, so the mark alone turns the first latch into OBUFT; the unmarked
  // second one keeps the inside cell.
  EXPECT_EQ(lines, (std::vector<std::string>{"y OBUFT", "z BUFE"}));
}

// Two tristates drive the one net y. Each gets a name with its own number, and the port needs an
// ordinary OBUF, unlike a port driven by a single tristate, which takes the pad cell.
TEST(Binding, SharedTristateOutputsGetNamesOfTheirOwn) {
  const char* blif =
      ".model t\n.inputs a b e f\n.outputs y\n.loc t.vhd 3 y\n.latch a y th e 2\n.loc t.vhd 4 y\n.latch b y th f 2\n.end\n";
  Bound b(blif, 40, 33, 1);
  ASSERT_EQ(b.exit_code, -1) << b.messages;
  EXPECT_EQ(b.lines,
            (std::vector<std::string>{"a IBUF", "b IBUF", "e IBUF", "f IBUF", "y OBUF", "y__tri__int__0 BUFT",
                                      "y__tri__int__1 BUFT"}));
}

TEST(Binding, LatchNameEntriesOfSharedTristates) {
  rk::Read r = rk::read_text(".model t\n.inputs a b e f\n.outputs y\n.loc t.vhd 3 q<3>\n.latch a y th e 2\n"
                             ".loc t.vhd 4 w\n.latch b y th f 2\n.end\n",
                             rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  std::unique_ptr<ewBaseVendor> v(CreateVendor(40, 33));
  wr_edif_reset_globals();
  v->Init(r.design, 0, "", 0);
  v->SelectLibrary();
  v->BeginRun(0);
  std::vector<latch_record*> latches = kit::latches_of(r.net());
  // The table entries are filled before the binding, because the renaming has to carry them along
  // with the signal names.
  for (latch_record* l : latches) edif_set_latch_table_name(l, l->signal_name);
  for (blif_model* m : blif_models_in(r.design->models)) add_lib_info(v.get(), m);
  EXPECT_STREQ(latches[0]->signal_name, "q<3>__tri__int__0");
  EXPECT_STREQ(latches[1]->signal_name, "w__tri__int__1");
  // In the signal name the suffix follows the bus index, "q<3>__tri__int__0", but in the table
  // entry it goes before it, "q__tri__int__0<3>", so the index stays at the end. Without an index
  // both forms are equal.
  EXPECT_STREQ(edif_latch_table_name(latches[0]), "q__tri__int__0<3>");
  EXPECT_STREQ(edif_latch_table_name(latches[1]), "w__tri__int__1");
  EXPECT_STREQ(edif_latch_cell_name(latches[0]), "BUFT");
  wr_edif_reset_globals();
  naming_set_writer_models(nullptr);
}

// ---- Ports ----

TEST(Binding, InoutPortsUnusedInputsAndClockBuffers) {
  // An inout port is two nodes: the input half "*io" and the output half "io".
  const char* blif = R"(.model t
.inputs a clk unused *io
.outputs y io
.latch a y re clk 2
.names *io a io
11 1
.end
)";
  Attributes attributes;
  attributes.push("$bufg", "clk", 1);
  // Pad style 432: no cell on either half of the inout port, none on an
  // input without fanout.
  Bound lattice(blif, 0, 29, 1, attributes.head());
  // "io AND2" is the gate, not a pad, and y has two lines, one for its port and one for its
  // flip-flop. The $bufg attribute leaves clk with the ordinary input buffer here, while the next
  // two libraries have a clock cell for it.
  EXPECT_EQ(lattice.lines, (std::vector<std::string>{"a IB11", "clk IB11", "io AND2", "y OB11", "y FD11"}));
  // Motorola buffers unused inputs; its clock cell is the variant-16 one.
  Bound motorola(blif, 0, 36, 1, attributes.head());
  EXPECT_EQ(motorola.port("unused"), "IPBUF");
  EXPECT_EQ(motorola.port("clk"), "IPCLK");
  EXPECT_EQ(motorola.port("*io"), "(none)");
  // Pad style 433 binds both halves.
  Bound xilinx(blif, 40, 33, 1, attributes.head());
  EXPECT_EQ(xilinx.port("clk"), "BUFG");
  EXPECT_EQ(xilinx.port("*io"), "IBUF");
  EXPECT_EQ(xilinx.port("unused"), "(none)");
  // Without pads nothing is bound at the ports.
  Bound none(blif, 40, 33, 0, attributes.head());
  EXPECT_EQ(none.port("clk"), "(none)");
}

TEST(Binding, InstancePinsGetNoBuffer) {
  // The signal t ends at the instance's pin i, and y comes from its pin o. Neither is a port of
  // the design, so a buffer on them would be wrong.
  Bound b(R"(.model top
.inputs a b
.outputs f
.names a y f
11 1
.names a b t
1- 1
-1 1
.subckt box u i=-t o=+y
.end
)",
          40, 33, 1);
  ASSERT_EQ(b.exit_code, -1) << b.messages;
  EXPECT_EQ(b.port("a"), "IBUF");
  EXPECT_EQ(b.port("f"), "OBUF");
  // f is both a gate and a port: cell_of takes the first listing line, the gate's, while port()
  // looks at the node and finds the OBUF.
  EXPECT_EQ(b.cell_of("f"), "AND2");
  EXPECT_EQ(b.cell_of("t"), "OR2");
  EXPECT_EQ(b.lines.size(), 5u) << "a, b, the two gates and f; none at the instance's pins";
}

TEST(Binding, BidirectionalTristateCells) {
  const char* blif = R"(.model t
.inputs a e *io
.outputs io w
.latch a io tl e 2
.names *io w
1 1
.end
)";
  // The latch output drives the inout port: class 2 where the library's
  // pads are I/O buffer cells.
  Bound atmel(blif, 0, 40, 1);
  EXPECT_EQ(atmel.cell_of("io"), "BIBUF");
  Bound actel(blif, 0, 30, 1);
  EXPECT_EQ(actel.cell_of("io"), "BIBUF");
  // Vantis Mach works on 432 pads and asks that the input half be used.
  Bound mach(blif, 300, 34, 1);
  EXPECT_EQ(mach.cell_of("io"), "BI_DIR");
  // The same tristate with nothing reading "*io": the input half is unused, so the output-only
  // cell is chosen.
  Bound unused(R"(.model t
.inputs a e *io
.outputs io
.latch a io tl e 2
.end
)",
               300, 34, 1);
  EXPECT_EQ(unused.cell_of("io"), "BUFTH");
}

TEST(Binding, Xilinx3kLatchesTakeThePadSignal) {
  const char* blif = ".model t\n.inputs d g\n.outputs q\n.latch d q ah g 2\n.end\n";
  // The data input d gets no IBUF because the latch takes the pad signal itself; the gate signal g
  // keeps its buffer. The same text in family 40 buffers d as usual.
  Bound x3k(blif, 30, 33, 1);
  EXPECT_EQ(x3k.port("d"), "(none)");
  EXPECT_EQ(x3k.port("g"), "IBUF");
  Bound x4k(blif, 40, 33, 1);
  EXPECT_EQ(x4k.port("d"), "IBUF");
}

TEST(Binding, InhibitedBuffers) {
  const char* blif = R"(.model t
.inputs a b *io
.outputs y io
.names a b y
11 1
.names *io a io
11 1
.end
)";
  Attributes attributes;
  // The attribute's value names the port. For the inout port only the output half's name is given,
  // and the binding has to find "*io" from it.
  attributes.push("$inhibit_buf", "a", 1).push("$inhibit_buf", "io", 1).push("$inhibit_buf", "b", 0);
  Bound b(blif, 40, 33, 1, attributes.head());
  EXPECT_EQ(b.port("a"), "(none)");
  EXPECT_EQ(b.port("io"), "(none)") << "the output half";
  EXPECT_EQ(b.port("*io"), "(none)") << "and its partner";
  EXPECT_EQ(b.port("b"), "IBUF") << "kind 0 is no inhibit";
  EXPECT_EQ(b.port("y"), "OBUF");
}

TEST(Binding, InhibitCheckKeepsThePadsOfVendorsThatKeepThem) {
  rk::Read r = rk::read_text(".model t\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n", rk::Mode::Flat);
  Attributes attributes;
  attributes.push("$inhibit_buf", "a", 1);
  // Code 31 keeps the pad's cell and buffer entry when a port is inhibited; code 33 drops both and
  // marks the node.
  for (uint8_t code : {31, 33}) {
    std::unique_ptr<ewBaseVendor> v(CreateVendor(40, code));
    // Clears the inhibited-pad mark too, since both rounds use the same network and the mark of
    // one must not be seen by the next.
    wr_edif_reset_globals();
    v->design_attributes = attributes.head();
    // Sets up by hand what a binding would have left behind, a buffer name and a cell on the node,
    // so that there is something to keep or to remove.
    v->io_buffers = hash_table_create(compare_pointer_keys, hash_pointer_key);
    node_record* a = network_node_by_name(r.net(), "a");
    hash_table_insert(v->io_buffers, a, save_string("a_ibuf"));
    // Static because the node keeps a pointer to the cell.
    static const LibraryCell ibuf{0, 0, 1, 0, nullptr, "O", 0, "IBUF"};
    node_put_cell(a, &ibuf);
    // With a null name the check goes by the node's own name, "a", which the attribute lists. A
    // name given by the caller is used instead, so "other" is not inhibited although the node is
    // the same.
    EXPECT_TRUE(edif_inhibit_buf_check(v.get(), r.net(), a, nullptr));
    EXPECT_FALSE(edif_inhibit_buf_check(v.get(), r.net(), a, "other"));
    bool kept = code == 31;
    EXPECT_EQ(node_cell(a) != nullptr, kept);
    EXPECT_EQ(edif_is_inhibited_pad(a), !kept);
    EXPECT_EQ(hash_table_contains(v->io_buffers, a) != 0, kept);
    // Takes the test's cell off again, which the vendor that keeps pads has left on the node.
    node_put_cell(a, nullptr);
  }
  wr_edif_reset_globals();
}

}  // namespace
