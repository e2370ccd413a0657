// The network object: wrapping, clones, names, forwarding and iterators.
#include <gtest/gtest.h>

#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"

namespace {

using Names = std::vector<std::string>;

// The caller holds the returned object and gives it up with Release, which frees the network along
// with it.
TLogicNetwork* wrap(const char* text) { return new TLogicNetwork(kit::read_blif(text)); }

// y = ab, and a latch clocked by the rising edge of clk stores y in q. The network therefore has
// four primary inputs, as q counts as one, and three outputs: y, the latch's data input and its
// clock control.
const char* kSeq =
    ".model f\n.inputs a b clk\n.outputs y\n.names a b y\n11 1\n.latch y q re clk 0\n.end\n";

// Runs the walk to its end, then asks once more to check that a finished iterator keeps returning
// false.
Names walk(TLogicNetworkIteratorPtr it) {
  Names names;
  node_record* node = nullptr;
  while (it->Next(node)) names.push_back(node->name);
  EXPECT_FALSE(it->Next(node));  // stays at the end
  return names;
}

TEST(Facade, IteratorsWalkTheListsInOrder) {
  TLogicNetwork* object = wrap(kSeq);
  EXPECT_EQ(walk(object->PrimaryInputs()), (Names{"a", "b", "clk", "q"}));
  EXPECT_EQ(walk(object->PrimaryOutputs()).size(), 3u);
  EXPECT_EQ(walk(object->Nodes()), kit::names_of(kit::nodes_of(object->GetNetwork()->nodes)));
  TLogicNetworkIteratorPtr latches = object->Latches();
  latch_record* latch = nullptr;
  ASSERT_TRUE(latches->NextLatch(latch));
  EXPECT_STREQ(latch->output->name, "q");
  EXPECT_FALSE(latches->NextLatch(latch));
  node_record* node = nullptr;
  EXPECT_FALSE(object->Latches()->Next(node));  // a latch walk has no nodes
  object->Release();
}

TEST(Facade, LatchWalkOfACombinationalNetworkEndsAtOnce) {
  // A new object already has an empty network, so the walk and the name can be asked for at once.
  TLogicNetwork* object = NewLogicNetwork();
  latch_record* latch = nullptr;
  EXPECT_FALSE(object->Latches()->NextLatch(latch));
  EXPECT_STREQ(object->GetName(), "unknown");
  object->Release();
}

TEST(Facade, AbandonedIteratorsFreeThemselves) {
  TLogicNetwork* object = wrap(kSeq);
  for (int i = 0; i < 3; ++i) {
    // The iterator leaves scope after a single step, with its walk unfinished.
    TLogicNetworkIteratorPtr it = object->Nodes();
    node_record* node = nullptr;
    ASSERT_TRUE(it->Next(node));
  }  // LeakSanitizer would see a lost walk here
  object->Release();
}

TEST(Facade, CloneIsIndependent) {
  EXPECT_EQ(TLogicNetwork::Clone(nullptr), nullptr);
  TLogicNetwork* object = wrap(kSeq);
  TLogicNetwork* copy = TLogicNetwork::Clone(object);
  EXPECT_NE(copy->GetNetwork(), object->GetNetwork());
  // The copy has the same content and still counts as different, so the comparison is about which
  // network is held and not about its logic.
  EXPECT_TRUE(TLogicNetwork::DiffersFrom(copy, object->GetNetwork()));
  EXPECT_FALSE(TLogicNetwork::DiffersFrom(object, object->GetNetwork()));
  EXPECT_FALSE(TLogicNetwork::DiffersFrom(nullptr, nullptr));
  EXPECT_TRUE(TLogicNetwork::DiffersFrom(nullptr, object->GetNetwork()));
  // Written before the original is released and compared afterwards, so the copy cannot depend on
  // anything the original owned.
  std::string written = kit::write_blif(object->GetNetwork());
  object->Release();
  EXPECT_EQ(kit::write_blif(copy->GetNetwork()), written);
  EXPECT_EQ(copy->CountPrimaryInputs(), 4);
  copy->Release();
}

TEST(Facade, DontCareNetworks) {
  TLogicNetwork* object = wrap(kSeq);
  EXPECT_FALSE(object->HasExdc());
  TLogicNetwork* dc = wrap(".model dc\n.inputs a b\n.outputs y\n.names a b y\n00 1\n.end\n");
  object->SetExdc(dc);
  EXPECT_TRUE(object->HasExdc());
  TLogicNetwork* dc_copy = object->CloneExdc();
  EXPECT_NE(dc_copy->GetNetwork(), dc->GetNetwork());
  EXPECT_EQ(kit::truth_tables(dc_copy->GetNetwork()).tables, kit::truth_tables(dc->GetNetwork()).tables);
  dc_copy->Release();
  object->Release();  // frees the don't-care network with it
  // The network was freed through object, but dc still points to it. Clearing the pointer keeps
  // the Release below from freeing it twice.
  dc->SetNetwork(nullptr);
  dc->Release();
}

TEST(Facade, NamesAndForwarding) {
  TLogicNetwork* object = wrap(kSeq);
  object->SetName("renamed");
  EXPECT_STREQ(object->GetName(), "renamed");
  // The current name is freed before AssignName puts a heap string in its place. After the next
  // FreeName the name reads "unknown" again.
  object->FreeName();
  object->AssignName(save_string("assigned"));
  EXPECT_STREQ(object->GetName(), "assigned");
  object->FreeName();
  EXPECT_STREQ(object->GetName(), "unknown");
  EXPECT_EQ(object->AfterRead(), object->GetNetwork());
  EXPECT_EQ(*object->NetworkRef(), object->GetNetwork());
  EXPECT_EQ(object->PrimaryOutputList(), object->GetNetwork()->outputs);
  node_record* a = object->FindNode("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(object->IsTruePrimaryInput(a));
  // q is driven by the latch, so it is on the input list without being a true input. The clock
  // control is the same case among the outputs.
  EXPECT_FALSE(object->IsTruePrimaryInput(object->FindNode("q")));
  EXPECT_TRUE(object->IsTruePrimaryOutput(object->FindNode("y")));
  node_record* control = object->FindControlOutput(object->FindNode("clk"));
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(object->IsTruePrimaryOutput(control));
  node_record* extra = object->AddExtraOutput(a);
  EXPECT_STREQ(a->name, "a");
  // The three outputs of the model and the extra one. The node a keeps its own name.
  EXPECT_EQ(object->CountPrimaryOutputs(), 4);
  object->DeleteNode(extra);
  node_record* node = node_new();
  object->AddNode(node);
  // The leading blank marks the name for RenameBlankNames, after which the old name finds nothing.
  object->ChangeName(node, save_string(" blank"));
  object->RenameBlankNames();
  EXPECT_EQ(object->FindNode(" blank"), nullptr);
  object->ChangeNodeType(node, NODE_INTERNAL);
  object->RebuildNameTables(true, true);
  node_record* po = object->AddPrimaryOutput(node);
  EXPECT_EQ(po->fanin[0], node);
  latch_record* latch = nullptr;
  // Pairs the new output, as the latch's data end, with input b, so latch_end leads from one to
  // the other.
  object->CreateLatch(&latch, po, object->FindNode("b"));
  ASSERT_NE(latch, nullptr);
  EXPECT_EQ(latch_end(po), object->FindNode("b"));
  object->SetCycleTime(10.0);
  EXPECT_EQ(network_get_cycle_time(object->GetNetwork()), 10.0);
  clock_record* clock = clock_new("ck");
  // The clock now belongs to the network, so releasing the object also disposes of it.
  network_add_clock(object->GetNetwork(), clock);
  EXPECT_EQ(object->FindClock("ck"), clock);
  object->Release();
}

}  // namespace
