// The structural file simulated: GHDL runs the written design with
// behavioural models of its library references over every input pattern,
// and each output must equal what the schematic computes when its gates are
// evaluated straight from the project data.
#include <filesystem>
#include <map>
#include <regex>

#include "ForgeTestKit.h"
#include "VHDL_GeneratorForEdifNetlister.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

using TBits = std::vector<int>;  // left to right

// Evaluates a document of the project data: gates by their library
// reference, sheet symbols by their sub-sheet. Every item bit meets its
// net's bit in the same position, counted from the left.
class TSchematicModel {
 public:
  explicit TSchematicModel(const forgehost::TProjectData& project) : project_(project) {}

  std::map<std::string, TBits> Evaluate(const std::string& path, const std::map<std::string, TBits>& inputs) const {
    const forgehost::TDocumentData& doc = Document(path);
    std::map<std::string, TBits> nets;
    for (const auto& n : doc.Nets) nets[n.Name] = TBits(Width(n.Labels.empty() ? n.Bus : n.Labels[0].Bus), -1);
    for (const auto& port : doc.Ports)
      if (port.Io == 0 && port.Net) nets[*port.Net] = inputs.at(port.Name);
    auto read = [&](const forgehost::TNetItemData& pin) { return nets.at(*pin.Net); };
    auto write = [&](const forgehost::TNetItemData& pin, const TBits& v, bool& changed) {
      TBits& n = nets.at(*pin.Net);
      if (n != v) changed = true;
      n = v;
    };
    for (int pass = 0; pass < 64; ++pass) {
      bool changed = false;
      for (const auto& c : doc.Components) {
        std::map<std::string, const forgehost::TNetItemData*> pins;
        for (const auto& pin : c.Parts[0].Pins) pins[pin.Name] = &pin;
        auto in = [&](const char* name) { return read(*pins.at(name)); };
        auto gate = [&](auto f) {
          TBits a = in("A"), b = in("B");
          write(*pins.at("Y"), {a[0] < 0 || b[0] < 0 ? -1 : f(a[0], b[0])}, changed);
        };
        if (c.Lib == "AND2") gate([](int a, int b) { return a & b; });
        if (c.Lib == "OR2") gate([](int a, int b) { return a | b; });
        if (c.Lib == "XOR2") gate([](int a, int b) { return a ^ b; });
        if (c.Lib == "INV") {
          int i = in("I")[0];
          write(*pins.at("O"), {i < 0 ? -1 : 1 - i}, changed);
        }
        if (c.Lib == "MIRX4") {  // O(k) = I(k) xor I(3 - k) xor I(0), both pins 3 downto 0
          TBits i = in("I"), o(4, -1);
          auto at = [&](int k) { return i[std::size_t(3 - k)]; };
          for (int k = 0; k < 4; ++k)
            if (at(k) >= 0 && at(3 - k) >= 0 && at(0) >= 0) o[std::size_t(3 - k)] = at(k) ^ at(3 - k) ^ at(0);
          write(*pins.at("O"), o, changed);
        }
      }
      for (const auto& s : doc.Sheets) {
        std::map<std::string, TBits> sub_inputs;
        for (const auto& e : s.Entries)
          if (e.Etype == 0) sub_inputs[e.Name] = read(e);
        std::map<std::string, TBits> outputs = Evaluate(s.File, sub_inputs);
        for (const auto& e : s.Entries)
          if (e.Etype == 2) write(e, outputs.at(e.Name), changed);
      }
      if (!changed) break;
    }
    std::map<std::string, TBits> outputs;
    for (const auto& port : doc.Ports)
      if (port.Io == 2 && port.Net) outputs[port.Name] = nets.at(*port.Net);
    return outputs;
  }

 private:
  const forgehost::TDocumentData& Document(const std::string& path) const {
    for (const auto& d : project_.Documents)
      if (d.Path == path) return d;
    throw std::runtime_error("no document " + path);
  }
  static std::size_t Width(const forgehost::TBusData& bus) {
    return bus.Present ? std::size_t(std::abs(std::stoi(bus.Left) - std::stoi(bus.Right)) + 1) : 1;
  }
  const forgehost::TProjectData& project_;
};

class Simulation : public forgekit::THostTest {};

}  // namespace

TEST_F(Simulation, WrittenStructureComputesWhatTheSchematicComputes) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the written structure is not simulated";
  Start("sim.json");
  TVHDLGeneratorForEdifNetlister writer(Settings());
  writer.Vendor = "xilinx";
  writer.Family = "4k";
  writer.DeviceName = "xilinx 4k";
  writer.DefaultExtension = "EDN";
  writer.Execute();
  ASSERT_EQ(Panel(), std::vector<std::string>{});

  // VHDL-2008's default binding finds each component's model in the working
  // library, as the synthesiser binds components by name; VHDL-93 binds only
  // an entity that is directly visible, and the file names none.
  std::string work = dir / "work";
  fs::create_directories(work);
  for (const std::string& file :
       {forgekit::DataPath("gates.vhd"), writer.OutputFileName, forgekit::DataPath("sim_tb.vhd")}) {
    toolrun::ToolRun run = toolrun::run_tool(ghdl, {"-a", "--std=08", "--workdir=" + work, file}, dir.str());
    ASSERT_EQ(run.exit_code, 0) << file << "\n" << run.out << run.err;
  }
  toolrun::ToolRun run = toolrun::run_tool(ghdl, {"--elab-run", "--std=08", "--workdir=" + work, "tb"}, dir.str());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  std::map<int, std::string> simulated;
  std::regex line(R"(\(report note\): P(\d+) ((?:'[01UXZWLH-]'){6}))");
  std::string text = run.out + run.err;
  for (std::sregex_iterator m(text.begin(), text.end(), line), end; m != end; ++m) {
    std::string bits;
    for (char c : (*m)[2].str())
      if (c != '\'') bits += c;
    simulated[std::stoi((*m)[1])] = bits;
  }
  ASSERT_EQ(simulated.size(), 128u) << text;

  TSchematicModel model(host->Model().Data());
  std::string top = host->Model().Data().Documents[0].Path;
  for (int i = 0; i < 128; ++i) {
    auto bit = [&](int k) { return (i >> k) & 1; };
    auto out = model.Evaluate(
        top, {{"A", {bit(0)}}, {"B", {bit(1)}}, {"C", {bit(2)}}, {"D", {bit(6), bit(5), bit(4), bit(3)}}});
    std::string expected;
    for (const char* port : {"Y", "Z", "E"})
      for (int b : out.at(port)) expected += b < 0 ? 'U' : char('0' + b);
    EXPECT_EQ(simulated[i], expected) << "pattern " << i;
  }
}
