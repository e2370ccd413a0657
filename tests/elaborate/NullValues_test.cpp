// Null values through the evaluator: a null string literal (or its
// complement) copied into a null-range variable inside a function is an
// empty value, and the design keeps GHDL's function.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

TEST(NullValues, ANullLiteralCopiedIntoANullRangeVariableAgreesWithGhdl) {
  for (const char* copy : {"s", "not s"}) {
    std::string text = std::string(
                           "library ieee;\nuse ieee.std_logic_1164.all;\npackage p is\n"
                           "  function g (s : std_ulogic_vector) return std_ulogic;\nend p;\npackage body p is\n"
                           "  function g (s : std_ulogic_vector) return std_ulogic is\n"
                           "    variable x : std_ulogic_vector(s'length - 1 downto 0) := ") +
                       copy +
                       ";\n    variable result : std_ulogic := '1';\n  begin\n    for i in x'range loop\n"
                       "      result := x(i);\n      exit;\n    end loop;\n    return result;\n  end g;\nend p;\n"
                       "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.p.all;\n"
                       "entity top is port (x : in std_logic_vector(2 downto 0); y : out std_logic); end;\n"
                       "architecture rtl of top is\nbegin\n  y <= g(\"\") and g(std_ulogic_vector(x(0 downto 1)));\nend;\n";
    ghdlkit::expect_agreement(copy, {ghdlkit::logic_in("x", 3), ghdlkit::logic_out("y")}, text, text);
  }
}

}  // namespace
