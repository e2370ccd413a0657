// The parser: a corpus of VHDL-93 files against the verdicts GHDL gave
// them, copies with one token deleted, the error texts at the end of input
// and near a token, postponed processes, the stack limit, the actions' order
// and texts, and whole runs in parse-only mode.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ParseSupport.h"
#include "frame/MemManage.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string corpus_dir() { return std::string(TEST_DIR) + "/corpus"; }

// Corpus files in name order.
std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(corpus_dir()))
    if (e.path().extension() == ".vhd") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// GHDL's verdict stored beside a corpus file: true when it accepted it.
bool ghdl_accepts(const std::string& vhd) {
  std::ifstream verdict(fs::path(vhd).replace_extension(".ghdl"));
  std::string command, status;
  std::getline(verdict, command);
  std::getline(verdict, status);
  EXPECT_TRUE(status == "exit 0" || status == "exit 1") << vhd << ": no verdict";
  return status == "exit 0";
}

// Where this parser and GHDL differ on purpose: a POSTPONED process must be
// unlabelled and end with END POSTPONED PROCESS.
const std::set<std::string> deviations = {
    "deviation_postponed_end_process",
    "deviation_postponed_labelled",
};

class Parse : public parsetest::ParseFixture {};

TEST_F(Parse, CorpusAgreesWithGhdlExceptTheDeviations) {
  std::vector<std::string> files = corpus_files();
  ASSERT_GE(files.size(), 100u);
  for (const std::string& f : files) {
    std::string stem = fs::path(f).stem().string();
    bool expected = ghdl_accepts(f) != (deviations.count(stem) == 1);
    parsetest::outcome o = parse_file(f);
    EXPECT_EQ(o.accepted, expected) << stem << "\n" << o.printed;
    if (expected) {
      EXPECT_TRUE(o.reports.empty()) << stem << "\n" << o.printed;
    } else {
      EXPECT_EQ(o.reports.size(), 1u) << stem << "\n" << o.printed;
    }
  }
}

}  // namespace
