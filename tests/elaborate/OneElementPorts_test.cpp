// Net names of one-element vector ports: an object whose high bit index is
// 0 is named like a bit, any other keeps its index, whatever its length.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ghdl_kit.h"

namespace {

using namespace ghdlkit;

TEST(OneElementPorts, OnlyAHighIndexOfZeroDropsTheIndex) {
  Scratch dir;
  // The temporary stream closes at the end of this statement, so the source is fully written
  // before the tool reads it. The concatenation crosses the bits of w: its left element w(5) takes
  // c(4) and w(4) takes c(5), so swapped indices would show in the netlist.
  std::ofstream(dir / "t.vhd")
      << "library ieee;\nuse ieee.std_logic_1164.all;\n"
         "entity top is port (a : in bit_vector(0 downto 0); b : in std_logic_vector(3 downto 3);\n"
         "  c : in bit_vector(5 downto 4); y : out std_logic_vector(3 downto 3); z : out bit_vector(0 downto 0);\n"
         "  w : out bit_vector(5 downto 4)); end;\n"
         "architecture r of top is\nbegin\n  y <= b;\n  z <= a;\n  w <= c(4) & c(5);\nend;\n";
  toolrun::ToolRun r = toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", dir / "t.vhd"}, dir.path);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::string ports =
      ".model top\n.inputs a\n.inputs b<3>\n.inputs c<5>\n.inputs c<4>\n.outputs y<3>\n.outputs z\n.outputs w<5>\n"
      ".outputs w<4>\n";
  std::size_t header = r.out.find(".model");
  // Stops here because substr throws when given npos.
  ASSERT_NE(header, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(header, ports.size()), ports) << r.out;
  // The dump holds two .model sections; starting one past the first header keeps the search from
  // finding it again.
  std::size_t body = r.out.find(".model", header + 1);
  ASSERT_NE(body, std::string::npos) << r.out;
  // Compares through to the end of the output, so extra text after .end fails too.
  EXPECT_EQ(r.out.substr(body),
            ports + ".names b<3> y<3>\n1 1\n.names a z\n1 1\n.names c<5> w<4>\n1 1\n.names c<4> w<5>\n1 1\n.end\n")
      << r.out;
}

}  // namespace
