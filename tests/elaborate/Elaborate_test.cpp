// The elaboration of a top design through the whole run (elabdump): the
// header and body texts of the top model for each kind of port, blocks
// with port maps and for-generate copies, the connection check with its
// notes, the reports that end the run, and the design attributes. Every
// expected text is written out by hand; every emitted model is read back
// by the test-side BLIF reader.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq_kit.h"
#include "tool_run.h"

namespace {

// A temporary directory that lives as long as the object: mkdtemp replaces the six X characters in
// the writable array with a free name and creates the directory, and the destructor deletes it
// with its contents. Whatever a test needs from the directory must be read before the object goes
// out of scope.
struct Scratch {
  std::string path;
  Scratch() {
    char name[] = "/tmp/elabtestXXXXXX";
    path = mkdtemp(name);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
};

// What a run leaves behind once its directory is deleted: run.out holds the dump that models_of
// and attributes_of take apart, run.err the reports with their wrapped lines joined, and log the
// text of the file named by -g, joined the same way.
struct Elaboration {
  toolrun::ToolRun run;
  std::string log;
};

// The default options apply only when the argument is left out. A caller that passes a list, even
// an empty one, replaces them and has to supply -f itself. The list is taken by value because the
// log option and the source path are appended to it here.
Elaboration elaborate(const std::string& vhdl, std::vector<std::string> options = {"-f", "testa"}) {
  Scratch dir;
  std::ofstream(dir / "top.vhd") << vhdl;
  options.insert(options.end(), {"-g", dir / "run.log", dir / "top.vhd"});
  Elaboration e;
  e.run = toolrun::run_tool(ELABDUMP_EXE, options, dir.path);
  // A line end with five blanks is six characters and becomes one blank, so "is not\n     used"
  // reads "is not used" and a search for the whole sentence works however the line was broken. The
  // search restarts from the beginning each time and ends because each replacement removes a line
  // end.
  for (std::size_t at; (at = e.run.err.find("\n     ")) != std::string::npos;) e.run.err.replace(at, 6, " ");
  // Long report lines are wrapped, the continuation indented by five blanks.
  e.log = toolrun::slurp(dir / "run.log");
  // The log ends its lines with a carriage return and a line feed, so the joined piece is seven
  // characters here, not six. Searching for the pattern used on stderr would leave a stray
  // carriage return in the sentence.
  for (std::size_t at; (at = e.log.find("\r\n     ")) != std::string::npos;) e.log.replace(at, 7, " ");
  return e;
}

// The models of a dump (header, body, ".end" each).
struct Model {
  // Both texts begin with the same ".model" line and keep a line feed after each line. The closing
  // ".end" is stored in neither, so code that reads a body as BLIF has to add it again.
  std::string header, body;
};

// The dump names a model twice, once for the header and once for the body, and has one ".end"
// after the body. Lines collect in text until a mark shows what they were: the second ".model"
// line turns them into a header, ".end" into a body. The attribute list after the models stops the
// scan.
std::vector<Model> models_of(const std::string& dump) {
  std::vector<Model> models;
  std::istringstream in(dump);
  std::string text, line;
  int models_seen = 0;
  while (std::getline(in, line)) {
    if (line.rfind("attribute ", 0) == 0) break;
    if (line.rfind(".model ", 0) == 0) {
      // An odd count means this ".model" line opens the body of the model whose header was just
      // collected. For a single model the first line finds 0 and stores nothing, the second finds
      // 1 and stores the header. Lines ahead of the first ".model", such as the entity's ".attrib"
      // lines, therefore land in the header.
      if (models_seen % 2 == 1) {
        models.push_back({text, ""});
        text.clear();
      }
      ++models_seen;
    }
    if (line == ".end") {
      // back() needs an entry, which exists because the body's ".model" line has already pushed
      // the header. A dump with ".end" directly after a header would break this rule.
      models.back().body = text;
      text.clear();
      continue;
    }
    text += line + "\n";
  }
  return models;
}

// Keeps the order of the dump, since the expected lists are compared with their order. The 10
// characters cut off are the word "attribute" and its blank, which leaves "c 0 7" from "attribute
// c 0 7".
std::vector<std::string> attributes_of(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("attribute ", 0) == 0) lines.push_back(line.substr(10));
  return lines;
}

// Bodies carry no ".attrib" lines, so a header has to lose them before it can be compared with the
// beginning of its body. The remaining lines keep their order and get a line feed each, the same
// form models_of gives to a body.
std::string without_attrib_lines(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(".attrib ", 0) != 0) kept += line + "\n";
  return kept;
}

// Header and body are compared as whole texts, so the order of ports and nets counts. The notes
// are looked up as parts of the log and may be shortened; an empty list leaves the log unchecked
// for that case.
struct ModelCase {
  const char* what;
  const char* vhdl;
  const char* header;
  const char* body;
  std::vector<std::string> notes;  // texts the log holds
};

// Bits are listed in declared order: (1 downto 0) gives x<1> then x<0>, while the one-bit vector
// (0 to 0) gives plain v. An inout port appears as input *io and output io. In BLIF a ".names"
// with no rows is constant 0, one with the single row 1 is constant 1, and "1 1" copies the input.
// Inner nets carry their path, as in g(3)/b/q. Other tests use entries 0 and 3 by index, so new
// cases belong at the end.
const ModelCase kModels[] = {
    {"ports of each mode and an empty architecture",
     "entity top is port (x: in bit_vector(1 downto 0); c: in bit; z: out bit); end;\n"
     "architecture a of top is begin end;\n",
     ".model top\n.inputs x<1>\n.inputs x<0>\n.inputs c\n.outputs z\n",
     ".model top\n.inputs x<1>\n.inputs x<0>\n.inputs c\n.outputs z\n.names z\n",
     {"NOTE: Port 'z' is not assigned and is driven by its default value.", "NOTE: Port 'x' is not used.",
      "NOTE: Port 'c' is not used."}},
    {"an ascending range, a buffer port and a single-bit vector",
     "entity top is port (y: out bit_vector(0 to 2); b: buffer bit; v: out bit_vector(0 to 0)); end;\n"
     "architecture a of top is begin end;\n",
     ".model top\n.outputs y<0>\n.outputs y<1>\n.outputs y<2>\n.outputs b\n.outputs v\n",
     ".model top\n.outputs y<0>\n.outputs y<1>\n.outputs y<2>\n.outputs b\n.outputs v\n"
     ".names y<0>\n.names y<1>\n.names y<2>\n.names b\n.names v\n",
     {"NOTE: Port 'y' is not assigned", "NOTE: Port 'b' is not assigned", "NOTE: Port 'v' is not assigned"}},
    {"an inout port",
     "entity top is port (io: inout bit); end;\narchitecture a of top is begin end;\n",
     ".model top\n.inputs *io\n.outputs io\n",
     ".model top\n.inputs *io\n.outputs io\n.names io\n",
     {"NOTE: Port 'io' is not assigned", "NOTE: Port 'io' is not used."}},
    {"a block with a port map",
     "entity top is port (c: in bit; z: out bit); end;\n"
     "architecture a of top is begin\n"
     "  b: block port (p: in bit; q: out bit); port map (p => c, q => z); begin end block;\n"
     "end;\n",
     ".model top\n.inputs c\n.outputs z\n",
     ".model top\n.inputs c\n.outputs z\n.names c b/p\n1 1\n.names b/q z\n1 1\n.names b/q\n",
     {"NOTE: Port 'q' is not assigned", "NOTE: Port 'p' is not used."}},
    {"a block inside a block passes a value through",
     "entity top is port (c: in bit; z: out bit); end;\n"
     "architecture a of top is begin\n"
     "  o: block port (p: in bit; q: out bit); port map (p => c, q => z); begin\n"
     "    i: block port (r: in bit; s: out bit); port map (r => p, s => q); begin end block;\n"
     "  end block;\n"
     "end;\n",
     ".model top\n.inputs c\n.outputs z\n",
     ".model top\n.inputs c\n.outputs z\n.names c o/p\n1 1\n.names o/q z\n1 1\n"
     ".names o/p o/i/r\n1 1\n.names o/i/s o/q\n1 1\n.names o/i/s\n",
     {"NOTE: Port 's' is not assigned", "NOTE: Port 'r' is not used."}},
    {"a for-generate 3 downto 0 of blocks",
     "entity top is port (y: out bit_vector(3 downto 0)); end;\n"
     "architecture a of top is begin\n"
     "  g: for i in 3 downto 0 generate\n"
     "    b: block port (q: out bit); port map (q => y(i)); begin end block;\n"
     "  end generate;\n"
     "end;\n",
     ".model top\n.outputs y<3>\n.outputs y<2>\n.outputs y<1>\n.outputs y<0>\n",
     ".model top\n.outputs y<3>\n.outputs y<2>\n.outputs y<1>\n.outputs y<0>\n"
     ".names g(3)/b/q y<3>\n1 1\n.names g(2)/b/q y<2>\n1 1\n.names g(1)/b/q y<1>\n1 1\n.names g(0)/b/q y<0>\n1 1\n"
     ".names g(3)/b/q\n.names g(2)/b/q\n.names g(1)/b/q\n.names g(0)/b/q\n",
     {"NOTE: Port 'q' is not assigned"}},
    {"a for-generate 0 to 2 with a signal of its own in each copy",
     "entity top is port (x: in bit_vector(0 to 2); y: out bit_vector(0 to 2)); end;\n"
     "architecture a of top is begin\n"
     "  g: for i in 0 to 2 generate\n"
     "    signal t : bit;\n"
     "  begin\n"
     "    b: block port (p: in bit; q: out bit); port map (p => x(i), q => t); begin end block;\n"
     "    c: block port (p: in bit; q: out bit); port map (p => t, q => y(i)); begin end block;\n"
     "  end generate;\n"
     "end;\n",
     ".model top\n.inputs x<0>\n.inputs x<1>\n.inputs x<2>\n.outputs y<0>\n.outputs y<1>\n.outputs y<2>\n",
     ".model top\n.inputs x<0>\n.inputs x<1>\n.inputs x<2>\n.outputs y<0>\n.outputs y<1>\n.outputs y<2>\n"
     ".names x<0> g(0)/b/p\n1 1\n.names g(0)/b/q g(0)/t\n1 1\n.names g(0)/t g(0)/c/p\n1 1\n.names g(0)/c/q y<0>\n1 1\n"
     ".names x<1> g(1)/b/p\n1 1\n.names g(1)/b/q g(1)/t\n1 1\n.names g(1)/t g(1)/c/p\n1 1\n.names g(1)/c/q y<1>\n1 1\n"
     ".names x<2> g(2)/b/p\n1 1\n.names g(2)/b/q g(2)/t\n1 1\n.names g(2)/t g(2)/c/p\n1 1\n.names g(2)/c/q y<2>\n1 1\n"
     ".names g(0)/b/q\n.names g(0)/c/q\n.names g(1)/b/q\n.names g(1)/c/q\n.names g(2)/b/q\n.names g(2)/c/q\n",
     {}},
    {"a signal read but never assigned, with the initial value '1'",
     "entity top is port (z: out bit; w: out bit); end;\n"
     "architecture a of top is\n"
     "  signal s : bit := '1';\n"
     "  signal r : bit_vector(1 downto 0) := \"10\";\n"
     "begin\n"
     "  b: block port (p: in bit; q: out bit); port map (p => s, q => z); begin end block;\n"
     "  d: block port (p: in bit; q: out bit); port map (p => r(1), q => w); begin end block;\n"
     "end;\n",
     ".model top\n.outputs z\n.outputs w\n",
     ".model top\n.outputs z\n.outputs w\n.names s b/p\n1 1\n.names b/q z\n1 1\n"
     ".names r<1> d/p\n1 1\n.names d/q w\n1 1\n"
     ".names s\n1\n.names b/q\n.names r<1>\n1\n.names d/q\n",
     {"NOTE: Signal 's' is used but not assigned and is driven by its default value.",
      "NOTE: Signal 'r' is used but not assigned"}},
    {"output ports with initial values",
     "entity top is port (z: out bit := '1'; v: out bit_vector(0 to 2) := \"110\";"
     " w: buffer bit_vector(2 downto 1) := (others => '1')); end;\n"
     "architecture a of top is begin end;\n",
     ".model top\n.outputs z\n.outputs v<0>\n.outputs v<1>\n.outputs v<2>\n.outputs w<2>\n.outputs w<1>\n",
     ".model top\n.outputs z\n.outputs v<0>\n.outputs v<1>\n.outputs v<2>\n.outputs w<2>\n.outputs w<1>\n"
     ".names z\n1\n.names v<0>\n1\n.names v<1>\n1\n.names v<2>\n.names w<2>\n1\n.names w<1>\n1\n",
     {"NOTE: Port 'z' is not assigned", "NOTE: Port 'w' is not assigned"}},
    {"a constant actual on an input",
     "entity top is port (z: out bit); end;\n"
     "architecture a of top is begin\n"
     "  b: block port (p: in bit; q: out bit); port map (p => '1', q => z); begin end block;\n"
     "end;\n",
     ".model top\n.outputs z\n",
     ".model top\n.outputs z\n.names b/p\n1\n.names b/q z\n1 1\n.names b/q\n",
     {"NOTE: Port 'p' is not used."}},
};

// Runs each design once and checks the dump, the log and stderr of that one run. The ASSERT lines
// leave the whole test at the first failure, so later shapes stay untried; the EXPECT lines let
// the loop go on.
TEST(TopModel, HeaderAndBodyOfEachShape) {
  for (const ModelCase& c : kModels) {
    Elaboration e = elaborate(c.vhdl);
    ASSERT_EQ(e.run.exit_code, 0) << c.what << "\n" << e.run.err;
    std::vector<Model> models = models_of(e.run.out);
    // Blocks and generate copies are flattened into the top model, so one model is expected even
    // for the nested cases. The check also guards models[0] below against an empty list.
    ASSERT_EQ(models.size(), 1u) << c.what << "\n" << e.run.out;
    EXPECT_EQ(models[0].header, c.header) << c.what;
    EXPECT_EQ(models[0].body, c.body) << c.what;
    for (const std::string& note : c.notes) EXPECT_NE(e.log.find(note), std::string::npos) << c.what << ": " << note;
    // Notes go to the log only.
    EXPECT_EQ(e.run.err.find("NOTE:"), std::string::npos) << c.what;
    // The body reads back with every net driven once; the header is its
    // beginning with the ".attrib" lines.
    EXPECT_NO_THROW(seq::read_blif(models[0].body + ".end\n")) << c.what << "\n" << models[0].body;
    // rfind with position 0 tests for a prefix: it returns 0 when the body starts with the
    // header's lines and npos otherwise, without searching further into the body.
    EXPECT_EQ(models[0].body.rfind(without_attrib_lines(models[0].header), 0), 0u) << c.what;
  }
}

// Uses the first shape because its output z has no driver and so produces the note. The progress
// lines are expected on stderr, the numbered note in the log. The number is checked here, whereas
// the shape table looks for the sentence alone.
TEST(TopModel, TheRunLogsTheDesignAndItsModel) {
  Elaboration e = elaborate(kModels[0].vhdl);
  EXPECT_NE(e.run.err.find("elaborate design \"top\"\n"), std::string::npos) << e.run.err;
  EXPECT_NE(e.run.err.find("elaborate \"top\""), std::string::npos) << e.run.err;
  EXPECT_NE(e.log.find("# 701: NOTE: Port 'z' is not assigned and is driven by its default value."), std::string::npos)
      << e.log;
}

// The report text includes its number, so a run that stops for another reason does not pass.
struct RefusedCase {
  const char* what;
  const char* vhdl;
  const char* text;
};

// The first two designs have nothing to drive outward, once with input ports and once with no
// ports, and must give the same report. The last two put two drivers on z by different routes:
// through the port maps of two blocks, and through two concurrent assignments in the architecture
// itself.
const RefusedCase kRefused[] = {
    {"an all-input top entity",
     "entity top is port (p: in bit; q: in bit_vector(3 downto 0)); end;\narchitecture a of top is begin end;\n",
     "# 529: Constraint: Design contains no top level Output, Buffer, or Inout ports."},
    {"a top entity without ports", "entity top is end;\narchitecture a of top is begin end;\n",
     "# 529: Constraint: Design contains no top level Output, Buffer, or Inout ports."},
    {"two blocks driving one port",
     "entity top is port (c: in bit; z: out bit); end;\n"
     "architecture a of top is begin\n"
     "  b1: block port (q: out bit); port map (q => z); begin end block;\n"
     "  b2: block port (q: out bit); port map (q => z); begin end block;\n"
     "end;\n",
     "# 400: Signal 'z' has multiple drivers."},
    {"two concurrent assignments to one port",
     "entity top is port (c: in bit; z: out bit); end;\n"
     "architecture a of top is begin z <= c; z <= not c; end;\n",
     "# 400: Signal 'z' has multiple drivers."},

};

// An exit code of 1 alone would not show when the run stopped. The empty stdout does: the report
// has to come before the first line of a model is dumped. No ASSERT is used, so a failing case
// does not hide the ones after it.
TEST(TopModel, ReportsEndTheRunBeforeAnyModel) {
  for (const RefusedCase& c : kRefused) {
    Elaboration e = elaborate(c.vhdl);
    EXPECT_EQ(e.run.exit_code, 1) << c.what;
    EXPECT_EQ(e.run.out, "") << c.what;
    EXPECT_NE(e.run.err.find(c.text), std::string::npos) << c.what << "\n" << e.run.err;
  }
}

// Runs the full program instead of the dump tool and without -g, so the result is looked for as a
// file in the scratch directory. The design is the block with a port map, which elaborates without
// a report that ends the run.
TEST(TopModel, AWholeRunExitsZeroAndWritesTheBlifBesideTheSource) {
  Scratch dir;
  std::ofstream(dir / "top.vhd") << kModels[3].vhdl;
  toolrun::ToolRun r = toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", dir / "top.vhd"}, dir.path);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) files.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before the comparison. The
  // list is compared as a whole, which makes a leftover work file fail the test as well as a
  // missing top.blif.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"stderr", "stdout", "top.blif", "top.vhd"}));
  std::ifstream in(dir / "top.blif");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(".model top"), std::string::npos) << text;
  EXPECT_NE(text.find(".end"), std::string::npos) << text;
}

// The declarations go inside the entity after its ports, so they can name the entity top and the
// ports x, y, c, w and z. An empty expected list demands that the dump has no attribute lines, not
// that they are ignored.
struct AttributeCase {
  const char* what;
  const char* declarations;  // in the entity
  std::vector<std::string> options;
  std::vector<std::string> expected;  // "name kind value", list order
};

// Pin items go to bits from the left and the list comes out from the right. For x(3 downto 0),
// "11,12" gives 11 to x_3 and 12 to x_2, listed as x_2, x_3; bits 1 and 0 get nothing. For y(0 to
// 2), "1, ,3" skips y_1, so the blank item still uses up its bit. Items beyond the last bit are
// dropped, as 8 is for c. Under testc the bit names end in an underscore, w_7_ in place of w_7.
const AttributeCase kAttributes[] = {
    {"-d beats part_name",
     "attribute part_name : string; attribute part_name of top : entity is \"xc4005\";",
     {"-d", "xc2000"},
     {"$device 0 xc2000"}},
    {"part_name without -d", "attribute part_name : string; attribute part_name of top : entity is \"xc4005\";",
     {},
     {"$device 0 xc4005"}},
    {"pinnum with fewer items than bits",
     "attribute pinnum : string; attribute pinnum of x : signal is \"11,12\";",
     {},
     {"x_2 0 12", "x_3 0 11"}},
    {"pinnum with a blank middle item",
     "attribute pinnum : string; attribute pinnum of y : signal is \"1, ,3\";",
     {},
     {"y_2 0 3", "y_0 0 1"}},
    {"pinnum of a single bit, and more items than bits",
     "attribute pinnum : string; attribute pinnum of c : signal is \"7,8\";",
     {},
     {"c 0 7"}},
    {"inhibit_buf on 8 bits",
     "attribute inhibit_buf : boolean; attribute inhibit_buf of w : signal is true;",
     {},
     {"$inhibit_buf 1 w_0", "$inhibit_buf 1 w_1", "$inhibit_buf 1 w_2", "$inhibit_buf 1 w_3", "$inhibit_buf 1 w_4",
      "$inhibit_buf 1 w_5", "$inhibit_buf 1 w_6", "$inhibit_buf 1 w_7"}},
    {"xilinx_bufg false beats clock_buffer true",
     "attribute xilinx_bufg : boolean; attribute clock_buffer : boolean;"
     "attribute xilinx_bufg of c : signal is false; attribute clock_buffer of c : signal is true;",
     {},
     {}},
    {"clock_buffer alone, and fpga_gsr",
     "attribute clock_buffer : boolean; attribute fpga_gsr : boolean;"
     "attribute clock_buffer of c : signal is true; attribute fpga_gsr of z : signal is true;",
     {},
     {"$gsr 1 z", "$bufg 1 c"}},
    {"an attribute of the wrong type is not found",
     "attribute pinnum : integer; attribute pinnum of c : signal is 5;"
     "attribute inhibit_buf : string; attribute inhibit_buf of c : signal is \"true\";",
     {},
     {}},
    {"property texts of the entity and of a signal",
     "attribute property : string; attribute property of top : entity is \"LOC=P1\";"
     "attribute property of z : signal is \"FAST\";",
     {},
     {"z 1 FAST", "- 0 LOC=P1"}},
    {"texts joined by concatenation, characters among them",
     "attribute pinnum : string; attribute pinnum of x : signal is \"11,\" & \"12\";"
     "attribute property : string; attribute property of z : signal is 'F' & (\"A\" & 'S') & \"T\";",
     {},
     {"z 1 FAST", "x_2 0 12", "x_3 0 11"}},
    {"a long pin list with the open-ABEL bit names",
     "attribute pinnum : string; attribute pinnum of w : signal is \"101,102,103,104,105,106,107,108\";",
     {"-f", "testc"},
     {"w_0_ 0 108", "w_1_ 0 107", "w_2_ 0 106", "w_3_ 0 105", "w_4_ 0 104", "w_5_ 0 103", "w_6_ 0 102",
      "w_7_ 0 101"}},
};

// The cases share one set of ports, with widths that the expected lists rely on: 4 bits in x, 3
// ascending in y, 8 in w and one in c. The output z is needed too, because a top entity without an
// output ends the run with report 529.
TEST(DesignAttributes, TheCasesOfTheCollection) {
  for (const AttributeCase& c : kAttributes) {
    // The conversion to std::string comes first because two character pointers cannot be added;
    // from there on each + joins text.
    std::string vhdl = std::string(
                           "entity top is port (x: in bit_vector(3 downto 0); y: in bit_vector(0 to 2); c: in bit;"
                           " w: in bit_vector(7 downto 0); z: out bit);\n") +
                       c.declarations + "\nend;\narchitecture a of top is begin end;\n";
    std::vector<std::string> options = c.options;
    // Passing options switches off the default of elaborate, so the style is added here unless the
    // case names its own, as the testc case does. It goes in front, giving "-f testa -d xc2000"
    // for the first case.
    if (std::find(options.begin(), options.end(), "-f") == options.end()) options.insert(options.begin(), {"-f", "testa"});
    Elaboration e = elaborate(vhdl, options);
    ASSERT_EQ(e.run.exit_code, 0) << c.what << "\n" << e.run.err;
    EXPECT_EQ(attributes_of(e.run.out), c.expected) << c.what;
  }
}

// Attributes of the entity stand before ".model" and those of a port directly before its line. The
// number after the name follows the type: 1 for the strings, 2 for the integer, 3 for the bit
// vector and 4 for the boolean. The searches include the neighbouring line where the position
// matters.
TEST(DesignAttributes, AttribLinesOfTheEntityAndItsPorts) {
  Elaboration e = elaborate(
      "entity top is port (c: in bit; z: out bit);\n"
      "  attribute note : string; attribute weight : integer; attribute fast : boolean;\n"
      "  subtype nibble is bit_vector(3 downto 0);\n"
      "  attribute code : nibble; attribute pinnum : string;\n"
      "  attribute part : string; attribute part of top : entity is \"xcs05xl\";\n"
      "  attribute note of top : entity is \"hello\";\n"
      "  attribute weight of z : signal is 12;\n"
      "  attribute fast of z : signal is true;\n"
      "  attribute code of c : signal is \"0110\";\n"
      "  attribute pinnum of c : signal is \"4\";\n"
      "  attribute loc : string; attribute loc of z : signal is \"P10\";\n"
      "end;\narchitecture a of top is begin end;\n");
  ASSERT_EQ(e.run.exit_code, 0) << e.run.err;
  std::vector<Model> models = models_of(e.run.out);
  ASSERT_EQ(models.size(), 1u) << e.run.out;
  std::string header = models[0].header;
  EXPECT_NE(header.find(".attrib note 1 hello\n.model top\n"), std::string::npos) << header;
  EXPECT_NE(header.find(".attrib code 3 0110\n.inputs c\n"), std::string::npos) << header;
  // The pin number is declared on c like the other attributes, yet it must not show up as an
  // ".attrib" line. The collection test covers the place where it does appear, the attribute list
  // after the models.
  EXPECT_EQ(header.find("pinnum"), std::string::npos) << header;
  EXPECT_NE(header.find(".attrib weight 2 12\n"), std::string::npos) << header;
  EXPECT_NE(header.find(".attrib fast 4 true\n"), std::string::npos) << header;
  // The digits of a string are characters, not bits.
  EXPECT_NE(header.find(".attrib part 1 xcs05xl\n"), std::string::npos) << header;
  EXPECT_NE(header.find(".attrib loc 1 P10\n"), std::string::npos) << header;
  // The body repeats the port lines without their attributes, which is why the shape test strips
  // the header before comparing the two.
  EXPECT_EQ(models[0].body.find(".attrib"), std::string::npos);
}

}  // namespace
