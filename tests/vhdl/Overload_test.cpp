// Calls that GHDL finds ambiguous, unmatched or fine, in the subset where
// this checker and GHDL agree: each overload/<case>.vhd holds the VHDL and
// <case>.ghdl the verdict `ghdl -s --std=93` gave it; each case is checked
// once built through the builder API (except the one that needs packages)
// and once parsed from its file, and reports exactly when GHDL refused the
// file.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "TypeFixture.h"
#include "vhdl/Lex_c.h"
#include "vhdl/y_tab_c.h"

namespace {

class Overload : public typefix::Types {
 protected:
  syntax_node* var(vhdl_symbol* type) { return obj(type, SK_VARIABLE); }
  // The statement of each case, built from the declarations of its file.
  std::map<std::string, std::function<syntax_node*()>> cases() {
    return {
        {"by_parameter_type",
         [&] {
           vhdl_symbol* fi = routine("f", integer_, {{"a", integer_}});
           vhdl_symbol* fb = routine("f", boolean_, {{"a", bit_}});
           return build_assignment(var(boolean_), call({fi, fb}, var(bit_)));
         }},
        {"no_matching_parameter",
         [&] {
           vhdl_symbol* fi = routine("f", integer_, {{"a", integer_}});
           vhdl_symbol* fb = routine("f", boolean_, {{"a", bit_}});
           return build_assignment(var(integer_), call({fi, fb}, var(time_)));
         }},
        {"result_type_without_context",
         [&] {
           vhdl_symbol* fi = routine("f", integer_, {{"a", integer_}});
           vhdl_symbol* fb = routine("f", bit_, {{"a", integer_}});
           return build_assignment(var(boolean_), binary(TK_EQ, call({fi, fb}, num(1)), call({fi, fb}, num(1))));
         }},
        {"result_type_from_context",
         [&] {
           vhdl_symbol* fi = routine("f", integer_, {{"a", integer_}});
           vhdl_symbol* fb = routine("f", bit_, {{"a", integer_}});
           return build_assignment(var(integer_), call({fi, fb}, num(1)));
         }},
        {"default_fills_missing",
         [&] {
           vhdl_symbol* f = routine("f", integer_, {{"a", integer_}, {"b", bit_, literal("'1'")}});
           return build_assignment(var(integer_), call({f}, num(1)));
         }},
        {"missing_without_default",
         [&] {
           vhdl_symbol* f = routine("f", integer_, {{"a", integer_}, {"b", bit_}});
           return build_assignment(var(integer_), call({f}, num(1)));
         }},
        {"procedure_as_function",
         [&] {
           vhdl_symbol* p = routine("p", nullptr, {{"a", integer_}});
           return build_assignment(var(integer_), call({p}, num(1)));
         }},
        {"ambiguous_character_literal",
         [&] { return build_assignment(var(boolean_), binary(TK_EQ, literal("'1'"), literal("'1'"))); }},
        {"literal_fixed_by_operator",
         [&] { return build_assignment(var(bit_), binary(NK_AND, literal("'1'"), literal("'0'"))); }},
        {"wrong_formal_name",
         [&] {
           vhdl_symbol* f = routine("f", integer_, {{"a", integer_}});
           return build_assignment(var(integer_), call({f}, named_arg("b", num(1))));
         }},
        // Actuals against the formals of each candidate: one left over
        // means the candidate does not fit.
        {"more_formals_candidate",
         [&] {
           vhdl_symbol* f2 = routine("f", bit_, {{"a", bit_}, {"b", bit_}});
           vhdl_symbol* f3 = routine("f", bit_, {{"a", bit_}, {"b", bit_}, {"c", bit_}});
           syntax_node* x = var(bit_);
           return build_assignment(var(bit_), call({f2, f3}, chain({x, var(bit_), node_dup(x)})));
         }},
        {"surplus_positional",
         [&] {
           vhdl_symbol* f = routine("f", bit_, {{"a", bit_}, {"b", bit_}});
           syntax_node* x = var(bit_);
           return build_assignment(var(bit_), call({f}, chain({x, var(bit_), node_dup(x)})));
         }},
        {"surplus_named",
         [&] {
           vhdl_symbol* f = routine("f", bit_, {{"a", bit_}, {"b", bit_}});
           syntax_node* x = var(bit_);
           return build_assignment(var(bit_), call({f}, chain({x, var(bit_), named_arg("zz", node_dup(x))})));
         }},
        {"named_after_positional",
         [&] {
           vhdl_symbol* f = routine("f", bit_, {{"a", bit_}, {"b", bit_}});
           return build_assignment(var(bit_), call({f}, chain({var(bit_), named_arg("b", var(bit_))})));
         }},
        {"formal_twice",
         [&] {
           vhdl_symbol* f = routine("f", bit_, {{"a", bit_}, {"b", bit_}});
           syntax_node* x = var(bit_);
           return build_assignment(
               var(bit_), call({f}, chain({x, named_arg("a", var(bit_)), named_arg("b", node_dup(x))})));
         }},
    };
  }
};

// What this checker reports for each case (GHDL's own words differ).
std::vector<int> expected_reports(const std::string& stem) {
  static const std::map<std::string, std::vector<int>> reports = {
      {"by_parameter_type", {}},
      {"no_matching_parameter", {221, 207, 207}},  // then what each candidate said
      {"result_type_without_context", {292}},
      {"result_type_from_context", {}},
      {"default_fills_missing", {}},
      {"missing_without_default", {221, 222}},
      {"procedure_as_function", {221, 218}},
      {"ambiguous_character_literal", {292}},
      {"literal_fixed_by_operator", {}},
      {"wrong_formal_name", {221, 216}},
      {"more_formals_candidate", {}},
      {"surplus_positional", {221, 216}},
      {"surplus_named", {221, 216}},
      {"named_after_positional", {}},
      {"formal_twice", {221, 223}},
      {"selected_homograph", {}},  // parsed only: it needs two packages
  };
  auto it = reports.find(stem);
  EXPECT_NE(it, reports.end()) << stem;
  return it == reports.end() ? std::vector<int>{} : it->second;
}

// True when GHDL accepted the file (its stored verdict is "exit 0").
bool ghdl_accepts(const std::string& stem) {
  std::ifstream verdict(std::string(TEST_DIR) + "/overload/" + stem + ".ghdl");
  std::string command, result;
  std::getline(verdict, command);
  std::getline(verdict, result);
  EXPECT_EQ(command, "ghdl -s --std=93 " + stem + ".vhd") << stem;
  EXPECT_TRUE(result == "exit 0" || result == "exit 1") << stem;
  EXPECT_TRUE(std::ifstream(std::string(TEST_DIR) + "/overload/" + stem + ".vhd").good()) << stem;
  return result == "exit 0";
}

TEST_F(Overload, VerdictsAgreeWithGhdl) {
  for (auto& [stem, build] : cases()) {
    forget_reports();
    syntax_node* statement = build();
    ASSERT_NE(statement, nullptr) << stem;
    type_check_stmt(0, statement);
    EXPECT_EQ(numbers().empty(), ghdl_accepts(stem)) << stem << " reported " << ::testing::PrintToString(numbers());
    EXPECT_EQ(numbers(), expected_reports(stem)) << stem;
    node_dispose(statement);
  }
}

// The same files through a real parse into a work library over the small
// STANDARD: the analysis reports exactly where GHDL refused the file.
class OverloadParse : public typefix::Types {
 protected:
  void SetUp() override {
    Types::SetUp();
    scope_pop();  // a design file starts at the library level
    vhdl_symbol* work = symtab_lookup(library_, "work", true);
    work->kind = SK_LIBRARY;
    work->library.units = symtab_new_registered();
    vhdl_state().current_library = work;
  }
  void TearDown() override {
    yylex_close_all();
    Types::TearDown();
  }
  // A fresh work library, so that the next file may declare the same names.
  void restart_library() {
    vhdl_symbol* work = vhdl_state().current_library;
    work->library.units = symtab_new_registered();
  }
  // Parses a file in build mode; false when it was refused or the run ended.
  bool parse(const std::string& path) {
    forget_reports();
    init_universal_types();  // a run's start: no reports since the last check
    bool accepted = false;
    try {
      yylex_push_file(path.c_str());
      accepted = yyparse() == 0;
      yylex_pop_file();
    } catch (const ELongJmpException&) {
      yylex_close_all();
    }
    return accepted;
  }
};

TEST_F(OverloadParse, ParsedFilesAgreeWithGhdl) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + "/overload")) {
    if (entry.path().extension() != ".vhd") continue;
    std::string stem = entry.path().stem().string();
    bool accepted = parse(entry.path().string());
    bool clean = accepted && numbers().empty();
    EXPECT_EQ(clean, ghdl_accepts(stem)) << stem << "\n" << sink_.text;
    EXPECT_EQ(numbers(), expected_reports(stem)) << stem;
    EXPECT_FALSE(printed("Internal error")) << stem << "\n" << sink_.text;
    ++files;
  }
  EXPECT_EQ(files, 16);
}

// Type errors of whole units, parsed: each case is the declarative part and
// the statements of an architecture.
TEST_F(OverloadParse, ParsedUnitsReportTheirTypeErrors) {
  struct unit_case {
    const char* declarations;
    const char* statements;
    std::vector<int> reports;
  };
  const unit_case cases[] = {
      {"signal b : boolean;", "b <= \"ab\";", {204}},
      {"signal v : bit_vector(3 downto 0);", "v <= \"0101\";", {}},
      {"signal v : bit_vector(3 downto 0); signal s : bit;", "s <= v(2);", {}},
      {"signal v : bit_vector(0 to 0); signal s : bit;", "s <= v;", {}},  // one element fits a bit
      {"signal v : bit_vector(0 to 1); signal s : bit;", "s <= v;", {204}},
      {"signal v : bit_vector(3 downto 0);", "v <= bit_vector'(\"01\") & \"10\";", {}},
      {"signal i : integer;", "i <= integer(1.0);", {}},
      {"signal v : bit_vector(1 downto 0);", "v <= bit_vector((others => '0'));", {113}},
      {"signal i : integer; signal s : bit;", "i <= s;", {204}},
      {"signal s : bit;", "s <= '1' and '0';", {}},
      {"signal s : bit; signal v : bit_vector(7 downto 0);", "s <= v sll 1.0;", {247, 204}},
  };
  std::string dir = std::filesystem::temp_directory_path().string() + "/typeparse" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  for (const unit_case& c : cases) {
    std::string path = dir + "/t.vhd";
    std::ofstream(path) << "entity e is end;\narchitecture a of e is\n  " << c.declarations << "\nbegin\n  "
                        << c.statements << "\nend;\n";
    parse(path);
    EXPECT_EQ(numbers(), c.reports) << c.declarations << " / " << c.statements << "\n" << sink_.text;
    restart_library();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
