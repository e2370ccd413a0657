// Static operands of the vector operators in every shape users write them
// (literals, concatenations, aggregates, named constants, slices put
// together), on either side: each design against GHDL on every vector.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_kit.h"
#include "oppack_ghdl.h"

namespace {

using ghdlkit::Port;
using namespace oppackghdl;

struct Form {
  const char* text;  // the operand
  int width;         // its length
  const char* ops = "+-*<=";
};

// x op a and a op x for +, -, *, < and = (a of 4 bits); the left operand
// decides the widths of the sum, the difference and the product.
void sides_agree(const Form& x, const char* declarations, std::vector<Port> ports = {in("a", 4)}) {
  SCOPED_TRACE(x.text);
  std::string body;
  const std::string ops = x.ops;
  auto side = [&](const std::string& tag, const std::string& l, const std::string& r, int wl) {
    struct Op {
      char op;
      const char* port;
      int width;
    } all[] = {{'+', "s", wl + 1}, {'-', "d", wl + 1}, {'*', "p", 2 * wl}, {'<', "l", 0}, {'=', "e", 0}};
    for (const Op& o : all) {
      if (ops.find(o.op) == std::string::npos) continue;
      std::string port = o.port + tag;
      ports.push_back(out(port.c_str(), o.width));
      body += "  " + port + " <= " + l + " " + o.op + " " + r + ";\n";
    }
  };
  side("x", x.text, "a", x.width);
  side("a", "a", x.text, 4);
  Case c{x.text, ports, "library vennick;\nuse vennick.array_arith.all;\n", declarations, nullptr, true};
  c.body = body.c_str();
  agree_with_ghdl(c);
}

const char* kConstants =
    "  constant one : bit_vector(3 downto 0) := \"0001\";\n"
    "  constant three : bit_vector(3 downto 0) := \"0011\";\n"
    "  constant rising : bit_vector(0 to 3) := \"0011\";\n"
    "  constant joined : bit_vector(3 downto 0) := \"00\" & \"11\";\n"
    "  constant low : bit_vector(1 to 3) := \"011\";\n";

TEST(OperandOrderGhdl, StaticOperandsOnEitherSideAgreeOnEveryVector) {
  NEED_GHDL();
  const Form forms[] = {
      {"\"0001\"", 4},
      {"\"0011\"", 4},
      {"\"1010\"", 4},
      {"(\"000\" & '1')", 4},
      {"(\"00\" & \"11\")", 4},
      {"('0', '0', '1', '1')", 4, "+-*="},
      {"one", 4},
      {"three", 4},
      {"rising", 4},
      {"joined", 4},
      {"(three(1 downto 0) & \"01\")", 4},
  };
  for (const Form& f : forms) sides_agree(f, kConstants);
}

// A sum or a difference of operands of two lengths runs over the left
// one's: the right operand is cut or extended to it.
TEST(OperandOrderGhdl, OperandsOfTwoLengthsAgreeOnEveryVector) {
  NEED_GHDL();
  const Form forms[] = {
      {"\"011\"", 3, "+-"},
      {"\"1\"", 1, "+-"},
      {"low", 3, "+-"},
      {"\"000001\"", 6, "+-"},
      {"(\"0\" & three)", 5, "+-"},
  };
  for (const Form& f : forms) sides_agree(f, kConstants);
}

// Operands put together from slices of a signal read their elements in the
// order written.
TEST(OperandOrderGhdl, ConcatenatedSignalsAgreeOnEveryVector) {
  NEED_GHDL();
  const Form forms[] = {
      {"(a(1 downto 0) & a(3 downto 2))", 4},
      {"(a(0) & a(3 downto 1))", 4},
      {"('1' & a(2 downto 0))", 4},
      {"(a(2 downto 0) & '1')", 4},
  };
  for (const Form& f : forms) sides_agree(f, "");
  // Slices of an ascending signal, its elements read from the left.
  const Form rising[] = {
      {"(c & '1')", 4},
      {"('0' & c)", 4},
      {"(c(0 to 1) & a(1 downto 0))", 4},
      {"c", 3, "+-"},
  };
  for (const Form& f : rising) sides_agree(f, "", {in("a", 4), {"c", 3, true, false}});
}

}  // namespace
