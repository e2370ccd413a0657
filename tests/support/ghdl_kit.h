#pragma once
// Whole netsmith runs checked against GHDL: a scratch folder, the ports of a
// design under test, a test bench that drives every input vector and prints
// the outputs one line per vector, GHDL's trace of it, and the same trace
// read from the BLIF netlist by the test-side evaluator.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "blif_logic_sim.h"
#include "tool_run.h"

namespace ghdlkit {

struct Scratch {
  std::string path;
  Scratch() {
    char name[] = "/tmp/processblifXXXXXX";
    path = mkdtemp(name);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
};

// A port of the generated designs: a bit (width 0) or a vector.
struct Port {
  std::string name;
  int width;        // 0: a bit
  bool ascending;   // 0 to width-1
  bool output;
  bool logic = false;  // std_logic rather than bit
  int bits() const { return width == 0 ? 1 : width; }
  // The net of bit k (the VHDL index) in the netlist file; a one-element
  // vector (high index 0) is named like a bit.
  std::string net(int k) const { return width <= 1 ? name : name + "_" + std::to_string(k); }
  std::string type() const {
    if (width == 0) return logic ? "std_logic" : "bit";
    return std::string(logic ? "std_logic_vector(" : "bit_vector(") + (ascending ? "0 to " + std::to_string(width - 1) : std::to_string(width - 1) + " downto 0") +
           ")";
  }
};

// std_logic ports: a bit (width 0) or a vector, descending unless ascending.
inline Port logic_in(const std::string& name, int width = 0, bool ascending = false) {
  return {name, width, ascending, false, true};
}
inline Port logic_out(const std::string& name, int width = 0, bool ascending = false) {
  return {name, width, ascending, true, true};
}

struct Synthesis {
  toolrun::ToolRun run;
  std::string blif;
};

// options: more of netsmith's options, before the files.
inline Synthesis synthesise(const Scratch& dir, const std::string& vhdl, const std::vector<std::string>& options = {}) {
  std::ofstream(dir / "design.vhd") << vhdl;
  Synthesis s;
  std::vector<std::string> args{"-f", "testa"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-o", dir / "design.blif", dir / "design.vhd"});
  s.run = toolrun::run_tool(NETSMITH_EXE, args, dir.path);
  s.blif = toolrun::slurp(dir / "design.blif");
  return s;
}

// The outputs' bits of the BLIF for one input vector (bit i of the vector
// feeds the i-th input bit, ports in order, each from its index 0 up).
inline std::string simulate(blifsim::Logic& logic, const std::vector<Port>& ports, uint32_t vector) {
  std::map<std::string, int> in;
  int i = 0;
  for (const Port& p : ports)
    if (!p.output)
      for (int k = 0; k < p.bits(); ++k) in[p.net(k)] = (vector >> i++) & 1;
  std::map<std::string, int> out = logic.run(in);
  std::string text;
  for (const Port& p : ports)
    if (p.output)
      for (int k = 0; k < p.bits(); ++k) text += out.count(p.net(k)) ? char('0' + out[p.net(k)]) : '?';
  return text;
}

// A test bench that drives every vector and prints the outputs in the same
// order, one line per vector. With image, std_logic outputs print as their
// character ('Z', 'X', '-' and the rest) rather than as bits.
inline std::string bench(const std::string& entity, const std::vector<Port>& ports, int inputs, bool image = false) {
  std::ostringstream b;
  bool logic = !ports.empty() && ports[0].logic;
  if (logic) b << "library ieee;\nuse ieee.std_logic_1164.all;\n";
  b << "use std.textio.all;\nentity tb is end;\narchitecture t of tb is\n";
  if (image)
    b << "  type images is array (std_ulogic) of character;\n"
      << "  constant image : images := ('U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-');\n";
  for (const Port& p : ports) b << "  signal " << p.name << " : " << p.type() << ";\n";
  b << "begin\n  dut : entity work." << entity << " port map (";
  for (std::size_t k = 0; k < ports.size(); ++k) b << (k ? ", " : "") << ports[k].name;
  b << ");\n  process\n    variable l : line;\n  begin\n"
    << "    for v in 0 to " << (1 << inputs) - 1 << " loop\n";
  int i = 0;
  for (const Port& p : ports)
    if (!p.output)
      for (int k = 0; k < p.bits(); ++k, ++i) {
        std::string target = p.width == 0 ? p.name : p.name + "(" + std::to_string(k) + ")";
        b << "      if (v / " << (1 << i) << ") mod 2 = 1 then " << target << " <= '1'; else " << target
          << " <= '0'; end if;\n";
      }
  b << "      wait for 1 ns;\n";
  for (const Port& p : ports)
    if (p.output)
      for (int k = 0; k < p.bits(); ++k)
      {
        std::string bit = p.width == 0 ? p.name : p.name + "(" + std::to_string(k) + ")";
        std::string shown = !p.logic ? bit : image ? "image(" + bit + ")" : "to_bit(" + bit + ")";
        b << "      write(l, " << shown << ");\n";
      }
  b << "      writeline(output, l);\n    end loop;\n    wait;\n  end process;\nend;\n";
  return b.str();
}

// A library the design uses: its name and its source text.
struct Library {
  std::string name;
  std::string source;
};

// std: the language version GHDL reads ("93", "08"); libraries are analysed
// first, each into its own name, and may use the ones before them.
inline std::vector<std::string> ghdl_trace(const Scratch& dir, const std::string& ghdl, const std::string& design,
                                    const std::string& testbench, std::string& failure, const std::string& std,
                                    const std::vector<Library>& libraries = {}) {
  std::ofstream(dir / "sim.vhd") << design;
  std::ofstream(dir / "tb.vhd") << testbench;
  std::string work = dir / "ghdl";
  std::filesystem::create_directories(work);
  for (const Library& l : libraries) {
    std::ofstream(dir / (l.name + ".vhd")) << l.source;
    toolrun::ToolRun r = toolrun::run_tool(
        ghdl, {"-a", "--std=" + std, "--work=" + l.name, "--workdir=" + work, "-P" + work, dir / (l.name + ".vhd")},
        work);
    if (r.exit_code != 0) {
      failure = l.name + ": " + r.out + r.err;
      return {};
    }
  }
  for (std::vector<std::string> args : {std::vector<std::string>{"-a", dir / "sim.vhd", dir / "tb.vhd"},
                                        std::vector<std::string>{"-e", "tb"}}) {
    args.insert(args.begin() + 1, {"--std=" + std, "--workdir=" + work, "-P" + work});
    toolrun::ToolRun r = toolrun::run_tool(ghdl, args, work);
    if (r.exit_code != 0) {
      failure = args[0] + " " + r.out + r.err;
      return {};
    }
  }
  toolrun::ToolRun r = toolrun::run_tool(ghdl, {"-r", "--std=" + std, "--workdir=" + work, "-P" + work, "tb"}, work);
  if (r.exit_code != 0) failure = "-r " + r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

}  // namespace ghdlkit
