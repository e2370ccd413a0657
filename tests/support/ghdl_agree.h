#pragma once
// A design's netlist against GHDL on every input vector, the check the
// library tests share: the design runs through netsmith, its BLIF through
// the test-side evaluator, and GHDL simulates the same text (or a
// reference body of the same entity).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace ghdlkit {

// With unknown_any, GHDL prints std_logic outputs as their characters and
// a metalogic one ('U', 'X', 'W', '-') allows either bit: the netlist
// carries such a value as a don't care.
inline void expect_agreement(const std::string& what, const std::vector<Port>& ports, const std::string& design,
                             const std::string& simulated, bool unknown_any = false) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  Scratch dir;
  Synthesis s = synthesise(dir, design);
  ASSERT_EQ(s.run.exit_code, 0) << what << "\n" << design << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << what << "\n" << s.blif;
  int inputs = 0;
  for (const Port& p : ports) inputs += p.output ? 0 : p.bits();
  ASSERT_LE(inputs, 14) << what;
  std::string failure;
  std::vector<std::string> trace =
      ghdl_trace(dir, ghdl, simulated, bench("top", ports, inputs, unknown_any), failure, "93");
  ASSERT_EQ(failure, "") << simulated;
  // The standard packages warn of metalogic operands at time 0.
  trace.erase(std::remove_if(trace.begin(), trace.end(),
                             [](const std::string& l) { return l.find("(assertion warning)") != std::string::npos; }),
              trace.end());
  ASSERT_EQ(trace.size(), std::size_t(1) << inputs) << simulated;
  for (uint32_t v = 0; v < trace.size(); ++v) {
    std::string expected = trace[v], got = simulate(logic, ports, v);
    if (unknown_any && expected.size() == got.size())
      for (std::size_t i = 0; i < expected.size(); ++i) {
        char& e = expected[i];
        if (e == 'U' || e == 'X' || e == 'W' || e == '-') e = got[i] == '?' ? e : got[i];
        else if (e == 'L') e = '0';
        else if (e == 'H') e = '1';
      }
    ASSERT_EQ(got, expected) << what << ", vector " << v << " (GHDL " << trace[v] << ")\n"
                             << design << "\n" << s.blif;
  }
}

}  // namespace ghdlkit
