// Target names: translation, legality, clashes and the naming pass.
#include <set>

#include "NetlistTestKit.h"
#include "frame/DynArray.h"
#include "frame/ST.h"
#include "netlist/Ph_network.h"
#include "netlist/wr_qz_c.h"
#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/syLogicNetwork.h"

namespace {

using nltest::net;
using nltest::node;

// Copies the translation into a std::string and releases the buffer that name_to_target returned,
// so callers have nothing to free. With the default null network there are no nodes for the
// closing-bracket rule to look up.
std::string translated(const char* name, name_style style, network_record* network = nullptr) {
  char* text = name_to_target(name, style, network);
  std::string result = text;
  mem_release(text);
  return result;
}

struct TranslationCase {
  const char* name;
  name_style style;
  const char* expected;
};

TEST(NameToTarget, EachStyleTranslatesCharacterByCharacter) {
  const TranslationCase cases[] = {
      {"bus<3>", NAME_STYLE_BLIF, "bus_3"},
      {"Bus<3>", NAME_STYLE_OABEL, "Bus_3"},
      {"bus<3>", NAME_STYLE_CUPL, "bus_3"},
      {"bus<3>", NAME_STYLE_EDIF, "bus_3"},
      {"bus<3>", NAME_STYLE_OABEL_INSTANCE, "bus_3_"},
      {"Bus<3>", NAME_STYLE_BRACKETED, "bus[3]"},
      {"bus<3>", NAME_STYLE_HIERARCHICAL, "bus<3>"},
      {"bus<3>x", NAME_STYLE_BLIF, "bus_3"},
      {"Data:X", NAME_STYLE_BLIF, "data_x"},
      {"Data:x", NAME_STYLE_UPPER, "DATA_X"},
      {"Data:X", NAME_STYLE_LOWER, "data_x"},
      {"u1:Data", NAME_STYLE_HIERARCHICAL, "u1/Data"},
      {"a(1)\\x/y", NAME_STYLE_EDIF, "a_1_x_y"},
      {"\xe9t\xc0", NAME_STYLE_EDIF, "_t_"},
      {"_a/_b/**c.d", NAME_STYLE_EDIF, "c.d"},
      {"_top//x", NAME_STYLE_EDIF, "x"},
      {"u1/**s", NAME_STYLE_EDIF, "u1_**s"},
      {"_nobar", NAME_STYLE_EDIF, "_nobar"},
      {"", NAME_STYLE_BLIF, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(translated(c.name, c.style), c.expected) << c.name << " style " << c.style;
}

TEST(NameToTarget, AClosingBracketEndsTheNameUnlessTheTextSoFarNamesANode) {
  auto n = net(".model m\n.inputs a\n.outputs f\n.names a f\n1 1\n.end\n");
  network_record* network = n.get();
  // No node is called "bus_3_" yet, so translation stops at the bracket and drops ".x". The next
  // check passes no network, and there the rest of the name survives.
  EXPECT_EQ(translated("bus<3>.x", NAME_STYLE_OABEL_INSTANCE, network), "bus_3_");
  EXPECT_EQ(translated("bus<3>.x", NAME_STYLE_OABEL_INSTANCE), "bus_3_.x");
  // Renaming a to the text produced up to the bracket is what changes the outcome: the same input
  // now runs on to "bus_3_.x".
  network_change_name(network, node(network, "a"), save_string("bus_3_"));
  EXPECT_EQ(translated("bus<3>.x", NAME_STYLE_OABEL_INSTANCE, network), "bus_3_.x");
  EXPECT_EQ(translated("bus<3>", NAME_STYLE_OABEL_INSTANCE, network), "bus_3_");
}

// Legality is a separate question from translation. EDIF rejects "_a" although the translation
// above leaves "_nobar" alone, so a translated name can still need legalising. The empty name
// counts as illegal, and square brackets pass in the bracketed style but not in BLIF.
TEST(NameIsIllegal, CharacterRulesPerStyle) {
  struct Case {
    const char* name;
    name_style style;
    bool illegal;
  } cases[] = {
      {"a_1", NAME_STYLE_BLIF, false},
      {"1a", NAME_STYLE_BLIF, true},
      {"*x-y", NAME_STYLE_BLIF, false},
      {"", NAME_STYLE_BLIF, true},
      {"a[1]", NAME_STYLE_BRACKETED, false},
      {"a[1]", NAME_STYLE_BLIF, true},
      {"a/b<1>", NAME_STYLE_HIERARCHICAL, false},
      {"a/b", NAME_STYLE_EDIF, true},
      {"a.b", NAME_STYLE_CUPL, true},
      {"_a", NAME_STYLE_EDIF, true},
      {"Zz9_", NAME_STYLE_UPPER, false},
      {"[12]", NAME_STYLE_BLIF, true},
  };
  for (const auto& c : cases) EXPECT_EQ(name_is_illegal(c.name, c.style), c.illegal) << c.name;
}

// Reserved words of a test target (keys are literals).
struct Reserved {
  // Keys compare by their characters, not by address, so a name built at run time matches an equal
  // literal.
  hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
  explicit Reserved(std::initializer_list<const char*> words) {
    // The word serves as both key and value. Literals live as long as the program, so the
    // destructor has just the table to free.
    for (const char* w : words) hash_table_insert(table, w, w);
  }
  ~Reserved() { hash_table_free(table); }
};

// Hands legal_name a heap copy and afterwards releases what it returns; the copy is not touched
// again here, because the call may have replaced it.
std::string legal(const std::string& name, hash_table* reserved, name_style style) {
  char* result = legal_name(save_string(name.c_str()), reserved, style);
  std::string text = result;
  mem_release(result);
  return text;
}

TEST(LegalName, ClashesGetANumberedPrefix) {
  // Used names are shared state that outlives a call, so names left from earlier work would change
  // the numbers expected below.
  free_used_names();
  // "XX0wire" is reserved on purpose: "wire" finds number 0 occupied and has to become "XX1wire".
  Reserved words{"module", "wire", "XX0wire"};
  // The name is 44 characters long. With a reserved table CUPL puts the prefix before all of it;
  // without one it keeps the last 28 characters, 24 p's and "tail", which makes 31 with "XX0". The
  // 31 q's show a length that OABEL still accepts, and EDIF leaves the long name whole.
  std::string forty(40, 'p');
  forty += "tail";
  struct Case {
    std::string name;
    hash_table* reserved;
    name_style style;
    std::string expected;
  } cases[] = {
      {"free", words.table, NAME_STYLE_EDIF, "free"},
      {"module", words.table, NAME_STYLE_EDIF, "XX0module"},
      {"module[3]", words.table, NAME_STYLE_EDIF, "XX0module[3]"},
      {"wire", words.table, NAME_STYLE_EDIF, "XX1wire"},
      {"module", words.table, NAME_STYLE_BLIF, "xx0module"},
      {"module", nullptr, NAME_STYLE_EDIF, "module"},
      {forty, words.table, NAME_STYLE_CUPL, "XX0" + forty},
      {forty, nullptr, NAME_STYLE_CUPL, "XX0" + forty.substr(forty.size() - 28)},
      {forty, nullptr, NAME_STYLE_EDIF, forty},
      {std::string(31, 'q'), nullptr, NAME_STYLE_OABEL, std::string(31, 'q')},
  };
  for (const auto& c : cases) EXPECT_EQ(legal(c.name, c.reserved, c.style), c.expected) << c.name;
  // A used name is not free; the next number is tried.
  used_names_add("taken");
  used_names_add("XX0taken");
  // The reserved table is null, so the clash comes from the used names alone.
  EXPECT_EQ(legal("taken", nullptr, NAME_STYLE_EDIF), "XX1taken");
  free_used_names();
}

TEST(UsedNames, CaseRuleFollowsTheStyleOfThePass) {
  auto n = net(".model m\n.inputs a\n.outputs f\n.names a f\n1 1\n.end\n");
  // Both names are already legal in the three styles, so one network can go through the pass
  // repeatedly and what differs is how the used names compare. The node is called "a", so finding
  // "A" proves that case is ignored.
  Io_Neet_Names(n.get(), nullptr, NAME_STYLE_HIERARCHICAL, nullptr);
  EXPECT_TRUE(used_names_contains("A"));
  // EDIF does not tell names apart by case either.
  Io_Neet_Names(n.get(), nullptr, NAME_STYLE_EDIF, nullptr);
  EXPECT_TRUE(used_names_contains("A"));
  Io_Neet_Names(n.get(), nullptr, NAME_STYLE_BLIF, nullptr);
  EXPECT_TRUE(used_names_contains("a"));
  // The rule of the preceding EDIF pass must not linger: under BLIF, "A" and "a" are different
  // names.
  EXPECT_FALSE(used_names_contains("A"));
  free_used_names();
}

std::set<std::string> all_names(network_record* network) {
  std::set<std::string> names;
  for (node_record* n : kit::nodes_of(network->nodes)) names.insert(n->name);
  return names;
}

// Equal names collapse in the set, so two nodes sharing a name make it smaller than the node
// count. The set compares exactly, so names differing in case alone count as distinct here.
void expect_unique_names(network_record* network) {
  EXPECT_EQ(all_names(network).size(), kit::nodes_of(network->nodes).size());
  EXPECT_EQ(kit::check_invariants(network), "");
}

TEST(NamingPass, AnEmptyNetworkOnlyGetsItsNameLegalised) {
  nltest::Network network(network_create());
  network_set_name(network.get(), "My/Design");
  Io_Neet_Names(network.get(), nullptr, NAME_STYLE_UPPER, nullptr);
  EXPECT_STREQ(network->name, "MY_DESIGN");
  EXPECT_EQ(list_length(network->nodes), 0);
  free_used_names();
}

TEST(NamingPass, TwoPortsThatTranslateAlikeAndAPortAgainstAnInternalName) {
  auto n = net(R"(.model Top/Level
.inputs A:x a(x X
.outputs F
.names A:x a(x x
11 1
.names x X F
11 1
.end
)");
  network_record* network = n.get();
  // The node pointers are fetched before the pass, since the old names no longer find these nodes
  // afterwards.
  node_record* A = node(network, "A:x");
  node_record* a = node(network, "a(x");
  node_record* X = node(network, "X");
  node_record* x = node(network, "x");
  Io_Neet_Names(network, nullptr, NAME_STYLE_BLIF, nullptr);
  EXPECT_STREQ(network->name, "top_level");
  // Both "A:x" and "a(x" translate to "a_x". The first port gets it and the second takes the
  // numbered prefix, in lower case for BLIF.
  EXPECT_STREQ(A->name, "a_x");
  EXPECT_STREQ(a->name, "xx0a_x");
  // The port wins; the internal node takes a fresh name.
  EXPECT_STREQ(X->name, "x");
  EXPECT_STREQ(x->name, "n0a");
  EXPECT_STREQ(node(network, "f")->name, "f");
  EXPECT_TRUE(used_names_contains("xx0a_x"));
  expect_unique_names(network);
  free_used_names();
}

// A port whose name another port takes yields when its own turn comes: it
// becomes xx0 followed by the name, not a fresh name.
TEST(NamingPass, APortHoldingTheNameAnotherPortTakesGetsAnXx0Name) {
  struct Case {
    const char* text;
    const char *first, *second, *first_name, *second_name;
  } cases[] = {
      {".model m\n.inputs A a\n.outputs f\n.names A a f\n11 1\n.end\n", "A", "a", "a", "xx0a"},
      {".model m\n.inputs d<3> d_3\n.outputs f\n.names d<3> d_3 f\n11 1\n.end\n", "d<3>", "d_3", "d_3", "xx0d_3"},
      {".model m\n.inputs a\n.outputs F f\n.names a F\n1 1\n.names a f\n0 1\n.end\n", "F", "f", "f", "xx0f"},
  };
  // The pass rewrites names in place, so each case reads its own network and empties the used
  // names at the end; "f" or "a" from one case would otherwise stay on record for the next.
  for (const Case& c : cases) {
    auto n = net(c.text);
    network_record* network = n.get();
    node_record* first = node(network, c.first);
    node_record* second = node(network, c.second);
    Io_Neet_Names(network, nullptr, NAME_STYLE_BLIF, nullptr);
    EXPECT_STREQ(first->name, c.first_name) << c.text;
    EXPECT_STREQ(second->name, c.second_name) << c.text;
    expect_unique_names(network);
    free_used_names();
  }
}

TEST(NamingPass, FreshNamesNeverDoubleANameANodeKeeps) {
  // n0a is already a legal internal name; the illegal ones get others.
  auto n =
      net(".model m\n.inputs a b\n.outputs f\n.names a b n0a\n11 1\n.names n0a b bad\n10 1\n"
          ".names bad a f\n1- 1\n-1 1\n.end\n");
  network_record* network = n.get();
  // The name is made illegal after reading, which forces the pass to invent one. Its usual first
  // choice, "n0a", is held by another node and must be skipped.
  network_change_name(network, node(network, "bad"), save_string("[77]"));
  Io_Neet_Names(network, nullptr, NAME_STYLE_BLIF, nullptr);
  EXPECT_NE(network_node_by_name(network, "n0a"), nullptr);
  expect_unique_names(network);
  free_used_names();
}

TEST(NamingPass, BusPortsReserveTheirBaseName) {
  auto n = net(".model m\n.inputs data<3> Data\n.outputs f\n.names data<3> Data f\n11 1\n.end\n");
  network_record* network = n.get();
  node_record* bit = node(network, "data<3>");
  node_record* plain = node(network, "Data");
  Io_Neet_Names(network, nullptr, NAME_STYLE_BLIF, nullptr);
  // The bus bit becomes "data_3" but also claims "data", the part before its bracket. "Data"
  // translates to exactly that, so it gets the prefix although no node is called "data".
  EXPECT_STREQ(bit->name, "data_3");
  EXPECT_STREQ(plain->name, "xx0data");
  free_used_names();
}

TEST(NamingPass, ReservedWordsAndTheCuplLengthRule) {
  Reserved words{"module"};
  std::string forty = "s" + std::string(39, 'k');
  auto n = net(".model m\n.inputs module " + forty + "\n.outputs f\n.names module " + forty + " f\n11 1\n.end\n");
  network_record* network = n.get();
  node_record* word = node(network, "module");
  node_record* longer = node(network, forty.c_str());
  Io_Neet_Names(network, words.table, NAME_STYLE_CUPL, nullptr);
  EXPECT_STREQ(word->name, "XX0module");
  // The reserved table is not null, so the 40 characters stay whole behind the prefix, giving 43,
  // as in the matching legal_name case.
  EXPECT_EQ(std::string(longer->name), "XX0" + forty);
  free_used_names();
}

TEST(NamingPass, ClocksFollowTheirNodesAndLatchOutputsAndSignals) {
  auto n = net(".model m\n.inputs D CLK\n.outputs Q\n.names q Q\n1 1\n.latch D q re CLK 2\n.end\n");
  network_record* network = n.get();
  // The clock is a record of its own beside the input node CLK. Both have to end up as "clk", or
  // looking up the clock's node by name would fail.
  network_add_clock(network, clock_new("CLK"));
  latch_record* latch = kit::latches_of(network)[0];
  // A leading bracket makes the output's name one the pass replaces, leaving it open to take over
  // the signal name.
  network_change_name(network, latch->output, save_string("[q]"));
  latch_put_signal_name(latch, "State");
  Io_Neet_Names(network, nullptr, NAME_STYLE_BLIF, nullptr);
  EXPECT_NE(network_clock_by_name(network, "clk"), nullptr);
  EXPECT_NE(network_node_by_name(network, "clk"), nullptr);
  // "[..." latch outputs take fresh names; the signal name is translated and
  // given to the latch output when no node holds it.
  EXPECT_STREQ(latch->signal_name, "state");
  EXPECT_STREQ(latch->output->name, "state");
  // The latch input terminal gets a fresh name.
  EXPECT_EQ(latch->input->name[0], 'n');
  expect_unique_names(network);
  free_used_names();
}

TEST(NamingPass, OpenAbelInstancesGiveAKeptPortNamedLikeItsRegisterAFreshName) {
  auto n = net(".model m\n.inputs d clk\n.outputs x\n.names d x\n1 1\n.latch d q re clk 2\n.end\n");
  network_record* network = n.get();
  auto [latch, port] = nltest::port_on_first_latch(network, "Count");
  latch_put_signal_name(latch, "count");
  // The set is keyed by node address, so membership survives the renaming.
  hash_table* keep = hash_table_create(compare_pointer_keys, hash_pointer_key);
  hash_table_insert(keep, port, port);
  // The added port is the latch output's sole primary output and it is in keep, which leaves none
  // to count.
  EXPECT_EQ(node_num_unkept_true_po_fanout(keep, latch->output, nullptr), 0);
  Io_Neet_Names(network, nullptr, NAME_STYLE_OABEL_INSTANCE, keep);
  // "Count" and "count" differ in case alone, yet they clash. The register keeps the name and the
  // kept port gives way.
  EXPECT_STREQ(port->name, "n0a");
  EXPECT_STREQ(latch->output->name, "count");
  EXPECT_STREQ(latch->signal_name, "count");
  hash_table_free(keep);
  expect_unique_names(network);
  free_used_names();
}

TEST(NamingPass, KeptPortsAreThoseConnectedToInstances) {
  auto n = net(".model top\n.inputs a B\n.outputs f\n.names a B f\n11 1\n.end\n");
  network_record* network = n.get();
  // An instance placed in "top" connects port B.
  blif_instance instance;
  instance.actuals = array_create(sizeof(node_record*), 1);
  instance.formals = array_create(sizeof(char*), 1);
  array_push(instance.actuals, node(network, "B"));
  array_push(instance.formals, save_string("B"));
  // The parent name equals the model name of the network, which ties this instance to it; B is
  // then recognised as connected and a is not.
  instance.parent_name = save_string("top");
  instance.instance_name = save_string("U:1");
  instance.model_name = save_string("box");
  blif_model box;
  box.name = save_string("box");
  box.instances = list_create();
  list_append(box.instances, &instance);
  linked_list* formal_models = list_create();
  list_append(formal_models, &box);
  hash_table* models = hash_table_create(compare_string_keys, hash_string_key);
  hash_table_insert(models, box.name, &box);
  // The naming code holds on to these two pointers between calls, so they are set before the pass
  // and must be reset before the structures are freed.
  naming_set_writer_models(models);
  naming_set_formal_models(formal_models);
  EXPECT_TRUE(node_is_instance_formal(network, node(network, "B")));
  EXPECT_FALSE(node_is_instance_formal(network, node(network, "a")));
  Io_Neet_Names(network, nullptr, NAME_STYLE_BLIF, nullptr);
  EXPECT_STREQ(instance.instance_name, "u_1");
  // The formal follows the rename of the node of that name.
  EXPECT_STREQ(array_get<char*>(instance.formals, 0), "b");
  EXPECT_TRUE(used_names_contains("u_1"));
  // Detaches the table and the list first, so that no later pass follows pointers to freed memory
  // or to this test's locals.
  naming_set_writer_models(nullptr);
  naming_set_formal_models(nullptr);
  free_used_names();
  // The table's key is box.name itself, so the table goes before that string is released.
  hash_table_free(models);
  list_destroy(formal_models);
  list_destroy(box.instances);
  mem_release(box.name);
  // Read back from the array because the pass changed this entry from "B" to "b", possibly by
  // storing another string.
  mem_release(array_get<char*>(instance.formals, 0));
  array_destroy(instance.formals);
  array_destroy(instance.actuals);
  mem_release(instance.parent_name);
  mem_release(instance.instance_name);
  mem_release(instance.model_name);
}

TEST(FlattenBusPorts, MembersLoseTheirBracketsAndClashesArePrefixed) {
  auto n = net(".model m\n.inputs a<3> b<1> a3\n.outputs f\n.names a<3> b<1> a3 f\n111 1\n.end\n");
  network_record* network = n.get();
  node_record* a = node(network, "a<3>");
  node_record* b = node(network, "b<1>");
  hash_table* keep = hash_table_create(compare_pointer_keys, hash_pointer_key);
  flatten_bus_port_names(network, keep);
  // Dropping the brackets would give "a3", which another port already holds, hence the prefix;
  // "b<1>" becomes "b1" without a clash.
  EXPECT_STREQ(a->name, "XX0a3");
  EXPECT_STREQ(b->name, "b1");
  // Looking the node up by its new name shows that the network's name index was updated along with
  // the name field.
  EXPECT_EQ(network_node_by_name(network, "b1"), b);
  hash_table_insert(keep, a, a);
  hash_table_free(keep);
  expect_unique_names(network);
}

TEST(NameHelpers, CutsAndIndexes) {
  char* cut = name_before_char("data<3>", '<');
  EXPECT_STREQ(cut, "data");
  mem_release(cut);
  // Without the character the whole text comes back, still as a string the caller must release.
  cut = name_before_char("plain", '<');
  EXPECT_STREQ(cut, "plain");
  mem_release(cut);
  EXPECT_EQ(name_index_between("data<12>", '<', '>'), 12);
  // A name without brackets gives 0, the same as index 0 would, so the result alone cannot tell
  // whether an index was present.
  EXPECT_EQ(name_index_between("data", '<', '>'), 0);
  // An index too large for 32 bits is held at the maximum instead of wrapping round.
  EXPECT_EQ(name_index_between("d<99999999999>", '<', '>'), INT32_MAX);
}

}  // namespace
