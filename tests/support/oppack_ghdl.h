#pragma once
// Whole netsmith runs of designs over the operator packages, checked against
// GHDL: the BLIF is simulated by the test-side evaluator on every input
// vector and compared with GHDL's simulation of the same VHDL (the library's
// own vennick.vhd analysed into library vennick).
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace oppackghdl {

using ghdlkit::Port;

inline std::string library_source(const std::string& name) {
  return toolrun::slurp(std::string(TEST_DIR) + "/../../data/library/vhdl_lib/" + name + ".vhd");
}

inline std::string vennick_source() { return library_source("vennick"); }

inline Port in(const char* name, int width) { return {name, width, false, false}; }
inline Port out(const char* name, int width) { return {name, width, false, true}; }

struct Case {
  const char* what;
  std::vector<Port> ports;
  const char* context;  // before the entity and the architecture
  const char* declarations;
  const char* body;
  bool boolean_outputs = false;  // one-bit outputs are booleans
  bool synopsys = false;         // GHDL also analyses the library's synopsys.vhd
};

inline bool is_boolean(const Case& c, const Port& p) { return c.boolean_outputs && p.output && p.width == 0; }

// The bench's boolean outputs print their positions, as bits would.
inline std::string boolean_bench(std::string bench, const Case& c) {
  auto replace = [&bench](const std::string& from, const std::string& to) {
    std::size_t at = bench.find(from);
    if (at != std::string::npos) bench.replace(at, from.size(), to);
  };
  for (const Port& p : c.ports)
    if (is_boolean(c, p)) {
      replace("signal " + p.name + " : bit;", "signal " + p.name + " : boolean;");
      replace("write(l, " + p.name + ");", "write(l, integer'(boolean'pos(" + p.name + ")));");
    }
  return bench;
}

// The numeric packages are library num_bit for netsmith, ieee for GHDL.
inline std::string design_text(const Case& c, bool for_ghdl = false) {
  std::string context = c.context;
  for (std::size_t at; for_ghdl && (at = context.find("num_bit.numeric_bit")) != std::string::npos;)
    context.replace(at, 7, "ieee");
  for (std::size_t at; for_ghdl && (at = context.find("library num_bit;")) != std::string::npos;)
    context.replace(at, 16, "library ieee;");
  std::ostringstream d;
  d << context << "entity top is\n  port (";
  for (std::size_t k = 0; k < c.ports.size(); ++k)
    d << (k ? ";\n        " : "") << c.ports[k].name << " : " << (c.ports[k].output ? "out " : "in ")
      << (is_boolean(c, c.ports[k]) ? "boolean" : c.ports[k].type());
  d << ");\nend top;\n\n" << context << "architecture rtl of top is\n" << c.declarations << "begin\n" << c.body
    << "end rtl;\n";
  return d.str();
}

// The BLIF's outputs for every vector, checked against GHDL's.
inline std::vector<std::string> agree_with_ghdl(const Case& c) {
  std::string ghdl = toolrun::find_program("ghdl");
  ghdlkit::Scratch dir;
  std::string design = design_text(c);
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design);
  EXPECT_EQ(s.run.exit_code, 0) << c.what << "\n" << design << s.run.out << s.run.err;
  if (s.run.exit_code != 0) return {};
  blifsim::Logic logic(s.blif);
  EXPECT_EQ(logic.error, "") << c.what << "\n" << s.blif;
  int inputs = 0;
  for (const Port& p : c.ports) inputs += p.output ? 0 : p.bits();
  std::string failure;
  std::vector<ghdlkit::Library> libraries = {{"vennick", vennick_source()}};
  if (c.synopsys) libraries.push_back({"synopsys", library_source("synopsys")});
  std::vector<std::string> trace = ghdlkit::ghdl_trace(
      dir, ghdl, design_text(c, true), boolean_bench(ghdlkit::bench("top", c.ports, inputs), c), failure, "93", libraries);
  EXPECT_EQ(failure, "") << design;
  // The numeric packages warn of the metavalues before the first vector.
  std::erase_if(trace, [](const std::string& l) { return l.find("(assertion warning)") != std::string::npos; });
  EXPECT_EQ(trace.size(), std::size_t(1) << inputs) << design;
  std::vector<std::string> ours;
  for (uint32_t v = 0; v < (1u << inputs); ++v) ours.push_back(ghdlkit::simulate(logic, c.ports, v));
  // Reported by output port, at most a few vectors each.
  std::map<std::string, int> reported;
  for (uint32_t v = 0; v < trace.size() && v < ours.size(); ++v) {
    if (trace[v].size() != ours[v].size()) {
      ADD_FAILURE() << c.what << ": GHDL printed " << trace[v];
      break;
    }
    std::size_t at = 0;
    for (const Port& p : c.ports) {
      if (!p.output) continue;
      std::string mine = ours[v].substr(at, std::size_t(p.bits())), theirs = trace[v].substr(at, std::size_t(p.bits()));
      at += std::size_t(p.bits());
      if (mine != theirs && reported[p.name]++ < 3)
        ADD_FAILURE() << c.what << ": " << p.name << " at vector " << v << " is " << mine << ", GHDL " << theirs;
    }
  }
  if (!reported.empty()) {
    std::string counts;
    for (const auto& [port, count] : reported) counts += " " + port + ":" + std::to_string(count);
    ADD_FAILURE() << "vectors wrong by port:" << counts << "\n" << design << "\n" << s.blif;
  }
  return ours;
}

// The value of the output bits of port number `which` in a trace line
// (outputs in port order, each from bit 0 up), two's complement when asked.
inline int field(const std::string& line, const std::vector<Port>& ports, std::size_t which, bool is_signed) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < ports.size(); ++k) {
    if (!ports[k].output) continue;
    if (k == which) {
      int v = 0;
      for (int b = 0; b < ports[k].bits(); ++b) v |= (line[at + std::size_t(b)] == '1') << b;
      if (is_signed && (v >> (ports[k].bits() - 1) & 1)) v -= 1 << ports[k].bits();
      return v;
    }
    at += std::size_t(ports[k].bits());
  }
  return 0;
}

}  // namespace oppackghdl

#define NEED_GHDL()                                                                              \
  if (toolrun::find_program("ghdl").empty()) GTEST_SKIP() << "ghdl is not installed: the oracle is skipped"
