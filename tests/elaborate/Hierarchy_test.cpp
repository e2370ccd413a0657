// Hierarchies through the whole run (elabdump): instances of entities,
// configurations and components, their bindings, the models made or
// reused, cells without an entity, and the reports that end the run. The
// expected texts are written out by hand; flattened designs are compared
// with a simulation of the same VHDL by GHDL.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq_kit.h"
#include "tool_run.h"

namespace {

// Runs the elaboration tool on VHDL texts and compares its dump, messages and log with texts
// written by hand. run_on writes the source to a scratch folder, starts a program there and
// returns all it produced as an ElabRun; elaborate calls it for the dump tool. lines_of, models_of
// and body_of then cut the dump into the pieces a test compares. The last test runs the full
// program instead, simulates the netlist it writes and compares the outputs with GHDL's.
struct ElabRun {
  int exit_code;
  std::string dump, messages, log;
};

// One run of a tool on the VHDL text in a scratch folder of its own.
ElabRun run_on(const std::string& program, const std::string& vhdl, std::vector<std::string> options,
           std::string* written = nullptr) {
  // The process id separates test programs that run at once, and the random number separates the
  // runs within one program.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hier_" + std::to_string(getpid()) + "_" + std::to_string(rand()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "top.vhd") << vhdl;
  // The log goes to a file in the folder, since standard output is kept as the dump and standard
  // error as the messages. The source file has to be added last, after all options.
  options.insert(options.end(), {"-g", (dir / "run.log").string()});
  if (written) options.insert(options.end(), {"-o", (dir / "out.blif").string()});
  options.push_back((dir / "top.vhd").string());
  toolrun::ToolRun r = toolrun::run_tool(program, options, dir.string());
  ElabRun run{r.exit_code, r.out, r.err, toolrun::slurp((dir / "run.log").string())};
  // Long report lines are wrapped, the continuation indented by five blanks.
  for (std::string* t : {&run.messages, &run.log})
    for (std::size_t at; (at = t->find("\n     ")) != std::string::npos;) t->replace(at, 6, " ");
  // Carriage returns would otherwise stay at the ends of lines and spoil comparisons with the
  // expected text.
  for (std::size_t at; (at = run.log.find("\r")) != std::string::npos;) run.log.erase(at, 1);
  // Both files have to be read before the folder is removed below.
  if (written) *written = toolrun::slurp((dir / "out.blif").string());
  std::filesystem::remove_all(dir);
  return run;
}

// The dump arrives on standard output, so no output file is asked for; the format selects the
// writer, and most tests keep the default.
ElabRun elaborate(const std::string& vhdl, const std::string& format = "testa") {
  return run_on(ELABDUMP_EXE, vhdl, {"-f", format});
}

// The lines of the dump that begin with one of the words, in order.
std::vector<std::string> lines_of(const std::string& text, std::vector<std::string> words) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    for (const std::string& w : words)
      if (line.rfind(w, 0) == 0) {
        lines.push_back(line);
        // A line that begins with several of the words is taken once. Callers end a word with a
        // blank to match the whole keyword.
        break;
      }
  return lines;
}

// Model names in dump order (each model's header and body start with one).
std::vector<std::string> models_of(const std::string& dump) {
  std::vector<std::string> names;
  std::vector<std::string> lines = lines_of(dump, {".model "});
  // Takes every second line, which relies on the two ".model" lines of a model following each
  // other with no other model between them: top, top, leaf, leaf gives top, leaf. The 7 skips
  // ".model " with its blank.
  for (std::size_t i = 0; i < lines.size(); i += 2) names.push_back(lines[i].substr(7));
  return names;
}

// The body of the named model (from its second ".model" line to ".end").
std::string body_of(const std::string& dump, const std::string& model) {
  // The line end belongs to the search text, so that looking for leaf does not stop at leaf__1.
  std::string head = ".model " + model + "\n";
  std::size_t first = dump.find(head);
  // The search for the second line is skipped when there is no first one, as adding to npos would
  // wrap around and start near the beginning.
  std::size_t second = first == std::string::npos ? first : dump.find(head, first + head.size());
  if (second == std::string::npos) return "";
  // The ".end" line itself is left out. If there is none, the length is so large that substr runs
  // to the end of the dump.
  return dump.substr(second, dump.find(".end\n", second) - second);
}

// Entities with empty architectures, enough to be bound and connected. leafb has two, so a binding
// can name one of them. The text opens with a line end and stands in front of the design, so a
// line added here moves the ".loc" positions expected in CriticalAndConstantActualsOfAnEntity.
const char* const kLeaves = R"(
entity leaf is
  generic (n : integer := 2);
  port (a : in bit_vector(n - 1 downto 0); y : out bit_vector(n - 1 downto 0));
end leaf;
architecture e of leaf is begin end e;
entity leafb is port (a : in bit; y : out bit); end leafb;
architecture e of leafb is begin end e;
architecture f of leafb is begin end f;
entity leafc is port (a : in bit; y : out bit); end leafc;
architecture e of leafc is begin end e;
)";

// One design and what its dump and log must show. The models and instance lines are compared as
// complete lists, the log lines only as a sequence found somewhere in the log.
struct HierarchyCase {
  const char* what;
  const char* top;  // after kLeaves
  // In dump order, with the design's top first. That is the reverse of the "elaborate" lines in
  // the log, where a model is finished after those it instantiates.
  std::vector<std::string> models;
  // Inputs are written "formal=-net" and outputs "formal=+net". An instance of an entity gets nets
  // of its own such as i1/a, while a component or a foreign cell is connected straight to the
  // actual, such as x<1>.
  std::vector<std::string> instances;  // ".subckt"/".macro"/".pmacro" lines, all models
  std::vector<std::string> logged;     // lines of the log, in this order
};

// A model is shared when generics and open ports agree, and otherwise made again under a numbered
// name. In the second row i1 with n = 3 is elaborated first and keeps the name leaf, so i2 with
// the default n = 2 gets leaf__1. In the third, i1 leaves y open, so its model lacks that port and
// i2 cannot use it.
const HierarchyCase kCases[] = {
    {"two instances of one entity share its model",
     R"(entity top is port (x : in bit_vector(1 downto 0); y1, y2 : out bit_vector(1 downto 0)); end top;
use work.all;
architecture s of top is
begin
  i1 : entity work.leaf port map (a => x, y => y1);
  i2 : entity work.leaf port map (a => x, y => y2);
end s;)",
     {"top", "leaf"},
     {".subckt leaf i1 a<1>=-i1/a<1> a<0>=-i1/a<0> y<1>=+i1/y<1> y<0>=+i1/y<0>",
      ".subckt leaf i2 a<1>=-i2/a<1> a<0>=-i2/a<0> y<1>=+i2/y<1> y<0>=+i2/y<0>"},
     {"entity    : i1", "elaborate \"leaf\"", "entity    : i2 is same as i1", "elaborate \"top\""}},
    {"a generic map gives a model of its own, and a later instance without one another",
     R"(entity top is port (x : in bit_vector(2 downto 0); y1 : out bit_vector(2 downto 0); y2 : out bit_vector(1 downto 0)); end top;
use work.all;
architecture s of top is
begin
  i1 : entity work.leaf generic map (n => 3) port map (a => x, y => y1);
  i2 : entity work.leaf port map (a => x(1 downto 0), y => y2);
end s;)",
     {"top", "leaf__1", "leaf"},
     {".subckt leaf i1 a<2>=-i1/a<2> a<1>=-i1/a<1> a<0>=-i1/a<0> y<2>=+i1/y<2> y<1>=+i1/y<1> y<0>=+i1/y<0>",
      ".subckt leaf__1 i2 a<1>=-i2/a<1> a<0>=-i2/a<0> y<1>=+i2/y<1> y<0>=+i2/y<0>"},
     {"entity    : i1", "elaborate \"leaf\"", "entity    : i2", "elaborate \"leaf__1\""}},
    {"an OPEN output is no port of the model, and the next instance gets a model again",
     R"(entity top is port (x : in bit; y : out bit); end top;
use work.all;
architecture s of top is
begin
  i1 : entity work.leafb port map (a => x, y => open);
  i2 : entity work.leafb port map (a => x, y => y);
end s;)",
     {"top", "leafb__1", "leafb"},
     {".subckt leafb i1 a=-i1/a", ".subckt leafb__1 i2 a=-i2/a y=+i2/y"},
     {"entity    : i1", "elaborate \"leafb\"", "entity    : i2", "elaborate \"leafb__1\""}},
    {"components: the default binding, and widths a component's own generic default changes",
     R"(entity top is port (x : in bit_vector(2 downto 0); y1 : out bit_vector(1 downto 0); y2 : out bit_vector(2 downto 0)); end top;
use work.all;
architecture s of top is
  component leaf generic (n : integer := 2); port (a : in bit_vector(n - 1 downto 0); y : out bit_vector(n - 1 downto 0)); end component;
  component leaf3 generic (n : integer := 3); port (a : in bit_vector(n - 1 downto 0); y : out bit_vector(n - 1 downto 0)); end component;
  for all : leaf3 use entity work.leaf;
begin
  c1 : leaf port map (a => x(2 downto 1), y => y1);
  c2 : leaf3 port map (a => x, y => y2);
end s;)",
     {"top", "leaf__1", "leaf"},
     {".subckt leaf c1 a<1>=-x<2> a<0>=-x<1> y<1>=+y1<1> y<0>=+y1<0>",
      ".subckt leaf__1 c2 a<2>=-x<2> a<1>=-x<1> a<0>=-x<0> y<2>=+y2<2> y<1>=+y2<1> y<0>=+y2<0>"},
     {"component : c1", "elaborate \"leaf\"", "component : c2", "elaborate \"leaf__1\""}},
    {"configuration specifications: one label, then others; an architecture named in the binding",
     R"(entity top is port (x : in bit; y1, y2, y3 : out bit); end top;
use work.all;
architecture s of top is
  component leafb port (a : in bit; y : out bit); end component;
  for u2 : leafb use entity work.leafc;
  for others : leafb use entity work.leafb(f);
begin
  u1 : leafb port map (a => x, y => y1);
  u2 : leafb port map (a => x, y => y2);
  u3 : leafb port map (a => x, y => y3);
end s;)",
     {"top", "leafc", "leafb"},
     {".subckt leafb u1 a=-x y=+y1", ".subckt leafc u2 a=-x y=+y2", ".subckt leafb u3 a=-x y=+y3"},
     {"component : u1", "elaborate \"leafb\"", "component : u2", "elaborate \"leafc\"",
      "component : u3 is same as u1"}},
    {"a configuration declaration binds an instance inside a block and one outside",
     R"(entity top is port (x : in bit; y1, y2 : out bit); end top;
use work.all;
architecture s of top is
  component leafb port (a : in bit; y : out bit); end component;
begin
  b : block begin
    u1 : leafb port map (a => x, y => y1);
  end block;
  u2 : leafb port map (a => x, y => y2);
end s;
configuration conf of top is
  for s
    for b
      for u1 : leafb use entity work.leafc; end for;
    end for;
    for u2 : leafb use entity work.leafb(f); end for;
  end for;
end conf;)",
     {"conf", "leafb", "leafc"},
     {".subckt leafc b/u1 a=-x y=+y1", ".subckt leafb u2 a=-x y=+y2"},
     {"   block   :   b", "component : b/u1", "elaborate \"leafc\"", "component : u2", "elaborate \"leafb\""}},
    {"instances in a for-generate and a nested hierarchy; a label equal to the design's name",
     R"(entity mid is port (a : in bit; y : out bit); end mid;
use work.all;
architecture s of mid is
begin
  m : entity work.leafb port map (a => a, y => y);
end s;
entity top is port (x : in bit; y : out bit_vector(1 downto 0); z : out bit); end top;
use work.all;
architecture s of top is
begin
  g : for i in 1 downto 0 generate
    u : entity work.mid port map (a => x, y => y(i));
  end generate;
  top : entity work.leafb port map (a => x, y => z);
end s;)",
     {"top", "mid", "leafb"},
     {".subckt mid g(1)/u a=-g(1)/u/a y=+g(1)/u/y", ".subckt mid g(0)/u a=-g(0)/u/a y=+g(0)/u/y",
      ".subckt leafb top a=-top/a y=+top/y", ".subckt leafb m a=-m/a y=+m/y"},
     {"   generate :  g(1)", "entity    : g(1)/u", "entity    : g(1)/u/m", "elaborate \"leafb\"",
      "elaborate \"mid\"", "   generate :  g(0)", "entity    : g(0)/u is same as g(1)/u", "entity    : top_ is same as g(1)/u/m"}},
    {"cells without an entity: a black box, macro cells, a foreign cell; generics as .attrib lines",
     R"(entity fe is port (a : in bit; y : out bit); end fe;
architecture e of fe is
  attribute foreign : string;
  attribute foreign of fe : entity is "FCELL";
begin end e;
entity top is port (x : in bit_vector(1 downto 0); y1, y2, y3, y4, y5 : out bit); end top;
use work.all;
architecture s of top is
  attribute macrocell : boolean;
  attribute macro : string;
  component bb port (a : in bit; b : in bit; y : out bit); end component;
  component mc port (a : in bit; y : out bit); end component;
  attribute macrocell of mc : component is true;
  component pm generic (w : integer := 4; s : string := "ab"; b : boolean := false; v : bit_vector(1 downto 0) := "00");
    port (a : in bit_vector(1 downto 0); y : out bit); end component;
  attribute macrocell of pm : component is true;
  component mm port (a : in bit; y : out bit); end component;
  attribute macro of mm : component is "ADD4";
begin
  u0 : bb port map (a => x(1), b => '1', y => y5);
  u1 : mc port map (a => x(0), y => y1);
  u2 : pm generic map (w => 7, v => "10") port map (a => x, y => y2);
  u3 : mm port map (a => x(1), y => y3);
  u4 : entity work.fe port map (a => x(1), y => y4);
end s;)",
     {"top"},
     {".subckt bb u0 a=-x<1> b=-u0/b y=+y5", ".macro mc u1 a=-x<0> y=+y1",
      ".pmacro pm u2 a<1>=-x<1> a<0>=-x<0> y=+y2", ".subckt ADD4 u3 a=-x<1> y=+y3", ".subckt FCELL u4 a=-x<1> y=+y4"},
     {"component : u0 : No Entity bb bound to this instance.", "component : u1 : Macrocell \"mc\"",
      "component : u2 : Parameterized Macrocell \"pm\"", "component : u3 : Macrocell \"ADD4\"",
      "entity    : u4 is foreign \"FCELL\""}},
};

TEST(Hierarchy, ModelsInstanceLinesAndLogOfEachShape) {
  for (const HierarchyCase& c : kCases) {
    ElabRun r = elaborate(std::string(kLeaves) + c.top);
    // Without a successful run the dump means nothing, so this ends the test, while the
    // comparisons below let the other cases go on.
    ASSERT_EQ(r.exit_code, 0) << c.what << "\n" << r.messages << r.log;
    EXPECT_EQ(models_of(r.dump), c.models) << c.what << "\n" << r.dump;
    EXPECT_EQ(lines_of(r.dump, {".subckt ", ".macro ", ".pmacro "}), c.instances) << c.what << "\n" << r.dump;
    // The position in the log from which the next line is searched; it makes the order of the
    // lines part of the check.
    std::size_t from = 0;
    for (const std::string& l : c.logged) {
      // The line end in front ties the match to the start of a line, while the rest of the line
      // stays free. The quotes in "elaborate \"leaf\"" keep it from matching leaf__1.
      std::size_t at = r.log.find("\n" + l, from);
      EXPECT_NE(at, std::string::npos) << c.what << ": no \"" << l << "\" after the earlier lines\n" << r.log;
      // Moves past the line end just matched, so that one line cannot serve for two expected ones.
      // After a miss the position stays, and the remaining lines are still looked for.
      if (at != std::string::npos) from = at + 1;
    }
    // Every model's body reads as a netlist with one driver per net, each
    // instance standing for a driver of the nets it connects as outputs.
    for (const std::string& m : c.models) {
      std::string body = body_of(r.dump, m);
      std::string flat;
      std::istringstream in(body);
      for (std::string line; std::getline(in, line);) {
        // Source positions and cell attributes drive nothing, so they are left out of the text
        // given to the reader.
        if (line.rfind(".loc", 0) == 0 || line.rfind(".attrib", 0) == 0) continue;
        // rfind gives 0 only for a line that starts with the word, so the condition holds when
        // none of the three matches, and such a line is copied unchanged.
        if (line.rfind(".subckt", 0) && line.rfind(".macro", 0) && line.rfind(".pmacro", 0)) {
          flat += line + "\n";
          continue;
        }
        // From "y=+i1/y" this makes ".names i1/y", a driver without inputs for that net. Inputs,
        // written "=-", make none, and an open output has no name after "=+" and is passed over.
        std::istringstream words(line);
        for (std::string w; words >> w;)
          if (std::size_t eq = w.find("=+"); eq != std::string::npos && eq + 2 < w.size())
            flat += ".names " + w.substr(eq + 2) + "\n";
      }
      // body_of cuts the text before ".end", so it is put back here. The reader's exception is the
      // sign of a body that cannot be read.
      EXPECT_NO_THROW(seq::read_blif(flat + ".end\n")) << c.what << " " << m << "\n" << body;
    }
  }
}

// The black-box netlist that the schematic generator writes: each instance
// line follows its position; a constant actual gets a net of the instance
// and its driver.
TEST(Hierarchy, ANetlistOfComponentsWithoutEntities) {
  ElabRun r = elaborate(R"(entity bb is
  port (x : in bit_vector(1 downto 0); c : in bit; y, z : out bit);
end bb;
architecture s of bb is
  component and2 port (a : in bit; b : in bit; y : out bit); end component;
  signal t : bit;
begin
  u1 : and2 port map (a => x(1), b => x(0), y => t);
  u2 : and2 port map (a => t, b => '1', y => y);
  u3 : and2 port map (a => t, b => '0', y => z);
end s;
)");
  ASSERT_EQ(r.exit_code, 0) << r.messages;
  // The whole body is compared, so the order counts too: position, instance, then the driver of
  // its constant. The '1' on u2 gives a ".names" with the row 1; the '0' on u3 gives one without
  // rows, which is constant 0 in BLIF.
  EXPECT_EQ(body_of(r.dump, "bb"), R"(.model bb
.inputs x<1>
.inputs x<0>
.inputs c
.outputs y
.outputs z
.loc top.vhd 8
.subckt and2 u1 a=-x<1> b=-x<0> y=+t
.loc top.vhd 9
.subckt and2 u2 a=-t b=-u2/b y=+y
.names u2/b
1
.loc top.vhd 10
.subckt and2 u3 a=-t b=-u3/b y=+z
.names u3/b
)");
  // An unused port is only noted in the log; it is still listed among the inputs above.
  EXPECT_NE(r.log.find("NOTE: Port 'c' is not used."), std::string::npos) << r.log;
}

// An OPEN actual of a cell is an empty net in BLIF; the open-ABEL writer
// gets a net of the instance instead.
TEST(Hierarchy, OpenActualsOfACell) {
  // Port b has a default of '1' but is explicitly open, and z is an open output, so both
  // directions are covered in one instance line.
  const char* vhdl = R"(entity top is port (x : in bit; y : out bit); end top;
architecture s of top is
  component bb port (a : in bit; b : in bit := '1'; y : out bit; z : out bit); end component;
begin
  u1 : bb port map (a => x, b => open, y => y, z => open);
end s;
)";
  EXPECT_EQ(lines_of(elaborate(vhdl, "testa").dump, {".subckt "}),
            std::vector<std::string>{".subckt bb u1 a=-x b=- y=+y z=+"});
  // With a net of its own, an open port is written like a connected one: b gets u1/b and z gets
  // u1/z.
  EXPECT_EQ(lines_of(elaborate(vhdl, "testc").dump, {".subckt "}),
            std::vector<std::string>{".subckt bb u1 a=-x b=-u1/b y=+y z=+u1/z"});
}

// A critical actual is kept apart from the instance by a buffer latch; the
// constant of an entity's input and its connection come after the line.
TEST(Hierarchy, CriticalAndConstantActualsOfAnEntity) {
  // Here t is critical and joins two instances: it is the output of i1 and the input of i2, so
  // both sides of the connection show in the dump.
  ElabRun r = elaborate(std::string(kLeaves) + R"(entity top is port (x : in bit; y : out bit); end top;
use work.all;
architecture s of top is
  attribute critical : boolean;
  signal t : bit;
  attribute critical of t : signal is true;
begin
  i1 : entity work.leafb port map (a => '1', y => t);
  i2 : entity work.leafb port map (a => t, y => y);
end s;
)");
  ASSERT_EQ(r.exit_code, 0) << r.messages;
  std::string body = body_of(r.dump, "top");
  // One piece of text, so the order is checked as well. i1 drives its own net i1/y, the latch
  // passes it on to t, and i2 reads t through a buffer, the row "1 1". The constant on i1 appears
  // as a driver of i1/a after the instance line, and before the latch.
  EXPECT_NE(body.find(".loc top.vhd 19\n.subckt leafb i1 a=-i1/a y=+i1/y\n.names i1/a\n1\n.loc top.vhd 19 t\n"
                      ".latch i1/y t ke NIL 2\n.loc top.vhd 20\n.subckt leafb i2 a=-i2/a y=+i2/y\n.names t i2/a\n1 1\n"
                      ".names i2/y y\n1 1\n"),
            std::string::npos)
      << body;
}

TEST(Hierarchy, ReportsThatEndTheRun) {
  // A row with a report must end the run with that text; a row with a null report must run
  // through. The last two rows belong together: two instances of an entity on one output are
  // refused, two cells that have no entity are accepted.
  struct {
    const char* what;
    std::string vhdl;
    const char* format;
    const char* report;  // nil: the run goes on
  } cases[] = {
      {"a second binding of one instance",
       std::string(kLeaves) + R"(entity top is port (x : in bit; y : out bit); end top;
use work.all;
architecture s of top is
  component leafb port (a : in bit; y : out bit); end component;
  for u1 : leafb use entity work.leafc;
  for all : leafb use entity work.leafb;
begin
  u1 : leafb port map (a => x, y => y);
end s;)",
       "testa", "# 404: Component has more than one binding."},
      {"a specification whose label names no instance",
       std::string(kLeaves) + R"(entity top is port (x : in bit; y : out bit); end top;
use work.all;
architecture s of top is
  component leafb port (a : in bit; y : out bit); end component;
  for u9 : leafb use entity work.leafc;
begin
  u1 : leafb port map (a => x, y => y);
end s;)",
       "testa", "# 402: No component matches Configuration for 'u9'."},
      {"an entity that instantiates itself",
       R"(entity top is port (x : in bit; y : out bit); end top;
architecture s of top is
begin
  u1 : entity work.top port map (x => x, y => y);
end s;)",
       "testa", "# 510: Constraint: Recursive Hierarchy instantiation."},
      {"a cell name with a blank",
       R"(entity top is port (x : in bit; y : out bit); end top;
architecture s of top is
  component \my cell\ port (a : in bit; y : out bit); end component;
begin
  u1 : \my cell\ port map (a => x, y => y);
end s;)",
       "testa", "# 530: Constraint: Hierarchy name must not contain a whitespace."},
      {"a foreign cell with an inout port",
       R"(entity fe is port (a : inout bit; y : out bit); end fe;
architecture e of fe is
  attribute foreign : string;
  attribute foreign of fe : entity is "F";
begin end e;
entity top is port (x : inout bit; y : out bit); end top;
use work.all;
architecture s of top is
begin
  u1 : entity work.fe port map (a => x, y => y);
end s;)",
       "testa", "# 609: A design unit with 'foreign' attribute may only have ports with mode IN or OUT."},
      {"a foreign cell whose port width reads a generic",
       R"(entity fe is generic (n : integer := 2); port (a : in bit_vector(n - 1 downto 0); y : out bit); end fe;
architecture e of fe is
  attribute foreign : string;
  attribute foreign of fe : entity is "F";
begin end e;
entity top is port (x : in bit_vector(1 downto 0); y : out bit); end top;
use work.all;
architecture s of top is
begin
  u1 : entity work.fe port map (a => x, y => y);
end s;)",
       "testa",
       "# 608: 'a' has a type which is not locally static, a design unit with 'foreign' attribute must have "
       "ports with locally static types."},
      {"two entity instances drive one net of a BLIF run",
       std::string(kLeaves) + R"(entity top is port (x : in bit; y : out bit); end top;
use work.all;
architecture s of top is
begin
  u1 : entity work.leafb port map (a => x, y => y);
  u2 : entity work.leafb port map (a => x, y => y);
end s;)",
       "testa", "# 400: Signal 'y' has multiple drivers."},
      {"two cells without an entity may share a net",
       R"(entity top is port (x : in bit; y : out bit); end top;
architecture s of top is
  component tri port (a : in bit; y : out bit); end component;
begin
  u1 : tri port map (a => x, y => y);
  u2 : tri port map (a => x, y => y);
end s;)",
       "testa", nullptr},
  };
  for (const auto& c : cases) {
    ElabRun r = elaborate(c.vhdl, c.format);
    // The design that has to pass: both cells must be in the dump although they drive the same net
    // y.
    if (!c.report) {
      EXPECT_EQ(r.exit_code, 0) << c.what << "\n" << r.messages;
      EXPECT_EQ(lines_of(r.dump, {".subckt "}).size(), 2u) << c.what << "\n" << r.dump;
      continue;
    }
    EXPECT_NE(r.exit_code, 0) << c.what;
    // This relies on run_on joining wrapped lines again, since a long text such as report 608
    // would not be found across a line break.
    EXPECT_NE(r.messages.find(c.report), std::string::npos) << c.what << "\n" << r.messages;
    // A run that ends with a report must not leave part of a dump behind.
    EXPECT_EQ(r.dump, "") << c.what;
  }
}

// Flattened hierarchies against a simulation of the same VHDL: the outputs
// that leaves drive by their ports' defaults, which read generics given by
// maps, by defaults and through two levels, in for-generate copies too.
TEST(Hierarchy, FlattenedDesignsAgreeWithASimulation) {
  // GHDL is optional: without it the test is skipped, not failed, since there is nothing to
  // compare with.
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  // The leaves assign nothing, so the defaults fix z whatever x is. m0 gives 1001: k = 10 above
  // and the leaf's own 01 below. m1 gives 1101. m2 gives 0001, because the default 00 of the
  // component goes to the entity in place of its own 10. The generate puts 10 on bits 13 and 12,
  // so z reads 10000111011001.
  const std::string design = R"(entity leaf is
  generic (v : bit_vector(1 downto 0) := "01");
  port (a : in bit; y : out bit_vector(1 downto 0) := v);
end leaf;
architecture e of leaf is begin end e;
entity mid is
  generic (k : bit_vector(1 downto 0) := "10"; j : integer := 1);
  port (a : in bit; y : out bit_vector(3 downto 0));
end mid;
use work.all;
architecture s of mid is
begin
  u0 : entity work.leaf generic map (v => k) port map (a => a, y => y(3 downto 2));
  g : for i in j to j generate
    u1 : entity work.leaf port map (a => a, y => y(2 * i - 1 downto 2 * i - 2));
  end generate;
end s;
entity top is port (x : in bit; z : out bit_vector(13 downto 0)); end top;
use work.all;
architecture s of top is
  component mid generic (k : bit_vector(1 downto 0) := "00"; j : integer := 1);
    port (a : in bit; y : out bit_vector(3 downto 0)); end component;
begin
  m0 : entity work.mid port map (a => x, y => z(3 downto 0));
  m1 : entity work.mid generic map (k => "11") port map (a => x, y => z(7 downto 4));
  m2 : mid port map (a => x, y => z(11 downto 8));
  g : for i in 0 to 0 generate
    l : entity work.leaf generic map (v => "10") port map (a => x, y => z(13 - 2 * i downto 12 - 2 * i));
  end generate;
end s;
)";
  std::string blif;
  // This runs the full program, not the dump tool, and the netlist comes from its output file
  // through the last argument.
  ElabRun r = run_on(NETSMITH_EXE, design, {"-f", "testa"}, &blif);
  ASSERT_EQ(r.exit_code, 0) << r.messages << r.log;
  seq::Netlist net = seq::read_blif(blif);
  // Done before the simulation, so that a net with a wrong number of drivers shows up as such and
  // not as a differing output.
  seq::check_drivers(net);

  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hier_ghdl_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The bench is added behind the design in the same file, so one analysis covers both. It waits 1
  // ns after setting x to let the outputs settle, then reports z from bit 13 down as 14
  // characters.
  std::ofstream(dir / "design.vhd") << design << R"(
entity bench is end bench;
use work.all;
architecture b of bench is
  signal x : bit;
  signal z : bit_vector(13 downto 0);
begin
  dut : entity work.top port map (x => x, z => z);
  process
    variable text : string(1 to 14);
  begin
    for v in 0 to 1 loop
      if v = 0 then x <= '0'; else x <= '1'; end if;
      wait for 1 ns;
      for b in 13 downto 0 loop
        if z(b) = '1' then text(14 - b) := '1'; else text(14 - b) := '0'; end if;
      end loop;
      report "z=" & text;
    end loop;
    wait;
  end process;
end b;
)";
  std::string work = dir.string();
  auto ghdl_run = [&](std::vector<std::string> args) {
    // The options go in behind the first argument, which has to stay in front because it is GHDL's
    // command; what follows the command, a file or a unit, stays last.
    args.insert(args.begin() + 1, {"--std=93", "--workdir=" + work});
    toolrun::ToolRun g = toolrun::run_tool(ghdl, args, work);
    EXPECT_EQ(g.exit_code, 0) << args[0] << g.err << g.out;
    // Both streams are joined, so the caller finds the report lines on whichever one they were
    // printed.
    return g.out + g.err;
  };
  // The order is fixed: the bench has to be analysed before it is elaborated and run, and the
  // three calls share the library in the work folder.
  ghdl_run({"-a", (dir / "design.vhd").string()});
  ghdl_run({"-e", "bench"});
  std::string printed = ghdl_run({"-r", "bench"});
  // The printed text is held in memory by now, and GHDL needs the folder no more.
  std::filesystem::remove_all(dir);
  std::vector<std::string> expected;
  // Takes the 14 characters after each "z=", so the first entry belongs to x = 0 and the second to
  // x = 1.
  for (std::size_t at = printed.find("z="); at != std::string::npos; at = printed.find("z=", at + 2))
    expected.push_back(printed.substr(at + 2, 14));
  // Has to be fatal, because the loop below indexes both entries.
  ASSERT_EQ(expected.size(), 2u) << printed;

  seq::Simulator sim(net);
  // The same order of x as in the bench, so that v picks the matching report.
  for (int v = 0; v < 2; ++v) {
    sim.apply({{"x", v ? seq::V1 : seq::V0}});
    std::string got;
    // Bit 13 comes first, as in the bench, where bit b goes to character 14 - b. The netlist names
    // the bits of the vector z_13 down to z_0.
    for (int b = 13; b >= 0; --b) got += seq::value_char(sim.output("z_" + std::to_string(b)));
    EXPECT_EQ(got, expected[std::size_t(v)]) << "x=" << v << "\n" << blif;
  }
}

}  // namespace
