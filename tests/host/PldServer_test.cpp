// The PLD server stand-in: devices, pin attributes, the scripted chooser and
// the recorded compile.
#include "PldServer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "HostTestKit.h"

using forgehost::TPldServer;
using hostkit::ReadFile;
using hostkit::TScratch;
using hostkit::WriteFile;
namespace fs = std::filesystem;

namespace {

// The scenario for most tests below. The chooser's three answers are a device without a library, a
// cancel, and a device with a library other than the one in its table entry.
const char* kDevices = R"({"project": {"path": "p.prj"}, "pld": {
  "devices": [{"name": "TST22", "library": "TestLib", "family": 5, "inputs": "1,2,3", "outputs": "14,15", "io": "18"},
              {"name": "v750c", "library": "Atmel", "family": 9}],
  "pinAttributes": ["PIN", "Pinnum"],
  "choose": [{"device": "v750c"}, {"ok": false}, {"device": "TST22", "library": "Other"}],
  "compile": {"ok": true, "write": ["lst", "jed"], "keep": ["abs"]}}})";

// Bundles a server with the objects it is built from. Without in and out the server has no
// terminal to ask on.
struct TServer {
  explicit TServer(const std::string& text, std::istream* in = nullptr, std::ostream* out = nullptr)
      : data(hostkit::Project("/p/p.json", text)), server(data.Pld, transcript, in, out, notes) {}
  forgehost::TProjectData data;
  forgehost::TTranscript transcript;
  std::ostringstream notes;
  // Must stay the last member: members are built in the order they are declared, and this one's
  // constructor is given the three above.
  TPldServer server;
};

}  // namespace

TEST(PldServer, LookupPinAttribute) {
  TServer s(kDevices);
  struct TCase {
    const char* Name;
    const char* Value;
    bool Found;
    const char* Pins;
  };
  // Attribute names match in any case, and the value must be a comma-separated list of plain
  // numbers. Spaces around a number are dropped, so " 2 , 3 " gives "2,3", but an empty item, a
  // letter, a sign or a space between numbers makes the whole lookup fail.
  const TCase cases[] = {
      {"PIN", "2", true, "2"},  {"pin", " 2 , 3 ", true, "2,3"},    {"PINNUM", "14,15,16", true, "14,15,16"},
      {"PIN", "", false, ""},   {"PIN", "2,", false, ""},           {"PIN", "2,,3", false, ""},
      {"PIN", "A2", false, ""}, {"PIN", "-2", false, ""},           {"PIN", "2 3", false, ""},
      {"NODE", "2", false, ""}, {"ACTIVEHIGH", "False", false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + "=" + c.Value);
    // Both results start out wrong on purpose, so the check passes only if the method writes them.
    // On a failed lookup the pins must be cleared, not left as "stale".
    std::string pins = "stale";
    bool found = !c.Found;
    // Finding nothing is not an error: the call returns S_OK and the answer is in found.
    EXPECT_EQ(s.server.LookupPinAttribute(c.Name, c.Value, &pins, &found), S_OK);
    EXPECT_EQ(found, c.Found);
    EXPECT_EQ(pins, c.Pins);
  }
}

TEST(PldServer, DevicesAndPins) {
  TServer s(kDevices);
  std::uint8_t family = 0;
  // Virtual is known to the server although the scenario does not list it. Its name matches in any
  // case and also with an empty library.
  EXPECT_EQ(s.server.GetDeviceFamily("Virtual", "Virtual", &family), S_OK);
  EXPECT_EQ(family, 9);
  EXPECT_EQ(s.server.GetDeviceFamily("VIRTUAL", "", &family), S_OK);
  EXPECT_EQ(family, 9);
  EXPECT_EQ(s.server.GetDeviceFamily("tst22", "testlib", &family), S_OK);
  EXPECT_EQ(family, 5);
  std::string pins;
  EXPECT_EQ(s.server.GetInputPins("TST22", "TestLib", &pins), S_OK);
  EXPECT_EQ(pins, "1,2,3");
  EXPECT_EQ(s.server.GetOutputPins("TST22", "TestLib", &pins), S_OK);
  EXPECT_EQ(pins, "14,15");
  EXPECT_EQ(s.server.GetIOPins("TST22", "TestLib", &pins), S_OK);
  EXPECT_EQ(pins, "18");
  // pins still holds "18" from the call before, so the empty result shows that it was overwritten.
  EXPECT_EQ(s.server.GetIOPins("Virtual", "Virtual", &pins), S_OK);
  EXPECT_EQ(pins, "");
  // An unknown device, or a known one in another library, is a failure the
  // caller sees.
  EXPECT_LT(s.server.GetDeviceFamily("TST99", "TestLib", &family), 0);
  // The device exists, but under TestLib: name and library must both match. A failing HRESULT is
  // negative, hence the comparison with 0.
  EXPECT_LT(s.server.GetInputPins("TST22", "Atmel", &pins), 0);
  EXPECT_NE(s.notes.str().find("no device \"TST99\""), std::string::npos);
}

TEST(PldServer, ChooserAnswersInOrderThenCancels) {
  TServer s(kDevices);
  std::string device = "TST22", library = "TestLib";
  bool ok = false;
  s.server.ChooseDevice(&device, &library, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(device + "/" + library, "v750c/Atmel");  // the library from the table
  s.server.ChooseDevice(&device, &library, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(device + "/" + library, "v750c/Atmel");  // a cancel changes nothing
  // The library in the answer is used as it stands, although the table has TST22 under TestLib.
  s.server.ChooseDevice(&device, &library, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(device + "/" + library, "TST22/Other");
  // The three answers are used up and this server has no terminal, so the chooser cancels and
  // leaves a note.
  s.server.ChooseDevice(&device, &library, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(s.notes.str().find("no scripted answer"), std::string::npos);
}

TEST(PldServer, ChooserAsksOnTheTerminalWhenItsQueueIsEmpty) {
  const char* text =
      R"({"project": {"path": "p.prj"}, "pld": {"devices": [{"name": "A", "library": "L"}, {"name": "B", "library": "M"}]}})";
  struct TCase {
    const char* Input;
    bool Ok;
    const char* Result;
  };
  // The menu counts devices from 1 and offers Virtual as 0. An empty line, a number past the end,
  // a name instead of a number and the end of input all cancel, which leaves device and library at
  // "x/y".
  const TCase cases[] = {{"2\n", true, "B/M"},  {"0\n", true, "Virtual/Virtual"},
                         {"\n", false, "x/y"},  {"3\n", false, "x/y"},
                         {"B\n", false, "x/y"}, {"", false, "x/y"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Input);
    std::istringstream in(c.Input);
    std::ostringstream out;
    TServer s(text, &in, &out);
    std::string device = "x", library = "y";
    bool ok = !c.Ok;
    s.server.ChooseDevice(&device, &library, &ok);
    EXPECT_EQ(ok, c.Ok);
    EXPECT_EQ(device + "/" + library, c.Result);
    // The menu must be printed in each case, also when there is no input to read.
    EXPECT_NE(out.str().find("  2  B (M)"), std::string::npos);
  }
}

TEST(PldServer, CompileRecordsTheRequestAndWritesOnlyTheListedOutputs) {
  TScratch dir;
  TServer s(kDevices);
  std::string pld = dir / "demo.pld";
  WriteFile(pld, "Name demo;\n");
  WriteFile(dir / "demo.abs", "old abs");  // kept
  WriteFile(dir / "demo.hex", "old hex");  // enabled, neither written nor kept: gone
  WriteFile(dir / "demo.pdf", "old pdf");  // not enabled: left alone
  WriteFile(dir / "demo.rep", "old rep");  // always an output: gone
  // One text of fields separated by '|'. The spaces in " true " are deliberate: the option must
  // still count as on, which the removal of demo.hex shows.
  std::string params =
      "Record=QuillonSettings|PldOutputOptionAbsolute=True|PldOutputOptionHex= true |"
      "PldOutputOptionPdif=False|PldFileName=" +
      pld + "|OriginalPldFileName=/p/p.prj|PldDeviceName=TST22|PldDeviceLibrary=TestLib";
  bool ok = false;
  ASSERT_EQ(s.server.Compile(params.c_str(), &ok), S_OK);
  EXPECT_TRUE(ok);
  // The request sits next to the source under the extension req. Each field gets its own line with
  // its spaces kept, so the file shows what the caller really sent.
  EXPECT_EQ(ReadFile(dir / "demo.req"),
            "Record=QuillonSettings\nPldOutputOptionAbsolute=True\n"
            "PldOutputOptionHex= true \nPldOutputOptionPdif=False\nPldFileName=" +
                pld +
                "\nOriginalPldFileName=/p/p.prj\nPldDeviceName=TST22\n"
                "PldDeviceLibrary=TestLib\n");
  // These two come from the scenario's "write" list; the parameters name no option for them.
  for (const char* ext : {"lst", "jed"}) {
    std::string out = ReadFile(dir / (std::string("demo.") + ext));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.rfind("Stand-in file of the forgehost PLD server", 0), 0u) << ext;
  }
  EXPECT_EQ(ReadFile(dir / "demo.abs"), "old abs");
  EXPECT_FALSE(fs::exists(dir / "demo.hex"));
  EXPECT_EQ(ReadFile(dir / "demo.pdf"), "old pdf");
  EXPECT_FALSE(fs::exists(dir / "demo.rep"));
  EXPECT_FALSE(fs::exists(dir / "demo.hl"));
  EXPECT_EQ(ReadFile(pld), "Name demo;\n");
}

TEST(PldServer, CompileFailures) {
  TScratch dir;
  std::string pld = dir / "x.pld";
  WriteFile(pld, "x");
  struct TCase {
    const char* Name;
    std::string Params;
    bool Ok;
    bool Request;
  };
  // Ok is the verdict and Request says whether a request file must exist. A missing source or an
  // unknown device fails but still records the request; without PldFileName there is no path to
  // put one next to.
  const TCase cases[] = {
      {"virtual device", "PldFileName=" + pld + "|PldDeviceName=Virtual|PldDeviceLibrary=Virtual", true, true},
      {"missing source", "PldFileName=" + dir / "none.pld" + "|PldDeviceName=TST22", false, true},
      {"unknown device", "PldFileName=" + pld + "|PldDeviceName=GAL99|PldDeviceLibrary=Lattice", false, true},
      {"no file name", "PldDeviceName=TST22", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one folder, so a request left by an earlier case would spoil the last one,
    // which expects none. Removing a file that does not exist is no error.
    fs::remove(dir / "x.req");
    fs::remove(dir / "none.req");
    TServer s(kDevices);
    bool ok = !c.Ok;
    // Failed compiles return S_OK too; the verdict comes back only through ok.
    EXPECT_EQ(s.server.Compile(c.Params.c_str(), &ok), S_OK);
    EXPECT_EQ(ok, c.Ok);
    EXPECT_EQ(fs::exists(dir / "x.req") || fs::exists(dir / "none.req"), c.Request);
  }
  // The scenario's verdict.
  TServer failing(R"({"project": {"path": "p.prj"}, "pld": {"compile": {"ok": false, "write": ["lst"]}}})");
  // Starts as true so that the server has to write false itself. The source exists and the device
  // is Virtual, so the failure comes from the scenario's "ok".
  bool ok = true;
  std::string params = "PldFileName=" + pld + "|PldDeviceName=Virtual";
  failing.server.Compile(params.c_str(), &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(fs::exists(dir / "x.lst"));  // a failed compile still leaves its error list
}
