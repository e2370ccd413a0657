// Model hierarchy: flattening against hand-flattened texts, black boxes,
// latches inside instances, kept instances, the design copy and the
// reader's state between reads.
#include <gtest/gtest.h>

#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/ST.h"
#include "network/Latch_c.h"
#include "network_kit.h"

#include <map>
#include <random>
#include <set>

namespace {

// Reads small BLIF texts through rk::read_text and checks what the reader builds when one model
// places another. Tests that compare functions read the same circuit with the kit's own reader and
// compare the two networks; the others follow instance lists, actuals, latches and attributes in
// the returned design. The read mode decides what can be inspected: Flat gives a design with the
// top flattened, Models leaves every model separate. Networks made by the tests themselves, by
// kit::read_blif, network_clone or ph_network_copy, are freed by hand.
const char* and2_model =
    ".model and2\n.inputs p q\n.outputs r\n.names p q w\n11 1\n.names w r\n1 1\n.end\n";

// Stands for two chained and2 instances: t = a AND b, y = t AND c, and z = NOT t, because the row
// "0 1" sets z when t is 0. A test that is proved against it must keep the port names a, b, c, y
// and z.
const char* hand_flattened =
    ".model top\n.inputs a b c\n.outputs y z\n.names a b t\n11 1\n.names t c y\n11 1\n.names t z\n0 1\n.end\n";

// The pointer returned is the one stored in the design's table, not a copy, so it is good only as
// long as that design. The null start value is what the callers' null checks rely on for an
// unknown name.
blif_model* model_named(Ph_network_t* design, const char* name) {
  blif_model* model = nullptr;
  hash_table_lookup(design->models, name, &model);
  return model;
}

TEST(ReadHierarchy, FlatteningKeepsTheFunctionInEitherConnectionWording) {
  SKIP_WITHOUT_CADICAL();
  // Each row holds the connections of u1 and then of u2. The second row marks directions, "-" on
  // what feeds an instance input and "+" on what an instance output drives. For a defined model
  // both wordings must give the same network.
  const char* wordings[][2] = {{"p=a q=b r=t", "p=t q=c r=y"}, {"p=-a q=-b r=+t", "p=-t q=-c r=+y"}};
  for (auto& w : wordings) {
    std::string text = std::string(".model top\n.inputs a b c\n.outputs y z\n.subckt and2 u1 ") + w[0] +
                       "\n.subckt and2 u2 " + w[1] + "\n.names t z\n0 1\n.end\n" + and2_model;
    SCOPED_TRACE(text);
    rk::Read r = rk::read_text(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(kit::check_invariants(r.net()), "");
    network_record* expected = kit::read_blif(hand_flattened);
    EXPECT_EQ(kit::prove(r.net(), expected), kit::Verdict::Equal);
    // The wire t joins u1, u2 and z, yet it must stay internal: only a, b, c and y, z may remain
    // as ports.
    EXPECT_EQ(network_count_pi(r.net()), 3);
    EXPECT_EQ(network_count_po(r.net()), 2);
    // Both instances bring in a node called w. The instance name and a colon in front keep the two
    // copies apart in the one flat network.
    EXPECT_NE(network_node_by_name(r.net(), "u1:w"), nullptr);
    EXPECT_NE(network_node_by_name(r.net(), "u2:w"), nullptr);
    network_free(expected);
  }
}

TEST(ReadHierarchy, ModelsMayComeInAnyOrderAndNest) {
  SKIP_WITHOUT_CADICAL();
  std::string text = std::string(and2_model) +
                     ".model mid\n.inputs i j k\n.outputs o\n.subckt and2 v1 p=i q=j r=m\n.subckt and2 v2 p=m q=k r=o\n.end\n";
  // Putting top in front gives the order top, and2, mid. So mid is used before it is defined,
  // while and2 is defined before its user, and top is still the first model and therefore the
  // result. The product a AND b is computed again for z, because mid does not export its inner
  // wire m.
  text = ".model top\n.inputs a b c\n.outputs y z\n.subckt mid u i=a j=b k=c o=y\n.names a b t\n11 1\n.names t z\n0 1\n.end\n" + text;
  rk::Read r = rk::read_text(text);
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* expected = kit::read_blif(hand_flattened);
  EXPECT_EQ(kit::prove(r.net(), expected), kit::Verdict::Equal);
  // Prefixes stack from the outside in: u in top, v1 in mid, then the local name w.
  EXPECT_NE(network_node_by_name(r.net(), "u:v1:w"), nullptr);
  network_free(expected);
}

TEST(ReadHierarchy, LatchesInsideAnInstanceTakeThePrefix) {
  // The .attrib and .loc lines stand directly before .latch and belong to that latch. Here .loc
  // supplies file, line and signal name in that order.
  const char* text =
      ".model top\n.inputs d clk\n.outputs q\n.subckt reg u1 d=d clk=clk q=q\n.end\n"
      ".model reg\n.inputs d clk\n.outputs q\n.names d t\n0 1\n.attrib keep 4 1\n.loc f.vhd 12 s\n"
      ".latch t s re clk 2\n.names s q\n1 1\n.end\n";
  rk::Read r = rk::read_text(text);
  ASSERT_EQ(r.status, 1) << r.errors;
  auto latches = kit::latches_of(r.net());
  ASSERT_EQ(latches.size(), 1u);
  latch_record* latch = latches[0];
  // The signal name takes the instance prefix with a slash, whereas node names take it with a
  // colon, as u1:t does below.
  EXPECT_STREQ(latch->signal_name, "u1/s");
  EXPECT_STREQ(latch->source_file, "f.vhd");
  EXPECT_EQ(latch->source_line, 12);
  EXPECT_EQ(latch->kind, LATCH_RISING_EDGE);
  EXPECT_EQ(latch->initial_value, 2);
  ASSERT_NE(latch->control, nullptr);
  // The control is a node of its own whose first fanin is the clock. That fanin has no prefix,
  // since the formal clk is bound to the top's input clk.
  EXPECT_STREQ(latch->control->fanin[0]->name, "clk");
  auto* attributes = static_cast<dyn_array*>(latch->attributes);
  ASSERT_NE(attributes, nullptr);
  ASSERT_EQ(array_count(attributes), 1);
  EXPECT_STREQ(array_get<blif_attribute*>(attributes, 0)->name, "keep");
  EXPECT_NE(network_node_by_name(r.net(), "u1:t"), nullptr);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

// No model bb is defined, so only the signs tell the directions: "-" for the box input i and "+"
// for the box output o.
const char* black_box_text =
    ".model top\n.inputs a\n.outputs y\n.attrib macrocell 4 1\n.macro bb u1 i=-a o=+y\n.end\n";

TEST(ReadHierarchy, AnUnknownModelIsABlackBoxKeptAsInstance) {
  rk::Read r = rk::read_text(black_box_text, rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  blif_model* box = model_named(r.design, "bb");
  ASSERT_NE(box, nullptr);
  // A model entry without a network is what marks a black box in the table.
  EXPECT_EQ(box->network, nullptr);
  ASSERT_EQ(list_length(box->instances), 1);
  auto* instance = list_to_vector<blif_instance*>(box->instances)[0];
  EXPECT_STREQ(instance->parent_name, "top");
  EXPECT_STREQ(instance->instance_name, "u1");
  EXPECT_EQ(instance->form, BLIF_FORM_MACRO);
  // Actuals and directions are parallel arrays in the order of the connections: index 0 is i=-a
  // with direction 0, index 1 is o=+y with direction 1.
  ASSERT_EQ(array_count(instance->actuals), 2);
  node_record* in = array_get<node_record*>(instance->actuals, 0);
  node_record* out = array_get<node_record*>(instance->actuals, 1);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(in->type, NODE_PRIMARY_OUTPUT);  // the box's input: an extra output of the parent
  EXPECT_STREQ(in->fanin[0]->name, "a");
  EXPECT_EQ(out->type, NODE_PRIMARY_INPUT);  // the box's output: an input of the parent
  EXPECT_EQ(array_get<int32_t>(instance->directions, 0), 0);
  EXPECT_EQ(array_get<int32_t>(instance->directions, 1), 1);
  ASSERT_NE(instance->attributes, nullptr);
  EXPECT_STREQ(array_get<blif_attribute*>(instance->attributes, 0)->name, "macrocell");
  blif_model* top = model_named(r.design, "top");
  ASSERT_NE(top, nullptr);
  // The design's top and the model's network must be the same object, so that a change through one
  // is seen through the other.
  EXPECT_EQ(top->network, r.design->top);
  EXPECT_EQ(kit::check_invariants(r.net()), "");

  // The same text in the helper's default mode still has two inputs: a, and the one standing for
  // the box output.
  rk::Read flat = rk::read_text(black_box_text);
  ASSERT_EQ(flat.status, 1) << flat.errors;
  EXPECT_EQ(network_count_pi(flat.net()), 2);
}

TEST(ReadHierarchy, BlackBoxesInsideAModelAreKeptInTheTopWithPrefixedNames) {
  // Inside mid the box drives t, and y = NOT t. Once mid is dissolved, the instance v has to move
  // up to top, renamed u:v.
  const char* text =
      ".model top\n.inputs a\n.outputs y\n.subckt mid u a=a y=y\n.end\n"
      ".model mid\n.inputs a\n.outputs y\n.subckt bb v i=-a o=+t\n.names t y\n0 1\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  blif_model* box = model_named(r.design, "bb");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(list_length(box->instances), 1);
  auto* instance = list_to_vector<blif_instance*>(box->instances)[0];
  EXPECT_STREQ(instance->instance_name, "u:v");
  EXPECT_STREQ(instance->parent_name, "top");
  node_record* out = array_get<node_record*>(instance->actuals, 1);
  // The actual must point into the top's network. A pointer left in mid's network would not follow
  // the instance to its new parent.
  EXPECT_EQ(out->network, r.net());
  EXPECT_EQ(out->type, NODE_PRIMARY_INPUT);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

TEST(ReadHierarchy, WithoutFlatteningEveryModelStaysAsRead) {
  std::string text = std::string(".model top\n.inputs a b c\n.outputs y\n.subckt and2 u1 p=a q=b r=t\n"
                                 ".subckt and2 u2 p=t q=c r=y\n.end\n") + and2_model;
  rk::Read r = rk::read_text(text, rk::Mode::Models);
  ASSERT_EQ(r.status, 1) << r.errors;
  blif_model* top = model_named(r.design, "top");
  blif_model* and2 = model_named(r.design, "and2");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(and2, nullptr);
  EXPECT_EQ(r.design->top, top->network);
  // The two counts look from opposite ends: the instances list of and2 holds the places where it
  // is used, while placed_count of top counts the instances that top contains.
  EXPECT_EQ(list_length(and2->instances), 2);
  EXPECT_EQ(network_count_po(and2->network->GetNetwork()), 1);
  EXPECT_EQ(top->placed_count, 2);
}

TEST(ReadHierarchy, TheCopyIsIndependentOfTheOriginal) {
  const char* text =
      ".model top\n.inputs a d clk\n.outputs y q\n.attrib macrocell 4 1\n.macro bb u1 i=-a o=+y\n"
      ".attrib keep 1 x\n.latch d q re clk 2\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  Ph_network_t* copy = ph_network_copy(r.design);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->top, r.design->top);
  blif_model* box = model_named(copy, "bb");
  ASSERT_NE(box, nullptr);
  auto* instance = list_to_vector<blif_instance*>(box->instances)[0];
  node_record* actual = array_get<node_record*>(instance->actuals, 1);
  // Instances refer to nodes by pointer, so the copy has to redirect each actual to the matching
  // node of the copied network. The checks below want the same name but a different node.
  EXPECT_EQ(actual->network, copy->top->GetNetwork());
  auto* first = list_to_vector<blif_instance*>(model_named(r.design, "bb")->instances)[0];
  EXPECT_STREQ(actual->name, array_get<node_record*>(first->actuals, 1)->name);
  EXPECT_NE(actual, array_get<node_record*>(first->actuals, 1));
  auto original_latch = kit::latches_of(r.net())[0];
  auto copied_latch = kit::latches_of(copy->top->GetNetwork())[0];
  ASSERT_NE(copied_latch->attributes, nullptr);
  EXPECT_NE(copied_latch->attributes, original_latch->attributes);
  // Change the copy everywhere; the original stays.
  instance->removed = 1;
  // The old value is released and replaced by a newly saved string, so the copy still owns exactly
  // one value when it is freed.
  mem_release(array_get<blif_attribute*>(instance->attributes, 0)->value);
  array_get<blif_attribute*>(instance->attributes, 0)->value = save_string("0");
  array_get<blif_attribute*>(static_cast<dyn_array*>(copied_latch->attributes), 0)->kind = 3;
  copy->top->SetName("other");
  // This text is taken after the edits and before the copy is freed, so the last comparison covers
  // the effect of ph_network_free. The field checks in between cover the edits: removed stays 0,
  // the value stays "1" and the kind stays 1.
  std::string before = kit::write_blif(r.net());
  ph_network_free(copy);
  blif_model* original_box = model_named(r.design, "bb");
  auto* original_instance = list_to_vector<blif_instance*>(original_box->instances)[0];
  EXPECT_EQ(original_instance->removed, 0);
  EXPECT_STREQ(array_get<blif_attribute*>(original_instance->attributes, 0)->value, "1");
  EXPECT_EQ(array_get<blif_attribute*>(static_cast<dyn_array*>(original_latch->attributes), 0)->kind, 1);
  EXPECT_STREQ(network_get_name(r.net()), "top");
  EXPECT_EQ(kit::write_blif(r.net()), before);
}

TEST(ReadHierarchy, ANetworkCloneOwnsItsLatchAttributes) {
  rk::Read r = rk::read_text(".model m\n.inputs d\n.outputs q\n.attrib a 2 7\n.latch d q 0\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* clone = network_clone(r.net());
  auto* mine = static_cast<dyn_array*>(kit::latches_of(clone)[0]->attributes);
  auto* theirs = static_cast<dyn_array*>(kit::latches_of(r.net())[0]->attributes);
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine, theirs);
  EXPECT_STREQ(array_get<blif_attribute*>(mine, 0)->value, "7");
  network_free(clone);
  // Reading the value after the clone is gone shows that the string, too, was duplicated and not
  // just the array around it.
  EXPECT_STREQ(array_get<blif_attribute*>(theirs, 0)->value, "7");
}

TEST(ReadHierarchy, AFailedReadLeavesNothingPendingForTheNext) {
  // The read breaks off at .latch, which lacks an output, while the attribute and the location
  // still wait for an owner. If they were kept, the next read would hang them on its own latch or
  // model.
  rk::Read bad = rk::read_text(".model m\n.attrib x 1 y\n.loc f.vhd 3 s\n.latch a\n");
  EXPECT_EQ(bad.status, 0);
  rk::Read good = rk::read_text(".model n\n.inputs d\n.outputs q\n.latch d q 0\n.end\n", rk::Mode::Flat);
  ASSERT_EQ(good.status, 1) << good.errors;
  latch_record* latch = kit::latches_of(good.net())[0];
  EXPECT_EQ(latch->attributes, nullptr);
  EXPECT_EQ(latch->source_file, nullptr);
  EXPECT_EQ(latch->signal_name, nullptr);
  EXPECT_EQ(model_named(good.design, "n")->attributes, nullptr);
}

TEST(ReadHierarchy, ASearchFileThatIncludesItselfIsAReadError) {
  std::string dir = rk::scratch_dir();
  rk::TempFile a(".search " + dir + "ring_b.blif\n", "ring_a.blif");
  rk::TempFile b(".search " + dir + "ring_a.blif\n", "ring_b.blif");
  rk::TempFile self(".search " + dir + "self.blif\n", "self.blif");
  // Starting at a covers a loop through two files, and self covers a file that names itself. The
  // text in memory is only the entry point and is not part of either loop.
  for (const rk::TempFile* start : {&a, &self}) {
    rk::Read r = rk::read_text(".search " + start->path() + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.errors.find("includes itself"), std::string::npos) << r.errors;
  }
}

TEST(ReadHierarchy, ASearchFileAddsItsModels) {
  rk::TempFile lib(and2_model, "lib_and2.blif");
  std::string text = ".search " + lib.path() +
                     "\n.model top\n.inputs a b\n.outputs y\n.subckt and2 u p=a q=b r=y\n.end\n";
  rk::Read r = rk::read_text(text);
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_STREQ(network_get_name(r.net()), "and2");  // the first model read is the result
  // Here .search stands inside the body of top, after .model, so top has been started before the
  // library's and2 is read and remains the result.
  rk::Read top_first = rk::read_text(".model top\n.inputs a b\n.outputs y\n.subckt and2 u p=a q=b r=y\n.search " +
                                     lib.path() + "\n.end\n");
  ASSERT_EQ(top_first.status, 1) << top_first.errors;
  EXPECT_STREQ(network_get_name(top_first.net()), "top");
  EXPECT_EQ(network_count_pi(top_first.net()), 2);
}

TEST(ReadHierarchy, NameSwapMovesTheDriverNameOntoTheConnection) {
  // The wire t feeds nothing but the box, so two nodes could carry its name: the AND gate and the
  // output port added for the box input.
  const char* text = ".model top\n.inputs a b\n.names a b t\n11 1\n.macro bb u i=-t\n.end\n";
  for (int swap : {0, 1}) {
    rk::Read r = rk::read_text(text, rk::Mode::Flat, "t.blif", false, swap);
    ASSERT_EQ(r.status, 1) << r.errors;
    auto* instance = list_to_vector<blif_instance*>(model_named(r.design, "bb")->instances)[0];
    node_record* actual = array_get<node_record*>(instance->actuals, 0);
    ASSERT_EQ(actual->type, NODE_PRIMARY_OUTPUT);
    // With swap 1 the added port is called t; with 0 its driver keeps the name.
    EXPECT_EQ(std::string(swap ? actual->name : actual->fanin[0]->name), "t");
    EXPECT_EQ(kit::check_invariants(r.net()), "");
  }
}

}  // namespace

namespace {

// Random hierarchies whose every model reports one warning when it is
// completed: the reports come in the order of the passes over the model
// table that the resolution is specified by, simulated here on the table's
// order (read without flattening).
TEST(ReadHierarchy, ModelsResolveInTheOrderOfThePassesOverTheTable) {
  // The fixed seed gives the same 30 hierarchies on every run.
  std::mt19937 rng(2021);
  for (int round = 0; round < 30; ++round) {
    int models = 2 + int(rng() % 25);
    std::map<std::string, std::vector<std::string>> parents;  // model -> one parent per instance
    // Counts the instances a model still waits for; the simulation below counts it down to zero.
    std::map<std::string, int> placed;
    std::set<std::string> defined;
    std::string text;
    for (int i = 0; i < models; ++i) {
      std::string name = "m" + std::to_string(i), body, inputs = "a";
      defined.insert(name);
      placed[name] = 0;
      body += ".names und" + std::to_string(i) + " t\n1 1\n";
      std::string product = "a t";
      for (int k = 0, n = int(rng() % 4); k < n; ++k) {
        std::string wire = "w" + std::to_string(k);
        // The last model can place only black boxes. This test comes first and short-circuits, so
        // the modulo below never divides by zero. Other children always have a higher number than
        // their parent, which rules out cycles: with 5 models and i = 2 the child is m3 or m4.
        bool black_box = i + 1 >= models || rng() % 4 == 0;
        std::string child = black_box ? "bb" + std::to_string(rng() % 5)
                                      : "m" + std::to_string(i + 1 + int(rng() % unsigned(models - i - 1)));
        body += ".subckt " + child + (black_box ? " x=a q=+" : " a=a y=") + wire + "\n";
        // A parent is entered once per instance, duplicates included, so that resolving the child
        // takes off as many as were added to placed.
        parents[child].push_back(name);
        ++placed[name];
        product += " " + wire;
      }
      // The row needs a 1 for each fanin, which is one more than the number of spaces: "a t w0"
      // has two spaces and gives "111 1".
      body += ".names " + product + " y\n" + std::string(std::count(product.begin(), product.end(), ' ') + 1, '1') +
              " 1\n";
      text += ".model " + name + "\n.inputs a\n.outputs y\n" + body + ".end\n";
    }
    SCOPED_TRACE(text);
    rk::Read as_read = rk::read_text(text, rk::Mode::Models);
    ASSERT_EQ(as_read.status, 1) << as_read.errors;
    std::vector<std::string> remaining;
    for (blif_model* model : blif_models_in(as_read.design->models)) remaining.push_back(model->name);
    std::string expected;
    for (bool progress = true; progress && !remaining.empty();) {
      progress = false;
      // The pass walks over a snapshot because names are erased from remaining on the way. Counts
      // change at once, so a parent later in the same pass can complete, while an earlier one
      // waits. With the order m0, m1 and m0 placing m1, the first pass completes m1 and the second
      // m0.
      for (const std::string& name : std::vector<std::string>(remaining)) {
        if (defined.count(name) && placed[name] >= 1) continue;
        // Black boxes report nothing, but they still have to release their parents.
        if (defined.count(name))
          expected += "Warning: network `" + name + "', node \"und" + name.substr(1) + "\" is not driven (zero assumed)\n";
        for (const std::string& parent : parents[name]) --placed[parent];
        remaining.erase(std::find(remaining.begin(), remaining.end(), name));
        progress = true;
      }
    }
    rk::Read flat = rk::read_text(text, rk::Mode::Flat);
    ASSERT_EQ(flat.status, 1) << flat.errors;
    EXPECT_EQ(flat.errors, expected);
  }
}

// A chain of nested models resolves level by level without a pass over the
// whole table per level (the benchmark times 10^5 levels).
TEST(ReadHierarchy, ADeepChainOfModelsFlattens) {
  // Every level only passes a and y through and the last one inverts, so the whole chain must
  // shrink to y = NOT a under the name m0.
  const int depth = 20000;
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += ".model m" + std::to_string(i) + "\n.inputs a\n.outputs y\n.subckt m" + std::to_string(i + 1) +
            " a=a y=y\n.end\n";
  text += ".model m" + std::to_string(depth) + "\n.inputs a\n.outputs y\n.names a y\n0 1\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Network, "chain.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  EXPECT_EQ(r.errors, "");
  network_record* expected = kit::read_blif(".model m0\n.inputs a\n.outputs y\n.names a y\n0 1\n.end\n");
  kit::TruthTables a = kit::truth_tables(r.net()), b = kit::truth_tables(expected);
  EXPECT_EQ(kit::table_text(a, 0), kit::table_text(b, 0));
  network_free(expected);
}

}  // namespace
