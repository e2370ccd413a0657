// The reader's grammar on good input: cover forms against truth tables, the
// latch word forms, clocks, attributes, locations and the line reader.
#include <gtest/gtest.h>

#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/ST.h"
#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network_kit.h"

namespace {

struct CoverCase {
  const char* text;  // the .names block of y over a and b
  // The first input changes fastest. The row "1-" asks only for a = 1, which holds in the second
  // and fourth pattern, so its table is "0101".
  const char* table; // truth table of y, patterns (a,b) = 00, 10, 01, 11
};

// Rows ending in 0 list where y is 0, so "11 0" gives "1110". A 2 among the inputs means the same
// as "-". A block without rows is constant 0, with or without inputs, and only a lone "1" gives
// constant 1. The .cover line counts inputs, outputs and rows before the names.
const CoverCase cover_cases[] = {
    {".names a b y\n11 1\n", "0001"},
    {".names a b y\n1- 1\n", "0101"},
    {".names a b y\n12 1\n", "0101"},
    {".names a b y\n11 0\n", "1110"},
    {".names a b y\n00 0\n11 0\n", "0110"},
    {".names a b y\n10 1\n01 1\n", "0110"},
    {".cover 2 1 2 a b y\n10 1\n01 1\n", "0110"},
    {".names y\n1\n", "1111"},
    {".names y\n0\n", "0000"},
    {".names y\n", "0000"},
    {".names a b y\n", "0000"},
};

TEST(ReadGrammar, CoverFormsGiveTheirFunctions) {
  for (const CoverCase& c : cover_cases) {
    std::string text = std::string(".model m\n.inputs a b\n.outputs y\n") + c.text + ".end\n";
    SCOPED_TRACE(text);
    rk::Read r = rk::read_text(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    kit::TruthTables t = kit::truth_tables(r.net(), {"a", "b"});
    ASSERT_EQ(t.outputs.size(), 1u);
    EXPECT_EQ(kit::table_text(t, 0), c.table);
  }
}

// The two rows differ only in the input, so together they cover both values of a and the output is
// constant 1.
TEST(ReadGrammar, RowsOneOneAndZeroOneGiveTwoOnSetRows) {
  rk::Read r = rk::read_text(".model m\n.inputs a\n.outputs b\n.names a b\n1 1\n0 1\n.end\n", rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  kit::TruthTables t = kit::truth_tables(r.net(), {"a"});
  EXPECT_EQ(kit::table_text(t, 0), "11");
}

struct LatchForm {
  const char* words;
  int kind, code;
  // Null means that the terminal must be absent from the latch, which is checked just as strictly
  // as a name.
  const char *control, *init, *init2, *enable;
};

// The code decides what the words after it mean. After code 2 the next word is the enable; after 1
// or 4 it is the init; after 6 there are two inits. A word left over after the inits is the
// enable, so "4 x y" gives init x and enable y. A missing code reads as 3, and NIL stands for no
// control.
const LatchForm latch_forms[] = {
    {"d q", LATCH_UNKNOWN, 3, nullptr, nullptr, nullptr, nullptr},
    {"d q 1", LATCH_UNKNOWN, 1, nullptr, nullptr, nullptr, nullptr},
    {"d q fe c", LATCH_FALLING_EDGE, 3, "c", nullptr, nullptr, nullptr},
    {"d q al NIL 0", LATCH_ACTIVE_LOW, 0, nullptr, nullptr, nullptr, nullptr},
    {"d q re c 2 x", LATCH_RISING_EDGE, 2, "c", nullptr, nullptr, "x"},
    {"d q re c 1 x", LATCH_RISING_EDGE, 1, "c", "x", nullptr, nullptr},
    {"d q re c 6 x y", LATCH_RISING_EDGE, 6, "c", "x", "y", nullptr},
    {"d q re c 4 x y", LATCH_RISING_EDGE, 4, "c", "x", nullptr, "y"},
    {"d q ah c 6 x y z", LATCH_ACTIVE_HIGH, 6, "c", "x", "y", "z"},
    {"d q th c 3", LATCH_TRISTATE_HIGH, 3, "c", nullptr, nullptr, nullptr},
    {"d q tl c 3", LATCH_TRISTATE_LOW, 3, "c", nullptr, nullptr, nullptr},
    {"d q co NIL 3", LATCH_CO, 3, nullptr, nullptr, nullptr, nullptr},
    {"d q as NIL 3", LATCH_ASYNCH, 3, nullptr, nullptr, nullptr, nullptr},
    {"d q ke NIL 3", LATCH_KE, 3, nullptr, nullptr, nullptr, nullptr},
};

// A terminal is a node of its own that reads the signal, so the name from the .latch line is found
// on its fanin.
const char* driver_name(node_record* terminal) { return terminal ? terminal->fanin[0]->name : nullptr; }

// The ASSERT here leaves only this helper, so the caller still checks the remaining terminals of
// the latch.
void expect_name(node_record* terminal, const char* name) {
  if (!name) {
    EXPECT_EQ(terminal, nullptr);
    return;
  }
  ASSERT_NE(terminal, nullptr);
  EXPECT_STREQ(driver_name(terminal), name);
}

TEST(ReadGrammar, LatchWordForms) {
  for (const LatchForm& f : latch_forms) {
    SCOPED_TRACE(f.words);
    // All words a form may use are declared as inputs, so a form differs from the next only in its
    // .latch line.
    std::string text = std::string(".model m\n.inputs d c x y z\n.outputs q\n.latch ") + f.words + "\n.end\n";
    rk::Read r = rk::read_text(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    auto latches = kit::latches_of(r.net());
    ASSERT_EQ(latches.size(), 1u);
    latch_record* latch = latches[0];
    EXPECT_EQ(latch->kind, f.kind);
    EXPECT_EQ(latch->initial_value, f.code);
    // The present value starts out equal to the initial one.
    EXPECT_EQ(latch->present_value, f.code);
    EXPECT_EQ(latch->clatch, 0);
    expect_name(latch->control, f.control);
    expect_name(latch->init, f.init);
    expect_name(latch->init2, f.init2);
    expect_name(latch->clock_enable, f.enable);
    EXPECT_STREQ(driver_name(latch->input), "d");
    EXPECT_EQ(kit::check_invariants(r.net()), "");
  }
}

TEST(ReadGrammar, TristateDriversMayShareTheirOutput) {
  rk::Read r = rk::read_text(".model m\n.inputs a b e f\n.outputs q\n.latch a q th e 3\n.latch b q tl f 3\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  auto latches = kit::latches_of(r.net());
  ASSERT_EQ(latches.size(), 2u);
  // Compares node pointers: both drivers hang on one node, not on two nodes of the same name.
  EXPECT_EQ(latches[0]->output, latches[1]->output);
}

// Two latches on the clock c must get the same control node, which the network also has to
// recognise as a control output.
TEST(ReadGrammar, ControlOutputsAreShared) {
  rk::Read r = rk::read_text(".model m\n.inputs a b c\n.outputs p q\n.latch a p re c 2\n.latch b q re c 2\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  auto latches = kit::latches_of(r.net());
  EXPECT_EQ(latches[0]->control, latches[1]->control);
  EXPECT_TRUE(network_is_control_output(r.net(), latches[0]->control));
}

TEST(ReadGrammar, ClocksCycleAndClockEvents) {
  // The event puts the rising edge of c1 at 5.0 and ties the falling edge of c2 to it, with the
  // bounds 1.0 and 2.5. Both edges therefore report the nominal position 5.0.
  rk::Read r = rk::read_text(
      ".model m\n.clock c1 c2\n.inputs a\n.outputs q\n.cycle 20.5\n.clock_event 5.0 r'c1 (f'c2 1.0 2.5)\n"
      ".latch a q re c1 2\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_DOUBLE_EQ(network_get_cycle_time(r.net()), 20.5);
  clock_record* c1 = network_clock_by_name(r.net(), "c1");
  clock_record* c2 = network_clock_by_name(r.net(), "c2");
  ASSERT_NE(c1, nullptr);
  ASSERT_NE(c2, nullptr);
  EXPECT_DOUBLE_EQ(clock_get_parameter(&c1->edges[CLOCK_RISE], CLOCK_NOMINAL_POSITION), 5.0);
  EXPECT_DOUBLE_EQ(clock_get_parameter(&c2->edges[CLOCK_FALL], CLOCK_NOMINAL_POSITION), 5.0);
  EXPECT_DOUBLE_EQ(clock_get_parameter(&c2->edges[CLOCK_FALL], CLOCK_LOWER_BOUND), 1.0);
  EXPECT_DOUBLE_EQ(clock_get_parameter(&c2->edges[CLOCK_FALL], CLOCK_UPPER_BOUND), 2.5);
  std::vector<clock_edge*> dependents;
  // list_gen_next returns 0 as long as it delivers an element. The generator is freed by hand
  // after the loop.
  list_generator* gen = clock_dependents_gen_start(&c1->edges[CLOCK_RISE]);
  for (void* data = nullptr; list_gen_next(gen, &data) == 0;) dependents.push_back(static_cast<clock_edge*>(data));
  list_gen_free(gen);
  ASSERT_EQ(dependents.size(), 1u);
  EXPECT_EQ(dependents[0], &c2->edges[CLOCK_FALL]);
}

TEST(ReadGrammar, WithoutInputsTheUndrivenNodesAreTheInputs) {
  // There is no .model line either, so the network takes its name from the file, without the
  // directory.
  rk::Read r = rk::read_text(".names a b y\n11 1\n", rk::Mode::Network, "dir/local.blif");
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_STREQ(network_get_name(r.net()), "local.blif");
  EXPECT_EQ(network_count_pi(r.net()), 2);
  EXPECT_EQ(network_count_po(r.net()), 1);  // y joins the outputs: no ".outputs" line
}

TEST(ReadGrammar, AttributesAndLocationsGoToTheNextObject) {
  // Each .attrib waits for the line after it: area goes to the model, pin to a, drive to y and
  // keep to the latch. The .loc line has a blank in its file name, so its line number and signal
  // have to be found from the end.
  const char* text =
      ".attrib area 2 10\n.model m\n.attrib pin 1 P 1\n.inputs a\n.attrib drive 3 0101\n.outputs y\n"
      ".loc my file.vhd 42 sig\n.attrib keep 4 1\n.clatch a y re a 2\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  blif_model* model = nullptr;
  ASSERT_TRUE(hash_table_lookup(r.design->models, "m", &model));
  ASSERT_NE(model->attributes, nullptr);
  EXPECT_STREQ(array_get<blif_attribute*>(model->attributes, 0)->name, "area");
  EXPECT_EQ(array_get<blif_attribute*>(model->attributes, 0)->kind, 2);
  // Attributes of nets are kept in a table keyed by the node itself, so the lookup needs the node
  // that now carries the name.
  ASSERT_NE(model->net_attributes, nullptr);
  dyn_array* pin = nullptr;
  // The value is the rest of the line, joined by a blank: "P 1".
  ASSERT_TRUE(hash_table_lookup(model->net_attributes, network_node_by_name(r.net(), "a"), &pin));
  EXPECT_STREQ(array_get<blif_attribute*>(pin, 0)->value, "P 1");
  dyn_array* drive = nullptr;
  ASSERT_TRUE(hash_table_lookup(model->net_attributes, network_node_by_name(r.net(), "y"), &drive));
  EXPECT_EQ(network_node_by_name(r.net(), "y")->type, NODE_PRIMARY_OUTPUT);  // moved to the port
  latch_record* latch = kit::latches_of(r.net())[0];
  EXPECT_EQ(latch->clatch, 1);
  EXPECT_STREQ(latch->source_file, "my file.vhd");
  EXPECT_EQ(latch->source_line, 42);
  EXPECT_STREQ(latch->signal_name, "sig");
  auto* attributes = static_cast<dyn_array*>(latch->attributes);
  ASSERT_NE(attributes, nullptr);
  EXPECT_STREQ(array_get<blif_attribute*>(attributes, 0)->name, "keep");
  // A latch output listed as output keeps a bracketed name behind the port.
  EXPECT_STREQ(latch->output->name, "[y]");
}

TEST(ReadGrammar, TextFilesWithCrLfTabsContinuationsAndComments) {
  // The continued .inputs line has to give both a and b, and the comment after .names must not be
  // taken for more names. The last line has no line end.
  const char* text =
      ".model m\r\n.inputs\ta \\\r\n b # the inputs\r\n.outputs y\r\n.names a b y # and\r\n11 1\r\n.end # no line end";
  rk::Read r = rk::read_text(text, rk::Mode::Network, "t.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_EQ(r.errors, "");
  kit::TruthTables t = kit::truth_tables(r.net(), {"a", "b"});
  EXPECT_EQ(kit::table_text(t, 0), "0001");
}

TEST(ReadGrammar, HugeNamesAndLongLines) {
  // The name is 1048576 characters long and stands on two lines, so no fixed line or name buffer
  // would hold it.
  std::string name(1 << 20, 'n');
  std::string text = ".model m\n.inputs " + name + " b\n.outputs y\n.names " + name + " b y\n11 1\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Network, "t.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_NE(network_node_by_name(r.net(), name.c_str()), nullptr);
}

TEST(ReadGrammar, EndLocalEndsTheRead) {
  // The .names line after .end_local must not create a node.
  rk::Read r = rk::read_text(".model m\n.inputs a\n.outputs y\n.names a y\n0 1\n.end_local\n.names junk\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_EQ(network_node_by_name(r.net(), "junk"), nullptr);
}

}  // namespace

namespace {

TEST(ReadGrammar, CombinationalLoopsAreCutByAFeedbackLatch) {
  // Here x is a&y and y is !x, so each depends on the other. The read has to break the ring with a
  // single latch of kind LATCH_CO, after which the logic can be put in topological order.
  rk::Read r = rk::read_text(".model m\n.inputs a\n.outputs y\n.names a y x\n11 1\n.names x y\n0 1\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  auto latches = kit::latches_of(r.net());
  ASSERT_EQ(latches.size(), 1u);
  EXPECT_EQ(latches[0]->kind, LATCH_CO);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
  EXPECT_NO_THROW(kit::raw_topological_order(r.net()));
}

}  // namespace
