// What the writers share with their callers: the design attribute list and
// the network object's forwarders to the writer passes.
#include <gtest/gtest.h>

#include "NetlistTestKit.h"
#include "netlist/DesignAttribute.h"
#include "netlist/wr_qz_c.h"
#include "network/syLogicNetwork.h"

namespace {

// Checks the design attribute list and the calls a TLogicNetwork hands on to the naming and
// clock-enable passes. The list test pushes four entries, taking the new head from each push, then
// follows the next links against a table. The two object tests build a small network from text,
// act on it through the object and read the result from the network itself. Both detach the
// network before Release, and one goes on using it afterwards.
TEST(DesignAttribute, PushedEntriesComeBackNewestFirstWithCopiedTexts) {
  std::string pin = "pin_1";
  DesignAttribute* list = nullptr;
  list = design_attribute_push(list, nullptr, "raw property text", DESIGN_ATTRIBUTE_DESIGN);
  list = design_attribute_push(list, "$device", "p22v10", DESIGN_ATTRIBUTE_DESIGN);
  list = design_attribute_push(list, pin.c_str(), "7", DESIGN_ATTRIBUTE_DESIGN);
  list = design_attribute_push(list, "$bufg", "clk", DESIGN_ATTRIBUTE_SIGNAL);
  // Changing the string after the push shows that the entry holds its own text, since the walk
  // still expects pin_1.
  pin[0] = 'X';
  struct Entry {
    const char* name;
    const char* value;
    int32_t kind;
  } expected[] = {{"$bufg", "clk", 1}, {"pin_1", "7", 0}, {"$device", "p22v10", 0}, {nullptr, "raw property text", 0}};
  const DesignAttribute* entry = list;
  for (const Entry& e : expected) {
    ASSERT_NE(entry, nullptr);
    if (e.name) {
      EXPECT_STREQ(entry->name, e.name);
    } else {
      EXPECT_EQ(entry->name, nullptr);
    }
    EXPECT_STREQ(entry->value, e.value);
    EXPECT_EQ(entry->kind, e.kind);
    entry = entry->next;
  }
  EXPECT_EQ(entry, nullptr);
  design_attribute_free(list);
  design_attribute_free(nullptr);
}

TEST(WriterFacade, TheNamingForwardersRenameAsTheirPasses) {
  nltest::Network n = nltest::net(".model m\n.inputs a<3> b\n.outputs y<0>\n.names a<3> b y<0>\n11 1\n.end\n");
  auto* object = new TLogicNetwork(n.get());
  object->FlattenBusPortNames(nullptr);
  EXPECT_NE(network_node_by_name(n.get(), "a3"), nullptr);
  EXPECT_NE(network_node_by_name(n.get(), "y0"), nullptr);
  // Works on the names the first pass left: a<3> has become a3 and now becomes A3.
  object->IoNeetNames(nullptr, NAME_STYLE_UPPER, nullptr);
  free_used_names();
  EXPECT_NE(network_node_by_name(n.get(), "A3"), nullptr);
  EXPECT_NE(network_node_by_name(n.get(), "Y0"), nullptr);
  object->SetNetwork(nullptr);
  object->Release();
  EXPECT_EQ(kit::check_invariants(n.get()), "");
}

TEST(WriterFacade, ExpandClockEnablesForwardsTheFlag) {
  nltest::Network n = nltest::net(".model m\n.inputs c a e\n.outputs y\n.latch a q re c 2\n.names q y\n1 1\n.end\n");
  latch_record* latch = kit::latches_of(n.get())[0];
  node_record* enable = network_add_unnamed_output(n.get(), nltest::node(n.get(), "e"));
  latch_set_clkena(latch, enable);
  auto* object = new TLogicNetwork(n.get());
  // With flag 1 this rising-edge latch keeps its enable. Flag 0 then removes it from the same
  // latch, so the order of the two calls matters.
  object->ExpandClockEnables(1);
  EXPECT_NE(latch->clock_enable, nullptr) << "only active-high latches with the flag";
  object->ExpandClockEnables(0);
  EXPECT_EQ(latch->clock_enable, nullptr);
  object->SetNetwork(nullptr);
  object->Release();
}

}  // namespace
