// The parse-tree store: create, copy and dispose by the schema, long and
// deep trees, internal errors, constructors, expression texts and the BLIF
// text of expressions checked by an evaluator written from the BLIF rules.
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "frame/syMessagePump.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

using fronttest::FrontState;

// Builds parse trees by hand, sends them through the store's create, copy, change, dispose and
// print calls, and compares the outcome with expected texts, values and node counts. The fixture's
// builders hang operands directly into a node, which then owns them, so a test disposes the root
// and not its parts. Several tests note live_nodes before building and expect the same number at
// the end. The node_lif tests must put a virtual file in lif_output first and release the net name
// they get back. The random test reads that file into names_evaluator and compares it with a
// direct evaluation of the same tree.
class Tree : public FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    table_ = symtab_new_registered();
  }
  // The lookup creates a missing symbol, so two calls with one name in a test refer to one symbol.
  // The kind is written on every call, which would turn a symbol of another kind under that name
  // into a signal.
  vhdl_symbol* signal(const char* name) {
    vhdl_symbol* s = symtab_lookup(table_, name, true);
    s->kind = SK_SIGNAL;
    return s;
  }
  // NK_STATE is the kind whose name member is in use: a reference to a symbol, with optional bit
  // indexes. Disposing such a node leaves the symbol in table_, which is why tests can mention one
  // name in many nodes.
  syntax_node* name(const char* n) {
    syntax_node* node = node_create(NK_STATE, "t.vhd", 3);
    node->name.symbol = signal(n);
    return node;
  }
  // Operands are stored as they are, not copied, so each operand may hang in one tree only.
  // Passing the same node twice would make the disposal of the root reach it twice.
  syntax_node* binary(vhdl_kind kind, syntax_node* l, syntax_node* r) {
    syntax_node* n = node_create(kind, "t.vhd", 3);
    n->op.left = l;
    n->op.right = r;
    return n;
  }
  syntax_node* unary(vhdl_kind kind, syntax_node* operand) {
    syntax_node* n = node_create(kind, "t.vhd", 3);
    n->unary.operand = operand;
    return n;
  }
  // expr_text hands over a text that the caller must release. It is copied into the std::string
  // before the release, because the pointer is of no use afterwards.
  std::string text_of(const syntax_node* n) {
    char* t = expr_text(n);
    std::string s = t;
    mem_release(t);
    return s;
  }
  scope_table* table_ = nullptr;
};

TEST_F(Tree, CreateSetsTheKindDefaults) {
  syntax_node* n = node_create(NK_STATE, "f.vhd", 9);
  // The bit indexes start at -1 and not 0, because 0 is a real index: the net name test below
  // selects bit 0 with it.
  EXPECT_EQ(n->name.high_bit, -1);
  EXPECT_EQ(n->name.low_bit, -1);
  EXPECT_STREQ(n->file_name, "f.vhd");
  EXPECT_EQ(n->line, 9);
  syntax_node* c = node_create(NK_TRISTATE, "f.vhd", 9);
  EXPECT_EQ(c->constant.high_bit, -1);
  syntax_node* r = node_create(NK_1081, "f.vhd", 9);
  // EXPECT_STREQ fails when a null pointer meets an empty text, so these two lines also prove that
  // both words point to a real string.
  EXPECT_STREQ(r->w1081.w10, "");
  EXPECT_STREQ(r->w1081.w11, "");
  for (syntax_node* x : {n, c, r}) node_dispose(x);
}

TEST_F(Tree, EveryKindOfTheStoreCopiesAndDisposes) {
  int live = vhdl_state().live_nodes;
  // The sweep asks the layout table about each number from 0 to 2100 and skips those without a
  // layout. A kind added to the table in this range is therefore covered without a change here;
  // one above 2100 is not.
  for (vhdl_kind kind = 0; kind <= 2100; ++kind) {
    const node_layout* layout = node_layout_of(kind);
    if (!layout) continue;
    syntax_node* n = node_create(kind, "t.vhd", 1);
    // Fill every owned word so that copy and disposal must handle it.
    for (int w = 0; w < NODE_KIND_WORDS; ++w) {
      // The layout counts a node's kind words from 0, while node_word_address counts them from 5.
      // Role 0 thus describes word 5, the one the kinds without better names call w5.
      void* word = node_word_address(n, w + 5);
      switch (layout->words[w]) {
        case word_role::child: *static_cast<syntax_node**>(word) = int_constant(w, nullptr); break;
        case word_role::list: *static_cast<type_list**>(word) = type_list_new(nullptr); break;
        case word_role::text:
          // The word may already own a text from node_create, as the two empty texts of NK_1081
          // show, so it is released before the pointer is overwritten and lost.
          mem_release(*static_cast<char**>(word));
          *static_cast<char**>(word) = save_string("text");
          break;
        default: break;
      }
    }
    // The bits list belongs to the node itself and not to its kind, so it is filled outside the
    // role loop and must be copied and freed for each kind.
    n->bits = int_constant(9, nullptr);
    syntax_node* copy = node_dup(n);
    EXPECT_NE(copy, n);
    EXPECT_EQ(copy->kind, kind);
    // The source goes first. If the copy still shared an owned node with it, disposing the copy
    // would meet a node that is already freed, which the store answers with an internal error.
    node_dispose(n);
    node_dispose(copy);
  }
  EXPECT_EQ(vhdl_state().live_nodes, live);
}

// The words elaboration fills are copied and freed by what they hold: the
// element width of a Reverse node is a number, the guard list of an exit is
// owned, and an inferred register keeps its kinds and shares the attribute
// list of its object.
TEST_F(Tree, ElaborationWordsCopyByWhatTheyHold) {
  int live = vhdl_state().live_nodes;
  syntax_node* reverse = node_create(NK_REVERSE, "t.vhd", 1);
  reverse->reverse.operand = name("v");
  reverse->reverse.width_less_one = 7;
  syntax_node* leave = node_create(NK_LEAVE, "t.vhd", 1);
  leave->leave.guards = node_list_append(name("c1"), unary(NK_NOT, name("c2")));
  // The cell lives on the stack of this test. The register may only refer to it: the copy must
  // hold the same address, and neither disposal may free it.
  attr_cell cell{nullptr, nullptr, nullptr};
  syntax_node* reg = node_create(NK_INFERRED_REGISTER, "t.vhd", 1);
  reg->inferred_register.control = name("clk");
  reg->inferred_register.register_kind = 1100;
  reg->inferred_register.async_style = 1110;
  reg->inferred_register.attributes = &cell;
  for (syntax_node* n : {reverse, leave, reg}) {
    syntax_node* copy = node_dup(n);
    switch (n->kind) {
      case NK_REVERSE:
        EXPECT_EQ(copy->reverse.width_less_one, 7);
        EXPECT_NE(copy->reverse.operand, n->reverse.operand);
        break;
      case NK_LEAVE:
        // ASSERT leaves the test at once when the list was not copied, since the lines after it
        // read through the pointer.
        ASSERT_NE(copy->leave.guards, nullptr);
        EXPECT_NE(copy->leave.guards, n->leave.guards);
        EXPECT_EQ(text_of(copy->leave.guards->next), "NOT c2");
        break;
      default:
        EXPECT_EQ(copy->inferred_register.register_kind, 1100);
        EXPECT_EQ(copy->inferred_register.async_style, 1110);
        EXPECT_EQ(copy->inferred_register.attributes, &cell);
        EXPECT_NE(copy->inferred_register.control, n->inferred_register.control);
    }
    node_dispose(copy);
    node_dispose(n);
  }
  EXPECT_EQ(vhdl_state().live_nodes, live);
}

TEST_F(Tree, StoreKnowsExactlyTheTabledKinds) {
  // These numbers are gaps in the table. Kind 259 is used again below as the unknown kind that
  // makes node_create, node_dup and node_dispose end the run.
  for (vhdl_kind k : {0, 259, 261, 265, 268, 269, 271, 277, 278, 280, 282, 1004, 1007, 1058, 1063, 1073, 2085})
    EXPECT_EQ(node_layout_of(k), nullptr) << k;
  for (vhdl_kind k : {258, 267, 273, 1001, 1026, 1045, 1046, 1052, 1054, 1074, 1079, 1080, 1081, 2084, 2086})
    EXPECT_NE(node_layout_of(k), nullptr) << k;
}

TEST_F(Tree, CopyOfAListCopiesNextChainsAndBitLists) {
  int live = vhdl_state().live_nodes;
  // A node can head two lists at once: next links the elements of a list and bits links a second
  // chain. Here both are in use, and the bits chain is two long, so copying just its first link
  // would be noticed.
  syntax_node* list = node_list_append(binary(NK_AND, name("a"), name("b")), unary(NK_NOT, name("c")));
  list->bits = int_constant(1, nullptr);
  list->bits->bits = int_constant(2, nullptr);
  syntax_node* copy = node_dup(list);
  node_dispose(list);  // the copy shares nothing with the source
  EXPECT_EQ(text_of(copy), "a AND b");
  // expr_text prints the one node it is given and not its successors, so the second element needs
  // a call of its own.
  EXPECT_EQ(text_of(copy->next), "NOT c");
  ASSERT_NE(copy->bits, nullptr);
  EXPECT_EQ(copy->bits->bits->constant.value, 2);
  node_dispose(copy);
  EXPECT_EQ(vhdl_state().live_nodes, live);
}

// A copy, disposal or print that called itself once per link or level could run out of stack at
// these sizes. The test passes only if the long next chain and the deep operand chain are both
// handled.
TEST_F(Tree, MillionNodeChainAndHundredThousandDeepTree) {
  int live = vhdl_state().live_nodes;
  syntax_node* chain = nullptr;
  for (int i = 0; i < 1000000; ++i) {
    syntax_node* n = int_constant(i, nullptr);
    n->next = chain;
    chain = n;
  }
  syntax_node* deep = name("x");
  // Even steps add two nodes, an AND and its constant, and odd steps add one NOT. From the single
  // name x that gives 1 + 50000 * 2 + 50000 = 150001 nodes, the number used in the count below.
  for (int i = 0; i < 100000; ++i) deep = i % 2 ? unary(NK_NOT, deep) : binary(NK_AND, deep, int_constant(i, nullptr));
  syntax_node* chain_copy = node_dup(chain);
  syntax_node* deep_copy = node_dup(deep);
  EXPECT_EQ(vhdl_state().live_nodes, live + 2 * (1000000 + 150001));
  char* text = expr_text(deep_copy);
  // The last step, 99999, is odd, so the root is a NOT. Its AND prints the left operand first,
  // which is again a NOT, hence the row of NOTs before any constant.
  EXPECT_EQ(std::string(text).substr(0, 10), "NOT NOT NO");
  mem_release(text);
  for (syntax_node* n : {chain, chain_copy, deep, deep_copy}) node_dispose(n);
  EXPECT_EQ(vhdl_state().live_nodes, live);
}

TEST_F(Tree, InternalErrorsOfTheStore) {
  EXPECT_NE(run_end_text([] { node_create(259, nullptr, 0); }).find("Internal error: Unknown type in node_create"),
            std::string::npos);
  syntax_node* n = int_constant(1, nullptr);
  // Kind 0 is how the store recognises a freed node. Writing it by hand provokes the two messages
  // without touching memory that was really released.
  n->kind = 0;
  EXPECT_NE(run_end_text([n] { node_dup(n); }).find("Internal error: Dip of Free'd node"), std::string::npos);
  EXPECT_NE(run_end_text([n] { node_dispose(n); }).find("Internal error: Dispose of Free'd node"),
            std::string::npos);
  n->kind = 259;
  EXPECT_NE(run_end_text([n] { node_dup(n); }).find("Internal error: Unknown type in node_dup"), std::string::npos);
  EXPECT_NE(run_end_text([n] { node_dispose(n); }).find("Internal error: node dispose on ?"), std::string::npos);
  // The true kind is put back before n is used again, because the disposal at the end of the test
  // would otherwise stop with an internal error itself.
  n->kind = NK_CONSTANT;
  EXPECT_NE(run_end_text([] { node_check_kind(nullptr, NK_CONSTANT); }).find("Internal error: Illegal Nil pointer"),
            std::string::npos);
  syntax_node* a = name("a");
  EXPECT_NE(run_end_text([a] { node_check_kind(a, NK_CONSTANT); })
                .find("Internal error: Illegal node expected 1002 found STATE (1001)"),
            std::string::npos);
  // The first argument is the leaf to be replaced and the second its new value. A constant in the
  // first place is no leaf in this sense; a name there passes that test, but a name as the value
  // is refused with the other message.
  EXPECT_NE(run_end_text([n, a] { node_replace_leaf(n, a); }).find("Internal error: attempt to replace non-leaf"),
            std::string::npos);
  EXPECT_NE(run_end_text([n, a] { node_replace_leaf(a, a); }).find("Internal error: unable to replace leaf"),
            std::string::npos);
  syntax_node* range = node_create(NK_RANGE, nullptr, 0);
  vhdl_state().lif_output = vfile_create();
  EXPECT_NE(run_end_text([range] { mem_release(node_lif(range, "y", 0, 0)); }).find("Internal error: node_lif on ?"),
            std::string::npos);
  vfile_free(vhdl_state().lif_output);
  for (syntax_node* x : {n, a, range}) node_dispose(x);
}

TEST_F(Tree, PositionsOfNewNodes) {
  int32_t line = 41;
  vhdl_state().current_file = "cur.vhd";
  // The state keeps a pointer to the line counter instead of a number, so the new node must read
  // 41 through it at the moment of its creation.
  vhdl_state().current_line = &line;
  syntax_node* at_lexer = node_new_at(NK_CONSTANT, nullptr);
  syntax_node* other = node_create(NK_OTHERS, "o.vhd", 7);
  syntax_node* at_other = node_new_at(NK_CONSTANT, other);
  EXPECT_STREQ(at_lexer->file_name, "cur.vhd");
  EXPECT_EQ(at_lexer->line, 41);
  EXPECT_STREQ(at_other->file_name, "o.vhd");
  // While builtin_position is set it wins over the other sources of a position. The copy below
  // takes "builtin" and 2 although its source says "o.vhd", and node_new_at ignores the node it is
  // given.
  vhdl_state().builtin_position = 1;
  vhdl_state().builtin_file = "builtin";
  vhdl_state().builtin_line = 2;
  syntax_node* builtin = node_new_at(NK_CONSTANT, at_other);
  syntax_node* copy = node_dup(at_other);
  EXPECT_STREQ(builtin->file_name, "builtin");
  EXPECT_STREQ(copy->file_name, "builtin");
  EXPECT_EQ(copy->line, 2);
  vhdl_state().builtin_position = 0;
  for (syntax_node* x : {other, at_lexer, at_other, builtin, copy}) node_dispose(x);
}

// The callback handed to set_message_pump captures nothing, so it has to count in a variable
// outside the test.
int g_pumps = 0;

TEST_F(Tree, MessagePumpEvery256Operations) {
  g_pumps = 0;
  set_message_pump([] { ++g_pumps; });
  // Nodes made before this point have moved the counter, so it is set to zero to make the
  // arithmetic below exact.
  vhdl_state().node_operations = 0;
  // Each round is one creation and one disposal. The 510 operations pass 256 once; the next pair
  // brings the count to 512 and the second call.
  for (int i = 0; i < 255; ++i) node_dispose(int_constant(i, nullptr));  // 510 operations
  EXPECT_EQ(g_pumps, 1);
  node_dispose(int_constant(0, nullptr));  // 512
  EXPECT_EQ(g_pumps, 2);
  set_message_pump(nullptr);
}

TEST_F(Tree, AliasCopiesBecomeTheAliasedExpression) {
  vhdl_symbol* alias = symtab_lookup(table_, "al", true);
  alias->kind = NK_ALIAS;
  alias->alias.expression = name("target");
  alias->alias.w7.value = 77;
  // A reference to an alias is not copied as such: node_dup yields a copy of the aliased
  // expression instead. The word w7 of the alias arrives in w9 of the name, and the reference's
  // own next chain must not be lost in the exchange.
  syntax_node* ref = node_create(NK_ALIAS, "t.vhd", 5);
  ref->alias_ref.alias = alias;
  ref->next = int_constant(4, nullptr);
  syntax_node* copy = node_dup(ref);
  ASSERT_EQ(copy->kind, NK_STATE);
  EXPECT_STREQ(copy->name.symbol->name, "target");
  EXPECT_EQ(copy->name.w9.value, 77);
  ASSERT_NE(copy->next, nullptr);
  EXPECT_EQ(copy->next->constant.value, 4);
  node_dispose(ref);
  node_dispose(copy);
}

TEST_F(Tree, ConstantsLeavesAndInPlaceChanges) {
  syntax_node* c = int_constant(-5, nullptr);
  EXPECT_EQ(c->constant.high_bit, 31);
  EXPECT_EQ(c->constant.value, -5);
  syntax_node* op = binary(NK_AND, name("a"), name("b"));
  // Counted after the AND and its two names exist. The change keeps the node's address, so
  // pointers to it stay valid, and frees exactly the two operands.
  int live = vhdl_state().live_nodes;
  node_set_constant(op, 6);  // the operands go with the old kind
  EXPECT_EQ(vhdl_state().live_nodes, live - 2);
  EXPECT_EQ(op->kind, NK_CONSTANT);
  EXPECT_EQ(op->constant.value, 6);
  EXPECT_EQ(op->constant.high_bit, 0);
  EXPECT_EQ(op->constant.type, nullptr);

  syntax_node* leaf = name("v");
  leaf->name.literals = type_list_new(nullptr);
  leaf->bits = int_constant(8, nullptr);
  // The value stays with the caller, who disposes it at the end, so the leaf must receive copies.
  // The bits chains are joined: 7 from the value, then the 8 the leaf had before.
  syntax_node* value = int_constant(1, nullptr);
  value->constant.special = 3;
  value->bits = int_constant(7, nullptr);
  node_replace_leaf(leaf, value);
  EXPECT_EQ(leaf->kind, NK_CONSTANT);
  EXPECT_EQ(leaf->constant.value, 1);
  EXPECT_EQ(leaf->constant.special, 3);
  ASSERT_NE(leaf->bits, nullptr);
  EXPECT_EQ(leaf->bits->constant.value, 7);  // the value's bits in front of its own
  EXPECT_EQ(leaf->bits->bits->constant.value, 8);

  syntax_node* index = build_array_index(name("vec"), 2, 5, nullptr);
  EXPECT_EQ(text_of(index), "vec ( 2 5 )");
  EXPECT_EQ(index->index.direction.low, KW_TO);
  EXPECT_EQ(index->index.index_record->index_record.w7.value, 1);
  // The index node with its prefix and bounds becomes a plain name in place, and what hung in the
  // old kind has to go.
  node_set_name(index, signal("w"));
  EXPECT_EQ(index->kind, NK_STATE);
  EXPECT_EQ(text_of(index), "w");
  node_set_declaration(c);
  EXPECT_EQ(c->kind, NK_DECLARATION);
  for (syntax_node* x : {c, op, leaf, value, index}) node_dispose(x);
}

TEST_F(Tree, ListsAndCondTemporaries) {
  // Appending to a null list returns the new node as head, so the result must be stored each time.
  syntax_node* list = node_list_append(nullptr, int_constant(1, nullptr));
  list = node_list_append(list, int_constant(2, nullptr));
  list = node_list_append(list, int_constant(3, nullptr));
  list = node_list_reverse(list);
  EXPECT_EQ(list->constant.value, 3);
  EXPECT_EQ(list->next->next->constant.value, 1);
  syntax_node* t1 = make_cond_temp(list);
  syntax_node* t2 = make_cond_temp(list);
  std::string n1 = t1->name.symbol->name, n2 = t2->name.symbol->name;
  ASSERT_EQ(n1.substr(0, 6), "$$COND");
  // The running number need not start at a known value, so the test compares the two numbers with
  // each other. The prefix is checked first because std::stoi throws on a text without digits.
  EXPECT_EQ(std::stoi(n2.substr(6)), std::stoi(n1.substr(6)) + 1);
  EXPECT_EQ(t1->name.symbol->kind, SK_VARIABLE);
  EXPECT_EQ(t1->name.symbol->object.init->constant.value, 0);
  for (syntax_node* x : {list, t1, t2}) node_dispose(x);
}

TEST_F(Tree, ExpressionTexts) {
  syntax_node* range = node_create(NK_RANGE, nullptr, 0);
  range->range.left = int_constant(7, nullptr);
  range->range.direction = KW_DOWNTO;
  range->range.right = int_constant(0, nullptr);
  EXPECT_EQ(text_of(range), "7 DOWNTO 0");
  // The text has no parentheses: a + (b XOR 1) prints like a flat row of operators, so the shape
  // of a tree cannot be read back from it.
  syntax_node* sum = binary(TK_PLUS, name("a"), binary(NK_XOR, name("b"), int_constant(1, nullptr)));
  EXPECT_EQ(text_of(sum), "a + b XOR 1");
  syntax_node* attr = node_create(NK_ATTRIBUTE, nullptr, 0);
  attr->attribute.prefix = name("s");
  attr->attribute.attribute = name("event");
  EXPECT_EQ(text_of(attr), "s ' event");
  syntax_node* undefined = node_create(NK_UNDEFINED, nullptr, 0);
  undefined->text.text = save_string("nowhere");
  EXPECT_EQ(text_of(undefined), "nowhere");
  syntax_node* minus = unary(NK_MINUS, int_constant(3, nullptr));
  EXPECT_EQ(text_of(minus), "- 3");
  for (syntax_node* x : {range, sum, attr, undefined, minus}) node_dispose(x);
}

// ---- node_lif against an evaluator of .names lines ---------------------------

// Evaluates the .names blocks of a text in order: a block's function is the
// OR of its cubes when their output is 1, the complement when it is 0; a
// block without cubes is the constant 0.
struct names_evaluator {
  struct block {
    std::vector<std::string> inputs;
    std::string output;
    std::vector<std::string> cubes;
    char output_value = '1';
  };
  std::vector<block> blocks;
  // Reading uses up the file, so an evaluator is built once per text and then asked repeatedly. A
  // line that does not start with .names is a cube of the latest block, so the text must open with
  // a .names line.
  explicit names_evaluator(virtual_file_type* text) {
    std::string line;
    while (vfile_get_line(text, line) == 0) {
      std::istringstream in(line);
      std::vector<std::string> w;
      for (std::string s; in >> s;) w.push_back(s);
      if (w.empty()) continue;
      if (w[0] == ".names") {
        block b;
        b.inputs.assign(w.begin() + 1, w.end() - 1);
        b.output = w.back();
        blocks.push_back(b);
      } else {
        block& b = blocks.back();
        // A cube line has two words when the block has inputs, as in "11 1". With no inputs there
        // is only the output value; the cube is then empty, matches at once and gives the constant
        // 1 for the line "1".
        std::string in_part = w.size() == 2 ? w[0] : "";
        b.cubes.push_back(in_part);
        b.output_value = w.back()[0];
      }
    }
  }
  // The nets come by value, because each block's output is added to them. A block may read only
  // inputs and outputs of earlier blocks; at() throws for a net that is not yet known.
  bool value(const std::string& net, std::map<std::string, bool> nets) const {
    for (const block& b : blocks) {
      bool any = false;
      for (const std::string& cube : b.cubes) {
        bool hit = true;
        for (std::size_t i = 0; i < b.inputs.size(); ++i)
          if (cube[i] != '-' && (cube[i] == '1') != nets.at(b.inputs[i])) hit = false;
        any = any || hit;
      }
      nets[b.output] = b.cubes.empty() ? false : b.output_value == '1' ? any : !any;
    }
    return nets.at(net);
  }
};

TEST_F(Tree, LifOfAAndNotB) {
  vhdl_state().lif_output = vfile_create();
  syntax_node* e = binary(NK_AND, name("a"), unary(NK_NOT, name("b")));
  // Generated names share one running number. The operand NOT b is written before the AND that
  // reads it, so it takes the first number as _N and the AND the second as _B.
  int before = vhdl_state().generated_names;
  char* net = node_lif(e, "y", 0, 0);
  std::string n = "_N" + std::to_string(before + 1), b = "_B" + std::to_string(before + 2);
  EXPECT_EQ(std::string(net), b);
  std::vector<std::string> lines;
  for (std::string line; vfile_get_line(vhdl_state().lif_output, line) == 0;) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{".names b " + n, "0 1", ".names a " + n + " " + b, "11 1"}));
  mem_release(net);
  // The value 2 is binary 10, so bit 0 is 0. The constant 0 is a .names line without cubes, hence
  // one line and then the end of the file.
  syntax_node* two = int_constant(2, nullptr);
  net = node_lif(two, "y", 0, 0);  // only bit 0 of the value counts
  std::string line;
  ASSERT_EQ(vfile_get_line(vhdl_state().lif_output, line), 0);
  EXPECT_EQ(line, std::string(".names ") + net);
  EXPECT_NE(vfile_get_line(vhdl_state().lif_output, line), 0);
  mem_release(net);
  vfile_free(vhdl_state().lif_output);
  node_dispose(e);
  node_dispose(two);
}

// A bit of an object whose high bit index is not 0 is named with its index,
// whatever the object's type; the input side of an inout port has a "*".
TEST_F(Tree, LifNetNamesOfVectorsAndBidirectionalPorts) {
  vhdl_symbol* vec_type = symtab_lookup(table_, "bv", true);
  vec_type->kind = SK_TYPE;
  vec_type->array.type_class = TC_ARRAY;
  vhdl_symbol* int_type = symtab_lookup(table_, "small", true);
  int_type->kind = SK_TYPE;
  int_type->scalar.type_class = TC_INTEGER;
  const struct {
    const char* object;
    vhdl_symbol* type;
    int32_t high_bit;  // of the object
    int32_t bit;
    int16_t mode;
    const char* net;
  } cases[] = {
      {"v", vec_type, 7, 3, 0, "v<3>"},
      {"one", vec_type, 0, 0, 0, "one"},        // a one-element array is one bit
      {"count", int_type, 3, 2, 0, "count<2>"},  // a multi-bit integer has a name per bit
      {"flag", int_type, 0, 0, 0, "flag"},
      {"p", nullptr, 0, 0, MODE_INOUT, "*p"},
      {"q", vec_type, 1, 1, MODE_INOUT, "*q<1>"},
  };
  vhdl_state().lif_output = vfile_create();
  for (const auto& c : cases) {
    syntax_node* n = name(c.object);
    vhdl_symbol* s = n->name.symbol;
    s->object.type = c.type;
    // The object's high bit index decides on the suffix: bit 3 of v with high bit 7 gives "v<3>",
    // while high bit 0 gives the bare name for the array and the integer alike.
    s->object.high_bit = c.high_bit;
    s->object.mode_flavour = c.mode;
    n->name.low_bit = n->name.high_bit = c.bit;
    char* net = node_lif(n, "y", 0, 0);
    EXPECT_STREQ(net, c.net) << c.object;
    mem_release(net);
    node_dispose(n);
  }
  vfile_free(vhdl_state().lif_output);
}

// Makes random trees and computes their value straight from the nodes, as a second route to the
// result that does not use node_lif.
class RandomLif : public Tree {
 protected:
  // A random expression over the inputs and its value under an assignment.
  syntax_node* random_expr(std::mt19937& rng, int depth) {
    // Of the eleven values 0 and 1 end in a leaf, 2 to 7 give a gate with two operands, 8 a NOT, 9
    // and 10 a reduction. Depth 0 forces a leaf, which bounds the recursion.
    int pick = int(rng() % 11);
    if (depth == 0 || pick < 2) {
      if (rng() % 8 == 0) return int_constant(int(rng() % 4), nullptr);
      return name(kInputs[rng() % kInputs.size()].c_str());
    }
    static const vhdl_kind gates[] = {NK_AND, NK_OR, NK_NAND, NK_NOR, NK_XOR, NK_XNOR};
    // C++ leaves open which of the two operands is built first, so one seed may give different
    // trees with different compilers. The comparison holds for any tree.
    if (pick < 8) return binary(gates[rng() % 6], random_expr(rng, depth - 1), random_expr(rng, depth - 1));
    if (pick < 9) return unary(NK_NOT, random_expr(rng, depth - 1));
    syntax_node* r = unary(pick == 9 ? NK_ANDR : NK_ORR, random_expr(rng, depth - 1));
    syntax_node* last = r->unary.operand;
    // A reduction takes its operands from a bits chain. Adding 0 to 2 links to the first one gives
    // one to three operands.
    for (int i = int(rng() % 3); i > 0; --i) last = last->bits = random_expr(rng, depth - 1);
    return r;
  }
  static bool eval(const syntax_node* n, const std::map<std::string, bool>& in) {
    switch (n->kind) {
      case NK_STATE: return in.at(n->name.symbol->name);
      case NK_CONSTANT: return n->constant.value & 1;
      case NK_NOT: return !eval(n->unary.operand, in);
      case NK_ANDR:
      case NK_ORR: {
        bool all = true, any = false;
        for (const syntax_node* b = n->unary.operand; b; b = b->bits) {
          bool v = eval(b, in);
          all = all && v;
          any = any || v;
        }
        return n->kind == NK_ANDR ? all : any;
      }
      default: break;
    }
    // The kinds with one operand have returned by now, so op may be read. The default of the
    // second switch is XNOR, the last of the six gates.
    bool a = eval(n->op.left, in), b = eval(n->op.right, in);
    switch (n->kind) {
      case NK_AND: return a && b;
      case NK_OR: return a || b;
      case NK_NAND: return !(a && b);
      case NK_NOR: return !(a || b);
      case NK_XOR: return a != b;
      default: return a == b;
    }
  }
  // The test below counts on exactly six names: 64 assignments are 2 to the power of 6.
  const std::vector<std::string> kInputs{"a", "b", "c", "d", "e", "f"};
};

TEST_F(RandomLif, AgreesWithTheExpressionOnEveryAssignment) {
  std::mt19937 rng(32);
  for (int trial = 0; trial < 150; ++trial) {
    syntax_node* e = random_expr(rng, 4);
    // Each trial gets a file of its own, so the evaluator sees the blocks of this expression
    // alone.
    vhdl_state().lif_output = vfile_create();
    char* out = node_lif(e, "y", 0, 0);
    names_evaluator blif(vhdl_state().lif_output);
    for (int m = 0; m < 64; ++m) {
      std::map<std::string, bool> in;
      // Bit i of m is the value of input i: m = 5 sets a and c and clears the rest.
      for (int i = 0; i < 6; ++i) in[kInputs[std::size_t(i)]] = (m >> i) & 1;
      ASSERT_EQ(blif.value(out, in), eval(e, in)) << "trial " << trial << " text " << text_of(e);
    }
    mem_release(out);
    vfile_free(vhdl_state().lif_output);
    node_dispose(e);
  }
}

}  // namespace
