// The PLD register and pin preparation in memory: the class of each
// register shape and the names its terminals take for both targets, the
// pin lists, the rebuild of every register fixture from its extension
// names (open ABEL; CUPL is rebuilt from written files in WrCupl_test),
// and the rewrites of the unit, each checked by the sequential kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/wr_cupl_c.h"
#include "netlist/wr_qz_c.h"
#include "network/Latch_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "pld_rebuild.h"
#include "seq_kit.h"

namespace {

// A design read as the writers get it, named as the writer of the target
// names it, then prepared.
struct Prepared {
  rk::Read read;
  pld_pin_lists pins;
  network_record* net() const { return read.net(); }
};

Prepared prepare(const std::string& text, int32_t target, int32_t polarity = PLD_POLARITY_KEEP,
                 int32_t mode = PLD_MODE_CUPL) {
  Prepared p{rk::read_text(text, rk::Mode::Flat, "t.blif", true), {}};
  EXPECT_EQ(p.read.status, 1) << p.read.errors;
  if (p.read.status != 1) return p;
  // The model table is installed before the naming and taken out again at the end, so no pointer
  // to this design is left behind for the next prepare, which may run after the design is gone.
  naming_set_writer_models(p.read.design->models);
  naming_set_formal_models(nullptr);
  // Naming comes before the preparation because the terminals take their names from the
  // register's: a pin Q becomes Q.d, Q.reg and so on. The style depends on the target alone, not
  // on the mode.
  Io_Neet_Names(p.net(), nullptr, target == PLD_TARGET_CUPL ? NAME_STYLE_CUPL : NAME_STYLE_OABEL_INSTANCE, nullptr);
  free_used_names();
  pld_prepare_network(p.net(), p.pins, target, mode, polarity);
  naming_set_writer_models(nullptr);
  return p;
}

// A set both sorts and merges, so the tests compare names without regard to list order, but two
// nodes of the same name would show up as one.
std::set<std::string> names_of(linked_list* list) {
  std::set<std::string> names;
  for (node_record* node : kit::nodes_of(list)) names.insert(node->name ? node->name : "<nil>");
  return names;
}

// An empty name is written as "-", so an empty list and a list of empty names stay apart: {} gives
// "", {""} gives "-" and {"", "m"} gives "- m".
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + (name.empty() ? "-" : name);
  return text;
}

// The text of an output's driver as a sum of products over the fanins' names.
std::string driver_of(network_record* network, const char* output) {
  // A missing output yields a text instead of a crash, so the failed comparison in the caller
  // prints which name was not found.
  node_record* po = network_node_by_name(network, output);
  if (!po || po->type != NODE_PRIMARY_OUTPUT) return "<no output " + std::string(output) + ">";
  node_record* d = po->fanin[0];
  if (d->type == NODE_PRIMARY_INPUT) return d->name;
  std::string text;
  // Cubes are joined by "|" in cover order and literals by "&" in fanin order, with nothing
  // sorted. An expected text such as "Q.fb&a" therefore fixes the fanin order as well as the
  // function.
  for (int32_t c = 0; c < d->function->count; ++c) {
    std::string product;
    for (int32_t i = 0; i < d->fanin_count; ++i) {
      // Value 1 is a complemented literal and 2 a plain one; any other value leaves the fanin out
      // of the product. With a at 2, b at 1 and c at 3 the product reads "a&!b".
      int v = cube_input_value(sf_set_at(d->function, c), i);
      if (v == 1 || v == 2) product += (product.empty() ? "" : "&") + std::string(v == 1 ? "!" : "") + d->fanin[i]->name;
    }
    text += (text.empty() ? "" : "|") + product;
  }
  return text;
}

// ---- Classes and names ----

struct ClassCase {
  const char* why;
  const char* blif;
  // 0 stands for open ABEL and 1 for CUPL.
  int32_t target;
  int32_t polarity;
  const char* outputs;  // every output of the prepared network, sorted
  const char* inputs;   // every input
  // The pin lists are compared in their own order, not sorted. A "+" or "-" at the end of an
  // output pin marks a register pin and its polarity. The buried list has one entry for each latch
  // of these cases, and the entry is empty when the register became a pin, so two pin registers
  // give "- -".
  const char* input_pins, *output_pins, *buried;
  // May be left empty; only the outputs named here have their logic checked.
  std::vector<std::pair<const char*, const char*>> drivers;  // output, driver_of
};

// Each text is prepared for one target and compared by names first, then by the logic behind
// selected terminals. A register leaves the network as a set of outputs for its data, clock and
// controls, and as an input wherever its value is read.
TEST(PldPrep, EachRegisterShapeTakesItsClassAndNames) {
  // Q is an output and is also read by y, so the case covers the feedback name too: Q.fb for open
  // ABEL, plain Q for CUPL.
  const char* pin_ff = ".model m\n.inputs clk a\n.outputs Q y\n.latch a Q re clk 2\n.names Q a y\n11 1\n.end\n";
  // The clock is clk&en. CUPL takes a clock that comes straight from an input as .ckmux, and this
  // one, being logic, as .ck.
  const char* gated_clock =
      ".model m\n.inputs clk en a\n.outputs Q\n.names clk en g\n11 1\n.latch a Q re g 2\n.end\n";
  // The register q is not an output of the model, so it lands in the buried list under its own
  // name, and y reads it as q.q or q.
  const char* buried = ".model m\n.inputs clk a\n.outputs y\n.latch a q re clk 2\n.names q a y\n11 1\n.end\n";
  const char* reset_pin = ".model m\n.inputs clk a r\n.outputs Q\n.latch a Q re clk 4 r\n.end\n";
  // The input *x is the pin x read back, which appears as x.pin or x.io. A th driver gives the
  // output enable !en, while the tl driver of tristate_register gives en.
  const char* tristate = ".model m\n.inputs *x en a b\n.outputs x y\n.latch a x th en 2\n.names *x b y\n11 1\n.end\n";
  // Data and reset are both a, which shows the effect of moving the inverter: open ABEL gets Q.reg
  // as !a but Q.ar still as a, and CUPL keeps q with Q as !q.
  const char* inverted_pin = ".model m\n.inputs clk a\n.outputs Q\n.latch a q re clk 4 a\n.names q Q\n0 1\n.end\n";
  // Two latches in a row end in one pin: the register gives x its data and clock and the tristate
  // driver gives x.oe. The name q disappears.
  const char* tristate_register =
      ".model m\n.inputs clk en a\n.outputs x\n.latch a q re clk 2\n.latch q x tl en 2\n.end\n";
  // P is transparent on high and N on low. Open ABEL has an extension for each, so both controls
  // stay plain; CUPL has only .le here, so the control of P is complemented to !g while h stays as
  // it is.
  const char* level = ".model m\n.inputs g h a b\n.outputs P N\n.latch a P ah g 2\n.latch b N al h 2\n.end\n";
  // Code 6 takes two init nodes and then an enable: i becomes Q.ap, j becomes Q.ar and e becomes
  // Q.ce. The falling edge is expressed by complementing the clock, which still counts as coming
  // from an input.
  const char* falling = ".model m\n.inputs c a i j e\n.outputs Q\n.latch a Q fe c 6 i j e\n.end\n";
  // The element's data goes out as *m and its value comes in as m, so the two ends meet by name
  // only.
  const char* element =
      ".model m\n.inputs a b\n.outputs y\n.names a b n\n11 1\n.latch n m as NIL 2\n.names m a y\n10 1\n.end\n";
  const ClassCase cases[] = {
      {"a pin flip-flop, open ABEL", pin_ff, 0, 0, "Q.c Q.reg y", "Q.fb a clk", "clk a", "Q+ y", "-",
       {{"Q.reg", "a"}, {"Q.c", "clk"}, {"y", "Q.fb&a"}}},
      {"a pin flip-flop, CUPL: the clock comes from an input", pin_ff, 1, 0, "Q.ckmux Q.d y", "Q a clk", "clk a",
       "Q+ y", "-", {{"Q.d", "a"}, {"Q.ckmux", "clk"}, {"y", "Q&a"}}},
      {"a clock from logic is .ck", gated_clock, 1, 0, "Q.ck Q.d", "a clk en", "clk en a", "Q+", "-",
       {{"Q.ck", "clk&en"}}},
      {"a buried register, open ABEL", buried, 0, 0, "q.c q.d y", "a clk q.q", "clk a", "y", "q", {}},
      {"a buried register, CUPL", buried, 1, 0, "q.ckmux q.d y", "a clk q", "clk a", "y", "q", {}},
      {"polarity 1 inverts the pin and swaps the reset into a preset", reset_pin, 0, 1, "Q.ap Q.c Q.reg", "a clk r",
       "clk a r", "Q-", "-", {{"Q.ap", "r"}}},
      {"the same for CUPL", reset_pin, 1, 1, "Q.ap Q.ckmux Q.d", "a clk r", "clk a r", "Q-", "-", {}},
      {"a tristate pin, open ABEL", tristate, 0, 3, "x x.oe y", "a b en x.pin", "en a b", "x y", "-",
       {{"x", "a"}, {"x.oe", "!en"}, {"y", "x.pin&b"}}},
      {"a tristate pin, CUPL", tristate, 1, 3, "x x.oe y", "a b en x.io", "en a b", "x y", "-",
       {{"x.oe", "!en"}, {"y", "x.io&b"}}},
      {"a register through an inverter to a pin is a pin for open ABEL", inverted_pin, 0, 0, "Q.ar Q.c Q.reg",
       "a clk", "clk a", "Q-", "-", {{"Q.reg", "!a"}, {"Q.ar", "a"}}},
      {"for CUPL it stays buried", inverted_pin, 1, 0, "Q q.ar q.ckmux q.d", "a clk q", "clk a", "Q", "q",
       {{"Q", "!q"}}},
      {"a register through a tristate pin, open ABEL", tristate_register, 0, 0, "x.c x.oe x.reg", "a clk en",
       "clk en a", "x+", "- -", {{"x.oe", "en"}, {"x.reg", "a"}}},
      {"the same for CUPL", tristate_register, 1, 0, "x.ckmux x.d x.oe", "a clk en", "clk en a", "x+", "- -", {}},
      {"level latches, open ABEL: .lh and .le", level, 0, 0, "N.le N.reg P.lh P.reg", "a b g h", "g h a b", "P+ N+",
       "- -", {{"P.lh", "g"}, {"N.le", "h"}}},
      {"level latches, CUPL: .le, active low", level, 1, 0, "N.l N.le P.l P.le", "a b g h", "g h a b", "P+ N+",
       "- -", {{"P.le", "!g"}, {"N.le", "h"}}},
      {"a falling edge, two inits and an enable", falling, 1, 0, "Q.ap Q.ar Q.ce Q.ckmux Q.d", "a c e i j",
       "c a i j e", "Q+", "-", {{"Q.ckmux", "!c"}, {"Q.ap", "i"}, {"Q.ar", "j"}, {"Q.ce", "e"}}},
      {"an asynchronous element joins through its name", element, 1, 0, "*m y", "a b m", "a b", "y", "m",
       {{"*m", "a&b"}, {"y", "m&!a"}}},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.why);
    Prepared p = prepare(c.blif, c.target, c.polarity);
    ASSERT_EQ(p.read.status, 1);
    // No latch may remain: all state has to be expressed through the terminal names, or the
    // writers would lose it.
    EXPECT_EQ(network_count_latches(p.net()), 0);
    // Sets order by character code, so "*" precedes letters and capitals precede small letters.
    // Expected texts have to be written in that order.
    std::set<std::string> outputs = names_of(p.net()->outputs), inputs = names_of(p.net()->inputs);
    EXPECT_EQ(joined({outputs.begin(), outputs.end()}), c.outputs);
    EXPECT_EQ(joined({inputs.begin(), inputs.end()}), c.inputs);
    EXPECT_EQ(joined(p.pins.inputs), c.input_pins);
    EXPECT_EQ(joined(p.pins.outputs), c.output_pins);
    EXPECT_EQ(joined(p.pins.buried), c.buried);
    for (auto& [output, driver] : c.drivers) EXPECT_EQ(driver_of(p.net(), output), driver) << output;
    EXPECT_EQ(kit::check_invariants(p.net()), "");
  }
}

TEST(PldPrep, AClockedLatchAndAnInstancePinStayBuried) {
  // Q stays an output of the model, but it is now ordinary logic fed by the register, so there
  // must be no Q.d.
  Prepared clatch = prepare(".model m\n.inputs clk a\n.outputs Q\n.clatch a Q re clk 2\n.end\n", PLD_TARGET_CUPL);
  EXPECT_EQ(network_node_by_name(clatch.net(), "Q.d"), nullptr) << "a .clatch is no pin";
  EXPECT_NE(network_node_by_name(clatch.net(), "Q"), nullptr);
  ASSERT_EQ(clatch.pins.buried.size(), 1u);
  // The register's name is generated, so the test takes it from the buried list and only demands
  // that it differs from Q and that its .d terminal exists.
  std::string q = clatch.pins.buried[0];
  EXPECT_NE(q, "Q") << "declared by the register's own name";
  EXPECT_NE(network_node_by_name(clatch.net(), (q + ".d").c_str()), nullptr);
  // The register output q goes to an input pin of the instance box, so it cannot be absorbed into
  // a pin of the device and needs both its .d output and its .q input.
  Prepared instance = prepare(
      ".model m\n.inputs clk a\n.outputs y\n.latch a q re clk 2\n.subckt box i=-q o=+w\n.names w y\n1 1\n.end\n",
      PLD_TARGET_OABEL);
  ASSERT_EQ(instance.pins.buried.size(), 1u);
  q = instance.pins.buried[0];
  EXPECT_NE(network_node_by_name(instance.net(), (q + ".d").c_str()), nullptr) << "a pin of an instance is buried";
  EXPECT_NE(network_node_by_name(instance.net(), (q + ".q").c_str()), nullptr);
}

TEST(PldPrep, InputNamesByMode) {
  // The model has a pin x that is driven through a tristate and read back as *x, a plain input a,
  // and a co element m whose data is the logic n.
  const char* blif =
      ".model m\n.inputs *x a\n.outputs x y\n.latch a x th a 2\n.names *x a n\n11 1\n.latch n m co NIL 2\n"
      ".names m y\n1 1\n.end\n";
  struct Case {
    int32_t target, mode;
    const char* inputs;
    const char* element;  // the co element's input, then its output
  } cases[] = {
      {PLD_TARGET_CUPL, PLD_MODE_CUPL, "a m x.io", "*m"},
      {PLD_TARGET_OABEL, PLD_MODE_CUPL, "a m x.pin", "*m"},
      {PLD_TARGET_OABEL, PLD_MODE_SUBMODEL, "*x.blif a.blif m.blif", "m"},
      {PLD_TARGET_OABEL, PLD_MODE_OABEL_TOP, "a.blif m.blif x.pin", "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + " " + std::to_string(c.mode));
    // The same text gives different input names by target and mode: *x becomes x.io, x.pin or
    // *x.blif, and the top module of open ABEL keeps .pin for the pin but takes .blif for the
    // others.
    Prepared p = prepare(blif, c.target, PLD_POLARITY_NONE, c.mode);
    std::set<std::string> inputs = names_of(p.net()->inputs);
    EXPECT_EQ(joined({inputs.begin(), inputs.end()}), c.inputs);
    node_record* element = network_node_by_name(p.net(), c.element);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->type, NODE_PRIMARY_OUTPUT);
    // The empty entry belongs to the tristate driver, which is a pin. The second entry, m, is
    // listed only in PLD_MODE_CUPL.
    EXPECT_EQ(joined(p.pins.buried), c.mode == PLD_MODE_CUPL ? "- m" : "-") << "elements are no nodes of a module";
  }
}

// ---- Function: the open-ABEL names rebuilt into registers ----

seq::Netlist rebuilt_oabel(const Prepared& p) {
  // Only the input and output pin lists go in. The buried registers have to be recognised from the
  // extensions of their terminals, so a wrong or missing extension shows up as a different netlist
  // or an exception.
  return pld::rebuild(seq::from_network(p.net()), {p.pins.inputs, p.pins.outputs}, pld::OABEL);
}

TEST(PldPrep, EveryRegisterFixtureIsRebuiltFromItsOpenAbelNames) {
  for (const std::string& file : nltest::blif_files_in(nltest::fixture_dir("regs"))) {
    for (int32_t polarity : {0, 1, 2, 3}) {
      SCOPED_TRACE(file + " polarity " + std::to_string(polarity));
      Prepared p = prepare(rk::file_text(file), PLD_TARGET_OABEL, polarity);
      ASSERT_EQ(p.read.status, 1);
      // Declared outside the assertion because ASSERT_NO_THROW puts its statement in a block of
      // its own.
      seq::Netlist back;
      ASSERT_NO_THROW(back = rebuilt_oabel(p));
      // The reference is the kit's own reading of the file, not the network under test. compare
      // returns a description of the difference, empty when there is none.
      EXPECT_EQ(seq::compare(seq::read_blif_file(file), back), "");
    }
  }
}

TEST(PldPrep, PinsThroughInvertersAreRebuiltForEveryPolarity) {
  // Three registers that reach their pin inverted: one with a reset that is also read inside, a
  // level latch with a preset, and a falling-edge register that passes an inverter and then a
  // tristate driver.
  const char* cases[] = {
      ".model m\n.inputs c a r\n.outputs Q y\n.latch a q re c 4 r\n.names q Q\n0 1\n.names q a y\n11 1\n.end\n",
      ".model m\n.inputs c a s\n.outputs Q\n.latch a q ah c 5 s\n.names q Q\n0 1\n.end\n",
      ".model m\n.inputs c e a r\n.outputs x y\n.latch a q fe c 4 r\n.names q nq\n0 1\n.latch nq x th e 2\n"
      ".names q a y\n10 1\n.end\n",
  };
  for (const char* blif : cases)
    for (int32_t polarity : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(blif) + " polarity " + std::to_string(polarity));
      Prepared p = prepare(blif, PLD_TARGET_OABEL, polarity);
      ASSERT_EQ(p.read.status, 1);
      // The register q is the first latch of each text, so its entry is buried[0]. An empty entry
      // means that it was merged into the pin.
      if (polarity == PLD_POLARITY_NONE) {
        EXPECT_NE(p.pins.buried[0], "") << "without marks the inverted pin stays buried";
      } else {
        EXPECT_EQ(p.pins.buried[0], "") << "the register is a pin";
      }
      seq::Netlist back;
      ASSERT_NO_THROW(back = rebuilt_oabel(p));
      EXPECT_EQ(seq::compare(seq::read_blif(blif), back), "");
    }
}

// ---- The rewrites of the unit ----

// In memory only: a code-2 latch that keeps its init terminal has no BLIF
// form of its own (the sixth word of a code-2 .latch line is a clock enable).
TEST(PldPrep, FoldingLevelLatchInitsKeepsTheFunctionOfEveryFixture) {
  for (const std::string& file : nltest::blif_files_in(nltest::fixture_dir("regs"))) {
    SCOPED_TRACE(file);
    std::string text = rk::file_text(file);
    rk::Read r = rk::read_text(text, rk::Mode::Flat, "t.blif", true);
    ASSERT_EQ(r.status, 1);
    // Rewrites the network in place, which is why the reference below is read afresh from the
    // text.
    oabel_fold_latch_inits(r.net());
    EXPECT_EQ(kit::check_invariants(r.net()), "");
    EXPECT_EQ(seq::compare(seq::read_blif(text), seq::from_network(r.net(), r.design)), "");
  }
}

TEST(PldPrep, FoldingLevelLatchInitsKeepsTheInitNode) {
  struct Case {
    const char* file;
    int32_t code;
    bool folded;
  } cases[] = {{"ah0", 0, true}, {"al1", 1, true}, {"ah4", 4, false}, {"re0", 0, false}, {"fe1", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = rk::file_text(nltest::fixture_dir("regs") + c.file + ".blif");
    rk::Read r = rk::read_text(text, rk::Mode::Flat, "t.blif", true);
    ASSERT_EQ(r.status, 1);
    auto* object = new TLogicNetwork(r.net());
    object->FoldLevelLatchInits();
    // The wrapper is detached before it is released, because the network still belongs to r and is
    // examined below.
    object->SetNetwork(nullptr);
    object->Release();
    latch_record* latch = kit::latches_of(r.net())[0];
    EXPECT_EQ(latch->initial_value, c.folded ? 2 : c.code);
    EXPECT_NE(latch->init, nullptr) << "the init node stays";
    EXPECT_EQ(seq::compare(seq::read_blif(text), seq::from_network(r.net())), "");
  }
}

TEST(PldPrep, UpcasedPortExtensions) {
  // Everything after the first dot is upcased and the part before it is kept, so y.d.x becomes
  // y.D.X and b, which has no dot, does not change.
  nltest::Network n = nltest::net(
      ".model m\n.inputs a.io b\n.outputs q.ckmux y.d.x\n.names a.io q.ckmux\n1 1\n.names b y.d.x\n1 1\n.end\n");
  oabel_upcase_port_extensions(n.get());
  std::set<std::string> inputs = names_of(n->inputs), outputs = names_of(n->outputs);
  EXPECT_EQ(joined({inputs.begin(), inputs.end()}), "a.IO b");
  EXPECT_EQ(joined({outputs.begin(), outputs.end()}), "q.CKMUX y.D.X");
  EXPECT_NE(network_node_by_name(n.get(), "q.CKMUX"), nullptr) << "the name tables follow";
  EXPECT_EQ(kit::check_invariants(n.get()), "");
}

// The cuts of an exposed network joined again: the input of each buried
// node reads that node's output.
seq::Netlist joined_cuts(seq::Netlist n, const std::vector<std::string>& buried, const std::string& prefix,
                         const std::string& suffix) {
  // With open ABEL a buried node n is read back through the input n.blif, with CUPL through *n.
  // Both the input and the extra output n have to go before the netlist can be compared with its
  // source.
  for (const std::string& name : buried) {
    int cut = n.find(prefix + name + suffix), node = n.find(name);
    if (cut < 0 || node < 0) throw std::runtime_error("no cut for " + name);
    // Gates refer to nets by index, so redirecting the fanins is enough to close the cut; removing
    // the input and output entries afterwards does not renumber anything.
    for (seq::Gate& g : n.gates)
      for (int& f : g.fanins)
        if (f == cut) f = node;
    n.inputs.erase(std::remove(n.inputs.begin(), n.inputs.end(), cut), n.inputs.end());
    n.outputs.erase(std::remove_if(n.outputs.begin(), n.outputs.end(), [&](auto& o) { return o.first == name; }),
                    n.outputs.end());
  }
  return n;
}

TEST(PldPrep, ExposedNodesKeepTheFunctionAndFeedOneOutputEach) {
  SKIP_WITHOUT_CADICAL();
  struct Variant {
    const char* name;
    std::string prefix, suffix;
    void (*expose)(network_record*, std::vector<std::string>&);
  } variants[] = {{"open ABEL", "", ".blif", oabel_expose_internal_nodes},
                  {"CUPL", "*", "", cupl_expose_internal_nodes}};
  for (const std::string& file : nltest::blif_files_in(nltest::bench_comb_dir()))
    for (const Variant& v : variants) {
      SCOPED_TRACE(file + " " + v.name);
      std::string text = rk::file_text(file);
      rk::Read r = rk::read_text(text, rk::Mode::Flat, "t.blif", true);
      ASSERT_EQ(r.status, 1);
      std::vector<std::string> buried;
      // The call both rewrites the network and fills the list of nodes it cut, which joined_cuts
      // needs to undo the cuts.
      v.expose(r.net(), buried);
      EXPECT_EQ(kit::check_invariants(r.net()), "");
      for (node_record* node : kit::nodes_of(r.net()->nodes)) {
        if (node->type != NODE_INTERNAL) continue;
        // A node that feeds exactly one output can be written as one equation; shared logic has to
        // pass through an exposed name instead. The assertion also guards the fanout access that
        // follows.
        ASSERT_EQ(node_num_fanout(node), 1) << node->name;
        EXPECT_EQ(node_get_fanout(node, 0)->type, NODE_PRIMARY_OUTPUT);
      }
      for (const std::string& name : buried) EXPECT_NE(name[0], '[') << "generated names are fresh";
      seq::Netlist source = seq::read_blif(text);
      seq::Netlist exposed = joined_cuts(seq::from_network(r.net()), buried, v.prefix, v.suffix);
      // Both sides take the same way through the kit's text form, so the proof compares only the
      // functions.
      network_record* expected = kit::read_blif(seq::to_kit_blif(source));
      network_record* back = kit::read_blif(seq::to_kit_blif(exposed));
      EXPECT_EQ(kit::prove(expected, back), kit::Verdict::Equal);
      // These networks are plain pointers that nothing else frees. The checks before them are
      // EXPECT, not ASSERT, so that this point is reached after a failure.
      network_free(expected);
      network_free(back);
    }
}

TEST(PldPrep, OnlyCuplKeepsThePolarityOfOrNodes) {
  for (bool cupl : {false, true}) {
    nltest::Network n = nltest::net(
        ".model m\n.inputs a b c\n.outputs y z\n.names a b c o\n1-- 1\n-1- 1\n--1 1\n.names o y\n1 1\n"
        ".names o z\n0 1\n.end\n");
    std::vector<std::string> buried;
    (cupl ? cupl_expose_internal_nodes : oabel_expose_internal_nodes)(n.get(), buried);
    // The lookup by name finds the output o, whose first fanin holds the logic. For o = a|b|c CUPL
    // keeps three cubes, while open ABEL keeps the complement !a&!b&!c, a single cube.
    node_record* driver = network_node_by_name(n.get(), "o")->fanin[0];
    EXPECT_EQ(node_num_cube(driver), cupl ? 3 : 1) << (cupl ? "CUPL" : "open ABEL");
  }
}

}  // namespace
