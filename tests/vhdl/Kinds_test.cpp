// The kind numbering and the four name tables, row by row as written down
// for the front end (not taken from the code's tables).
#include <sstream>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "vhdl/Kinds_c.h"
#include "vhdl/Symtab_c.h"

namespace {

std::vector<std::string> words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

struct row {
  int code;
  const char* text;
};

// Reserved words 293-383 in code order (INOUT before IN).
const char* kReservedInCodeOrder =
    "ABS ACCESS AFTER ALIAS ALL AND ARCHITECTURE ARRAY ASSERT ATTRIBUTE BEGIN BLOCK BODY BUFFER BUS CASE "
    "COMPONENT CONFIGURATION CONSTANT DISCONNECT DOWNTO ELSE ELSIF END ENTITY EXIT FILE FOR FUNCTION GENERATE "
    "GENERIC GUARDED IF INOUT IN IS LABEL LIBRARY LINKAGE LOOP MAP MOD NAND NEW NEXT NOR NOT NULL OF ON OPEN OR "
    "OTHERS OUT PACKAGE PORT PROCEDURE PROCESS RANGE RECORD REGISTER REM REPORT RETURN SELECT SEVERITY SIGNAL "
    "SUBTYPE THEN TO TRANSPORT TYPE UNITS UNTIL USE VARIABLE WAIT WHEN WHILE WITH XOR POSTPONED PURE IMPURE "
    "SHARED GROUP LITERAL XNOR REJECT INERTIAL UNAFFECTED";

const row kDelimiters[] = {
    {258, "&"}, {259, "'"}, {260, "("}, {261, ")"}, {262, "**"}, {263, "*"}, {264, "+"}, {265, ","}, {266, "-"},
    {267, ":="}, {268, ":"}, {269, ";"}, {270, "<="}, {271, "<>"}, {272, "<"}, {273, "=>"}, {274, "="},
    {275, ">="}, {276, ">"}, {277, "|"}, {278, "!"}, {279, "/="}, {280, "."}, {281, "/"}, {384, "["}, {385, "]"},
};

const row kNamedNodeKinds[] = {
    {1001, "STATE"}, {1002, "Constant"}, {1003, "Alias"}, {1008, "ZXT"}, {1009, "SXT"}, {1010, "ANDR"},
    {1011, "ORR"}, {1012, "NOT"}, {1013, "return"}, {1014, "ABS"}, {1015, "Map"}, {1016, "+"}, {1017, "-"},
    {1018, "array_index"}, {1019, "FCALL"}, {1020, "WHEN"}, {1021, "DC_CASE"}, {1022, "AND"}, {1023, "OR"},
    {1024, "NAND"}, {1025, "NOR"}, {1027, "Range"}, {1028, "INDEX"}, {1029, "LEAVE"}, {1031, "Case Statement"},
    {1033, "Aggregate"}, {1034, "Undefined"}, {1035, "Wait"}, {1036, "Qualified Expression"},
    {1037, "Type Conversion"}, {1038, "Specification"}, {1039, "Entity Aspect"}, {1040, "Block"},
    {1041, "Process"}, {1043, "Selected Name"}, {1044, "Instance"}, {1047, "Declaration"}, {1048, "Array"},
    {1049, "XOR"}, {1050, "MOD"}, {1051, "REM"}, {1053, "Block Map"}, {1055, "XNOR"}, {1056, "UNAFFECTED"},
    {1057, "Std_Match"}, {1066, "IF Statement"}, {1068, "Reverse"}, {1069, "Open"}, {1071, "attribute"},
    {1072, "TRISTATE"}, {1075, "SL0"}, {1076, "SL0S"}, {1077, "SR0"}, {1078, "SRS"}, {1082, "Combinational"},
};

const row kAttributes[] = {
    {2021, "base"}, {2022, "left"}, {2023, "right"}, {2024, "low"}, {2025, "high"}, {2026, "pos"},
    {2027, "val"}, {2028, "succ"}, {2029, "pred"}, {2030, "leftof"}, {2031, "rightof"}, {2032, "length"},
    {2033, "delayed"}, {2034, "stable"}, {2035, "quiet"}, {2036, "transaction"}, {2037, "event"},
    {2038, "active"}, {2039, "last_event"}, {2040, "last_active"}, {2041, "last_value"}, {2043, "range"},
    {2044, "reverse_range"}, {2045, "_init"}, {2056, "driving_value"}, {2057, "ascending"}, {2058, "image"},
    {2059, "value"}, {2060, "path_name"}, {2061, "instance_name"}, {2062, "simple_name"}, {2063, "driving"},
};

const row kOperatorFunctions[] = {
    {1022, "and"}, {1023, "or"}, {1024, "nand"}, {1025, "nor"}, {1055, "xnor"}, {1049, "xor"}, {274, "="},
    {279, "/="}, {272, "<"}, {270, "<="}, {276, ">"}, {275, ">="}, {264, "+"}, {266, "-"}, {258, "&"},
    {263, "*"}, {281, "/"}, {1050, "mod"}, {1051, "rem"}, {262, "**"}, {1014, "abs"}, {1012, "not"},
    {386, "sll"}, {387, "srl"}, {388, "sla"}, {389, "sra"}, {390, "rol"}, {391, "ror"},
};

// The 95 internal rows of the keyword table, in table order.
const row kInternalRows[] = {
    {1031, "!Case Statement"}, {2080, "!Signal"}, {2083, "!Variable"}, {2082, "!Generic"}, {2081, "!Constant"},
    {2079, "!Constant Parameter"}, {2078, "!Signal Parameter"}, {2077, "!Loop Parameter"},
    {2076, "!Generate Parameter"}, {2015, "!Record Element"}, {2016, "!Enumeration Literal"}, {2084, "!Type"},
    {2000, "!Record"}, {2004, "!Physical Type"}, {2001, "!Array"}, {2002, "!Enumerated Type"}, {2095, "!Subtype"},
    {1002, "!Constant"}, {1003, "!Alias"}, {2085, "!Subprogram"}, {1010, "!ANDR"}, {1011, "!ORR"}, {1016, "+"},
    {1017, "-"}, {1022, "!AND"}, {1024, "!NAND"}, {1025, "!NOR"}, {1023, "!OR"}, {1049, "!XOR"}, {1055, "!XNOR"},
    {1056, "!UNAFFECTED"}, {1012, "!NOT"}, {1050, "!MOD"}, {1051, "!REM"}, {1014, "!ABS"}, {1018, "!array_index"},
    {1066, "!IF Statement"}, {1020, "!WHEN"}, {1021, "!DC_CASE"}, {1001, "!STATE"}, {1071, "!attribute"},
    {1019, "!FCALL"}, {2086, "!Label"}, {1029, "!LEAVE"}, {1027, "!Range"}, {1033, "!Aggregate"},
    {1034, "!Undefined"}, {1035, "!Wait"}, {2092, "!Configuration"}, {2091, "!Package"}, {2090, "!Component"},
    {2087, "!Entity"}, {1040, "!Block"}, {1053, "!Block Map"}, {1038, "!Specification"}, {1044, "!Instance"},
    {1041, "!Process"}, {1039, "!Entity Aspect"}, {2089, "!Library"}, {1043, "!Selected Name"},
    {2088, "!Architecture"}, {1047, "!Declaration"}, {282, "!Identifier"}, {283, "!Decimal Integer"},
    {284, "!Decimal Real"}, {287, "!Character"}, {288, "!String"}, {289, "!Bit String"},
    {292, "!Operator Symbol"}, {2094, "!Physical Unit"}, {1028, "!INDEX"}, {1037, "!Type Conversion"},
    {1009, "!SXT"}, {1008, "!ZXT"}, {1036, "!Qualified Expression"}, {1072, "!TRISTATE"}, {1075, "!SL0"},
    {1076, "!SL0S"}, {1077, "!SR0"}, {1078, "!SRS"}, {1013, "!return"}, {2010, "!buffer"}, {2011, "!in"},
    {2012, "!out"}, {2013, "!inout"}, {2014, "!linkage"}, {1069, "!Open"}, {1015, "!Map"}, {1068, "!Reverse"},
    {2055, "!User Attribute"}, {1048, "!Array"}, {1082, "!Combinational"}, {2074, "!Group Template"},
    {2075, "!Group"}, {1057, "!Std_Match"},
};

class NameTables : public fronttest::FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    load_name_tables();
  }
  static int code_in(scope_table* table, const char* text) {
    vhdl_symbol* s = symtab_lookup(table, text, false);
    return s ? s->kind : -1;
  }
};

TEST(TokenName, ReservedWordsInCodeOrder) {
  std::vector<std::string> w = words(kReservedInCodeOrder);
  ASSERT_EQ(w.size(), 91u);
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(token_name(int(293 + i)), w[i]) << 293 + i;
  std::vector<std::string> shifts = words("SLL SRL SLA SRA ROL ROR");
  for (std::size_t i = 0; i < shifts.size(); ++i) EXPECT_EQ(token_name(int(386 + i)), shifts[i]);
}

TEST(TokenName, DelimitersNodeKindsAndAttributes) {
  for (const row& r : kDelimiters) EXPECT_STREQ(token_name(r.code), r.text) << r.code;
  for (const row& r : kNamedNodeKinds) EXPECT_STREQ(token_name(r.code), r.text) << r.code;
  for (const row& r : kAttributes) EXPECT_STREQ(token_name(r.code), r.text) << r.code;
}

TEST(TokenName, FallbacksAndTheDuplicateTexts) {
  EXPECT_STREQ(token_name(313), "DOWNTO");
  EXPECT_STREQ(token_name(0), "??ZERO??");
  for (int code : {1030, 1070, 1026, 1032, 1042, 1064, 1065, 1067, 2003, 2042, 2046, 257, 256, 285, -1, 99999})
    EXPECT_STREQ(token_name(code), "Undefined") << code;
  EXPECT_STREQ(token_name(2081), "Constant");
  EXPECT_STREQ(token_name(2001), "Array");
  EXPECT_STREQ(token_name(1048), "Array");
  for (const row& r : kInternalRows) EXPECT_STREQ(token_name(r.code), r.text[0] == '!' ? r.text + 1 : r.text);
}

TEST_F(NameTables, EveryRowIsFoundWithoutRegardToCase) {
  vhdl_front_state& s = vhdl_state();
  std::vector<std::string> w = words(kReservedInCodeOrder);
  for (std::size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(code_in(s.keyword_table, w[i].c_str()), int(293 + i)) << w[i];
  }
  EXPECT_EQ(code_in(s.keyword_table, "begin"), 303);
  EXPECT_EQ(code_in(s.keyword_table, "Begin"), 303);
  EXPECT_EQ(code_in(s.keyword_table, "postponed"), 374);
  EXPECT_EQ(code_in(s.keyword_table, "Ror"), 391);
  for (const row& r : kInternalRows) {
    int expected = r.code == 2081 ? 1002 : r.code == 2001 ? 1048 : r.code;  // the later row wins
    EXPECT_EQ(code_in(s.keyword_table, r.text), expected) << r.text;
  }
  EXPECT_EQ(code_in(s.keyword_table, "Case Statement"), -1);  // "!" keeps internal names out of reach
  EXPECT_EQ(hash_table_count(s.keyword_table->symbols), 190);  // 192 rows, two texts twice
  for (const row& r : kDelimiters) EXPECT_EQ(code_in(s.delimiter_table, r.text), r.code);
  for (const row& r : kAttributes) EXPECT_EQ(code_in(s.attribute_table, r.text), r.code);
  EXPECT_EQ(code_in(s.attribute_table, "LAST_VALUE"), 2041);
  for (const row& r : kOperatorFunctions) EXPECT_EQ(code_in(s.operator_function_table, r.text), r.code);
  EXPECT_EQ(code_in(s.operator_function_table, "XNOR"), 1055);
  EXPECT_EQ(hash_table_count(s.delimiter_table->symbols), 26);
  EXPECT_EQ(hash_table_count(s.attribute_table->symbols), 32);
  EXPECT_EQ(hash_table_count(s.operator_function_table->symbols), 28);
}

}  // namespace
