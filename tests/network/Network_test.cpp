// Networks: edits checked against a structural invariant checker, names,
// clones.
#include <gtest/gtest.h>

#include <functional>

#include "network/Names_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network_kit.h"

namespace {

// The functions are n = a·b, m = n + c·a + a' over fanins (n, c, a), x as a copy of n and y as the
// complement of m. Outputs x and y are nodes of their own on top of the functions that compute
// them, so the network holds 3 inputs, 2 outputs and 4 internal nodes. The tests below rely on
// those counts, on the fanin positions in m and on m being the one reader of c; a changed row
// means new expected values there.
const char* kSmall =
    ".model small\n.inputs a b c\n.outputs x y\n"
    ".names a b n\n11 1\n"
    ".names n c a m\n1-- 1\n-11 1\n--0 1\n"
    ".names n x\n1 1\n"
    ".names m y\n0 1\n.end\n";

using Names = std::vector<std::string>;

// For x and y the lookup gives the primary output, not the function driving it, so the two helpers
// below step down through fanin[0]. A name held by no node gives null, which the rename and delete
// cases use as proof that an old name is gone.
node_record* by(network_record* net, const char* name) { return network_node_by_name(net, name); }
// Internal nodes n and m of kSmall: x buffers n, y inverts m.
node_record* n_of(network_record* net) { return by(net, "x")->fanin[0]->fanin[0]; }
// Two steps down from output y: first its inverter, then m. The path does not depend on m's own
// fanins, so it still finds m after an edit has patched them.
node_record* m_of(network_record* net) { return by(net, "y")->fanin[0]->fanin[0]; }

// Gives (reader name, fanin position) pairs in the order of the fanout list, with one entry for
// each position read: for a in kSmall these are position 0 of n and position 2 of m. Names stand
// in for pointers so that a network and its clone can be compared.
std::vector<std::pair<std::string, int>> fanout_pairs(const node_record* node) {
  std::vector<std::pair<std::string, int>> pairs;
  for (auto& e : kit::fanouts_of(node)) pairs.push_back({e.fanout->name, e.position});
  return pairs;
}

// One row of the edit table. The apply step changes a fresh kSmall network and may check states
// that exist only midway; the expect step looks at the result once the shared checks have run.
struct Edit {
  // Appears in failure messages only. It holds spaces, which googletest does not accept in test
  // names, so the cases are named edit0, edit1 and so on by position; a row inserted in the middle
  // renumbers those after it.
  const char* what;
  std::function<void(network_record*)> apply;
  std::function<void(network_record*)> expect;
};

class Edits : public ::testing::TestWithParam<Edit> {};

// The invariants are checked before the edit too, so a failure afterwards can be put down to the
// edit and not to the reader.
TEST_P(Edits, KeepEveryInvariant) {
  network_record* net = kit::read_blif(kSmall);
  ASSERT_EQ(kit::check_invariants(net), "");
  // Installed after reading, so it gathers just what the edit reports. The lines are compared
  // before expect runs, which keeps messages caused by the lookups there out of the result.
  kit::SinkCapture sink;
  GetParam().apply(net);
  EXPECT_EQ(kit::check_invariants(net), "") << GetParam().what;
  EXPECT_EQ(sink.lines, Names{}) << GetParam().what;
  GetParam().expect(net);
  network_free(net);
}

INSTANTIATE_TEST_SUITE_P(
    Network, Edits,
    ::testing::Values(
        Edit{"add with repeated fanins",
             [](network_record* net) {
               node_record* node = node_new();
               node->fanin_count = 3;
               node->fanin = static_cast<node_record**>(mem_alloc_array(3, sizeof(node_record*)));
               // Node a sits at positions 0 and 2, so one reader must get two separate fanout
               // entries on a.
               node->fanin[0] = node->fanin[2] = by(net, "a");
               node->fanin[1] = by(net, "c");
               node->name = save_string("r");
               network_add_node(net, node);
             },
             [](network_record* net) {
               auto pairs = fanout_pairs(by(net, "a"));
               ASSERT_EQ(pairs.size(), 4u);
               // Entries 0 and 1 belong to n and m. The two entries of r follow with position 2
               // before position 0; this order is part of what is checked.
               EXPECT_EQ(pairs[2], (std::pair<std::string, int>{"r", 2}));
               EXPECT_EQ(pairs[3], (std::pair<std::string, int>{"r", 0}));
               EXPECT_EQ(network_count_internal(net), 5);
             }},
        Edit{"patch a fanin",
             [](network_record* net) {
               node_record* m = m_of(net);
               // In m the fanin c stands at position 1 and b takes over that position. The result
               // 1 says that a fanin was replaced.
               EXPECT_EQ(node_patch_fanin(m, by(net, "c"), by(net, "b")), 1);
             },
             [](network_record* net) {
               EXPECT_EQ(list_length(by(net, "c")->fanouts), 0);
               EXPECT_EQ(fanout_pairs(by(net, "b")).back().second, 1);
             }},
        Edit{"delete a primary input",
             [](network_record* net) {
               node_record* m = m_of(net);
               // Node m is the one reader of c, so it is moved to b first; c then has no fanouts
               // left when it is deleted.
               node_patch_fanin(m, by(net, "c"), by(net, "b"));
               network_delete_node(net, by(net, "c"));
             },
             [](network_record* net) {
               EXPECT_EQ(network_count_pi(net), 2);
               EXPECT_EQ(by(net, "c"), nullptr);
               EXPECT_EQ(kit::names_of(kit::nodes_of(net->inputs)), (Names{"a", "b"}));
             }},
        Edit{"retype an internal node to an input and back",
             [](network_record* net) {
               node_record* node = node_new();
               node->name = save_string("spare");
               network_add_node(net, node);
               // The node has no fanins, so it can stand as an input. Counts go from 3 inputs to 4
               // and back to 3, while the node stays in the network as the fifth internal one.
               network_change_node_type(net, node, NODE_PRIMARY_INPUT);
               EXPECT_EQ(network_count_pi(net), 4);
               network_change_node_type(net, node, NODE_INTERNAL);
             },
             [](network_record* net) {
               EXPECT_EQ(network_count_pi(net), 3);
               EXPECT_EQ(network_count_internal(net), 5);
             }},
        Edit{"rename",
             [](network_record* net) { network_change_name(net, by(net, "a"), save_string("alpha")); },
             [](network_record* net) {
               EXPECT_EQ(by(net, "a"), nullptr);
               EXPECT_EQ(by(net, "alpha"), network_pi_at(net, 0));
             }},
        Edit{"exchange names",
             [](network_record* net) { network_exchange_names(net, by(net, "a"), by(net, "b")); },
             [](network_record* net) {
               // The nodes keep their places in the input list and only the names trade: position
               // 0 is still the node once called a, now named b.
               EXPECT_EQ(kit::names_of(kit::nodes_of(net->inputs)), (Names{"b", "a", "c"}));
             }},
        Edit{"disconnect and connect again",
             [](network_record* net) {
               node_record* m = m_of(net);
               node_record* n = n_of(net);
               node_record *out = nullptr, *in = nullptr;
               // A copy of the text and not the pointer, so the comparison after the cut does not
               // depend on what happens to the stored name.
               std::string n_name = n->name;
               // Cuts the one edge from n to m. A new primary output takes n's side and a new
               // primary input takes m's, hence 4 inputs and 3 outputs until network_connect joins
               // the pair again and removes both.
               network_disconnect(n, m, &out, &in);
               ASSERT_NE(out, nullptr);
               ASSERT_NE(in, nullptr);
               EXPECT_STREQ(n->name, n_name.c_str());
               EXPECT_EQ(m->fanin[0], in);
               EXPECT_EQ(network_count_pi(net), 4);
               EXPECT_EQ(network_count_po(net), 3);
               EXPECT_EQ(kit::check_invariants(net), "");
               network_connect(out, in);
             },
             [](network_record* net) {
               EXPECT_EQ(network_count_pi(net), 3);
               EXPECT_EQ(network_count_po(net), 2);
               EXPECT_EQ(m_of(net)->fanin[0], n_of(net));
             }},
        Edit{"rename blank names",
             [](network_record* net) {
               // The leading space is what makes this name count as blank; the rename step must
               // then replace it by a generated one such as [17].
               network_change_name(net, by(net, "b"), save_string(" blank"));
               network_rename_blank_names(net);
             },
             [](network_record* net) {
               EXPECT_TRUE(parse_default_name(network_pi_at(net, 1)->name, nullptr));
               EXPECT_EQ(by(net, " blank"), nullptr);
             }},
        Edit{"rebuild name tables",
             [](network_record* net) { network_rebuild_name_tables(net, true, true); },
             [](network_record* net) { EXPECT_EQ(by(net, "c"), network_pi_at(net, 2)); }}),
    [](const ::testing::TestParamInfo<Edit>& info) { return "edit" + std::to_string(info.index); });

TEST(Network, CountsAndPositions) {
  network_record* net = kit::read_blif(kSmall);
  EXPECT_STREQ(network_get_name(net), "small");
  EXPECT_EQ(network_count_pi(net), 3);
  EXPECT_EQ(network_count_po(net), 2);
  EXPECT_EQ(network_count_internal(net), 4);
  EXPECT_EQ(network_count_latches(net), 0);
  EXPECT_STREQ(network_pi_at(net, 2)->name, "c");
  // Positions run from 0 to count - 1. Both 3, one past the last input, and -1 give null, so a
  // caller can probe without checking the count first.
  EXPECT_EQ(network_pi_at(net, 3), nullptr);
  EXPECT_EQ(network_pi_at(net, -1), nullptr);
  EXPECT_STREQ(network_po_at(net, 1)->name, "y");
  EXPECT_EQ(network_get_exdc(net), nullptr);
  network_set_name(net, nullptr);
  EXPECT_STREQ(network_get_name(net), "unknown");
  network_free(net);
}

TEST(Names, GeneratedTexts) {
  EXPECT_EQ(default_name_text(0), "[0]");
  EXPECT_EQ(default_name_text(12345678901ll), "[12345678901]");  // past the old 9-character buffer
  // Short names are a letter for the index modulo 26, followed from 26 on by the index divided by
  // 26, less 1. Index 51 is 25 modulo 26 and 51 / 26 = 1, which gives z0; 52 starts the next round
  // with a1.
  EXPECT_EQ(short_name_text(0), "a");
  EXPECT_EQ(short_name_text(25), "z");
  EXPECT_EQ(short_name_text(26), "a0");
  EXPECT_EQ(short_name_text(51), "z0");
  EXPECT_EQ(short_name_text(52), "a1");
  int32_t number = -1;
  EXPECT_TRUE(parse_default_name("[17]", &number));
  EXPECT_EQ(number, 17);
  // The whole text must be digits between brackets: an empty pair, one bracket lacking, a letter
  // or a space inside are refused. The number pointer may be null when just the yes or no is
  // wanted.
  for (const char* text : {"[]", "17", "[1a]", "[17", "17]", "[ 1]", ""}) EXPECT_FALSE(parse_default_name(text, nullptr)) << text;
}

TEST(Names, UnnamedNodesGetConsecutiveNames) {
  network_record* net = network_create();
  node_record* nodes[30];
  for (auto& node : nodes) {
    node = node_new();
    network_add_node(net, node);
  }
  // The number is read from the first node and not assumed to be 0, since the test claims just
  // that the 30 numbers follow each other.
  int32_t first = -1, k = -1;
  ASSERT_TRUE(parse_default_name(nodes[0]->name, &first));
  for (int i = 1; i < 30; ++i) {
    ASSERT_TRUE(parse_default_name(nodes[i]->name, &k));
    EXPECT_EQ(k, first + i);
  }
  // Short names continue one sequence: find where the first stands in it.
  int64_t s = 0;
  while (short_name_text(s) != nodes[0]->short_name) ++s;
  // The search above ends because the first short name is itself a member of the sequence; from
  // its index s, node i must carry the text for s + i.
  for (int i = 1; i < 30; ++i) EXPECT_EQ(nodes[i]->short_name, short_name_text(s + i));
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
}

TEST(Names, TakenGeneratedNameMovesOn) {
  network_record* net = network_create();
  node_record* first = node_new();
  network_add_node(net, first);
  int32_t k = -1;
  ASSERT_TRUE(parse_default_name(first->name, &k));
  // Claim the next two generated names, then add a node asking for one of them.
  node_record* n1 = node_new();
  // With k the first node's number, k + 1 is the next one the generator would give, so a name set
  // by hand now stands in its way.
  n1->name = save_string(default_name_text(k + 1).c_str());
  network_add_node(net, n1);
  node_record* n2 = node_new();
  n2->name = save_string(default_name_text(k + 1).c_str());
  kit::SinkCapture sink;
  // A taken name of the generated form is settled quietly: n2 gets another generated name and
  // nothing is reported. A taken name of another form, such as a, is reported instead, as a later
  // test shows.
  network_add_node(net, n2);
  EXPECT_EQ(sink.lines, Names{});
  EXPECT_STRNE(n2->name, n1->name);
  EXPECT_TRUE(parse_default_name(n2->name, nullptr));
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
}

TEST(Names, OutputNamingWithAndWithoutDriverName) {
  network_record* net = network_create();
  node_record* x = node_new();
  x->name = save_string("x");
  network_add_node(net, x);
  // The output takes over the name x and the driver falls back to a generated one, so a lookup of
  // x now finds the output. The unnamed variant further down does the reverse: z stays with its
  // driver and the output gets the generated name.
  node_record* out = network_add_primary_output(net, x);
  EXPECT_STREQ(out->name, "x");
  EXPECT_TRUE(parse_default_name(x->name, nullptr));
  node_record* z = node_new();
  z->name = save_string("z");
  network_add_node(net, z);
  node_record* unnamed = network_add_unnamed_output(net, z);
  EXPECT_STREQ(z->name, "z");
  EXPECT_TRUE(parse_default_name(unnamed->name, nullptr));
  EXPECT_EQ(network_node_by_name(net, "x"), out);
  EXPECT_EQ(network_node_by_name(net, "z"), z);
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
}

TEST(Names, RejectedNamesLeaveBothNodesAlone) {
  network_record* net = kit::read_blif(kSmall);
  node_record* a = by(net, "a");
  node_record* b = by(net, "b");
  kit::SinkCapture sink;
  network_change_name(net, a, save_string("b"));
  EXPECT_STREQ(a->name, "a");
  EXPECT_STREQ(b->name, "b");
  EXPECT_EQ(by(net, "a"), a);
  EXPECT_EQ(by(net, "b"), b);
  // A node added under a taken name is reported and does not displace the owner.
  node_record* dup = node_new();
  dup->name = save_string("a");
  network_add_node(net, dup);
  EXPECT_EQ(by(net, "a"), a);
  // The table entry for a belongs to the first node. Deleting dup must therefore leave that entry
  // in place, and says so through the third message.
  network_delete_node(net, dup);
  EXPECT_EQ(by(net, "a"), a);
  EXPECT_EQ(sink.lines, (Names{"network_change_name: node with same name already exists",
                               "attempt to add node with same name as some existing node",
                               "network_delete_node_gen: node name not in name table"}));
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
}

TEST(Network, FailuresAreReportedAndChangeNothing) {
  network_record* net = kit::read_blif(kSmall);
  network_record* other = kit::read_blif(kSmall);
  kit::SinkCapture sink;
  // Belongs to no network during the whole test, so it is freed by hand at the end, unlike the
  // nodes that network_free takes with it.
  node_record* loose = node_new();
  network_delete_node(net, loose);
  network_delete_node(net, by(other, "a"));
  // Here x is an output and a an input, the kinds network_connect wants, so the differing networks
  // are the one ground for refusal. The calls that follow each break one other condition in the
  // same way.
  network_connect(by(net, "x"), by(other, "a"));
  network_connect(loose, by(net, "a"));
  network_connect(by(net, "a"), by(net, "b"));
  network_connect(by(net, "x"), by(net, "y"));
  network_disconnect(loose, by(net, "a"), nullptr, nullptr);
  network_disconnect(by(net, "a"), by(other, "a"), nullptr, nullptr);
  EXPECT_EQ(sink.lines, (Names{"network_delete_node: attempt to delete node not in network",
                               "network_delete_node: attempt to delete node not in network",
                               "network_connect: node1 and node2 do not belong to the same network",
                               "network_connect: node1 and node2 do not belong to a network",
                               "network_connect: node1 not a PRIMARY OUTPUT", "network_connect: node2 not a PRIMARY INPUT",
                               "network_disconnect: node1 and node2 do not belong to a network",
                               "network_disconnect: node1 and node2 do not belong to the same network"}));
  EXPECT_EQ(kit::check_invariants(net), "");
  node_free(loose);
  network_free(net);
  network_free(other);
}

TEST(Network, ConnectRefusesCombinationalCycles) {
  // o = f(i): connecting o to i would feed i's own cone back into it.
  network_record* net = kit::read_blif(".model c\n.inputs i j\n.outputs o\n.names i j n\n11 1\n.names n o\n1 1\n.end\n");
  kit::SinkCapture sink;
  network_connect(by(net, "o"), by(net, "i"));
  // The same holds when the driver reads the input directly.
  network_record* direct = kit::read_blif(".model d\n.inputs i j\n.outputs o\n.names i j o\n11 1\n.end\n");
  // Both refusals must leave the terminals in place: connecting would have removed an input and an
  // output, so the counts below stay at 2 and 1.
  network_connect(by(direct, "o"), by(direct, "i"));
  // Parentheses pick the vector constructor that repeats a value, giving the same line twice, once
  // for each of the two networks.
  EXPECT_EQ(sink.lines, (Names(2, "network_connect: connection would result in combinational cycles")));
  EXPECT_EQ(network_count_pi(net), 2);
  EXPECT_EQ(network_count_po(direct), 1);
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(kit::check_invariants(direct), "");
  network_free(net);
  network_free(direct);
}

TEST(Network, DeletingANodeForgetsItsLatchEntry) {
  network_record* net = kit::read_blif(kSmall);
  node_record* c = by(net, "c");
  // The table is keyed by node pointer and the key alone matters here. An entry that outlived its
  // node would keep a pointer to a deleted node.
  hash_table_insert(net->latch_table, c, nullptr);
  node_record* m = m_of(net);
  node_patch_fanin(m, c, by(net, "b"));
  network_delete_node(net, c);
  EXPECT_EQ(hash_table_count(net->latch_table), 0);
  network_free(net);
}

TEST(Network, CloneKeepsOrdersAndNamesAndSharesNothing) {
  network_record* net = kit::read_blif(kSmall);
  network_record* copy = network_clone(net);
  EXPECT_EQ(kit::check_invariants(copy), "");
  EXPECT_STREQ(network_get_name(copy), "small");
  auto old_nodes = kit::nodes_of(net->nodes), new_nodes = kit::nodes_of(copy->nodes);
  EXPECT_EQ(kit::names_of(old_nodes), kit::names_of(new_nodes));
  EXPECT_EQ(kit::names_of(kit::nodes_of(net->inputs)), kit::names_of(kit::nodes_of(copy->inputs)));
  EXPECT_EQ(kit::names_of(kit::nodes_of(net->outputs)), kit::names_of(kit::nodes_of(copy->outputs)));
  for (std::size_t i = 0; i < old_nodes.size(); ++i) {
    EXPECT_NE(old_nodes[i]->id, new_nodes[i]->id);
    EXPECT_STREQ(old_nodes[i]->short_name, new_nodes[i]->short_name);
    // After cloning, each old node points to its counterpart through copy, in list order, so
    // callers can carry node references over to the clone.
    EXPECT_EQ(old_nodes[i]->copy, new_nodes[i]);
    std::vector<std::pair<std::string, int>> before = fanout_pairs(old_nodes[i]), after = fanout_pairs(new_nodes[i]);
    EXPECT_EQ(before, after) << old_nodes[i]->name;
  }
  kit::TruthTables expected = kit::truth_tables(net);
  network_free(net);
  // Computed after the original is gone, so a node, cover or name still shared between the two
  // would show up here. The expected tables had to be taken before the free for the same reason.
  kit::TruthTables actual = kit::truth_tables(copy);
  EXPECT_EQ(actual.tables, expected.tables);
  network_free(copy);
  EXPECT_EQ(network_clone(nullptr), nullptr);
}

TEST(Network, CloneCopiesTheDontCareNetwork) {
  network_record* net = kit::read_blif(kSmall);
  net->exdc = kit::read_blif(".model dc\n.inputs a b\n.outputs x\n.names a b x\n10 1\n.end\n");
  network_record* copy = network_clone(net);
  ASSERT_NE(network_get_exdc(copy), nullptr);
  EXPECT_NE(network_get_exdc(copy), net->exdc);
  EXPECT_EQ(kit::truth_tables(copy->exdc).tables, kit::truth_tables(net->exdc).tables);
  network_free(net);
  // The original was freed just above, so this passes only if the clone's don't-care network has
  // nodes of its own.
  EXPECT_EQ(kit::check_invariants(copy->exdc), "");
  network_free(copy);
}

TEST(Names, DisplayNamesAreDecorated) {
  network_record* net = kit::read_blif(
      ".model d\n.inputs a b\n.outputs y z\n.names a b n\n11 1\n.names n y\n1 1\n.names n z\n0 1\n.end\n");
  node_record* n = by(net, "y")->fanin[0]->fanin[0];
  EXPECT_STREQ(node_display_name(by(net, "a")), "a");
  // An output is shown in braces, and so is the function that drives it: y_driver has a name of
  // its own but is listed as {y}.
  EXPECT_STREQ(node_display_name(by(net, "z")), "{z}");
  node_record* y_driver = by(net, "y")->fanin[0];
  EXPECT_STREQ(node_display_name(y_driver), "{y}");
  EXPECT_STREQ(node_display_name(n), n->name);  // feeds no output directly
  // An internal node feeding two true outputs lists them in fanout order.
  node_record* both = node_new();
  both->name = save_string("both");
  network_add_node(net, both);
  network_add_unnamed_output(net, both);
  node_record* second = network_add_unnamed_output(net, both);
  std::string listed = node_display_name(both);
  EXPECT_EQ(listed.front(), '{');
  // The second output must come last, after a comma and right before the closing brace.
  EXPECT_NE(listed.find(std::string(",") + second->name + "}"), std::string::npos);
  // A latch terminal output shows its driver's name when the driver feeds only it.
  node_record* lonely = node_new();
  lonely->name = save_string("lonely");
  network_add_node(net, lonely);
  node_record* terminal = network_add_unnamed_output(net, lonely);
  // Being a key in latch_table is what makes this output a latch terminal; the null value plays no
  // part in the display.
  hash_table_insert(net->latch_table, terminal, nullptr);
  EXPECT_STREQ(node_display_name(terminal), "{lonely}");
  EXPECT_STREQ(node_display_name(lonely), "lonely");  // its only output is not a true output
  // Names longer than any fixed buffer come back whole.
  std::string longname(3000, 'q');
  node_record* big = node_new();
  big->name = save_string(longname.c_str());
  network_add_node(net, big);
  // The 3000-character name moves to the output here, so both the output and its driver display
  // it, with two braces added.
  node_record* big_output = network_add_primary_output(net, big);
  EXPECT_EQ(std::string(node_display_name(big_output)), "{" + longname + "}");
  EXPECT_EQ(std::string(node_display_name(big)), "{" + longname + "}");
  node_record* free_node = node_new();
  EXPECT_TRUE(parse_default_name(node_display_name(free_node), nullptr));
  // The mode is global and outlives the network, so it is switched back before the test ends;
  // otherwise later display names would come out short.
  node_set_short_name_mode(true);
  EXPECT_STREQ(node_display_name(by(net, "a")), by(net, "a")->short_name);
  node_set_short_name_mode(false);
  node_free(free_node);
  network_free(net);
}

}  // namespace
