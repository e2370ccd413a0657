// Real parses reach the builders: the trees of expressions, declarations as
// symbols of their scopes, design units entered into the library, library
// clauses through the installable loader, and designs of the kind the
// schematic generator writes parsed without a report.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/y_tab_c.h"

namespace {

// A small IEEE library: std_ulogic and its resolved subtype and vector.
const char* const kIeee =
    "package std_logic_1164 is\n"
    "  type std_ulogic is ('U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-');\n"
    "  type std_ulogic_vector is array (natural range <>) of std_ulogic;\n"
    "  function resolved (s : std_ulogic_vector) return std_ulogic;\n"
    "  subtype std_logic is resolved std_ulogic;\n"
    "  type std_logic_vector is array (natural range <>) of std_logic;\n"
    "end std_logic_1164;\n";

class ParseBuild : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    scope_pop();  // the design file starts at the library level
    work_ = symtab_lookup(library_, "work", true);
    work_->kind = SK_LIBRARY;
    work_->library.units = symtab_new_registered();
    vhdl_state().current_library = work_;
    char name[] = "/tmp/parsebuildXXXXXX";
    dir_ = mkdtemp(name);
    ieee_path() = file("ieee.vhd", kIeee);
    set_library_loader(load_from_file);
    loads() = 0;
  }
  void TearDown() override {
    set_library_loader(nullptr);
    yylex_close_all();
    std::filesystem::remove_all(dir_);
    Standard::TearDown();
  }

  // The loader parses the library's file into the library.
  static std::string& ieee_path() {
    static std::string path;
    return path;
  }
  static int& loads() {
    static int n = 0;
    return n;
  }
  static void load_from_file(vhdl_symbol* library, const char* lower_name, int32_t) {
    if (std::string(lower_name) != "ieee") return;
    ++loads();
    vhdl_front_state& s = vhdl_state();
    if (!library->library.units) library->library.units = symtab_new_registered();
    s.current_library = library;
    yylex_push_file(ieee_path().c_str());
    EXPECT_EQ(yyparse(), 0);
    yylex_pop_file();
  }

  std::string file(const std::string& leaf, const std::string& text) {
    std::string path = dir_ + "/" + leaf;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Parses a text in build mode; false when it was refused or the run ended.
  bool parse(const std::string& text) {
    forget_reports();
    bool accepted = false;
    try {
      yylex_push_file(file("t.vhd", text).c_str());
      accepted = yyparse() == 0;
      yylex_pop_file();
    } catch (const ELongJmpException&) {
      yylex_close_all();
    }
    return accepted;
  }

  // A fresh state for the next parse of a table.
  void restart() {
    TearDown();
    SetUp();
  }
  static std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  vhdl_symbol* unit(const char* name) { return symtab_lookup(work_->library.units, name, false); }
  static vhdl_symbol* in(scope_table* t, const char* name) { return t ? symtab_lookup(t, name, false) : nullptr; }
  // The initial value of a signal declared in package p.
  syntax_node* initial_value(const char* signal) {
    vhdl_symbol* p = unit("p");
    for (syntax_node* d = p ? p->package.unit : nullptr; d; d = d->next)
      if (d->kind == NK_DECLARATION && d->declaration.symbol && name_equal(d->declaration.symbol->name, signal))
        return d->declaration.init ? d->declaration.init->assign.value : nullptr;
    return nullptr;
  }

  vhdl_symbol* work_ = nullptr;
  std::string dir_;
};

// Operators bind by the language's precedence; names, calls, slices,
// attributes, aggregates, qualified expressions and literals become the
// trees the builders give them.
TEST_F(ParseBuild, ExpressionTexts) {
  struct expression_case {
    const char* vhdl;
    const char* text;
    const char* type;  // of the signal that holds it, so the unit type-checks
  } cases[] = {
      {"i + 2 * 3", "i + 2 * 3", "integer"},
      {"(i + 2) * 3", "i + 2 * 3", "integer"},  // expr_text writes no parentheses
      {"- i + 2", "- i + 2", "integer"},
      {"i ** 3", "i ** 3", "integer"},
      {"abs i", "ABS i", "integer"},
      {"i mod 4 rem 3", "i MOD 4 REM 3", "integer"},
      {"a and b and c", "a AND b AND c", "bit"},
      {"a or not b", "a OR NOT b", "bit"},
      {"a nand b", "a NAND b", "bit"},
      {"a xnor b", "a XNOR b", "bit"},
      {"i = j", "i = j", "boolean"},
      {"i /= j", "i /= j", "boolean"},
      {"i >= j", "i >= j", "boolean"},
      {"v sll 2", "v SLL 2", "bit_vector(7 downto 0)"},
      {"v & a", "v & a", "bit_vector(8 downto 0)"},
      {"v(3)", "v ( 3 )", "bit"},
      {"v(7 downto 4)", "v ( 7 DOWNTO 4 )", "bit_vector(3 downto 0)"},
      {"f(i)", "f", "integer"},
      {"v'length", "v ' length ( 1 )", "integer"},  // the check gives an array attribute its dimension
      // The static checks replace a static attribute parameter by its value.
      {"bit'pos('1') + i", "bit ' pos ( 1 ) + i", "integer"},
      {"integer'(i)", "Qualified Expression", "integer"},
      {"(others => a)", "Aggregate", "bit_vector(7 downto 0)"},
      // A static initial value is checked against its subtype as its value.
      {"1 + 2 * 3", "7", "integer"},
      {"(1 + 2) * 3", "9", "integer"},
      {"2 ** 3", "8", "integer"},
      {"integer'high", "2147483647", "integer"},
      {"16#1F#", "31", "integer"},
      {"k", "3", "integer"},
      {"5 ns", "5000000", "time"},
  };
  std::string text = "package p is\n  signal a, b, c : bit;\n  signal v : bit_vector(7 downto 0);\n"
                     "  signal i, j : integer;\n  constant k : integer := 3;\n"
                     "  function f (x : integer) return integer;\n";
  for (std::size_t n = 0; n < std::size(cases); ++n)
    text += "  signal t" + std::to_string(n) + " : " + cases[n].type + " := " + cases[n].vhdl + ";\n";
  text += "end p;\n";
  ASSERT_TRUE(parse(text)) << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    syntax_node* value = initial_value(("t" + std::to_string(n)).c_str());
    ASSERT_NE(value, nullptr) << cases[n].vhdl;
    EXPECT_EQ(ministd::Standard::text(value), cases[n].text) << cases[n].vhdl;
  }
}

}  // namespace

namespace {

// Declarations land as symbols of the scope that holds them; each design
// unit is entered into the current library as its end is read.
TEST_F(ParseBuild, DeclarationsAndDesignUnits) {
  ASSERT_TRUE(parse("package defs is\n"
                    "  type state is (idle, run, done);\n"
                    "  type small is range 0 to 15;\n"
                    "  type word is array (natural range <>) of bit;\n"
                    "  subtype byte is bit_vector(7 downto 0);\n"
                    "  constant width : integer := 8;\n"
                    "  component leaf port (x : in bit; y : out bit); end component;\n"
                    "end defs;\n"
                    "use work.defs.all;\n"
                    "entity top is\n"
                    "  generic (n : integer := 4);\n"
                    "  port (clk : in bit; q : out bit_vector(3 downto 0); io : inout bit);\n"
                    "end top;\n"
                    "architecture rtl of top is\n"
                    "  signal s : state;\n"
                    "  signal b : byte;\n"
                    "begin\n"
                    "end rtl;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;

  vhdl_symbol* defs = unit("defs");
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs->kind, SK_PACKAGE);
  scope_table* d = defs->package.scope;
  vhdl_symbol* state = in(d, "state");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->scalar.type_class, TC_ENUMERATED);
  EXPECT_EQ(state->scalar.right, 2);
  ASSERT_NE(in(d, "run"), nullptr);
  EXPECT_EQ(in(d, "run")->kind, SK_ENUM_LITERAL);
  EXPECT_EQ(in(d, "run")->object.type, state);
  vhdl_symbol* small = in(d, "small");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->scalar.type_class, TC_INTEGER);
  EXPECT_EQ(small->scalar.right, 15);
  ASSERT_NE(in(d, "word"), nullptr);
  EXPECT_EQ(in(d, "word")->array.type_class, TC_ARRAY);
  EXPECT_EQ(in(d, "word")->array.element, bit_);
  vhdl_symbol* byte = in(d, "byte");
  ASSERT_NE(byte, nullptr);
  EXPECT_TRUE(type_is_array(byte));
  EXPECT_EQ(type_high(byte->array.index), 7);
  ASSERT_NE(in(d, "width"), nullptr);
  EXPECT_EQ(in(d, "width")->kind, SK_CONSTANT);
  vhdl_symbol* leaf = in(d, "leaf");
  ASSERT_NE(leaf, nullptr);
  ASSERT_EQ(leaf->kind, SK_COMPONENT);
  ASSERT_NE(leaf->component.ports, nullptr);
  EXPECT_EQ(leaf->component.ports->declaration.symbol->object.mode_flavour, MODE_IN);
  EXPECT_EQ(leaf->component.ports->next->declaration.symbol->object.mode_flavour, MODE_OUT);

  vhdl_symbol* top = unit("top");
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->kind, SK_ENTITY);
  vhdl_symbol* clk = in(top->entity.scope, "clk");
  ASSERT_NE(clk, nullptr);
  EXPECT_EQ(clk->kind, SK_SIGNAL);
  EXPECT_EQ(clk->object.mode_flavour, MODE_IN);
  EXPECT_EQ(in(top->entity.scope, "io")->object.mode_flavour, MODE_INOUT);
  EXPECT_TRUE(type_is_array(in(top->entity.scope, "q")->object.type));
  ASSERT_NE(in(top->entity.scope, "n"), nullptr);
  EXPECT_EQ(in(top->entity.scope, "n")->kind, SK_GENERIC);
  ASSERT_NE(top->entity.ports, nullptr);
  ASSERT_NE(top->entity.generics, nullptr);
  EXPECT_EQ(top->entity.generics->declaration.symbol, in(top->entity.scope, "n"));

  // The architecture hangs off its entity and holds its own declarations;
  // the use clause before the entity reaches it through the entity.
  ASSERT_NE(top->entity.architectures, nullptr);
  vhdl_symbol* rtl = top->entity.architectures->aspect.architecture;
  ASSERT_NE(rtl, nullptr);
  EXPECT_EQ(rtl->kind, SK_ARCHITECTURE);
  ASSERT_NE(in(rtl->architecture.scope, "s"), nullptr);
  EXPECT_EQ(in(rtl->architecture.scope, "s")->object.type, state);
  EXPECT_EQ(in(rtl->architecture.scope, "b")->object.type, byte);
  EXPECT_NE(rtl->architecture.declarations, nullptr);

  std::vector<std::string> units;
  for (syntax_node* n = vhdl_state().design_units; n; n = n->next) units.push_back(n->name.symbol->name);
  EXPECT_EQ(units, (std::vector<std::string>{"defs", "top"}));
  EXPECT_EQ(vhdl_state().scope_level, 1);
}

// Subprogram declarations and bodies go through the declaration analysis:
// a body finds its declaration, its parameters live in its own scope.
TEST_F(ParseBuild, SubprogramsAndPackageBodies) {
  ASSERT_TRUE(parse("package p is\n"
                    "  function inc (x : integer) return integer;\n"
                    "  procedure clear (signal s : out bit);\n"
                    "  constant later : integer;\n"
                    "end p;\n"
                    "package body p is\n"
                    "  constant later : integer := 2;\n"
                    "  function inc (x : integer) return integer is\n"
                    "    variable t : integer;\n"
                    "  begin\n"
                    "    t := x + 1;\n"
                    "    return t;\n"
                    "  end inc;\n"
                    "  procedure clear (signal s : out bit) is begin s <= '0'; end procedure clear;\n"
                    "  constant from_call : integer := inc(1);\n"  // a call with static actuals folds
                    "end package body p;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  vhdl_symbol* p = unit("p");
  ASSERT_NE(p, nullptr);
  vhdl_symbol* inc = in(p->package.scope, "inc");
  ASSERT_NE(inc, nullptr);
  ASSERT_EQ(inc->kind, SK_SUBPROGRAM);
  EXPECT_NE(inc->subprogram.body, nullptr);
  EXPECT_EQ(inc->subprogram.result_type, integer_);
  EXPECT_EQ(inc->subprogram.parameters->declaration.symbol->kind, SK_CONSTANT_PARAMETER);
  vhdl_symbol* clear = in(p->package.scope, "clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_NE(clear->subprogram.body, nullptr);
  EXPECT_EQ(clear->subprogram.parameters->declaration.symbol->kind, SK_SIGNAL_PARAMETER);
  EXPECT_NE(p->package.body, nullptr);
  EXPECT_EQ(in(p->package.scope, "later")->object.mode_flavour, 0);  // no longer deferred
  vhdl_symbol* from_call = in(p->package.body, "from_call");
  ASSERT_NE(from_call, nullptr);
  EXPECT_EQ(from_call->kind, SK_CONSTANT);
  ASSERT_NE(from_call->object.init, nullptr);
  EXPECT_EQ(from_call->object.init->kind, NK_CONSTANT);
  EXPECT_EQ(from_call->object.init->constant.value, 2);
  EXPECT_EQ(vhdl_state().scope_level, 1);
}

// Reports of the declarations reach the log with their numbers, and the
// parse goes on.
TEST_F(ParseBuild, DeclarationReports) {
  struct report_case {
    const char* declarations;
    std::vector<int> reports;
  } cases[] = {
      {"signal s : nothing;", {203}},
      {"signal s : bit; signal s : bit;", {115}},
      {"type e is (a, b, a);", {190}},
      {"function f (x : out bit) return bit;", {192}},
      {"subtype r is integer range s;", {120}},
      {"type ptr is access integer; type f is file of integer; file d : f; shared variable v : integer;",
       {517, 518, 203, 519, 527}},
      {"signal x : integer := new integer;", {520}},
      {"function \"and\" (a, b : bit) return bit; function \"XOR\" return bit;", {111}},
      {"function \"abs\" (a, b : bit) return bit;", {112}},
      {"subtype s is bit(0 to 1);", {168}},
      {"subtype s is bit_vector(0 to 1); subtype t is bit_vector(0 to 1, 0 to 1);", {165}},
  };
  for (const report_case& c : cases) {
    restart();
    EXPECT_TRUE(parse(std::string("package p is ") + c.declarations + " end p;\n")) << c.declarations << sink_.text;
    EXPECT_EQ(numbers(), c.reports) << c.declarations << "\n" << sink_.text;
  }
}

}  // namespace

namespace {

// A structural design of the kind the schematic generator writes: the
// library clause loads IEEE through the loader (a parse inside the parse),
// a package holds the components, the architecture instantiates them.
const char* const kStructural =
    "library ieee;\n"
    "use ieee.std_logic_1164.all;\n"
    "package parts is\n"
    "  component and2 port (a, b : in std_logic; o : out std_logic); end component;\n"
    "  component inv port (i : in std_logic; o : out std_logic); end component;\n"
    "end parts;\n"
    "library ieee;\n"
    "use ieee.std_logic_1164.all;\n"
    "use work.parts.all;\n"
    "entity sheet is\n"
    "  port (x, y : in std_logic; z : out std_logic; bus_o : out std_logic_vector(1 downto 0));\n"
    "end sheet;\n"
    "architecture schematic of sheet is\n"
    "  signal n1 : std_logic;\n"
    "begin\n"
    "  u1 : and2 port map (a => x, b => y, o => n1);\n"
    "  u2 : inv port map (n1, z);\n"
    "  u3 : inv port map (i => n1, o => bus_o(0));\n"
    "  bus_o(1) <= n1;\n"
    "end schematic;\n";

TEST_F(ParseBuild, StructuralDesignWithALibraryClause) {
  ASSERT_TRUE(parse(kStructural)) << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  EXPECT_EQ(loads(), 1);  // the second clause finds the library declared
  vhdl_symbol* ieee = symtab_lookup(library_, "ieee", false);
  ASSERT_NE(ieee, nullptr);
  EXPECT_EQ(ieee->kind, SK_LIBRARY);
  EXPECT_NE(in(ieee->library.units, "std_logic_1164"), nullptr);
  EXPECT_EQ(vhdl_state().current_library, work_);

  vhdl_symbol* sheet = unit("sheet");
  ASSERT_NE(sheet, nullptr);
  vhdl_symbol* x = in(sheet->entity.scope, "x");
  ASSERT_NE(x, nullptr);
  ASSERT_NE(x->object.type, nullptr);
  EXPECT_STREQ(x->object.type->name, "std_logic");
  ASSERT_NE(sheet->entity.architectures, nullptr);
  vhdl_symbol* arch = sheet->entity.architectures->aspect.architecture;
  ASSERT_NE(arch, nullptr);

  // Three instances, each with one Map entry per port bound to the
  // component's port declarations, then the assignment made a process.
  std::vector<vhdl_kind> kinds;
  std::vector<std::string> maps;
  for (syntax_node* s = arch->architecture.unit; s; s = s->next) {
    kinds.push_back(s->kind);
    if (s->kind != NK_INSTANCE) continue;
    std::string m;
    for (syntax_node* e = s->instance.port_map; e; e = e->next)
      m += (m.empty() ? "" : " ") + ministd::Standard::text(e->op.left) + "=" + ministd::Standard::text(e->op.right);
    maps.push_back(m);
  }
  EXPECT_EQ(kinds, (std::vector<vhdl_kind>{NK_INSTANCE, NK_INSTANCE, NK_INSTANCE, NK_PROCESS}));
  EXPECT_EQ(maps, (std::vector<std::string>{"a=x b=y o=n1", "i=n1 o=z", "i=n1 o=bus_o ( 0 )"}));
  EXPECT_EQ(vhdl_state().scope_level, 1);
}

// Every sample design parses in build mode without a report.
TEST_F(ParseBuild, SampleDesignsParseWithoutReports) {
  int parsed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + "/../../data/samples")) {
    if (entry.path().extension() != ".vhd") continue;
    restart();
    EXPECT_TRUE(parse(read_text(entry.path()))) << entry.path() << "\n" << sink_.text;
    EXPECT_TRUE(numbers().empty()) << entry.path() << "\n" << sink_.text;
    ++parsed;
  }
  EXPECT_GE(parsed, 1);
}

// A string after FUNCTION or PROCEDURE is a designator only when it names
// an operator.
TEST_F(ParseBuild, AStringDesignatorMustNameAnOperator) {
  EXPECT_FALSE(parse("package p is function \"foo\" return bit; end p;\n"));
  EXPECT_EQ(numbers(), std::vector<int>{2}) << sink_.text;
  restart();
  EXPECT_TRUE(parse("package p is function \"not\" (a : bit) return bit; end p;\n"
                    "package body p is\n"
                    "  function \"not\" (a : bit) return bit is begin return a; end \"not\";\n"
                    "end p;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  ASSERT_NE(unit("p"), nullptr);
  EXPECT_NE(in(unit("p")->package.scope, "not"), nullptr);
}

// The report limit reached by a refusal ends the run; what the parse holds
// then, the refused construct's own values included, is freed.
TEST_F(ParseBuild, TheReportLimitInARefusalFreesTheParse) {
  for (const char* refused : {"s <= new bit_vector'(\"0101\");", "s <= '0', '1' after 1 ns, '0' after 2 ns;"}) {
    restart();
    std::string text = "entity e is end e;\narchitecture a of e is\n  signal s : bit;\nbegin\n  process begin\n";
    for (int i = 0; i < 12; ++i) text += std::string("    ") + refused + "\n";
    EXPECT_FALSE(parse(text + "    wait on s;\n  end process;\nend a;\n")) << refused;
    EXPECT_TRUE(printed("exiting")) << refused << "\n" << sink_.text;
  }
}

// Statements reach their builders: the structural-only refusal and the
// checks of exits, returns, waits and port maps report from a real parse.
TEST_F(ParseBuild, StatementReports) {
  struct statement_case {
    const char* declarations;
    const char* statements;
    std::vector<int> reports;
  } cases[] = {
      {"", "process (s) begin t <= s; end process;", {}},
      {"", "process begin wait on s; t <= s; end process;", {}},
      {"", "process begin l : loop wait on s; t <= s; end loop; end process;", {}},
      {"", "process (s) begin for i in 0 to 3 loop exit when i = 2; end loop; end process;", {}},
      {"", "process (s) begin for i in bit loop next; end loop; end process;", {}},
      {"", "process (s) begin if s = '1' then t <= s; end if; end process;", {199}},
      {"", "process (s) begin case s is when others => null; end case; end process;", {199}},
      {"", "t <= s when s = '1' else '0';", {199}},
      {"", "with s select t <= '0' when '1', '1' when others;", {199}},
      {"", "g : if true generate end generate;", {199}},
      {"", "process (s) begin exit; end process;", {135}},
      {"", "process (s) begin return; end process;", {138}},
      {"", "process (s) begin wait on s; end process;", {140}},
      {"", "process begin wait on s; t <= s, '0' after 1 ns, '1' after 2 ns; end process;", {521}},
      {"", "process begin t <= s; wait on s; end process;", {500}},
      {"component c port (p : in bit; q : out bit); end component;",
       "u : c port map (p => s, p => s, q => t);", {223}},
      {"component c port (p : in bit; q : out bit); end component;", "u : c port map (s, t, s);", {216}},
      {"component c port (p : in bit; q : out bit); end component;", "u : c port map (q => t);", {104}},
      {"", "b : block begin t <= s; end block b;", {}},
      {"", "g : for i in 0 to 1 generate t <= s; end generate g;", {}},
      {"", "g : for i in 0 to 1 generate t <= s; end generate h;", {134}},
      // A refused loop range drops its loop; the parse goes on.
      {"", "process (s) begin for i in bit_vector loop next; end loop; t <= s; end process;", {119}},
      {"", "process (s) begin l : for i in bit_vector loop exit l; end loop l; end process;", {119}},
      {"", "g : for i in bit_vector generate t <= s; end generate g; h : block begin end block;", {119}},
  };
  for (const statement_case& c : cases) {
    restart();
    parse(std::string("entity e is end e;\narchitecture a of e is\n  signal s, t : bit;\n  ") + c.declarations +
          "\nbegin\n  " + c.statements + "\nend a;\n");
    EXPECT_EQ(numbers(), c.reports) << c.statements << "\n" << sink_.text;
  }
}

// The structural refusal ends the run at the condition's line, and what
// the parse had built is freed (the sanitizer build checks for leaks).
TEST_F(ParseBuild, TheRefusalReportsTheConditionsLine) {
  EXPECT_FALSE(parse("entity e is end e;\narchitecture a of e is\n  signal s : bit;\nbegin\n"
                     "  p : process (s)\n  begin\n    if\n      s = '1' then null; end if;\n"
                     "  end process;\nend a;\n"));
  EXPECT_TRUE(printed("line 8 # 199: VHDL to Edif converter accepts structural VHDL style only")) << sink_.text;
}

// Whatever word of a design is missing, a parse in build mode ends in an
// orderly way: accepted, or stopped by a report (at most one syntax
// error), never a crash; what the stack held is freed.
TEST_F(ParseBuild, OneTokenDeletedInBuildMode) {
  std::vector<std::string> words;
  {
    std::istringstream in(kStructural);
    for (std::string w; in >> w;) words.push_back(w);
  }
  for (std::size_t skip = 0; skip < words.size(); ++skip) {
    restart();
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
      if (i != skip) text += words[i] + "\n";
    bool accepted = parse(text);
    int syntax = 0;
    for (int n : numbers()) syntax += n >= 1 && n <= 3;
    EXPECT_LE(syntax, 1) << text << sink_.text;
    EXPECT_TRUE(accepted || syntax == 1 || !numbers().empty()) << text << sink_.text;
  }
}

}  // namespace

namespace {

// Every corpus file in build mode: reports may come (the small standard
// lacks what some files use), but no internal error and no crash; a file
// that passes the report limit leaves nothing behind (the sanitizer build's
// leak check).
TEST_F(ParseBuild, CorpusInBuildModeEndsWithoutInternalErrors) {
  int parsed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + "/corpus")) {
    if (entry.path().extension() != ".vhd") continue;
    restart();
    parse(read_text(entry.path()));
    EXPECT_FALSE(printed("Internal error")) << entry.path() << "\n" << sink_.text;
    ++parsed;
  }
  EXPECT_GE(parsed, 100);
}

}  // namespace

namespace {

// Aliases, attributes, groups and configurations reach their builders.
TEST_F(ParseBuild, AliasesAttributesGroupsAndConfigurations) {
  ASSERT_TRUE(parse("entity leaf is port (x : in bit); end leaf;\n"
                    "architecture rtl of leaf is begin end rtl;\n"
                    "entity top is end top;\n"
                    "architecture a of top is\n"
                    "  component leaf port (x : in bit); end component;\n"
                    "  signal s : bit_vector(3 downto 0);\n"
                    "  alias low : bit is s(0);\n"
                    "  attribute keep : boolean;\n"
                    "  attribute keep of s : signal is true;\n"
                    "  group pair is (signal, signal);\n"
                    "  signal p, q : bit;\n"
                    "  group g : pair (p, q);\n"
                    "begin\n"
                    "  u1 : leaf port map (x => low);\n"
                    "end a;\n"
                    "configuration cfg of top is\n"
                    "  for a\n"
                    "    for u1 : leaf use entity work.leaf(rtl) port map (x => x); end for;\n"
                    "  end for;\n"
                    "end cfg;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  vhdl_symbol* top = unit("top");
  ASSERT_NE(top, nullptr);
  vhdl_symbol* a = top->entity.architectures->aspect.architecture;
  scope_table* t = a->architecture.scope;
  ASSERT_NE(in(t, "low"), nullptr);
  EXPECT_EQ(in(t, "low")->kind, NK_ALIAS);
  vhdl_symbol* s = in(t, "s");
  ASSERT_NE(s->attributes, nullptr);
  EXPECT_STREQ(s->attributes->attribute->name, "keep");
  ASSERT_NE(in(t, "g"), nullptr);
  EXPECT_EQ(in(t, "g")->kind, SK_GROUP);
  vhdl_symbol* cfg = unit("cfg");
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->kind, SK_CONFIGURATION);
  EXPECT_EQ(cfg->configuration.entity, top);
  EXPECT_EQ(cfg->configuration.architecture, a);
  ASSERT_NE(cfg->configuration.tree, nullptr);
  EXPECT_EQ(cfg->configuration.tree->kind, NK_SPECIFICATION);
  EXPECT_EQ(vhdl_state().scope_level, 1);
}

// What elaboration reads of an analysed design, parsed from its text.
class ElaborationInput : public ParseBuild {
 protected:
  scope_table* architecture_scope(const char* entity) {
    vhdl_symbol* e = unit(entity);
    return e && e->entity.architectures ? e->entity.architectures->aspect.architecture->architecture.scope : nullptr;
  }
  // The statements of an entity's last architecture.
  syntax_node* statements(const char* entity) {
    vhdl_symbol* e = unit(entity);
    return e && e->entity.architectures ? e->entity.architectures->aspect.architecture->architecture.unit : nullptr;
  }
  static const vhdl_symbol* label_of(const syntax_node* n) {
    switch (n->kind) {
      case NK_INSTANCE: return node_symbol(n->instance.label);
      case NK_PROCESS: return node_symbol(n->process.name);
      case NK_BLOCK: return node_symbol(n->block.label);
      case NK_FOR_LOOP: return n->loop.label.symbol;  // a generate statement
      case SK_LABEL: return n->label.label;
      default: return nullptr;
    }
  }
  // The statement of an entity's architecture that has the label.
  syntax_node* labelled(const char* entity, const char* label) {
    for (syntax_node* n = statements(entity); n; n = n->next)
      if (const vhdl_symbol* s = label_of(n); s && name_equal(s->name, label))
        return n->kind == SK_LABEL ? n->label.statement : n;
    return nullptr;
  }
};

// An attribute given to a label before its statement is the attribute of
// the statement's label: instances, blocks and processes alike.
TEST_F(ElaborationInput, AttributesOfLabelsBeforeTheirStatements) {
  ASSERT_TRUE(parse("entity leaf is port (a : in bit); end leaf;\n"
                    "architecture rtl of leaf is begin end rtl;\n"
                    "entity top is port (a : in bit); end top;\n"
                    "architecture s of top is\n"
                    "  attribute loc : integer;\n"
                    "  attribute loc of u1 : label is 1;\n"
                    "  attribute loc of b1 : label is 2;\n"
                    "  attribute loc of p1 : label is 3;\n"
                    "begin\n"
                    "  u1 : entity work.leaf port map (a);\n"
                    "  b1 : block begin end block;\n"
                    "  p1 : process (a) begin end process;\n"
                    "end s;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  scope_table* t = architecture_scope("top");
  const struct {
    const char* label;
    int32_t statement_kind;
    int32_t value;
  } cases[] = {{"u1", NK_INSTANCE, 1}, {"b1", NK_BLOCK, 2}, {"p1", NK_PROCESS, 3}};
  for (const auto& c : cases) {
    vhdl_symbol* label = in(t, c.label);
    ASSERT_NE(label, nullptr) << c.label;
    EXPECT_EQ(label->kind, SK_LABEL) << c.label;
    EXPECT_EQ(label->label.statement_kind, c.statement_kind) << c.label;
    ASSERT_NE(label->attributes, nullptr) << c.label;
    EXPECT_STREQ(label->attributes->attribute->name, "loc");
    ASSERT_NE(label->attributes->value, nullptr);
    EXPECT_EQ(label->attributes->value->constant.value, c.value) << c.label;
  }
}

// An entity's statement part holds passive statements: a component named
// there is not a procedure, a process there may not assign a signal. The
// entity's unit word holds its declarative part, then its statements.
TEST_F(ElaborationInput, AnEntityHoldsItsDeclarationsThenItsPassiveStatements) {
  const std::string components = "package comps is component leaf port (a : in bit); end component; end comps;\n";
  const struct {
    const char* statements;
    std::vector<int> reports;
  } cases[] = {
      {"u : leaf;", {146}},
      {"p : process (a) begin s <= a; end process;", {139}},
      {"assert a = '1';\n  p : process (a) begin end process;\n  check(a);", {}},
  };
  for (const auto& c : cases) {
    restart();
    parse(components + "use work.comps.all;\nentity e is\n  port (a : in bit);\n  signal s : bit;\n"
                       "  procedure check (signal x : in bit) is begin end check;\nbegin\n  " +
          c.statements + "\nend e;\n");
    EXPECT_EQ(numbers(), c.reports) << c.statements << "\n" << sink_.text;
  }
  vhdl_symbol* e = unit("e");
  ASSERT_NE(e, nullptr);
  std::vector<vhdl_kind> kinds;
  for (const syntax_node* n = e->entity.unit; n; n = n->next) kinds.push_back(n->kind);
  // The declarations of the signal and the procedure, then the processes of
  // the assertion, the process statement and the call.
  EXPECT_EQ(kinds, (std::vector<vhdl_kind>{NK_DECLARATION, NK_DECLARATION, NK_PROCESS, NK_PROCESS, NK_PROCESS}))
      << sink_.text;
}

// The words elaboration reads: a generate's range is a Range node (also
// when written as a 'range or 'reverse_range whose prefix's type tells the
// range), an instance names the unit
// it instantiates, a generic map lists the generics in reverse declaration
// order, and the names a wait or a sensitivity list reads are marked read.
TEST_F(ElaborationInput, WordsElaborationReads) {
  ASSERT_TRUE(parse("entity leaf is generic (g1, g2, g3 : integer := 0); port (a : in bit); end leaf;\n"
                    "architecture rtl of leaf is begin end rtl;\n"
                    "entity top is generic (n : integer := 4);\n"
                    "  port (a : in bit; v : in bit_vector(0 to 3); open_ended : in bit_vector); end top;\n"
                    "architecture s of top is\n"
                    "  component leaf generic (g1, g2, g3 : integer := 0); port (a : in bit); end component;\n"
                    "  signal w : bit_vector(n - 1 downto 0);\n"
                    "  subtype digit is integer range 0 to 9;\n"
                    "begin\n"
                    "  g1 : for i in v'range generate end generate;\n"
                    "  g2 : for i in v'reverse_range generate end generate;\n"
                    "  g3 : for i in w'range generate end generate;\n"
                    "  g4 : for i in digit'range generate end generate;\n"
                    "  g5 : for i in open_ended'range generate end generate;\n"
                    "  u1 : entity work.leaf generic map (g3 => 3, g1 => 1) port map (a);\n"
                    "  u3 : leaf port map (a);\n"
                    "  p1 : process begin wait on a; end process;\n"
                    "  p2 : process (a) begin end process;\n"
                    "end s;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  const struct {
    const char* label;
    const char* range;
  } ranges[] = {{"g1", "0 TO 3"}, {"g2", "3 DOWNTO 0"}, {"g3", "n - 1 DOWNTO 0"}, {"g4", "0 TO 9"}};
  for (const auto& r : ranges) {
    syntax_node* g = labelled("top", r.label);
    ASSERT_NE(g, nullptr) << r.label;
    ASSERT_EQ(g->kind, NK_FOR_LOOP) << r.label;
    ASSERT_EQ(g->loop.range->kind, NK_RANGE) << r.label;
    EXPECT_EQ(ministd::Standard::text(g->loop.range), r.range) << r.label;
  }
  // The range of an unconstrained port is its actual's: elaboration knows it.
  ASSERT_NE(labelled("top", "g5"), nullptr);
  EXPECT_EQ(labelled("top", "g5")->loop.range->kind, NK_ATTRIBUTE);
  syntax_node* u1 = labelled("top", "u1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(u1->instance.w5.symbol, unit("leaf"));
  std::vector<std::string> generics;
  for (const syntax_node* m = u1->instance.generic_map; m; m = m->next) generics.push_back(node_name(m->op.left));
  EXPECT_EQ(generics, (std::vector<std::string>{"g3", "g1"}));
  syntax_node* u3 = labelled("top", "u3");
  ASSERT_NE(u3, nullptr);
  EXPECT_EQ(u3->instance.w5.symbol->kind, SK_COMPONENT);
  for (const char* p : {"p1", "p2"}) {
    syntax_node* process = labelled("top", p);
    ASSERT_NE(process, nullptr) << p;
    ASSERT_NE(process->process.sensitivity, nullptr) << p;
    EXPECT_EQ(process->process.sensitivity->name.w10.value & NAME_READ, NAME_READ) << p;
  }
  syntax_node* wait = labelled("top", "p1")->process.body;
  ASSERT_EQ(wait->kind, NK_WAIT);
  EXPECT_EQ(wait->wait.sensitivity->name.w10.value & NAME_READ, NAME_READ);
}

// An instance of a configuration names the configuration; its aspect keeps
// the configured entity and architecture.
TEST_F(ElaborationInput, AnInstanceOfAConfigurationNamesIt) {
  ASSERT_TRUE(parse("entity leaf is port (a : in bit); end leaf;\n"
                    "architecture rtl of leaf is begin end rtl;\n"
                    "configuration cfg of leaf is for rtl end for; end cfg;\n"
                    "entity top is port (a : in bit); end top;\n"
                    "architecture s of top is begin\n"
                    "  u : configuration work.cfg port map (a);\n"
                    "end s;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  syntax_node* u = labelled("top", "u");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->instance.w5.symbol, unit("cfg"));
  ASSERT_NE(u->instance.aspect, nullptr);
  EXPECT_EQ(u->instance.aspect->aspect.entity, unit("leaf"));
  EXPECT_EQ(u->instance.aspect->aspect.configuration, unit("cfg"));
}

// A binding without a port map aspect binds the ports by name: no port is
// reported unconnected, while an explicit map that leaves an IN port out is.
TEST_F(ParseBuild, ABindingWithoutAPortMapIsTheDefaultBinding) {
  const std::string design =
      "entity leaf is port (x, y : in bit); end leaf;\n"
      "architecture rtl of leaf is begin end rtl;\n"
      "entity top is end top;\n"
      "architecture a of top is\n"
      "  component leaf port (x, y : in bit); end component;\n"
      "  signal s : bit;\n"
      "begin\n"
      "  u1 : leaf port map (x => s, y => s);\n"
      "end a;\n";
  ASSERT_TRUE(parse(design + "configuration cfg of top is for a\n"
                             "  for u1 : leaf use entity work.leaf(rtl); end for;\n"
                             "end for; end cfg;\n"))
      << sink_.text;
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  restart();
  ASSERT_TRUE(parse(design + "configuration cfg of top is for a\n"
                             "  for u1 : leaf use entity work.leaf(rtl) port map (x => x); end for;\n"
                             "end for; end cfg;\n"))
      << sink_.text;
  EXPECT_EQ(numbers(), (std::vector<int>{104}));
}

}  // namespace

namespace {

// The parser's own constraint warnings are build-mode reports: parse-only
// mode accepts the same text silently.
TEST_F(ParseBuild, ParseOnlyModeBuildsAndReportsNothing) {
  const std::string text = "package p is type ptr is access integer; shared variable v : integer; end p;\n";
  ASSERT_TRUE(parse(text));
  EXPECT_EQ(numbers(), (std::vector<int>{517, 527}));
  restart();
  yyparse_set_mode(parse_mode::parse_only);
  EXPECT_TRUE(parse(text));
  yyparse_set_mode(parse_mode::build);
  EXPECT_TRUE(numbers().empty()) << sink_.text;
  EXPECT_EQ(unit("p"), nullptr);
}

// A full stack in build mode ends the run with the internal error; the
// trees the stack held are freed.
TEST_F(ParseBuild, StackOverflowInBuildMode) {
  std::string deep = "package p is constant c : integer := " + std::string(5000, '(') + "1" +
                     std::string(5000, ')') + "; end;";
  EXPECT_FALSE(parse(deep));
  EXPECT_TRUE(printed("Internal error: yacc stack overflow")) << sink_.text.substr(0, 300);
  restart();
  EXPECT_TRUE(parse("package p is constant c : integer := ((1)); end;"));
}

}  // namespace
