#pragma once
// GHDL as the simulation oracle: a design and its test bench (entity tb)
// are analysed, elaborated and run in a work folder below dir; the lines
// the bench prints come back, and failure tells what went wrong.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

inline std::vector<std::string> ghdl_trace(const std::string& dir, const std::string& ghdl, const std::string& design,
                                           const std::string& testbench, std::string& failure) {
  std::ofstream(dir + "/sim.vhd") << design;
  std::ofstream(dir + "/tb.vhd") << testbench;
  std::string work = dir + "/ghdl";
  std::filesystem::create_directories(work);
  for (std::vector<std::string> args : {std::vector<std::string>{"-a", dir + "/sim.vhd", dir + "/tb.vhd"},
                                        std::vector<std::string>{"-e", "tb"}}) {
    args.insert(args.begin() + 1, {"--std=93", "--workdir=" + work});
    toolrun::ToolRun r = toolrun::run_tool(ghdl, args, work);
    if (r.exit_code != 0) {
      failure = args[0] + " " + r.out + r.err;
      return {};
    }
  }
  toolrun::ToolRun r = toolrun::run_tool(ghdl, {"-r", "--std=93", "--workdir=" + work, "tb"}, work);
  if (r.exit_code != 0) failure = "-r " + r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}
