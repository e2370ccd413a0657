// Design statistics, the inferred-structure report and the output
// constraint check on tristate buffers.
#include <gtest/gtest.h>

#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/ST.h"
#include "netlist/wr_qz_c.h"
#include "network_kit.h"

namespace {

// A design of one model around a network read without the sweep.
Ph_network_t* design_of(rk::Read& r) {
  // The network is moved out of the reader's result and the pointer there is cleared, so the
  // design built below is its only holder and the reader cannot touch it once the design is gone.
  TLogicNetwork* network = r.network;
  r.network = nullptr;
  blif_model* model = blif_model_new(network->GetName());
  model->network = network;
  hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
  hash_table_insert(table, model->name, model);
  // The one model in the table and the top of the design share the same network object, so
  // whatever the statistics store on the model's network is also seen through the top.
  return new Ph_network_t(table, network);
}

// Runs statistics_prepare and then statistics_report on the same design and joins the captured
// lines without a separator, so the newlines in the expected strings are the report's own. A
// report without lines gives an empty string. With lut_flag 0 the area line counts two input
// gates, with 1 it counts LUTs.
std::string report(Ph_network_t* design, int lut_flag) {
  kit::SinkCapture sink;
  statistics_prepare(design);
  statistics_report(design, lut_flag);
  std::string text;
  for (auto& line : sink.lines) text += line;
  return text;
}

struct LatchCase {
  const char* latch;  // the words after ".latch d q"
  const char* line;   // the one statistics line
};

// The number is the latch's code: 0 and 1 are synchronous, 4, 5 and 6 asynchronous, 2 and 3 mean
// no set or reset and give the same line. The nodes after it are positional: codes 0 and 1 take an
// init node before the enable ("0 i en"), code 6 takes two ("6 r s en"), code 2 takes the enable
// directly ("2 en"). An empty line means that the latch is not reported at all, as for kind "as"
// or no kind.
const LatchCase latch_cases[] = {
    {"re clk 0", "   flip flops with synchronous reset = 1\n"},
    {"re clk 1", "   flip flops with synchronous preset = 1\n"},
    {"fe clk 4 r", "   flip flops with asynchronous reset = 1\n"},
    {"re clk 5 r", "   flip flops with asynchronous preset = 1\n"},
    {"re clk 6 r s", "   flip flops with asynchronous preset, reset = 1\n"},
    {"re clk 2", "   flip flops with no set or reset = 1\n"},
    {"fe clk 3", "   flip flops with no set or reset = 1\n"},
    {"re clk 0 i en", "   flip flops with synchronous reset, clock enable = 1\n"},
    {"re clk 1 i en", "   flip flops with synchronous preset, clock enable = 1\n"},
    {"re clk 4 r en", "   flip flops with asynchronous reset, clock enable = 1\n"},
    {"re clk 5 r en", "   flip flops with asynchronous preset, clock enable = 1\n"},
    {"re clk 6 r s en", "   flip flops with asynchronous preset, reset, clock enable = 1\n"},
    {"re clk 2 en", "   flip flops with no set or reset, clock enable = 1\n"},
    {"ah clk 0", "   latches with synchronous reset = 1\n"},
    {"al clk 1", "   latches with synchronous set = 1\n"},
    {"ah clk 4 r", "   latches with asynchronous reset = 1\n"},
    {"ah clk 5 r", "   latches with asynchronous set = 1\n"},
    {"ah clk 6 r s", "   latches with asynchronous preset, reset = 1\n"},
    {"al clk 3", "   latches with no set or reset = 1\n"},
    {"ah clk 0 i en", "   latches with synchronous reset, clock enable = 1\n"},
    {"ah clk 1 i en", "   latches with synchronous set, clock enable = 1\n"},
    {"ah clk 4 r en", "   latches with asynchronous reset, clock enable = 1\n"},
    {"ah clk 5 r en", "   latches with asynchronous set, clock enable = 1\n"},
    {"ah clk 6 r s en", "   latches with asynchronous preset, reset, clock enable = 1\n"},
    {"ah clk 2 en", "   latches with no set or reset, clock enable = 1\n"},
    {"th clk 3", "   tri-states = 1\n"},
    {"tl clk 3", "   tri-states = 1\n"},
    {"co NIL 3", "   combinational feedback paths = 1\n"},
    {"ke NIL 3", "   attribute critical paths = 1\n"},
    {"as NIL 3", ""},
    {"3", ""},
};

// The design has a latch and no .names table, so the area line is absent and the whole report must
// equal the one expected line. Comparing the full text also catches a latch counted under two
// headings.
TEST(Statistics, OneLinePerLatchKindCodeAndClockEnable) {
  for (const LatchCase& c : latch_cases) {
    SCOPED_TRACE(c.latch);
    std::string text = std::string(".model m\n.inputs d clk r s en i\n.outputs q\n.latch d q ") + c.latch + "\n.end\n";
    rk::Read r = rk::read_text(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    Ph_network_t* design = design_of(r);
    EXPECT_EQ(report(design, 0), c.line);
    ph_network_free(design);
  }
}

TEST(Statistics, LinesComeInTheirOrderAndCodesShareALine) {
  // The latches are declared in another order than the report prints them, so the expected order
  // can only come from the report. Codes 3 and 2 of q2 and q3 fall together into the line with
  // count 2.
  const char* text =
      ".model m\n.inputs d clk r s a b c\n.outputs q1 q2 q3 q4 q5 q6 y\n"
      ".latch d q1 ah clk 2\n.latch d q2 re clk 3\n.latch d q3 re clk 2\n.latch d q4 th clk 3\n"
      ".latch d q5 ke NIL 3\n.latch d q6 re clk 0\n.names a b c y\n111 1\n000 1\n.end\n";
  rk::Read r = rk::read_text(text);
  ASSERT_EQ(r.status, 1) << r.errors;
  Ph_network_t* design = design_of(r);
  EXPECT_EQ(report(design, 0),
            "   tri-states = 1\n"
            "   flip flops with synchronous reset = 1\n"
            "   flip flops with no set or reset = 2\n"
            "   latches with no set or reset = 1\n"
            "   attribute critical paths = 1\n"
            "   combinational logic area estimate = 3 two input gates\n");
  // The same design is prepared and reported a second time. The counts must stay 1 and 2 and not
  // double, so statistics_prepare has to start its counters afresh on each call; only the area
  // line changes, from 3 gates to 1 LUT.
  EXPECT_EQ(report(design, 1),
            "   tri-states = 1\n"
            "   flip flops with synchronous reset = 1\n"
            "   flip flops with no set or reset = 2\n"
            "   latches with no set or reset = 1\n"
            "   attribute critical paths = 1\n"
            "   combinational logic area estimate = 1 LUTs\n");
  ph_network_free(design);
}

TEST(Statistics, WithoutLatchesOnlyTheAreaLine) {
  rk::Read r = rk::read_text(".model m\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  Ph_network_t* design = design_of(r);
  EXPECT_EQ(report(design, 0), "   combinational logic area estimate = 1 two input gates\n");
  // The single row "11 1" has two literals, hence cost 2 while the report gives one gate. A null
  // network costs 0, so callers need no check of their own.
  EXPECT_EQ(network_literal_cost(design->top->GetNetwork()), 2);
  EXPECT_EQ(network_literal_cost(nullptr), 0);
  ph_network_free(design);
}

TEST(Statistics, InstancesAddTheirModelsCounters) {
  // The top has no latch itself and sub has one. Two instances of sub must give 2, which shows
  // that counters are added once per instance and not once per model.
  const char* text =
      ".model top\n.inputs a clk\n.outputs y z\n.subckt sub u1 d=a c=clk q=y\n.subckt sub u2 d=a c=clk q=z\n.end\n"
      ".model sub\n.inputs d c\n.outputs q\n.latch d q re c 2\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Models);
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_EQ(report(r.design, 0), "   flip flops with no set or reset = 2\n");
  // No model named bb is given, yet both macros count. The second leaves its output o unconnected,
  // which makes no difference to the count.
  rk::Read boxed = rk::read_text(".model top\n.inputs a\n.outputs y\n.macro bb u1 i=-a o=+y\n.macro bb u2 i=-a\n.end\n",
                                 rk::Mode::Flat);
  ASSERT_EQ(boxed.status, 1) << boxed.errors;
  EXPECT_EQ(report(boxed.design, 0), "   macrocell instances = 2\n");
}

TEST(Statistics, ATopThatCannotCompleteStillEnds) {
  // The top instantiates nothing while another model does: its pending
  // count never reaches zero.
  const char* text =
      ".model top\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n"
      ".model other\n.inputs a clk\n.outputs y\n.subckt sub u1 d=a c=clk q=y\n.end\n"
      ".model sub\n.inputs d c\n.outputs q\n.latch d q re c 2\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Models);
  ASSERT_EQ(r.status, 1) << r.errors;
  // The report holds the top's own gate only. The latch of sub is reached through the model other,
  // which the top does not instantiate, so it must not appear.
  EXPECT_EQ(report(r.design, 0), "   combinational logic area estimate = 1 two input gates\n");
}

std::string tristate_text(int count) {
  std::string text = ".model top\n.inputs d oe a\n.outputs y\n";
  for (int i = 0; i < count; ++i) text += ".loc f.vhd " + std::to_string(10 + i) + "\n.latch d u/t<" + std::to_string(i) + "> th oe 3\n";
  text += ".names a";
  for (int i = 0; i < count; ++i) text += " u/t<" + std::to_string(i) + ">";
  text += " y\n" + std::string(count + 1, '1') + " 1\n.end\n";
  return text;
}

TEST(Statistics, ConstraintCheckListsAtMostElevenTristatesThatDriveGates) {
  rk::Read none = rk::read_text(".model top\n.inputs d oe\n.outputs q\n.latch d q th oe 3\n.end\n");
  ASSERT_EQ(none.status, 1) << none.errors;
  // The pointer starts at a non-null value, so the null found afterwards proves that the call
  // itself clears it when there is nothing to report. Here the tristate output q is the port, with
  // no gate between.
  const char* text = "x";
  EXPECT_EQ(check_output_constraints(none.net(), 0, &text), 0);
  EXPECT_EQ(text, nullptr);

  rk::Read twelve = rk::read_text(tristate_text(12));
  ASSERT_EQ(twelve.status, 1) << twelve.errors;
  // Twelve buffers break the constraint, one more than the limit, so a result of 11 can only come
  // from the cut-off. The returned number and the number of text lines must agree.
  EXPECT_EQ(check_output_constraints(twelve.net(), 0, &text), 11);
  ASSERT_NE(text, nullptr);
  std::string lines(text);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 11);
  // The buffer u/t<0> is shown as 't 0': the path up to the slash is dropped and the index is set
  // apart by a blank. The file and line are those of its .loc.
  EXPECT_EQ(lines.substr(0, lines.find('\n') + 1),
            "f.vhd line 10 # 531: Constraint: Tristate buffer 't 0' drives a logic gate, it must drive a port.\n");
  // With the flag set the message number grows by 16000, from 531 to 16531. The 24 characters
  // compared end just after the number, at the first letter of the message.
  EXPECT_EQ(check_output_constraints(twelve.net(), 1, &text), 11);
  EXPECT_EQ(std::string(text).substr(0, 24), "f.vhd line 10 # 16531: C");
}

TEST(Statistics, InferredStructureReport) {
  // Only q1 has a .loc, and its position must not carry over to the latches after it. The
  // combinational feedback entry [7] gets no line, and the tristate top/q3<2> is listed by its
  // last name part and index, "q3 2".
  const char* text =
      ".model top\n.inputs d clk en r s a\n.outputs q1 q2 q3 q4 y\n"
      ".loc f.vhd 7 q1\n.latch d q1 re clk 0 r en\n.latch d q2 ah clk 6 r s\n.latch d top/q3<2> th en 3\n"
      ".latch d q4 fe clk 2\n.latch d [7] co NIL 3\n.names [7] top/q3<2> q3\n11 1\n.macro bb u1 i=-a o=+y\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_STREQ(inferred_structure_report(r.design),
               "       flip flop: sr ce    q1        f.vhd line 7\n"
               "       latch:     ar ap    q2\n"
               "       tristate:           q3 2\n"
               "       flip flop:          q4\n"
               "       macrocell:          bb\n");
  rk::Read empty = rk::read_text(".model m\n.inputs a\n.outputs y\n.names a y\n0 1\n.end\n", rk::Mode::Flat);
  // A design with only an inverter gives an empty string, not a null pointer, so the result can be
  // printed unchecked.
  EXPECT_STREQ(inferred_structure_report(empty.design), "");
}

TEST(Statistics, MacrocellAttribute) {
  // A new model has no attributes and is no macrocell. The attribute then counts although its name
  // is written in mixed case, and changing nothing but its kind from 4 to 1 makes it stop
  // counting, so both name and kind decide.
  blif_model* model = blif_model_new("m");
  EXPECT_FALSE(node_is_macrocell(model));
  model->attributes = array_create(sizeof(blif_attribute*), 0);
  array_push(model->attributes, blif_attribute_new("MacroCell", 4, "1"));
  EXPECT_TRUE(node_is_macrocell(model));
  array_get<blif_attribute*>(model->attributes, 0)->kind = 1;
  EXPECT_FALSE(node_is_macrocell(model));
  blif_model_free(model);
}

}  // namespace
