// Network checks: one white-box corruption per finding.
#include <gtest/gtest.h>

#include <functional>

#include "network/NetChk_c.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "network_kit.h"

namespace {

// Reads small networks from BLIF text, damages one internal link, cover or table entry, and
// expects network_check to return 0 and name the damage in the error buffer. The sample network
// computes n = a AND b, x = n OR c and y = NOT n, so n has two readers and most corruptions can
// aim at it or its inputs. Each parameter carries the expected finding, the damage and its repair,
// and runs on a freshly read network that must pass before it is touched. Two plain tests then
// cover valid networks and node_check on its own.
const char* kNet =
    ".model chk\n.inputs a b c\n.outputs x y\n"
    ".names a b n\n11 1\n.names n c x\n1- 1\n-1 1\n.names n y\n0 1\n.end\n";

node_record* by(network_record* net, const char* name) { return network_node_by_name(net, name); }
// Goes from output node y to its driver, the inverter, and on to that driver's only fanin, n. It
// follows links and not names, so it depends on those two fanins being intact.
node_record* n_of(network_record* net) { return by(net, "y")->fanin[0]->fanin[0]; }

// The repair runs after the check and before the network is freed. It undoes damage to links,
// types or counts, while entries that use nothing leave their damage in place.
struct Corruption {
  const char* finding;
  std::function<void(network_record*)> corrupt;
  std::function<void(network_record*)> repair;
};

// GoogleTest finds this through the parameter's namespace and prints the finding for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.finding; }

class Checks : public ::testing::TestWithParam<Corruption> {};

TEST_P(Checks, ReportTheirFinding) {
  network_record* net = kit::read_blif(kNet);
  error_buffer_init();
  // A clean result first ensures that any finding reported later comes from the corruption alone.
  ASSERT_EQ(network_check(net), 1) << error_buffer_text();
  GetParam().corrupt(net);
  EXPECT_EQ(network_check(net), 0);
  std::string text = error_buffer_text();
  // The separator before the finding and the backslash and n after it force a match of the whole
  // finding, so a longer message that merely contains the same words does not count.
  EXPECT_NE(text.find(std::string(" -- ") + GetParam().finding + "\\n"), std::string::npos) << text;
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test. Either checker may be the one that reports first.
  EXPECT_EQ(text.rfind("node_check: inconsistency detected", 0) == 0 ||
                text.rfind("network_check: inconsistency detected", 0) == 0,
            true)
      << text;
  GetParam().repair(net);
  error_buffer_free();
  network_free(net);
}

// A real function is needed here, since calling an empty std::function would throw.
void nothing(network_record*) {}

// A free-standing node that outlives the tests.
node_record* loose_node() {
  // Static storage lets links to the node stay valid after the corruption returns, and the zeroed
  // fields leave its network pointer null, so it belongs to no network.
  static node_record node{};
  return &node;
}

// Appends a fanout entry {fanout, position} to node's fanout list.
void add_entry(node_record* node, node_record* fanout, int position) {
  // The entry comes from the package's own allocator, as the list entries are released with
  // mem_release. Only the list is extended: no fanout handle of the reader is set, so both sides
  // disagree.
  auto* entry = static_cast<fanout_entry*>(mem_alloc_array(1, sizeof(fanout_entry)));
  *entry = {fanout, position};
  list_append(node->fanouts, entry);
}

// Sets a literal of n's cover.
void set_literal(network_record* net, int cube, int position, int value) {
  // The cover of n is the single cube 11, with a at position 0 and b at position 1. Value 3 admits
  // both values of an input, so n no longer depends on it; value 0 admits neither, which is a bad
  // literal.
  cube_set_input_value(sf_set_at(n_of(net)->function, cube), position, value);
}

// Cases are named by index because the findings contain spaces, which test names cannot have, and
// because one finding appears twice.
INSTANTIATE_TEST_SUITE_P(
    Network, Checks,
    ::testing::Values(
        Corruption{"internal node does not have a logic function",
                   [](network_record* net) {
                     // The cover is released before the pointer is cleared, as nothing else in
                     // this case would free it.
                     sf_release(n_of(net)->function);
                     n_of(net)->function = nullptr;
                   },
                   nothing},
        Corruption{"node is not minimum base", [](network_record* net) { set_literal(net, 0, 1, 3); }, nothing},
        Corruption{"node is not SCC-minimal",
                   [](network_record* net) {
                     sf_family* f = n_of(net)->function;
                     // Working on a copy leaves the first cube as it is. Freeing input b in the
                     // copy gives the cube a, which contains ab, so the cover holds a cube that
                     // another one already covers.
                     word_set cube = set_alloc_copy(sf_set_at(f, 0));
                     cube_set_input_value(cube, 1, 3);
                     sf_push_set(f, cube);
                     set_release(cube);
                   },
                   nothing},
        Corruption{"node is not SCC-minimal",
                   [](network_record* net) {
                     sf_family* f = n_of(net)->function;
                     word_set cube = set_alloc_copy(sf_set_at(f, 0));
                     sf_push_set(f, cube);  // the same cube twice
                     set_release(cube);
                   },
                   nothing},
        Corruption{"node cube has a bad literal", [](network_record* net) { set_literal(net, 0, 1, 0); }, nothing},
        Corruption{"node offset cube has a bad literal",
                   [](network_record* net) {
                     node_record* n = n_of(net);
                     // Two inputs with two elements each make a set of size 4. Only input 0 gets a
                     // value below; input 1 stays empty, and that is the bad literal to be found.
                     n->off_set = sf_alloc(1, 4);
                     word_set cube = set_alloc_empty(4);
                     cube_set_input_value(cube, 0, 2);
                     sf_push_set(n->off_set, cube);
                     set_release(cube);
                   },
                   nothing},
        Corruption{"node on network list not in network",
                   [](network_record* net) { by(net, "a")->network = nullptr; },
                   [](network_record* net) { by(net, "a")->network = net; }},
        Corruption{"net handle messed up",
                   [](network_record* net) { std::swap(by(net, "a")->node_list_handle, by(net, "b")->node_list_handle); },
                   [](network_record* net) { std::swap(by(net, "a")->node_list_handle, by(net, "b")->node_list_handle); }},
        Corruption{"a fanin of a node is not in network",
                   [](network_record* net) { n_of(net)->fanin[0] = loose_node(); },
                   [](network_record* net) { n_of(net)->fanin[0] = by(net, "a"); }},
        Corruption{"node on PO list has fanin not 1",
                   [](network_record* net) {
                     node_record* x = by(net, "x");
                     // The array is widened before the count goes up, so the checker can read the
                     // second fanin. The repair lowers only the count, and the extra slot is then
                     // ignored.
                     x->fanin = static_cast<node_record**>(mem_realloc_array(2, x->fanin, sizeof(node_record*)));
                     x->fanin[1] = by(net, "a");
                     x->fanin_count = 2;
                   },
                   [](network_record* net) { by(net, "x")->fanin_count = 1; }},
        Corruption{"node on PO list is not type PO",
                   [](network_record* net) { by(net, "x")->type = NODE_PRIMARY_INPUT; },
                   [](network_record* net) { by(net, "x")->type = NODE_PRIMARY_OUTPUT; }},
        Corruption{"node on PI list has fanin not 0",
                   [](network_record* net) {
                     node_record* a = by(net, "a");
                     // An input has no fanin of its own, so an array is supplied before the count
                     // claims one. Setting the count back to 0 is enough to hide it again.
                     a->fanin = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
                     a->fanin[0] = by(net, "b");
                     a->fanin_count = 1;
                   },
                   [](network_record* net) { by(net, "a")->fanin_count = 0; }},
        Corruption{"node has type PI, but is not on PI list",
                   [](network_record* net) {
                     node_record* node = node_new();
                     network_add_node(net, node);
                     node->function = sf_alloc(1, 0);
                     // The type is changed only after the node has been added, so it is on the
                     // node list as a PI without being on the PI list.
                     node->type = NODE_PRIMARY_INPUT;
                   },
                   nothing},
        Corruption{"node type is not PI, PO, or INTERNAL",
                   [](network_record* net) { n_of(net)->type = NODE_UNASSIGNED; },
                   [](network_record* net) { by(net, "y")->fanin[0]->fanin[0]->type = NODE_INTERNAL; }},
        Corruption{"fanout pin of some fanin is corrupted",
                   [](network_record* net) {
                     // Handle 1 of n is its entry in the fanout list of b. Changing the position
                     // from 1 to 0 makes that entry name the pin that reads a.
                     static_cast<fanout_entry*>(n_of(net)->fanout_handles[1]->data)->position = 0;
                   },
                   nothing},
        Corruption{"fanin pin of some fanout is corrupted",
                   // n gains an entry claiming that x's driver reads it at position 1.
                   [](network_record* net) { add_entry(n_of(net), by(net, "x")->fanin[0], 1); },
                   nothing},
        Corruption{"node doesn't match in name_table",
                   [](network_record* net) { hash_table_insert(net->name_table, "a", by(net, "b")); },
                   nothing},
        Corruption{"name_table contains superfluous entries",
                   [](network_record* net) { hash_table_insert(net->name_table, "ghost", by(net, "b")); },
                   nothing},
        Corruption{"a fanout of a node is not in network",
                   [](network_record* net) { add_entry(by(net, "a"), loose_node(), 0); }, nothing},
        Corruption{"node on PO list has fanout not 0",
                   [](network_record* net) { add_entry(by(net, "x"), n_of(net), 0); }, nothing},
        Corruption{"node on PI list is not type PI",
                   [](network_record* net) { by(net, "a")->type = NODE_PRIMARY_OUTPUT; },
                   [](network_record* net) { by(net, "a")->type = NODE_PRIMARY_INPUT; }},
        Corruption{"node has type PO, but is not on PO list",
                   [](network_record* net) {
                     node_record* node = node_new();
                     network_add_node(net, node);
                     node->type = NODE_PRIMARY_OUTPUT;
                   },
                   nothing},
        Corruption{"fanout duplicated for some node",
                   [](network_record* net) { add_entry(by(net, "a"), n_of(net), 0); }, nothing},
        Corruption{"fanout list of some fanin is corrupted",
                   [](network_record* net) {
                     node_record* n = n_of(net);
                     void* entry = nullptr;
                     // This takes n's entry out of the fanout list of a while n still lists a as
                     // its fanin. The removed entry is freed here, and the handle is cleared
                     // because its list item is gone.
                     list_remove_item(n->fanout_handles[0], &entry);
                     mem_release(entry);
                     n->fanout_handles[0] = nullptr;
                   },
                   nothing},
        Corruption{"fanin list of some fanout is corrupted",
                   [](network_record* net) { add_entry(n_of(net), by(net, "a"), 0); }, nothing},
        Corruption{"node name is not in name_table",
                   [](network_record* net) {
                     // The deletion gets the address of a local copy of the pointer, so the node's
                     // own name field cannot be changed through it.
                     void* key = by(net, "b")->name;
                     hash_table_delete(net->name_table, &key);
                   },
                   nothing},
        Corruption{"node doesn't match in short_name_table",
                   [](network_record* net) {
                     // The key already exists, so a's short name now leads to b: the name is
                     // found, but with the wrong node.
                     hash_table_insert(net->short_name_table, by(net, "a")->short_name, by(net, "b"));
                   },
                   nothing},
        Corruption{"short_name_table contains superfluous entries",
                   [](network_record* net) { hash_table_insert(net->short_name_table, "ghost", by(net, "b")); }, nothing},
        Corruption{"node short_name is not in short_name_table",
                   [](network_record* net) {
                     void* key = by(net, "a")->short_name;
                     hash_table_delete(net->short_name_table, &key);
                   },
                   nothing}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return "finding" + std::to_string(info.index); });

TEST(Checks, EveryKitNetworkPasses) {
  // Besides the sample, an empty network and one with a latch must pass, so the checks may not
  // demand inputs, outputs or purely combinational logic.
  for (const char* text : {kNet, ".model e\n.inputs\n.outputs\n.end\n",
                           ".model s\n.inputs d clk\n.outputs y\n.names q y\n1 1\n.latch d q re clk 0\n.end\n"}) {
    network_record* net = kit::read_blif(text);
    error_buffer_init();
    EXPECT_EQ(network_check(net), 1) << error_buffer_text();
    error_buffer_free();
    network_free(net);
  }
}

TEST(Checks, NodeCheckTakesOnlyInternalNodes) {
  network_record* net = kit::read_blif(kNet);
  error_buffer_init();
  EXPECT_EQ(node_check(by(net, "a")), 1);
  EXPECT_EQ(node_check(by(net, "x")), 1);
  EXPECT_EQ(node_check(n_of(net)), 1);
  // Freeing input a turns the cube 11 into -1, so n depends on b alone while still listing a as a
  // fanin.
  set_literal(net, 0, 0, 3);
  EXPECT_EQ(node_check(n_of(net)), 0);
  // The whole buffer is compared, so it must hold this one message with the name of the node and
  // nothing else.
  EXPECT_EQ(std::string(error_buffer_text()), std::string("node_check: inconsistency detected at ") + n_of(net)->name +
                                                   " -- node is not minimum base\\n");
  error_buffer_free();
  network_free(net);
}

}  // namespace
