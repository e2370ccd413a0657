/*
 * Maps the front end's numbers to text and back from four constant tables. For reading a number,
 * token_name scans the rows directly, so it needs no set-up and works before any table is loaded.
 * For reading text, load_name_tables copies the rows into scope tables held by the shared
 * front-end state, where a name's symbol carries the code in its kind. Those tables belong to a
 * run, so they have to be loaded again once the state has been emptied.
 */
#include "vhdl/Kinds_c.h"

#include "vhdl/Symtab_c.h"

// Most enumerators in these runs take their value by counting on from the one before, while
// several table rows below spell the number out. Inserting or reordering a name would shift the
// later ones away from those rows, so fixed points along each run are checked at compile time.
// Note that INOUT comes before IN in the numbering.
static_assert(KW_DOWNTO == 313 && KW_IF == 325 && KW_INOUT == 326 && KW_IN == 327);
// UNAFFECTED at 383 ends the run directly below the left bracket's 384, so one more word in the
// run would collide with it.
static_assert(KW_TO == 362 && KW_XOR == 373 && KW_POSTPONED == 374 && KW_UNAFFECTED == 383);
// The attribute numbers come in separate runs: 2042 is left out, and 2046 to 2055 lie between
// "_init" and "driving_value".
static_assert(KW_ROR == 391 && ATTR_LAST_VALUE == 2041 && ATTR_INIT == 2045 && ATTR_DRIVING == 2063);

// The stated size must equal the number of rows: a missing row would be zero-filled, giving a null
// text with code 0. Codes are unique here but texts are not: "!Constant" stands for 2081 and 1002,
// "!Array" for 2001 and 1048. Finding a text by its code is unaffected by this.
const name_table_row keyword_rows[192] = {
    {"ABS", KW_ABS}, {"ACCESS", KW_ACCESS}, {"AFTER", KW_AFTER}, {"ALIAS", KW_ALIAS}, {"ALL", KW_ALL},
    {"AND", KW_AND}, {"ARCHITECTURE", KW_ARCHITECTURE}, {"ARRAY", KW_ARRAY}, {"ASSERT", KW_ASSERT},
    {"ATTRIBUTE", KW_ATTRIBUTE}, {"BEGIN", KW_BEGIN}, {"BLOCK", KW_BLOCK}, {"BODY", KW_BODY},
    {"BUFFER", KW_BUFFER}, {"BUS", KW_BUS}, {"CASE", KW_CASE}, {"COMPONENT", KW_COMPONENT},
    {"CONFIGURATION", KW_CONFIGURATION}, {"CONSTANT", KW_CONSTANT}, {"DISCONNECT", KW_DISCONNECT},
    {"DOWNTO", KW_DOWNTO}, {"ELSE", KW_ELSE}, {"ELSIF", KW_ELSIF}, {"END", KW_END}, {"ENTITY", KW_ENTITY},
    {"EXIT", KW_EXIT}, {"FILE", KW_FILE}, {"FOR", KW_FOR}, {"FUNCTION", KW_FUNCTION}, {"GENERATE", KW_GENERATE},
    {"GENERIC", KW_GENERIC}, {"GUARDED", KW_GUARDED}, {"IF", KW_IF}, {"IN", KW_IN}, {"INOUT", KW_INOUT},
    {"IS", KW_IS}, {"LABEL", KW_LABEL}, {"LIBRARY", KW_LIBRARY}, {"LINKAGE", KW_LINKAGE}, {"LOOP", KW_LOOP},
    {"MAP", KW_MAP}, {"MOD", KW_MOD}, {"NAND", KW_NAND}, {"NEW", KW_NEW}, {"NEXT", KW_NEXT}, {"NOR", KW_NOR},
    {"NOT", KW_NOT}, {"NULL", KW_NULL}, {"OF", KW_OF}, {"ON", KW_ON}, {"OPEN", KW_OPEN}, {"OR", KW_OR},
    {"OTHERS", KW_OTHERS}, {"OUT", KW_OUT}, {"PACKAGE", KW_PACKAGE}, {"PORT", KW_PORT},
    {"PROCEDURE", KW_PROCEDURE}, {"PROCESS", KW_PROCESS}, {"RANGE", KW_RANGE}, {"RECORD", KW_RECORD},
    {"REGISTER", KW_REGISTER}, {"REM", KW_REM}, {"REPORT", KW_REPORT}, {"RETURN", KW_RETURN},
    {"SELECT", KW_SELECT}, {"SEVERITY", KW_SEVERITY}, {"SIGNAL", KW_SIGNAL}, {"SUBTYPE", KW_SUBTYPE},
    {"THEN", KW_THEN}, {"TO", KW_TO}, {"TRANSPORT", KW_TRANSPORT}, {"TYPE", KW_TYPE}, {"UNITS", KW_UNITS},
    {"UNTIL", KW_UNTIL}, {"USE", KW_USE}, {"VARIABLE", KW_VARIABLE}, {"WAIT", KW_WAIT}, {"WHEN", KW_WHEN},
    {"WHILE", KW_WHILE}, {"WITH", KW_WITH}, {"XOR", KW_XOR}, {"POSTPONED", KW_POSTPONED}, {"PURE", KW_PURE},
    {"IMPURE", KW_IMPURE}, {"SHARED", KW_SHARED}, {"GROUP", KW_GROUP}, {"LITERAL", KW_LITERAL},
    {"XNOR", KW_XNOR}, {"REJECT", KW_REJECT}, {"INERTIAL", KW_INERTIAL}, {"UNAFFECTED", KW_UNAFFECTED},
    {"SLL", KW_SLL}, {"SRL", KW_SRL}, {"SLA", KW_SLA}, {"SRA", KW_SRA}, {"ROL", KW_ROL}, {"ROR", KW_ROR},
    // Internal names: the "!" keeps them from ever matching an identifier.
    {"!Case Statement", 1031}, {"!Signal", 2080}, {"!Variable", 2083}, {"!Generic", 2082},
    {"!Constant", 2081}, {"!Constant Parameter", 2079}, {"!Signal Parameter", 2078},
    {"!Loop Parameter", 2077}, {"!Generate Parameter", 2076}, {"!Record Element", 2015},
    {"!Enumeration Literal", 2016}, {"!Type", 2084}, {"!Record", 2000}, {"!Physical Type", 2004},
    {"!Array", 2001}, {"!Enumerated Type", 2002}, {"!Subtype", 2095}, {"!Constant", 1002}, {"!Alias", 1003},
    {"!Subprogram", 2085}, {"!ANDR", 1010}, {"!ORR", 1011}, {"+", 1016}, {"-", 1017}, {"!AND", 1022},
    {"!NAND", 1024}, {"!NOR", 1025}, {"!OR", 1023}, {"!XOR", 1049}, {"!XNOR", 1055}, {"!UNAFFECTED", 1056},
    {"!NOT", 1012}, {"!MOD", 1050}, {"!REM", 1051}, {"!ABS", 1014}, {"!array_index", 1018},
    {"!IF Statement", 1066}, {"!WHEN", 1020}, {"!DC_CASE", 1021}, {"!STATE", 1001}, {"!attribute", 1071},
    {"!FCALL", 1019}, {"!Label", 2086}, {"!LEAVE", 1029}, {"!Range", 1027}, {"!Aggregate", 1033},
    {"!Undefined", 1034}, {"!Wait", 1035}, {"!Configuration", 2092}, {"!Package", 2091}, {"!Component", 2090},
    {"!Entity", 2087}, {"!Block", 1040}, {"!Block Map", 1053}, {"!Specification", 1038}, {"!Instance", 1044},
    {"!Process", 1041}, {"!Entity Aspect", 1039}, {"!Library", 2089}, {"!Selected Name", 1043},
    {"!Architecture", 2088}, {"!Declaration", 1047}, {"!Identifier", 282}, {"!Decimal Integer", 283},
    {"!Decimal Real", 284}, {"!Character", 287}, {"!String", 288}, {"!Bit String", 289},
    {"!Operator Symbol", 292}, {"!Physical Unit", 2094}, {"!INDEX", 1028}, {"!Type Conversion", 1037},
    {"!SXT", 1009}, {"!ZXT", 1008}, {"!Qualified Expression", 1036}, {"!TRISTATE", 1072}, {"!SL0", 1075},
    {"!SL0S", 1076}, {"!SR0", 1077}, {"!SRS", 1078}, {"!return", 1013}, {"!buffer", 2010}, {"!in", 2011},
    {"!out", 2012}, {"!inout", 2013}, {"!linkage", 2014}, {"!Open", 1069}, {"!Map", 1015}, {"!Reverse", 1068},
    {"!User Attribute", 2055}, {"!Array", 1048}, {"!Combinational", 1082}, {"!Group Template", 2074},
    {"!Group", 2075}, {"!Std_Match", 1057},
};

// "+" and "-" here are the tokens 264 and 266; the unary signs 1016 and 1017 have their own rows
// among the keywords.
const name_table_row delimiter_rows[26] = {
    {"&", 258}, {"'", 259}, {"(", 260}, {")", 261}, {"**", 262}, {"*", 263}, {"+", 264}, {",", 265}, {"-", 266},
    {":=", 267}, {":", 268}, {";", 269}, {"<=", 270}, {"<>", 271}, {"<", 272}, {"=>", 273}, {"=", 274},
    {">=", 275}, {">", 276}, {"|", 277}, {"!", 278}, {"/=", 279}, {".", 280}, {"/", 281}, {"[", 384}, {"]", 385},
};

const name_table_row attribute_rows[32] = {
    {"base", 2021}, {"left", 2022}, {"right", 2023}, {"low", 2024}, {"high", 2025}, {"pos", 2026},
    {"val", 2027}, {"succ", 2028}, {"pred", 2029}, {"leftof", 2030}, {"rightof", 2031}, {"length", 2032},
    {"delayed", 2033}, {"stable", 2034}, {"quiet", 2035}, {"transaction", 2036}, {"event", 2037},
    {"active", 2038}, {"last_event", 2039}, {"last_active", 2040}, {"last_value", 2041}, {"range", 2043},
    {"reverse_range", 2044}, {"_init", 2045}, {"driving_value", 2056}, {"ascending", 2057}, {"image", 2058},
    {"value", 2059}, {"path_name", 2060}, {"instance_name", 2061}, {"simple_name", 2062}, {"driving", 2063},
};

// Gives the node kind for an operator's name. Word operators such as "and" map to the node kind
// 1022, not to the reserved word's token 298, whereas symbols and shifts keep their token number,
// as "=" does with 274. "+" and "-" give the binary codes. token_name does not search this table,
// since its codes all occur in the other tables.
const name_table_row operator_function_rows[28] = {
    {"and", 1022}, {"or", 1023}, {"nand", 1024}, {"nor", 1025}, {"xnor", 1055}, {"xor", 1049}, {"=", 274},
    {"/=", 279}, {"<", 272}, {"<=", 270}, {">", 276}, {">=", 275}, {"+", 264}, {"-", 266}, {"&", 258},
    {"*", 263}, {"/", 281}, {"mod", 1050}, {"rem", 1051}, {"**", 262}, {"abs", 1014}, {"not", 1012},
    {"sll", 386}, {"srl", 387}, {"sla", 388}, {"sra", 389}, {"rol", 390}, {"ror", 391},
};

namespace {

// Linear search by code; the array reference carries the row count, so the loop always covers the
// whole table. The result points into the constant table, or is null when no row has the code.
template <std::size_t N>
const name_table_row* find_row(const name_table_row (&rows)[N], vhdl_kind code) {
  for (const name_table_row& row : rows)
    if (row.code == code) return &row;
  return nullptr;
}

template <std::size_t N>
scope_table* load_table(const name_table_row (&rows)[N]) {
  // The table is registered with the front-end state, which frees it together with its symbols on
  // release; callers must not free it.
  scope_table* table = symtab_new_registered();
  // The lookup is asked to create the name, and its result is used without a null check.
  for (const name_table_row& row : rows) symtab_lookup(table, row.text, true)->kind = row.code;
  return table;
}

}  // namespace

const char* token_name(vhdl_kind code) {
  // Only keyword rows lose a leading "!", so 1022 reads "AND", just like the reserved word's 298.
  // The delimiter "!" (278) must keep its text, as stripping it would leave an empty string.
  // Skipping the mark just moves the pointer within the literal, so nothing is allocated.
  if (const name_table_row* row = find_row(keyword_rows, code)) return row->text[0] == '!' ? row->text + 1 : row->text;
  if (const name_table_row* row = find_row(delimiter_rows, code)) return row->text;
  if (const name_table_row* row = find_row(attribute_rows, code)) return row->text;
  // Codes without a row, such as 290 for an octal string, end here. The node kind 1034 also reads
  // "Undefined" through its own row, so that text alone does not prove a number unknown.
  return code == 0 ? "??ZERO??" : "Undefined";
}

void load_name_tables() {
  // A reference, so the assignments below change the shared state itself; each replaces the
  // previous pointer without freeing the table it named.
  vhdl_front_state& s = vhdl_state();
  s.keyword_table = load_table(keyword_rows);
  s.delimiter_table = load_table(delimiter_rows);
  s.attribute_table = load_table(attribute_rows);
  s.operator_function_table = load_table(operator_function_rows);
}
