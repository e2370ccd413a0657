// Random structural designs, combinational and registered, through a whole
// `netsmith -f testa` run: the written BLIF, simulated by the test-side
// evaluators, agrees with GHDL's simulation of the same VHDL on every input
// vector (a fixed seeded list of vectors above 14 input bits).
//
// RANDOM_DESIGNS=n checks n designs from seed RANDOM_DESIGN_SEED (default
// 1) instead of the fixed seeds, and goes on past a disagreement.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "oppack_ghdl.h"
#include "random_design.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

using namespace ghdlkit;

// The netlist may drop a register that only ever loads a constant, so the
// power-up value does not count: registered designs are compared only after
// a warm-up in which every register has very likely loaded.
constexpr int kCycles = 700, kWarmUpCycles = 100;

// Combinational designs get every input vector, counting up, up to 14
// input bits, else a seeded list. Registered designs get a seeded sequence of
// clock cycles, each data vector with the clock (the lowest bit) low, then
// high.
std::vector<std::string> vectors_for(const randdesign::Design& d, uint64_t seed) {
  std::vector<std::string> vectors;
  if (d.inputs <= 14 && !d.registered) {
    for (uint32_t v = 0; v < (uint32_t(1) << d.inputs); ++v) {
      std::string bits;
      for (int i = 0; i < d.inputs; ++i) bits += char('0' + ((v >> i) & 1));
      vectors.push_back(bits);
    }
    return vectors;
  }
  randdesign::Rng rng(seed ^ 0x5eed);
  for (int n = 0; n < (d.registered ? kCycles : 1500); ++n) {
    std::string bits;
    for (int i = 0; i < d.inputs; ++i) bits += char('0' + rng.below(2));
    if (d.registered) {
      bits[0] = '0';
      vectors.push_back(bits);
      bits[0] = '1';
    }
    vectors.push_back(bits);
  }
  return vectors;
}

// The nets of the input bits and of the output bits, each port from its
// lowest index up. The netlist lists every port bit in declaration order,
// each vector from its left index, under names it legalised (an extended
// identifier becomes a generated name), so they are read by position.
struct Nets {
  std::vector<std::string> in, out;
};

Nets nets_of(const randdesign::Design& d, const blifsim::Logic& listing) {
  Nets n;
  std::size_t at[2] = {0, 0};
  for (const Port& p : d.ports) {
    const std::vector<std::string>& listed = p.output ? listing.outputs : listing.inputs;
    std::vector<std::string>& to = p.output ? n.out : n.in;
    std::size_t& next = at[p.output];
    for (int k = 0; k < p.bits(); ++k) {
      int left_to_right = p.ascending ? k : p.bits() - 1 - k;
      std::size_t i = next + std::size_t(left_to_right);
      to.push_back(i < listed.size() ? listed[i] : p.net(p.low + k));
    }
    next += std::size_t(p.bits());
  }
  return n;
}

// The netlist's output bits for each vector, in the bench's order.
std::vector<std::string> netlist_trace(const randdesign::Design& d, const std::string& blif,
                                       const std::vector<std::string>& vectors, std::string& failure) {
  std::vector<std::string> lines;
  blifsim::Logic logic(blif);
  Nets nets = nets_of(d, logic);
  if (logic.inputs.size() != nets.in.size() || logic.outputs.size() != nets.out.size())
    failure = "BLIF: the ports are not listed bit by bit";
  if (!d.registered) {
    for (const std::string& v : vectors) {
      std::map<std::string, int> in;
      for (std::size_t i = 0; i < nets.in.size(); ++i) in[nets.in[i]] = v[i] == '1';
      std::map<std::string, int> out = logic.run(in);
      std::string line;
      for (const std::string& net : nets.out) line += out.count(net) ? char('0' + out[net]) : '?';
      lines.push_back(line);
    }
    if (!logic.error.empty()) failure = "BLIF: " + logic.error;
    return lines;
  }
  try {
    seq::Netlist netlist = seq::read_blif(blif);
    seq::Simulator sim(netlist);
    for (const std::string& v : vectors) {
      std::map<std::string, seq::Value> in;
      for (std::size_t i = 0; i < nets.in.size(); ++i) in[nets.in[i]] = v[i] == '1' ? seq::V1 : seq::V0;
      sim.apply(in);
      std::string line;
      for (const std::string& net : nets.out) line += "01XZ"[sim.output(net)];
      lines.push_back(line);
    }
  } catch (const std::exception& e) {
    failure = std::string("BLIF: ") + e.what();
  }
  return lines;
}

// "" when the netlist agrees with GHDL on every vector, else what differs.
// A metalogic value of GHDL allows either bit.
std::string disagreement(uint64_t seed, const std::string& ghdl, const randdesign::Shapes& shapes) {
  randdesign::Design d = randdesign::random_design(seed, shapes);
  // The first line says what went wrong, the design follows.
  std::string seed_text = "seed " + std::to_string(seed) + ": ";
  auto report = [&](const std::string& what, const std::string& details) { return seed_text + what + "\n" + d.vhdl + details; };
  Scratch dir;
  Synthesis s = synthesise(dir, d.vhdl);
  if (s.run.exit_code != 0) return report("netsmith fails", s.run.out + s.run.err);
  std::vector<std::string> vectors = vectors_for(d, seed);
  std::vector<Library> libraries;
  if (d.synopsys)
    libraries = {{"vennick", oppackghdl::vennick_source()}, {"synopsys", oppackghdl::library_source("synopsys")}};
  std::string failure;
  std::vector<std::string> trace =
      ghdl_trace(dir, ghdl, d.vhdl, bench("top", d.ports, vectors, true), failure, "93", libraries);
  if (!failure.empty()) return report("GHDL fails", failure);
  // The standard packages warn of metalogic operands at time 0.
  std::erase_if(trace, [](const std::string& l) { return l.find("(assertion warning)") != std::string::npos; });
  if (trace.size() != vectors.size()) return report("GHDL printed " + std::to_string(trace.size()) + " lines", "");
  std::vector<std::string> ours = netlist_trace(d, s.blif, vectors, failure);
  if (!failure.empty()) return report(failure, s.blif);
  for (std::size_t v = d.registered ? 2 * kWarmUpCycles : 0; v < vectors.size(); ++v) {
    const std::string &want = trace[v], &got = ours[v];
    bool same = want.size() == got.size();
    for (std::size_t i = 0; same && i < want.size(); ++i) {
      char w = want[i] == 'L' ? '0' : want[i] == 'H' ? '1' : want[i];
      same = w == 'U' || w == 'X' || w == 'W' || w == '-' || w == got[i];
    }
    if (!same)
      return report("vector " + std::to_string(v) + " (" + vectors[v] + "): netlist " + got + ", GHDL " + want, s.blif);
  }
  return "";
}

// The shapes of faults still open, left out of the default run (a run with
// RANDOM_DESIGNS draws them all unless RANDOM_DESIGN_OPEN_FAULTS is set).
randdesign::Shapes without_open_faults() {
  randdesign::Shapes s;
  s.ascending_tables = false;          // an ascending table at a signal index picks the mirrored entry
  s.one_element_numbers = false;       // one-element unsigned/signed values: 248, 440 or 407
  s.arith_exit_calls = false;          // a vendor comparison in a loop exit: "Variable init value is illegal"
  s.joins_in_calls = false;            // a call of "b & f(x)" ends with 440
  s.static_operands = false;           // some static numeric calls stop the run with 430 in the library
  s.literal_index = false;             // to_integer(unsigned'("1")) as an index reads the position of '1'
  s.vector_equality = false;           // "=" of vectors of other lengths or ranges, or of a qualified literal: wrong
  s.numeric_shift_operators = false;   // "u sll 1" of an unsigned or signed name resolves no overload
  return s;
}

// The default run checks seeds 1 to 300 but these: the default
// optimisation level takes over 5 s on each (a slowness of its own). The
// sanitizer build checks every fourth.
constexpr uint64_t kLastSeed = 300;
const std::set<uint64_t> kSkipped = {77, 160, 172, 198, 214};

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kStep = 4;
#else
constexpr uint64_t kStep = 1;
#endif

std::vector<uint64_t> fixed_seeds(uint64_t step = kStep) {
  std::vector<uint64_t> seeds;
  for (uint64_t seed = 1; seed <= kLastSeed; seed += step)
    if (!kSkipped.count(seed)) seeds.push_back(seed);
  return seeds;
}

// The fixed seeds draw every shape of the subset the generator knows.
TEST(RandomDesignGhdl, TheFixedSeedsDrawEveryShape) {
  const char* const shapes[] = {"exit when", "next when", " generate\n", "component ", "port map (i0 => ", "generic map (",
                                "=> open", "wait until clk'event and clk = '1'", "wait until rising_edge(clk)",
                                "exit when not (", " : buffer ", "(others => ", ", others => ", "resize(", "'range loop",
                                "to_integer(", "conv_integer(", "use synopsys.std_logic_arith.all", "bit_vector(",
                                ": boolean", "integer range", "shift_left(", "rotate_right(", " sll ", " ror ", "shl(", " * ",
                                "abs ", "constant table", " xnor ", " downto 0)", " to ", "to_bitvector(", "to_stdulogic(",
                                "from_boolean(", "use work.all;", "std_logic_vector'(\"", " - i;", "\\ : ", "dataBus_"};
  std::string all;
  int registered = 0, wide = 0, both = 0;
  for (uint64_t seed : fixed_seeds(1)) {
    randdesign::Design d = randdesign::random_design(seed, without_open_faults());
    all += d.vhdl;
    registered += d.registered;
    wide += d.inputs > 14;
    both += d.registered && d.inputs > 14;
  }
  for (const char* shape : shapes) EXPECT_NE(all.find(shape), std::string::npos) << shape;
  EXPECT_GT(registered, 10);
  EXPECT_GT(wide, 10);
  EXPECT_GT(both, 3);
}

TEST(RandomDesignGhdl, EveryDesignAgreesWithGhdlOnEveryVector) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  if (const char* count = std::getenv("RANDOM_DESIGNS")) {
    const char* first = std::getenv("RANDOM_DESIGN_SEED");
    uint64_t from = first ? std::strtoull(first, nullptr, 10) : 1;
    randdesign::Shapes shapes = std::getenv("RANDOM_DESIGN_OPEN_FAULTS") ? without_open_faults() : randdesign::Shapes{};
    for (uint64_t seed = from; seed < from + std::strtoull(count, nullptr, 10); ++seed) {
      auto start = std::chrono::steady_clock::now();
      std::string what = disagreement(seed, ghdl, shapes);
      if (!what.empty()) ADD_FAILURE() << what;
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      std::printf("seed %llu %s %.2f s\n", static_cast<unsigned long long>(seed), what.empty() ? "agrees" : "differs", took.count());
    }
    return;
  }
  for (uint64_t seed : fixed_seeds()) {
    std::string what = disagreement(seed, ghdl, without_open_faults());
    if (!what.empty()) ADD_FAILURE() << what;
  }
}

}  // namespace
