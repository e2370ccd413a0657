#pragma once
// One number space for everything the VHDL front end produces: tokens,
// parse-tree node kinds, type classes, modes, predefined attributes and
// symbol kinds. An operator token doubles as the kind of the node that
// applies it, so parser, tree, checks and elaboration switch on one number.
#include <cstdint>

using vhdl_kind = int32_t;

enum : vhdl_kind {
  TK_END = 0,
  TK_ERROR = 256,
  TK_BAD_CHARACTER = 257,
  // Delimiters.
  TK_AMPERSAND = 258,
  TK_TICK = 259,
  TK_LEFT_PAREN = 260,
  TK_RIGHT_PAREN = 261,
  TK_POWER = 262,
  TK_STAR = 263,
  TK_PLUS = 264,
  TK_COMMA = 265,
  TK_MINUS = 266,
  TK_ASSIGN = 267,  // ":="
  TK_COLON = 268,
  TK_SEMICOLON = 269,
  TK_LE = 270,  // "<=" (also signal assignment)
  TK_BOX = 271,
  TK_LT = 272,
  TK_ARROW = 273,  // "=>" (also the association node)
  TK_EQ = 274,
  TK_GE = 275,
  TK_GT = 276,
  TK_BAR = 277,
  TK_BANG = 278,
  TK_NE = 279,
  TK_DOT = 280,
  TK_SLASH = 281,
  // Identifiers and literals.
  TK_IDENTIFIER = 282,
  TK_DECIMAL_INTEGER = 283,
  TK_DECIMAL_REAL = 284,
  TK_CHARACTER = 287,
  TK_STRING = 288,
  TK_BINARY_STRING = 289,
  TK_OCTAL_STRING = 290,
  TK_HEX_STRING = 291,
  TK_OPERATOR_SYMBOL = 292,
  // Reserved words, in code order.
  KW_ABS = 293, KW_ACCESS, KW_AFTER, KW_ALIAS, KW_ALL, KW_AND, KW_ARCHITECTURE, KW_ARRAY, KW_ASSERT,
  KW_ATTRIBUTE, KW_BEGIN, KW_BLOCK, KW_BODY, KW_BUFFER, KW_BUS, KW_CASE, KW_COMPONENT, KW_CONFIGURATION,
  KW_CONSTANT, KW_DISCONNECT, KW_DOWNTO, KW_ELSE, KW_ELSIF, KW_END, KW_ENTITY, KW_EXIT, KW_FILE, KW_FOR,
  KW_FUNCTION, KW_GENERATE, KW_GENERIC, KW_GUARDED, KW_IF, KW_INOUT, KW_IN, KW_IS, KW_LABEL, KW_LIBRARY,
  KW_LINKAGE, KW_LOOP, KW_MAP, KW_MOD, KW_NAND, KW_NEW, KW_NEXT, KW_NOR, KW_NOT, KW_NULL, KW_OF, KW_ON,
  KW_OPEN, KW_OR, KW_OTHERS, KW_OUT, KW_PACKAGE, KW_PORT, KW_PROCEDURE, KW_PROCESS, KW_RANGE, KW_RECORD,
  KW_REGISTER, KW_REM, KW_REPORT, KW_RETURN, KW_SELECT, KW_SEVERITY, KW_SIGNAL, KW_SUBTYPE, KW_THEN, KW_TO,
  KW_TRANSPORT, KW_TYPE, KW_UNITS, KW_UNTIL, KW_USE, KW_VARIABLE, KW_WAIT, KW_WHEN, KW_WHILE, KW_WITH, KW_XOR,
  KW_POSTPONED, KW_PURE, KW_IMPURE, KW_SHARED, KW_GROUP, KW_LITERAL, KW_XNOR, KW_REJECT, KW_INERTIAL,
  KW_UNAFFECTED,
  TK_LEFT_BRACKET = 384,
  TK_RIGHT_BRACKET = 385,
  KW_SLL = 386, KW_SRL, KW_SLA, KW_SRA, KW_ROL, KW_ROR,

  // Parse-tree node kinds.
  NK_STATE = 1001,  // name of a declared object
  NK_CONSTANT = 1002,
  NK_ALIAS = 1003,
  NK_ZXT = 1008,
  NK_SXT = 1009,
  NK_ANDR = 1010,
  NK_ORR = 1011,
  NK_NOT = 1012,
  NK_RETURN = 1013,
  NK_ABS = 1014,
  NK_MAP = 1015,
  NK_PLUS = 1016,  // unary sign
  NK_MINUS = 1017,
  NK_ARRAY_INDEX = 1018,
  NK_FCALL = 1019,
  NK_WHEN = 1020,
  NK_DC_CASE = 1021,
  NK_AND = 1022,
  NK_OR = 1023,
  NK_NAND = 1024,
  NK_NOR = 1025,
  NK_INDEX_RECORD = 1026,
  NK_RANGE = 1027,
  NK_INDEX = 1028,
  NK_LEAVE = 1029,
  NK_OTHERS = 1030,
  NK_CASE = 1031,
  NK_STRING_NODE = 1032,
  NK_AGGREGATE = 1033,
  NK_UNDEFINED = 1034,
  NK_WAIT = 1035,
  NK_QUALIFIED = 1036,
  NK_CONVERSION = 1037,
  NK_SPECIFICATION = 1038,
  NK_ENTITY_ASPECT = 1039,
  NK_BLOCK = 1040,
  NK_PROCESS = 1041,
  NK_GUARD = 1042,
  NK_SELECTED_NAME = 1043,
  NK_INSTANCE = 1044,
  NK_1045 = 1045,
  NK_ASSERTION = 1046,
  NK_DECLARATION = 1047,
  NK_ARRAY = 1048,
  NK_XOR = 1049,
  NK_MOD = 1050,
  NK_REM = 1051,
  NK_EMPTY_VALUE = 1052,
  NK_BLOCK_MAP = 1053,
  NK_INTERFACE = 1054,
  NK_XNOR = 1055,
  NK_UNAFFECTED = 1056,
  NK_STD_MATCH = 1057,
  NK_WHILE_LOOP = 1064,
  NK_PLAIN_LOOP = 1065,
  NK_IF = 1066,
  NK_FOR_LOOP = 1067,
  NK_REVERSE = 1068,
  NK_OPEN = 1069,
  NK_ALL = 1070,
  NK_ATTRIBUTE = 1071,
  NK_TRISTATE = 1072,
  NK_REGISTER_STATEMENT = 1074,
  NK_SL0 = 1075,
  NK_SL0S = 1076,
  NK_SR0 = 1077,
  NK_SRS = 1078,
  NK_TYPED_VALUE = 1079,
  NK_INFERRED_REGISTER = 1080,
  NK_1081 = 1081,
  NK_COMBINATIONAL = 1082,

  // Type classes (of a type symbol).
  TC_NONE = 0,
  TC_RECORD = 2000,
  TC_ARRAY = 2001,
  TC_ENUMERATED = 2002,
  TC_PHYSICAL = 2004,
  TC_INTEGER = 2005,
  TC_FLOATING = 2006,

  // Port and parameter modes.
  MODE_BUFFER = 2010,
  MODE_IN = 2011,
  MODE_OUT = 2012,
  MODE_INOUT = 2013,
  MODE_LINKAGE = 2014,

  // Predefined attributes.
  ATTR_BASE = 2021, ATTR_LEFT, ATTR_RIGHT, ATTR_LOW, ATTR_HIGH, ATTR_POS, ATTR_VAL, ATTR_SUCC, ATTR_PRED,
  ATTR_LEFTOF, ATTR_RIGHTOF, ATTR_LENGTH, ATTR_DELAYED, ATTR_STABLE, ATTR_QUIET, ATTR_TRANSACTION, ATTR_EVENT,
  ATTR_ACTIVE, ATTR_LAST_EVENT, ATTR_LAST_ACTIVE, ATTR_LAST_VALUE,
  ATTR_RANGE = 2043, ATTR_REVERSE_RANGE, ATTR_INIT,
  ATTR_DRIVING_VALUE = 2056, ATTR_ASCENDING, ATTR_IMAGE, ATTR_VALUE, ATTR_PATH_NAME, ATTR_INSTANCE_NAME,
  ATTR_SIMPLE_NAME, ATTR_DRIVING,

  // Symbol kinds.
  SK_RECORD_ELEMENT = 2015,
  SK_ENUM_LITERAL = 2016,
  SK_USER_ATTRIBUTE = 2055,
  SK_GROUP_TEMPLATE = 2074,
  SK_GROUP = 2075,
  SK_GENERATE_PARAMETER = 2076,
  SK_LOOP_PARAMETER = 2077,
  SK_SIGNAL_PARAMETER = 2078,
  SK_CONSTANT_PARAMETER = 2079,
  SK_SIGNAL = 2080,
  SK_CONSTANT = 2081,
  SK_GENERIC = 2082,
  SK_VARIABLE = 2083,
  SK_TYPE = 2084,
  SK_SUBPROGRAM = 2085,
  SK_LABEL = 2086,
  SK_ENTITY = 2087,
  SK_ARCHITECTURE = 2088,
  SK_LIBRARY = 2089,
  SK_COMPONENT = 2090,
  SK_PACKAGE = 2091,
  SK_CONFIGURATION = 2092,
  SK_NEW = 2093,  // created, not yet declared
  SK_PHYSICAL_UNIT = 2094,
  SK_SUBTYPE = 2095,
  SK_IMPORTED = 2096,

  // Storage code of objects whose net names carry a version offset.
  STORAGE_OFFSET_VERSION = 2102,
};

inline bool is_object_kind(vhdl_kind k) { return k >= SK_GENERATE_PARAMETER && k <= SK_VARIABLE; }

// One row of a name table.
struct name_table_row {
  const char* text;
  vhdl_kind code;
};

// The constant tables: 192 keyword rows (97 reserved words, then 95
// internal names beginning with "!"), 26 delimiters, 32 attributes and 28
// operator-function names.
extern const name_table_row keyword_rows[192];
extern const name_table_row delimiter_rows[26];
extern const name_table_row attribute_rows[32];
extern const name_table_row operator_function_rows[28];

// Text of a number for messages and traces: the keyword rows (without the
// leading "!"), then the delimiters, then the attributes; "??ZERO??" for 0
// and "Undefined" for anything else. Constant storage.
const char* token_name(vhdl_kind code);

// Loads the four tables into new registered scope tables of the front
// end's state, each row's code in the kind word of its symbol.
void load_name_tables();
