// Evaluation into bits: integer semantics against a model written from the
// language reference, the per-bit logic against truth tables of the
// unsimplified expression, and the value shapes (concatenation, shifts,
// slices, extensions, comparisons, wide reductions, assignments).
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "elaborate/Eval_c.h"
#include "mini_standard.h"
#include "vhdl/Width_c.h"

namespace {

// ---- A model of integer arithmetic --------------------------------------------

constexpr int64_t kLimit = 2147483647;

// The expected value of an operation together with the number of the report it should cause.
struct model_result {
  int64_t value;
  int report;  // 0, 420 or 421
};

// The range is symmetric: the lower limit is -2147483647, one above the smallest 32-bit integer.
// Going over reports 420 and going under 421.
model_result clamp(int64_t v) {
  if (v > kLimit) return {kLimit, 420};
  if (v < -kLimit) return {-kLimit, 421};
  return {v, 0};
}

// a mod b takes the sign of b, a rem b that of a; "/" truncates toward zero.
model_result model(vhdl_kind op, int64_t a, int64_t b) {
  // Operands come as 64-bit numbers, so sums and products of 32-bit values are exact before clamp
  // cuts them. The caller must keep b away from 0 for the dividing operators and from negative
  // values for the power.
  switch (op) {
    case TK_PLUS: return clamp(a + b);
    case TK_MINUS: return clamp(a - b);
    case TK_STAR: return clamp(a * b);
    case TK_SLASH: return clamp(a / b);
    case NK_REM: return clamp(a - b * (a / b));
    case NK_MOD: {
      int64_t q = a / b;
      // Division truncates, so the quotient is lowered by one when there is a remainder and the
      // signs differ. For -7 mod 2, q goes from -3 to -4 and the result is -7 + 8 = 1.
      if ((a % b != 0) && ((a < 0) != (b < 0))) --q;  // floor
      return clamp(a - b * q);
    }
    case TK_POWER: {
      int64_t r = 1;
      for (int64_t i = 0; i < b; ++i) {
        r *= a;
        // Leaves as soon as the limit is passed, before r can overflow 64 bits. The true sign
        // comes from the parity of the exponent, not from r: -2 to the 31st clamps low, while -2
        // to the 32nd clamps high.
        if (r > kLimit || r < -kLimit) return clamp(a < 0 && b % 2 ? -2 * kLimit : 2 * kLimit);
      }
      return clamp(r);
    }
    case TK_LT: return {a < b, 0};
    case TK_LE: return {a <= b, 0};
    case TK_GT: return {a > b, 0};
    case TK_GE: return {a >= b, 0};
    case TK_EQ: return {a == b, 0};
    // Stands for TK_NE, the one operator of the tests that has no case of its own.
    default: return {a != b, 0};
  }
}

class Bits : public ministd::Standard {
 protected:
  // A signal of n bits (bits 0..n-1).
  vhdl_symbol* vector(const char* n, int32_t bits) {
    // One bit gives a signal of the plain bit type, more bits an array declared bits-1 downto 0.
    // The object's own range is set by hand to match.
    vhdl_symbol* s = object(n, SK_SIGNAL, bits > 1 ? constrained(bits - 1, KW_DOWNTO, 0) : bit_);
    s->object.low_bit = 0;
    s->object.high_bit = bits - 1;
    return s;
  }
  // A name node covering the signal's full range; bit_name below narrows the same kind of node to
  // one bit.
  syntax_node* whole(vhdl_symbol* s) {
    syntax_node* n = name(s);
    n->name.low_bit = s->object.low_bit;
    n->name.high_bit = s->object.high_bit;
    return n;
  }
  syntax_node* bit_name(vhdl_symbol* s, int32_t i) {
    syntax_node* n = name(s);
    n->name.low_bit = n->name.high_bit = i;
    return n;
  }
  // Clears the type and sets the width through high_bit, so the result is a bit pattern of a known
  // size rather than an integer.
  syntax_node* constant(int32_t value, int32_t bits) {
    syntax_node* c = num(value);
    c->constant.type = nullptr;
    c->constant.high_bit = bits - 1;
    return c;
  }
  // The elements of a value, low bit first: "s<i>" for a name bit, "0"/"1"
  // for a constant bit, the kind word otherwise.
  static std::vector<std::string> elements(const syntax_node* v) {
    std::vector<std::string> out;
    // One chain node may stand for several bits, so each is expanded to its width; tests can then
    // compare values without caring how the evaluator grouped them.
    for (const syntax_node* e = v; e; e = e->bits) {
      if (e->kind == NK_STATE) {
        for (int32_t i = e->name.low_bit; i <= e->name.high_bit; ++i)
          out.push_back(std::string(e->name.symbol->name) + "<" + std::to_string(i) + ">");
      } else if (e->kind == NK_CONSTANT) {
        // A negative high_bit marks a constant without a width, read as 32 bits.
        int32_t n = e->constant.high_bit < 0 ? 32 : e->constant.high_bit + 1;
        for (int32_t i = 0; i < n; ++i) out.push_back(std::to_string((uint32_t(e->constant.value) >> i) & 1));
      } else {
        out.push_back(token_name(e->kind));
      }
    }
    return out;
  }
  // Only the result is disposed: eval takes over the tree it is given, so e must not be used or
  // freed afterwards.
  std::vector<std::string> evaluated(syntax_node* e) {
    syntax_node* v = eval(e);
    std::vector<std::string> r = elements(v);
    node_dispose(v);
    return r;
  }
};

TEST_F(Bits, IntegerOperatorsOverEveryPairOfFourBitOperandsMatchTheModel) {
  const vhdl_kind ops[] = {TK_PLUS, TK_MINUS, TK_STAR, TK_SLASH, NK_MOD, NK_REM, TK_POWER,
                           TK_LT,   TK_LE,    TK_GT,   TK_GE,    TK_EQ,  TK_NE};
  for (vhdl_kind op : ops) {
    for (int32_t a = -8; a <= 7; ++a) {
      for (int32_t b = -8; b <= 7; ++b) {
        bool divides = op == TK_SLASH || op == NK_MOD || op == NK_REM;
        // These pairs have no value to compare: a zero divisor is tested as a report further down,
        // and the model's power loop works for exponents from 0 up.
        if ((divides && b == 0) || (op == TK_POWER && b < 0)) continue;
        forget_reports();
        model_result want = model(op, a, b);
        syntax_node* e = binary(op, num(a), num(b));
        // Unlike eval, eval_static leaves its argument to the caller, so both v and e are
        // disposed.
        syntax_node* v = eval_static(e, 0);
        EXPECT_EQ(v->constant.value, want.value) << token_name(op) << " " << a << " " << b;
        node_dispose(v);
        node_dispose(e);
      }
    }
  }
  // Clamping at the limits, with the report of each side.
  struct {
    // The rows sit on both sides of the limits. 46341 is the smallest number whose square,
    // 2147488281, is too large; -3 to the 19th, -1162261467, still fits, while the 20th power does
    // not.
    vhdl_kind op;
    int64_t a, b;
  } limits[] = {{TK_POWER, 2, 31}, {TK_POWER, -2, 31}, {TK_POWER, -2, 32}, {TK_POWER, 7, 30},
                {TK_STAR, 46341, 46341}, {TK_STAR, -46341, 46341}, {TK_PLUS, kLimit, kLimit},
                {TK_MINUS, -kLimit, kLimit}, {TK_POWER, -3, 19}, {TK_POWER, -3, 20}, {TK_POWER, 2, 30}};
  for (auto l : limits) {
    forget_reports();
    model_result want = model(l.op, l.a, l.b);
    syntax_node* e = binary(l.op, num(int32_t(l.a)), num(int32_t(l.b)));
    syntax_node* v = eval_static(e, 0);
    EXPECT_EQ(v->constant.value, want.value) << token_name(l.op) << " " << l.a << " " << l.b;
    // The list must match exactly: one report when the value was clamped and none otherwise, so a
    // doubled report fails too.
    EXPECT_EQ(numbers(), want.report ? std::vector<int>{want.report} : std::vector<int>{}) << l.a << " " << l.b;
    node_dispose(v);
    node_dispose(e);
  }
  EXPECT_EQ(int_power(-2, 3), -8);
  EXPECT_EQ(int_power(-1, 7), -1);
  EXPECT_EQ(int_power(5, 0), 1);
}

TEST_F(Bits, HighBitIndexesOfFoldedArithmetic) {
  // hl and hr are the highest bit indexes of the operands and h that of the result. A product of
  // four and three bits has seven, so h = 6; a sum gets one more than the wider operand. Results
  // stop at index 31, as for 20 and 20.
  struct {
    vhdl_kind op;
    int32_t hl, hr, h;
  } rows[] = {{TK_STAR, 3, 2, 6}, {TK_PLUS, 3, 5, 6}, {TK_MINUS, 7, 1, 8}, {TK_STAR, 20, 20, 31},
              {TK_POWER, 2, 3, 6}, {TK_POWER, 9, 9, 31}};
  for (auto r : rows) {
    syntax_node* e = binary(r.op, constant(1, r.hl + 1), constant(1, r.hr + 1));
    syntax_node* v = eval(e);
    EXPECT_EQ(v->constant.high_bit, r.h) << token_name(r.op);
    node_dispose(v);
  }
}

TEST_F(Bits, ReportsOfTheEvaluator) {
  struct {
    // The trees are built by functions, so each one is made inside the loop, after the old reports
    // are forgotten.
    std::function<syntax_node*()> make;
    const char* text;
  } rows[] = {
      {[&] { return binary(NK_MOD, num(7), num(0)); }, "Divide by zero."},
      {[&] { return build_array_index(whole(vector("a", 4)), 2, 5, nullptr); },
       "The array index is out of the range of the array."},
      {[&] {
         syntax_node* empty = node_create(NK_EMPTY_VALUE, "t.vhd", 5);
         return build_array_index(empty, 0, 0, nullptr);
       },
       "The array index is illegal for a null array."},
  };
  for (auto& r : rows) {
    forget_reports();
    syntax_node* e = r.make();
    EXPECT_NE(run_end_text([&] { eval(e); }).find(r.text), std::string::npos) << r.text;
  }
  forget_reports();
  // Overflow does not stop the evaluation: the clamped value comes back and the message is printed
  // beside it.
  syntax_node* v = eval(binary(TK_POWER, num(2), num(31)));
  EXPECT_EQ(v->constant.value, 2147483647);
  EXPECT_TRUE(printed("Result of \"**\" exceeds maximum possible value."));
  node_dispose(v);
}

// ---- Per-bit logic against truth tables ------------------------------------------

// The value of a bit tree under an assignment of the leaves (symbol -> bit).
bool truth(const syntax_node* n, const std::map<const vhdl_symbol*, bool>& leaves) {
  switch (n->kind) {
    // Leaves are looked up by symbol alone and the bit index is ignored, so this suits one-bit
    // signals. A symbol missing from the map makes at() throw.
    case NK_STATE: return leaves.at(n->name.symbol);
    case NK_CONSTANT: return n->constant.value & 1;
    case NK_NOT: return !truth(n->unary.operand, leaves);
    case NK_AND: return truth(n->op.left, leaves) && truth(n->op.right, leaves);
    case NK_OR: return truth(n->op.left, leaves) || truth(n->op.right, leaves);
    case NK_NAND: return !(truth(n->op.left, leaves) && truth(n->op.right, leaves));
    case NK_NOR: return !(truth(n->op.left, leaves) || truth(n->op.right, leaves));
    case NK_XOR: return truth(n->op.left, leaves) != truth(n->op.right, leaves);
    case NK_XNOR: return truth(n->op.left, leaves) == truth(n->op.right, leaves);
    case NK_ANDR:
    case NK_ORR: {
      // Starts from the neutral values, 1 for AND and 0 for OR, and walks the operand chain, so
      // one loop serves both reductions.
      bool all = true, any = false;
      for (const syntax_node* e = n->unary.operand; e; e = e->bits) {
        bool b = truth(e, leaves);
        all = all && b;
        any = any || b;
      }
      return n->kind == NK_ANDR ? all : any;
    }
    default: ADD_FAILURE() << "unexpected kind " << n->kind; return false;
  }
}

// Measures the size of a tree so that the random test can tell whether eval made it smaller. For a
// reduction the whole operand chain counts, not just its first element.
int count_nodes(const syntax_node* n) {
  if (!n) return 0;
  int c = 1;
  switch (n->kind) {
    case NK_NOT: return c + count_nodes(n->unary.operand);
    case NK_ANDR: case NK_ORR:
      for (const syntax_node* e = n->unary.operand; e; e = e->bits) c += count_nodes(e);
      return c;
    case NK_STATE: case NK_CONSTANT: return c;
    default: return c + count_nodes(n->op.left) + count_nodes(n->op.right);
  }
}

TEST_F(Bits, SimplifiedLogicKeepsTheFunctionOfEveryRandomExpression) {
  std::vector<vhdl_symbol*> leaves;
  for (int i = 0; i < 6; ++i) leaves.push_back(vector(("x" + std::to_string(i)).c_str(), 1));
  // A fixed seed keeps the random draws repeatable.
  std::mt19937 random(51);
  const vhdl_kind binaries[] = {NK_AND, NK_OR, NK_NAND, NK_NOR, NK_XOR, NK_XNOR};
  // Few leaves make repeated and complemented operands likely; constants
  // and reductions over repeated names are drawn too.
  std::function<syntax_node*(int, int)> draw = [&](int depth, int used) -> syntax_node* {
    // Of ten picks, two give a leaf, two a NOT, one a reduction and five a binary operator. At
    // depth 0 a leaf is forced, which ends the recursion.
    int pick = int(random() % 10);
    if (depth == 0 || pick < 2) {
      if (random() % 6 == 0) return constant(int32_t(random() % 2), 1);
      // Draws from the first used leaves, so that with used = 1 each name in the tree is the same
      // signal.
      return bit_name(leaves[random() % std::size_t(used)], 0);
    }
    if (pick < 4) return unary(NK_NOT, draw(depth - 1, used));
    if (pick == 4) {
      syntax_node* r = unary(random() % 2 ? NK_ANDR : NK_ORR, draw(depth - 1, used));
      // The reduction gets three operands, linked through bits: two drawn subtrees and then a
      // plain name. Since each draw returns one node with no successor, the links can be set
      // without losing anything.
      r->unary.operand->bits = draw(depth - 1, used);
      r->unary.operand->bits->bits = bit_name(leaves[random() % std::size_t(used)], 0);
      return r;
    }
    return binary(binaries[random() % 6], draw(depth - 1, used), draw(depth - 1, used));
  };
  int simplified = 0;
  for (int round = 0; round < 3000; ++round) {
    int used = 1 + int(random() % 6);
    syntax_node* e = draw(1 + int(random() % 5), used);
    // eval consumes e, so the copy is what the result is later compared with.
    syntax_node* original = node_dup(e);
    std::string text = this->text(original);
    syntax_node* v = eval(e);
    ASSERT_NE(v, nullptr);
    // A one-bit expression must give a single node with nothing chained behind it; truth reads
    // just the first.
    ASSERT_EQ(v->bits, nullptr) << text;
    simplified += count_nodes(v) < count_nodes(original);
    // Tries the 2^used assignments of the leaves in play. The others are set to 0 as well, so the
    // lookup in truth finds each of the six symbols.
    for (int a = 0; a < (1 << used); ++a) {
      std::map<const vhdl_symbol*, bool> assignment;
      for (int i = 0; i < 6; ++i) assignment[leaves[std::size_t(i)]] = (a >> i) & 1;
      ASSERT_EQ(truth(v, assignment), truth(original, assignment)) << text << " at " << a;
    }
    node_dispose(v);
    node_dispose(original);
  }
  EXPECT_GT(simplified, 300);  // the rules fire, not only the fallbacks
}

TEST_F(Bits, NamedSimplifications) {
  vhdl_symbol* x = vector("x", 1);
  vhdl_symbol* y = vector("y", 1);
  // Each call makes a new node. A tree owns its nodes and is freed as a whole, so one name must
  // not hang in two places.
  auto X = [&] { return bit_name(x, 0); };
  auto Y = [&] { return bit_name(y, 0); };
  auto NOT = [&](syntax_node* a) { return unary(NK_NOT, a); };
  // The first two rows are absorption: in x AND (y OR NOT x) the NOT x can never matter once x is
  // 1, which leaves x AND y.
  struct {
    std::function<syntax_node*()> make;
    const char* text;
  } rows[] = {
      {[&] { return binary(NK_AND, X(), binary(NK_OR, Y(), NOT(X()))); }, "x AND y"},
      {[&] { return binary(NK_OR, X(), binary(NK_AND, Y(), NOT(X()))); }, "x OR y"},
      {[&] { return binary(NK_AND, X(), NOT(X())); }, "0"},
      {[&] { return binary(NK_OR, NOT(X()), X()); }, "1"},
      {[&] { return binary(NK_XOR, X(), X()); }, "0"},
      {[&] { return binary(NK_XNOR, X(), NOT(X())); }, "0"},
      {[&] { return binary(NK_NAND, constant(1, 1), X()); }, "NOT x"},
      {[&] { return binary(NK_NOR, X(), constant(0, 1)); }, "NOT x"},
      {[&] { return NOT(binary(NK_AND, NOT(X()), NOT(Y()))); }, "x OR y"},
      {[&] { return binary(NK_AND, X(), constant(1, 1)); }, "x"},
      {[&] { return binary(NK_OR, constant(0, 1), X()); }, "x"},
  };
  for (auto& r : rows) {
    syntax_node* v = eval(r.make());
    EXPECT_EQ(text(v), r.text);
    node_dispose(v);
  }
  // Only identical operands collapse: OR-reducing x and not x stays a
  // reduction (it is 1), never x.
  syntax_node* orr = unary(NK_ORR, X());
  orr->unary.operand->bits = NOT(X());
  syntax_node* v = eval(orr);
  EXPECT_NE(text(v), "x");
  // x = 0 tells the two apart: x OR NOT x is 1 there, while a result wrongly reduced to x would be
  // 0.
  std::map<const vhdl_symbol*, bool> zero{{x, false}};
  EXPECT_TRUE(truth(v, zero));
  node_dispose(v);
  syntax_node* same = unary(NK_ORR, X());
  same->unary.operand->bits = X();
  v = eval(same);
  EXPECT_EQ(text(v), "x");
  node_dispose(v);
}

TEST_F(Bits, TheEventConstantIsNoPlainOne) {
  vhdl_symbol* clk = vector("clk", 1);
  syntax_node* event = bit_constant(1, nullptr);
  // The value is 1, but the special code marks it as an event. Were it treated as an ordinary 1,
  // the AND would drop it and the clock edge would become a test of the level.
  event->constant.special = CODE_EVENT;
  syntax_node* v = eval(binary(NK_AND, event, bit_name(clk, 0)));
  ASSERT_EQ(v->kind, NK_AND);  // clk'event and clk stays an AND, never clk alone
  EXPECT_EQ(v->op.left->constant.special, CODE_EVENT);
  node_dispose(v);
  syntax_node* metalogic = bit_constant(0, nullptr);
  metalogic->constant.special = CODE_METALOGIC;
  v = eval(binary(NK_XOR, metalogic, bit_name(clk, 0)));
  // A metalogic operand makes the XOR a constant 0, whatever clk is.
  EXPECT_EQ(elements(v), std::vector<std::string>{"0"});
  node_dispose(v);
}

// ---- Value shapes -----------------------------------------------------------------------

TEST_F(Bits, ConcatenationPacksConstantBits) {
  syntax_node* v = eval(binary(TK_AMPERSAND, constant(3, 4), constant(1, 2)));  // "0011" & "01"
  ASSERT_TRUE(is_simple_constant(v));
  // The left operand takes the high bits: 3 shifted up two places plus 1 is 13, in 4 + 2 = 6 bits.
  EXPECT_EQ(v->constant.value, 13);
  EXPECT_EQ(v->constant.high_bit, 5);
  EXPECT_EQ(v->constant.type, nullptr);
  node_dispose(v);
  vhdl_symbol* a = vector("a", 2);
  // An empty value adds no bits. The list below runs from the low bit, so the constant on the
  // right of "&" comes first and a follows.
  syntax_node* empty = node_create(NK_EMPTY_VALUE, "t.vhd", 5);
  EXPECT_EQ(evaluated(binary(TK_AMPERSAND, whole(a), binary(TK_AMPERSAND, constant(1, 1), empty))),
            (std::vector<std::string>{"1", "a<0>", "a<1>"}));
  // Beyond 32 bits the constants stay a chain of words.
  syntax_node* wide = eval(binary(TK_AMPERSAND, constant(-1, 32), constant(1, 2)));
  EXPECT_EQ(elements(wide).size(), 34u);
  node_dispose(wide);
}

TEST_F(Bits, ShiftsAndRotates) {
  vhdl_symbol* x = vector("x", 4);
  // Builds a new tree per call and lists the result low bit first, so a left shift shows as the
  // names moving toward the end of the list.
  auto shifted = [&](vhdl_kind k, int32_t n) { return evaluated(binary(k, whole(x), num(n))); };
  using v = std::vector<std::string>;
  // A negative amount shifts the other way by the same number of places; rotations also take the
  // amount modulo the width, so 5 places on four bits equal 1.
  EXPECT_EQ(shifted(KW_SLL, -1), shifted(KW_SRL, 1));
  EXPECT_EQ(shifted(KW_SRA, -2), shifted(KW_SLA, 2));
  EXPECT_EQ(shifted(KW_ROL, 5), shifted(KW_ROL, 1));
  EXPECT_EQ(shifted(KW_ROR, -3), shifted(KW_ROL, 3));
  EXPECT_EQ(shifted(KW_SLL, 1), (v{"0", "x<0>", "x<1>", "x<2>"}));
  EXPECT_EQ(shifted(KW_SRL, 1), (v{"x<1>", "x<2>", "x<3>", "0"}));
  EXPECT_EQ(shifted(KW_SLA, 1), (v{"x<0>", "x<0>", "x<1>", "x<2>"}));
  EXPECT_EQ(shifted(KW_SRA, 1), (v{"x<1>", "x<2>", "x<3>", "x<3>"}));
  EXPECT_EQ(shifted(KW_ROL, 1), (v{"x<3>", "x<0>", "x<1>", "x<2>"}));
  EXPECT_EQ(shifted(KW_ROR, 1), (v{"x<1>", "x<2>", "x<3>", "x<0>"}));
  // An amount past the width leaves nothing but fill.
  EXPECT_EQ(shifted(KW_SLL, 9), (v{"0", "0", "0", "0"}));
  EXPECT_EQ(shifted(KW_SRL, 0), (v{"x<0>", "x<1>", "x<2>", "x<3>"}));
  EXPECT_EQ(shifted(NK_SL0, -1), shifted(NK_SR0, 1));
  // On constants: 1011 by one place each way.
  struct {
    vhdl_kind k;
    int32_t result;
  } rows[] = {{KW_SLL, 6}, {KW_SRL, 5}, {KW_SLA, 7}, {KW_SRA, 13}, {KW_ROL, 7}, {KW_ROR, 13}};
  for (auto r : rows) {
    // 11 is 1011. The logical left shift gives 0110 = 6, while the arithmetic one repeats the low
    // bit and gives 0111 = 7. To the right, the results are 0101 = 5 and 1101 = 13.
    syntax_node* c = eval(binary(r.k, constant(11, 4), num(1)));
    ASSERT_TRUE(is_simple_constant(c)) << token_name(r.k);
    EXPECT_EQ(c->constant.value, r.result) << token_name(r.k);
    node_dispose(c);
  }
}

TEST_F(Bits, ExtensionsSlicesAndReverses) {
  vhdl_symbol* x = vector("x", 8);
  using v = std::vector<std::string>;
  // Extending to fewer bits than the operand has cuts it to its low bits.
  syntax_node* cut = binary(NK_ZXT, whole(x), num(3));
  EXPECT_EQ(evaluated(cut), (v{"x<0>", "x<1>", "x<2>"}));
  vhdl_symbol* s = vector("s", 2);
  EXPECT_EQ(evaluated(binary(NK_SXT, whole(s), num(4))), (v{"s<0>", "s<1>", "s<1>", "s<1>"}));
  EXPECT_EQ(evaluated(binary(NK_ZXT, whole(s), num(4))), (v{"s<0>", "s<1>", "0", "0"}));
  // Slices of a name narrow its range; of anything else take its bits.
  EXPECT_EQ(evaluated(build_array_index(whole(x), 2, 5, nullptr)), (v{"x<2>", "x<3>", "x<4>", "x<5>"}));
  syntax_node* descending = build_array_index(whole(x), 6, 4, nullptr);
  // A downto slice names its high index first, yet the resulting bits are still listed from the
  // low end.
  descending->index.direction.low = KW_DOWNTO;
  EXPECT_EQ(evaluated(descending), (v{"x<4>", "x<5>", "x<6>"}));
  // In s & '1' the constant is bit 0 and s fills bits 1 and 2, so the slice 1 to 2 is s itself.
  syntax_node* of_concatenation = build_array_index(binary(TK_AMPERSAND, whole(s), constant(1, 1)), 1, 2, nullptr);
  EXPECT_EQ(evaluated(of_concatenation), (v{"s<0>", "s<1>"}));
  // An index record: low index 8, elements of two bits.
  syntax_node* element = build_array_index(whole(x), 10, 10, nullptr);
  // The position is (10 - 8) * 2 = 4, and the element is two bits wide, so it covers bits 4 and 5.
  element->index.index_record->index_record.w5.value = 8;
  element->index.index_record->index_record.w6.value = 2;
  EXPECT_EQ(evaluated(element), (v{"x<4>", "x<5>"}));
  // reverse_groups of two-bit groups.
  syntax_node* reverse = node_create(NK_REVERSE, "t.vhd", 5);
  reverse->reverse.operand = whole(x);
  // The field holds the group size less one: 1 means pairs. The order of the pairs is turned
  // round, but the two bits inside each pair keep theirs.
  reverse->reverse.width_less_one = 1;
  EXPECT_EQ(evaluated(reverse), (v{"x<6>", "x<7>", "x<4>", "x<5>", "x<2>", "x<3>", "x<0>", "x<1>"}));
}

TEST_F(Bits, ComparisonsBecomeReductions) {
  vhdl_symbol* a = vector("a", 4);
  vhdl_symbol* b = vector("b", 4);
  syntax_node* eq = eval(binary(TK_EQ, whole(a), whole(b)));
  // Two vectors are equal when no bit differs, so "=" becomes NOT of an OR reduction over one XOR
  // per bit. The "/=" below is the same without the NOT.
  ASSERT_EQ(eq->kind, NK_NOT);
  ASSERT_EQ(eq->unary.operand->kind, NK_ORR);
  int xors = 0;
  for (const syntax_node* e = eq->unary.operand->unary.operand; e; e = e->bits) xors += e->kind == NK_XOR;
  EXPECT_EQ(xors, 4);
  node_dispose(eq);
  syntax_node* ne = eval(binary(TK_NE, whole(a), whole(b)));
  EXPECT_EQ(ne->kind, NK_ORR);
  node_dispose(ne);
  // A one-hot pattern: one 1 among don't cares tests that bit alone.
  syntax_node* pattern = bit_constant(0, nullptr);
  // The pattern is built from the low bit: don't care, 1, don't care. Just the middle bit decides,
  // so the comparison shrinks to x3<1>.
  pattern->constant.special = CODE_DONT_CARE;
  pattern->bits = bit_constant(1, nullptr);
  pattern->bits->bits = bit_constant(0, nullptr);
  pattern->bits->bits->constant.special = CODE_DONT_CARE;
  syntax_node* x3 = vector("x3", 3) ? name(symtab_lookup(user_, "x3", false)) : nullptr;
  x3->name.low_bit = 0;
  x3->name.high_bit = 2;
  EXPECT_EQ(evaluated(binary(TK_EQ, x3, pattern)), std::vector<std::string>{"x3<1>"});
  // Ordering of constant chains, and empty operands.
  struct {
    vhdl_kind op;
    int32_t a, b, result;
  } rows[] = {{TK_LT, 5, 6, 1}, {TK_LE, 6, 6, 1}, {TK_GT, 5, 6, 0}, {TK_GE, 9, 6, 1}, {TK_LT, 6, 6, 0}};
  for (auto r : rows) {
    syntax_node* left = constant(r.a, 4);
    // The extra 0 on top makes the left side five bits, as wide as the right, without changing its
    // value.
    left->bits = constant(0, 1);  // a chain, so compare_constants decides
    syntax_node* c = eval(binary(r.op, left, constant(r.b, 5)));
    EXPECT_EQ(c->constant.value, r.result) << token_name(r.op) << r.a << " " << r.b;
    node_dispose(c);
  }
  syntax_node* empty = node_create(NK_EMPTY_VALUE, "t.vhd", 5);
  // The empty operand counts as the smaller one, so the comparison folds to 1 though the bits of a
  // are unknown.
  syntax_node* c = eval(binary(TK_GT, whole(a), empty));
  EXPECT_EQ(c->constant.value, 1);
  node_dispose(c);
}

TEST_F(Bits, WideOrReductionsSplitIntoGroupsOfTwentySeven) {
  vhdl_symbol* w = vector("w", 60);
  syntax_node* v = eval(unary(NK_ORR, whole(w)));
  ASSERT_EQ(v->kind, NK_ORR);
  std::vector<int> groups;
  // The outer reduction is walked group by group, and each group must itself be an OR reduction.
  // 60 bits split into 27 + 27 + 6.
  for (const syntax_node* g = v->unary.operand; g; g = g->bits) {
    ASSERT_EQ(g->kind, NK_ORR);
    int n = 0;
    for (const syntax_node* e = g->unary.operand; e; e = e->bits) ++n;
    groups.push_back(n);
  }
  EXPECT_EQ(groups, (std::vector<int>{27, 27, 6}));
  node_dispose(v);
  syntax_node* narrow = eval(unary(NK_ORR, whole(vector("n", 26))));
  int n = 0;
  // Counting just the name nodes shows that 26 bits stay in one flat reduction: a nested group
  // would not be counted.
  for (const syntax_node* e = narrow->unary.operand; e; e = e->bits) n += e->kind == NK_STATE;
  EXPECT_EQ(n, 26);
  node_dispose(narrow);
  // Reductions over constants fold, and constant bits drop out.
  syntax_node* r = unary(NK_ANDR, bit_name(w, 0));
  // A constant 1 changes nothing in an AND and drops out. One operand is then left, and the
  // reduction gives way to that bit.
  r->unary.operand->bits = constant(1, 1);
  syntax_node* folded = eval(r);
  EXPECT_EQ(text(folded), "w");
  node_dispose(folded);
}

TEST_F(Bits, AssignmentsFitTheValueToTheTarget) {
  vhdl_symbol* t = vector("t", 4);
  vhdl_symbol* s = vector("s", 2);
  // Evaluates a whole assignment and returns its node, so that both the target and the fitted
  // value can be inspected. The caller disposes the result.
  auto assign = [&](syntax_node* target, syntax_node* value) {
    syntax_node* a = node_create(TK_ASSIGN, "t.vhd", 5);
    a->assign.target = target;
    a->assign.value = value;
    return eval(a);
  };
  syntax_node* a = assign(whole(t), whole(s));
  EXPECT_EQ(elements(a->assign.target), (std::vector<std::string>{"t<0>", "t<1>", "t<2>", "t<3>"}));
  // The two-bit value is filled with zeros at the high end to reach the four bits of the target.
  EXPECT_EQ(elements(a->assign.value), (std::vector<std::string>{"s<0>", "s<1>", "0", "0"}));
  node_dispose(a);
  syntax_node* z = node_create(NK_TRISTATE, "t.vhd", 5);
  z->constant.w8.value = 1;
  // One tristate node is repeated for each of the four target bits rather than zero-filled.
  a = assign(whole(t), z);
  EXPECT_EQ(elements(a->assign.value), (std::vector<std::string>(4, "TRISTATE")));
  node_dispose(a);
  a = assign(whole(s), whole(t));
  // A value too long for the target loses its high bits.
  EXPECT_EQ(elements(a->assign.value), (std::vector<std::string>{"t<0>", "t<1>"}));
  node_dispose(a);
  a = assign(whole(s), node_create(NK_EMPTY_VALUE, "t.vhd", 5));
  // With an empty value there is nothing to assign, and the node comes back as another kind.
  EXPECT_EQ(a->kind, NK_DECLARATION);
  node_dispose(a);
}

TEST_F(Bits, ChainHelpers) {
  // Three nodes of 3, 1 and 1 bits, low end first: binary 101, then 1, then 1.
  syntax_node* chain = constant(5, 3);
  chain->bits = constant(1, 1);
  chain->bits->bits = bit_constant(1, nullptr);
  bool all = false;
  const syntax_node *last = nullptr, *nth = nullptr;
  EXPECT_EQ(chain_bits(chain, &all, 4, &last, &nth), 5);
  EXPECT_TRUE(all);
  // Bit 4, counted from 1, is the first one past the three-bit node, so it lies in the second
  // node.
  EXPECT_EQ(nth, chain->bits);
  EXPECT_EQ(last, chain->bits->bits);
  // Each node is weighted by the bits below it: 5, then 1 shifted by 3, then 1 shifted by 4, 29
  // together.
  EXPECT_EQ(chain_value(chain), 5 + 8 + 16);
  // A copy is split because the original chain is still needed and disposed on its own at the end.
  // bitpack then takes over the split chain, which leaves packed as the one result to free.
  syntax_node* blasted = bitblast(node_dup(chain));
  int n = 0;
  for (const syntax_node* e = blasted; e; e = e->bits) {
    ++n;
    EXPECT_EQ(e->constant.high_bit, 0);
  }
  EXPECT_EQ(n, 5);
  syntax_node* packed = bitpack(blasted);
  EXPECT_EQ(packed->constant.value, 29);
  EXPECT_EQ(packed->constant.high_bit, 4);
  EXPECT_EQ(packed->bits, nullptr);
  node_dispose(packed);
  node_dispose(chain);
  // Characters 8 bits each, the low one last in the text.
  syntax_node* text = constant('c', 8);
  // The second node holds two characters, with 'a' in its high byte. The highest byte comes first
  // in the string, so the order is a, b, c.
  text->bits = constant('b' | ('a' << 8), 16);
  EXPECT_EQ(constant_to_string(text), "abc");
  node_dispose(text);
  // A null chain is refused by an exception, not treated as an empty value.
  EXPECT_THROW(bitblast(nullptr), ELongJmpException);
}

}  // namespace
