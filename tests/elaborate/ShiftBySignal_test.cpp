// Shifts and rotations by an amount read from signals, through the stored
// numeric packages, the vendor packages and the predefined operators of
// bit_vector. Each design runs through netsmith; its BLIF is simulated by
// the test-side evaluator on every input vector and compared with GHDL's
// simulation of the same text (of an oracle written with GHDL's own
// numeric_std for the vendor calls). Shapes: data of 1 to 8 bits in either
// direction, amounts of 1 to 4 bits, so amounts reach beyond the data.
#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::Port;

struct Shape {
  int width;     // of the data
  int amount;    // bits of the amount
  bool ascending;  // the data port's range
};

const Shape kShapes[] = {{1, 1, false}, {1, 3, true}, {2, 2, true},  {3, 2, false}, {3, 4, true}, {4, 3, false},
                         {5, 3, true},  {6, 2, false}, {7, 3, true}, {8, 4, false}, {8, 1, true}};

struct Output {
  const char* name;
  const char* value;  // over x (the data) and n (the amount)
};

// An entity top with data x, amount n and one output of the data's width
// per value; bits: bit_vector ports instead of std_logic_vector.
std::string design(const char* context, const Shape& s, const std::vector<Output>& outputs, bool bits = false) {
  Port x{"x", s.width, s.ascending, false, !bits};
  Port n{"n", s.amount, false, false, !bits};
  std::string text = std::string(context) + "entity top is\n  port (x : in " + x.type() + "; n : in " + n.type();
  for (const Output& o : outputs)
    text += ";\n        " + std::string(o.name) + " : out " + Port{o.name, s.width, false, true, !bits}.type();
  text += ");\nend top;\n\n" + std::string(context) + "architecture rtl of top is\nbegin\n";
  for (const Output& o : outputs) text += "  " + std::string(o.name) + " <= " + o.value + ";\n";
  return text + "end rtl;\n";
}

std::vector<Port> ports(const Shape& s, const std::vector<Output>& outputs, bool bits = false) {
  std::vector<Port> p{{"x", s.width, s.ascending, false, !bits}, {"n", s.amount, false, false, !bits}};
  for (const Output& o : outputs) p.push_back({o.name, s.width, false, true, !bits});
  return p;
}

std::string shape_text(const Shape& s) {
  return std::to_string(s.width) + " bits " + (s.ascending ? "ascending" : "descending") + " by " +
         std::to_string(s.amount) + " amount bits";
}

const char* const kNumericStd = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";
// numeric_bit is library num_bit here, ieee for GHDL.
const char* const kNumBit = "library num_bit;\nuse num_bit.numeric_bit.all;\n";
const char* const kIeeeNumericBit = "library ieee;\nuse ieee.numeric_bit.all;\n";

// Every shape of the design against GHDL's run of the oracle (the same
// outputs in the oracle's context when none is given).
// The sanitizer build, some twenty times slower on these runs, checks
// every third shape; the default build checks them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kShapeStep = 3;
#else
constexpr std::size_t kShapeStep = 1;
#endif

void agree_on_every_shape(const char* context, const std::vector<Output>& outputs, const char* oracle_context,
                          const std::vector<Output>& oracle = {}, bool bits = false) {
  for (std::size_t k = 0; k < std::size(kShapes); k += kShapeStep) {
    const Shape& s = kShapes[k];
    SCOPED_TRACE(shape_text(s));
    ghdlkit::expect_agreement(shape_text(s), ports(s, outputs, bits), design(context, s, outputs, bits),
                              design(oracle_context, s, oracle.empty() ? outputs : oracle, bits));
  }
}

TEST(ShiftBySignal, NumericStdShiftsAndRotationsAgreeWithGhdl) {
  const std::vector<Output> outputs = {
      {"sl", "std_logic_vector(shift_left(unsigned(x), to_integer(unsigned(n))))"},
      {"sr", "std_logic_vector(shift_right(unsigned(x), to_integer(unsigned(n))))"},
      {"ssl", "std_logic_vector(shift_left(signed(x), to_integer(unsigned(n))))"},
      {"ssr", "std_logic_vector(shift_right(signed(x), to_integer(unsigned(n))))"},
      {"rl", "std_logic_vector(rotate_left(unsigned(x), to_integer(unsigned(n))))"},
      {"rr", "std_logic_vector(rotate_right(signed(x), to_integer(unsigned(n))))"},
  };
  agree_on_every_shape(kNumericStd, outputs, kNumericStd);
}

// The operators take an integer of either sign: a negative count moves
// the other way (sll by -2 is srl by 2), a rotation wraps it.
TEST(ShiftBySignal, NumericStdOperatorsBySignedCountsAgreeWithGhdl) {
  const std::vector<Output> outputs = {
      {"ul", "std_logic_vector(unsigned(x) sll to_integer(unsigned(n)))"},
      {"ur", "std_logic_vector(signed(x) srl to_integer(unsigned(n)))"},
      {"uln", "std_logic_vector(unsigned(x) sll to_integer(signed(n)))"},
      {"urn", "std_logic_vector(signed(x) srl to_integer(signed(n)))"},
      {"wl", "std_logic_vector(unsigned(x) rol to_integer(signed(n)))"},
      {"wr", "std_logic_vector(signed(x) ror to_integer(signed(n)))"},
  };
  agree_on_every_shape(kNumericStd, outputs, kNumericStd);
}

// The vendor calls against numeric_std's shifts by the amount's value.
TEST(ShiftBySignal, VendorShlAndShrAgreeWithNumericStd) {
  const char* const vendor =
      "library ieee, synopsys;\nuse ieee.std_logic_1164.all;\nuse synopsys.std_logic_arith.all;\n";
  const std::vector<Output> calls = {
      {"ul", "std_logic_vector(shl(unsigned(x), unsigned(n)))"},
      {"ur", "std_logic_vector(shr(unsigned(x), unsigned(n)))"},
      {"sl", "std_logic_vector(shl(signed(x), unsigned(n)))"},
      {"sr", "std_logic_vector(shr(signed(x), unsigned(n)))"},
  };
  const std::vector<Output> oracle = {
      {"ul", "std_logic_vector(shift_left(unsigned(x), to_integer(unsigned(n))))"},
      {"ur", "std_logic_vector(shift_right(unsigned(x), to_integer(unsigned(n))))"},
      {"sl", "std_logic_vector(shift_left(signed(x), to_integer(unsigned(n))))"},
      {"sr", "std_logic_vector(shift_right(signed(x), to_integer(unsigned(n))))"},
  };
  agree_on_every_shape(vendor, calls, kNumericStd, oracle);
}

// numeric_bit: the same moves over bit vectors.
TEST(ShiftBySignal, NumericBitShiftsAgreeWithGhdl) {
  const std::vector<Output> outputs = {
      {"sl", "bit_vector(shift_left(unsigned(x), to_integer(unsigned(n))))"},
      {"ssr", "bit_vector(shift_right(signed(x), to_integer(unsigned(n))))"},
      {"rl", "bit_vector(rotate_left(signed(x), to_integer(unsigned(n))))"},
      {"rr", "bit_vector(rotate_right(unsigned(x), to_integer(unsigned(n))))"},
      {"uln", "bit_vector(unsigned(x) sll to_integer(signed(n)))"},
      {"wrn", "bit_vector(signed(x) ror to_integer(signed(n)))"},
  };
  agree_on_every_shape(kNumBit, outputs, kIeeeNumericBit, {}, true);
}

// The predefined shifts of bit_vector by a signal go to the shifter
// instances: sla and sra repeat the end bit, rotations wrap, amounts reach
// beyond the data.
TEST(ShiftBySignal, PredefinedShiftsOfBitVectorsAgreeWithGhdl) {
  const std::vector<Output> outputs = {
      {"ll", "x sll to_integer(unsigned(n))"}, {"rl", "x srl to_integer(unsigned(n))"},
      {"la", "x sla to_integer(unsigned(n))"}, {"ra", "x sra to_integer(unsigned(n))"},
      {"ol", "x rol to_integer(unsigned(n))"}, {"orr", "x ror to_integer(unsigned(n))"},
  };
  agree_on_every_shape(kNumBit, outputs, kIeeeNumericBit, {}, true);
}

// A constant amount still folds to wires: no cover reads more than one
// net, and the moves agree with GHDL.
TEST(ShiftBySignal, ConstantAmountsFoldToWires) {
  const std::vector<Output> outputs = {
      {"sl", "std_logic_vector(shift_left(unsigned(x), 2))"},
      {"ssr", "std_logic_vector(shift_right(signed(x), 3))"},
      {"rl", "std_logic_vector(rotate_left(unsigned(x), 9))"},
      {"ul", "std_logic_vector(unsigned(x) sll (-1))"},
      {"wr", "std_logic_vector(signed(x) ror (-2))"},
      {"vl", "std_logic_vector(shift_left(unsigned(x), 7))"},
  };
  const Shape s{5, 1, false};
  ghdlkit::Scratch dir;
  ghdlkit::Synthesis run = ghdlkit::synthesise(dir, design(kNumericStd, s, outputs));
  ASSERT_EQ(run.run.exit_code, 0) << run.run.out << run.run.err;
  std::istringstream blif(run.blif);
  for (std::string line; std::getline(blif, line);)
    if (line.rfind(".names", 0) == 0) EXPECT_LE(std::count(line.begin(), line.end(), ' '), 2) << line;
  std::string text = design(kNumericStd, s, outputs);
  ghdlkit::expect_agreement("constant amounts", ports(s, outputs), text, text);
}

}  // namespace
