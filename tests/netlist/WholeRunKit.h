#pragma once
// A whole netsmith run against the netlist driver: the small design goes
// through netsmith twice, to BLIF and to the format of a vendor word, and
// netwrite writes that format from the run's BLIF as the mapper calls the
// writer, so a test can compare the two files.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReaderKit.h"
#include "tool_run.h"

namespace wholerun {

// A design whose top drives z from c through a block with an empty body.
constexpr const char* kBlockDesign =
    "entity top is port (c: in bit; z: out bit); end;\n"
    "architecture a of top is begin\n"
    "  b: block port (p: in bit; q: out bit); port map (p => c, q => z); begin end block;\nend;\n";

struct Result {
  std::string folder;  // top.<extension> from netsmith, driver/top.<extension> from netwrite
  std::string error;   // empty when every run exited 0
};

inline Result run(const std::string& name, const std::string& word, const std::string& extension,
                  const std::vector<std::string>& driver_words = {}) {
  Result r{rk::scratch_dir() + name + "/", ""};
  std::filesystem::remove_all(r.folder);
  std::filesystem::create_directories(r.folder + "driver");
  std::ofstream(r.folder + "top.vhd") << kBlockDesign;
  for (const std::string& w : {std::string("testa"), word}) {
    std::string out = r.folder + "top." + (w == "testa" ? std::string("blif") : extension);
    toolrun::ToolRun run = toolrun::run_tool(NETSMITH_EXE, {"-f", w, "-o", out, r.folder + "top.vhd"}, r.folder);
    if (run.exit_code != 0) return {r.folder, "netsmith -f " + w + ":\n" + run.out + run.err};
  }
  std::vector<std::string> args{"-f", word};
  args.insert(args.end(), driver_words.begin(), driver_words.end());
  args.insert(args.end(), {r.folder + "top.blif", r.folder + "driver/top." + extension});
  toolrun::ToolRun driver = toolrun::run_tool(NETWRITE_EXE, args, r.folder);
  if (driver.exit_code != 0) return {r.folder, "netwrite:\n" + driver.err};
  return r;
}

}  // namespace wholerun
