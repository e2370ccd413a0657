/* The syntax of VHDL with the 1993 additions, as an LALR(1) grammar.
 *
 * Written from the language's published syntax, with these departures:
 * - POSTPONED may precede an unlabelled process only, which must then end
 *   with END POSTPONED PROCESS; a process without it may not;
 * - a labelled name followed by ";" is a procedure call (the action tells a
 *   component instance without maps from it);
 * - discrete ranges and constraints are parsed as expressions and names
 *   where the two cannot be told apart by one token of lookahead; the
 *   builders check what a name denotes.
 *
 * Every rule that reads the text of its last token is alone in its state,
 * so the generator reduces it before the next token is scanned.
 *
 * The actions call the builders; the semantic values are the trees, lists
 * and texts the builders take and return. A value still on the stack when a
 * parse stops (a syntax error, or a report that ends the run inside an
 * action) is freed by its destructor before the stop is passed on.
 */

%define api.pure full
%define api.prefix {vy}
%parse-param {parse_context* ctx}
%lex-param {parse_context* ctx}
%expect 0

%code requires {
#include <cstdint>
struct parse_context;
struct syntax_node;
struct group_template_entry;
}

%code top {
// Included before the generator renames yylex, yyerror and yyparse.
#include <cstring>
#include <deque>
#include <vector>
#include <exception>
#include <string>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Stmt_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/y_tab_c.h"
}

%code {

// What one parse keeps: its mode, fixed at its start, the texts its actions
// took (freed with the parse, also when a run ends in it, and as each item
// of a statement or declaration list is complete: see text_marks), the
// purity word of the function header being read, the statement label not
// yet taken by a header, and why the parse stopped.
struct parse_context {
  bool building;
  std::deque<std::string> texts;
  std::vector<std::size_t> text_marks;
  int32_t purity;
  const char* label;
  std::string syntax_error;
  std::exception_ptr failure;
};

static const char* act_text(parse_context* ctx);
static void texts_mark(parse_context* ctx);
static void texts_release(parse_context* ctx);
static void texts_unmark(parse_context* ctx);
static bool operator_name(const std::string& text);
static void act_constraint(parse_context* ctx, int message);

// The generated parser's own names; they call the lexer's.
static int vylex(VYSTYPE*, parse_context* ctx);
static void vyerror(parse_context*, const char* text);

// The stacks live in the parse's own frame: never grown, never allocated.
// The generator tests the depth after each push, so one slot more lets
// 5000 entries be held and refuses the push of a 5001st.
#define YYINITDEPTH 5001
#define YYMAXDEPTH 5001

// An action that builds: a no-op giving nil values in parse-only mode. A
// run that ends inside it stops the parse, so that the values on the stack
// are freed, and is passed on when the parse has returned.
#define ACT(...)                                \
  do {                                          \
    if (!ctx->building) {                       \
      yyval = VYSTYPE{};                        \
      break;                                    \
    }                                           \
    try {                                       \
      __VA_ARGS__;                              \
    } catch (...) {                             \
      ctx->failure = std::current_exception();  \
      YYABORT;                                  \
    }                                           \
  } while (0)

// A refusal reported before the action takes any of its values: when the
// run ends in the report, the values are still the stack's (the rule's
// length cleared) and are freed with it.
#define REFUSE(number)                         \
  do {                                         \
    try {                                      \
      act_constraint(ctx, number);             \
    } catch (...) {                            \
      ctx->failure = std::current_exception(); \
      yylen = 0;                               \
      YYABORT;                                 \
    }                                          \
  } while (0)

// Small trees the grammar needs beyond the builders.
static char* owned(const char* text);
static syntax_node* ident_node(const char* text);
static syntax_node* new_node(vhdl_kind kind);
static void process_head_begin(parse_context* ctx);
static void statement_label(parse_context* ctx);
static syntax_node* list_push(syntax_node* reversed, syntax_node* items);
static group_template_entry* entries_append(group_template_entry* list, group_template_entry* entry);
}

%union {
  const char* text;
  int32_t code;
  syntax_node* node;
  group_template_entry* entries;
}

%destructor { node_release($$); } <node>
%destructor { group_template_entries_free($$); } <entries>

/* Delimiters. */
%token AMPERSAND 258 "&"
%token TICK 259 "'"
%token LEFT_PAREN 260 "("
%token RIGHT_PAREN 261 ")"
%token POWER 262 "**"
%token STAR 263 "*"
%token PLUS 264 "+"
%token COMMA 265 ","
%token MINUS 266 "-"
%token ASSIGN 267 ":="
%token COLON 268 ":"
%token SEMICOLON 269 ";"
%token LE 270 "<="
%token BOX 271 "<>"
%token LT 272 "<"
%token ARROW 273 "=>"
%token EQ 274 "="
%token GE 275 ">="
%token GT 276 ">"
%token BAR 277 "|"
%token BANG 278 "!"
%token NE 279 "/="
%token DOT 280 "."
%token SLASH 281 "/"
%token LEFT_BRACKET 384 "["
%token RIGHT_BRACKET 385 "]"

/* A character that begins no token; no rule takes it. */
%token BAD_CHARACTER 257

/* Identifiers and literals. */
%token IDENTIFIER 282
%token DECIMAL_INTEGER 283
%token DECIMAL_REAL 284
%token CHARACTER_LITERAL 287
%token STRING_LITERAL 288
%token BINARY_STRING 289
%token OCTAL_STRING 290
%token HEX_STRING 291
%token OPERATOR_SYMBOL 292

/* Reserved words. */
%token ABS 293 ACCESS 294 AFTER 295 ALIAS 296 ALL 297 AND 298 ARCHITECTURE 299
%token ARRAY 300 ASSERT 301 ATTRIBUTE 302 BEGIN_ 303 BLOCK 304 BODY 305 BUFFER 306
%token BUS 307 CASE 308 COMPONENT 309 CONFIGURATION 310 CONSTANT 311 DISCONNECT 312
%token DOWNTO 313 ELSE 314 ELSIF 315 END 316 ENTITY 317 EXIT 318 FILE_ 319 FOR 320
%token FUNCTION 321 GENERATE 322 GENERIC 323 GUARDED 324 IF 325 INOUT 326 IN 327
%token IS 328 LABEL 329 LIBRARY 330 LINKAGE 331 LOOP 332 MAP 333 MOD 334 NAND 335
%token NEW 336 NEXT 337 NOR 338 NOT 339 NULL_ 340 OF 341 ON 342 OPEN 343 OR 344
%token OTHERS 345 OUT 346 PACKAGE 347 PORT 348 PROCEDURE 349 PROCESS 350 RANGE 351
%token RECORD 352 REGISTER 353 REM 354 REPORT 355 RETURN 356 SELECT 357 SEVERITY 358
%token SIGNAL 359 SUBTYPE 360 THEN 361 TO 362 TRANSPORT 363 TYPE 364 UNITS 365
%token UNTIL 366 USE 367 VARIABLE 368 WAIT 369 WHEN 370 WHILE 371 WITH 372 XOR 373
%token POSTPONED 374 PURE 375 IMPURE 376 SHARED 377 GROUP 378 LITERAL 379 XNOR 380
%token REJECT 381 INERTIAL 382 UNAFFECTED 383
%token SLL 386 SRL 387 SLA 388 SRA 389 ROL 390 ROR 391

/* An attribute name followed by "(" takes the parenthesised expression as
   its argument. */
%precedence "'"
%precedence "("

%type <text> ident ident_opt end_ident_opt designator subprogram_designator end_designator_opt operator_symbol character_literal
%type <text> string_literal entity_head architecture_head package_head package_body_head configuration_head
%type <text> subprogram_head function_head component_head alias_designator entity_tag attribute_designator
%type <text> label_colon block_head architecture_choice_opt
%type <code> direction mode mode_opt object_class_opt signal_kind_opt relational_operator
%type <code> shift_operator adding_operator multiplying_operator sign entity_class
%type <code> subprogram_kind subprogram_kind_opt function_purity_opt guarded_opt

%type <node> ident_items use_name_items configuration_item_list label_items interface_items
%type <node> enumeration_literal_items secondary_unit_items element_declaration_items entity_designator_items
%type <node> name_items selected_waveform_items waveform_element_items case_alternative_items choice_items
%type <node> ident_list use_name use_name_list suffix generic_clause_opt generic_clause port_clause_opt port_clause
%type <node> entity_statement_part entity_statement_items entity_statement labelled_entity_statement
%type <node> plain_entity_statement
%type <node> block_declarative_part block_declarative_item entity_declarative_part entity_declarative_item
%type <node> package_declarative_part package_declarative_item package_body_declarative_part
%type <node> package_body_declarative_item process_declarative_part process_declarative_item
%type <node> common_declarative_item subprogram_declaration subprogram_body subprogram_specification
%type <node> formal_parameter_part_opt interface_list interface_declaration initial_value_opt
%type <node> type_declaration enumeration_literals enumeration_literal secondary_units physical_literal
%type <node> index_definitions index_definition element_declarations element_declaration subtype_declaration
%type <node> subtype_indication range_constraint range discrete_range explicit_range
%type <node> constant_declaration signal_declaration variable_declaration shared_variable_declaration
%type <node> file_declaration alias_declaration alias_subtype_opt signature_opt signature signature_types_opt
%type <node> signature_types signature_return_opt component_declaration attribute_declaration
%type <node> attribute_specification entity_name_list entity_designators entity_designator
%type <node> disconnection_specification configuration_specification name_list group_template_declaration
%type <node> group_declaration
%type <node> concurrent_statements concurrent_statement sequential_statements sequential_statement
%type <node> unlabelled_sequential_statement assertion report_opt severity_opt report_statement
%type <node> signal_assignment_statement variable_assignment_statement waveform waveform_elements
%type <node> waveform_element target
%type <node> name association_list association actual choices choice aggregate expression and_expression
%type <node> or_expression xor_expression xnor_expression relation shift_expression simple_expression term
%type <node> factor primary literal abstract_literal bit_string_literal
%type <node> block_configuration label_scope configuration_items configuration_item component_configuration
%type <node> binding_part_opt block_configuration_opt instantiation_list label_list binding_indication
%type <node> entity_aspect selected_name generic_map_aspect_opt generic_map_aspect port_map_aspect_opt
%type <node> port_map_aspect labelled_concurrent_statement plain_concurrent_statement process_statement
%type <node> postponed_process_statement sensitivity_part_opt block_statement block_guard_opt
%type <node> block_generics_opt block_ports_opt component_instantiation instantiated_unit
%type <node> bound_instantiated_unit generate_statement generate_head generate_declarations
%type <node> conditional_signal_assignment conditional_waveforms selected_signal_assignment
%type <node> selected_waveforms wait_statement sensitivity_clause_opt condition_clause_opt
%type <node> timeout_clause_opt procedure_call_statement if_statement elsif_parts else_part_opt
%type <node> case_statement case_alternatives case_alternative loop_statement loop_head next_statement
%type <node> exit_statement when_condition_opt return_statement null_statement
%type <code> signal_options
%type <node> block_declarative_items entity_declarative_items package_declarative_items
%type <node> package_body_declarative_items process_declarative_items concurrent_statement_items
%type <node> sequential_statement_items association_items generate_declaration_items
%type <entries> entity_class_entries entity_class_entry

%start design_file

%%
/* ---- Design units ---------------------------------------------------- */

/* What a unit's actions took of the token texts is freed once the unit is
   complete. */
design_file
  : design_unit                               { texts_release(ctx); }
  | design_file design_unit                   { texts_release(ctx); }
  ;

design_unit
  : context_clause library_unit
  ;

context_clause
  : %empty
  | context_clause context_item
  ;

context_item
  : library_clause
  | use_clause
  ;

library_clause
  : LIBRARY ident_list ";"                    { ACT(library_clause($2)); }
  ;

ident_list
  : ident_items                               { ACT($$ = node_list_reverse($1)); }
  ;

ident_items
  : ident                                     { ACT($$ = list_push(nullptr, ident_node($1))); }
  | ident_items "," ident                     { ACT($$ = list_push($1, ident_node($3))); }
  ;

use_clause
  : USE use_name_list ";"                     { ACT(use_clause($2)); }
  ;

use_name_list
  : use_name_items                            { ACT($$ = node_list_reverse($1)); }
  ;

use_name_items
  : use_name                                  { ACT($$ = list_push(nullptr, $1)); }
  | use_name_items "," use_name               { ACT($$ = list_push($1, $3)); }
  ;

use_name
  : ident "." suffix                          { ACT($$ = selected(build_name_from_text($1), $3)); }
  | use_name "." suffix                       { ACT($$ = selected($1, $3)); }
  ;

/* An operator name before ";" comes from the lexer as a string literal. */
suffix
  : ident                                     { ACT($$ = ident_node($1)); }
  | character_literal                         { ACT($$ = ident_node($1)); }
  | operator_symbol                           { ACT($$ = ident_node($1)); }
  | string_literal                            { ACT($$ = ident_node($1)); }
  | ALL                                       { ACT($$ = new_node(NK_ALL)); }
  ;

library_unit
  : entity_declaration
  | architecture_body
  | package_declaration
  | package_body
  | configuration_declaration
  ;

entity_declaration
  : entity_head generic_clause_opt port_clause_opt entity_declarative_part entity_statement_part
    END entity_word_opt end_ident_opt ";"
        { ACT(design_unit_end(owned($1), owned($8), node_list_append($4, $5), 0, $3, $2)); }
  ;

entity_head
  : ENTITY ident IS                           { ACT(design_unit_begin($2, SK_ENTITY, nullptr); $$ = $2); }
  ;

entity_word_opt
  : %empty
  | ENTITY
  ;

generic_clause_opt
  : %empty                                    { $$ = nullptr; }
  | generic_clause
  ;

generic_clause
  : GENERIC "(" interface_list ")" ";"        { ACT($$ = interface_declarations($3, SK_GENERIC)); }
  ;

port_clause_opt
  : %empty                                    { $$ = nullptr; }
  | port_clause
  ;

port_clause
  : PORT "(" interface_list ")" ";"           { ACT($$ = interface_declarations($3, SK_SIGNAL)); }
  ;

/* An entity's statements are concurrent assertions, procedure calls and
   processes, each of them passive: instances, blocks, generate statements
   and signal assignments are syntax errors there. */
entity_statement_part
  : %empty                                    { $$ = nullptr; }
  | BEGIN_ entity_statement_items
        { texts_unmark(ctx); ACT($$ = passive_statements(node_list_reverse($2))); }
  ;

entity_statement_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | entity_statement_items entity_statement   { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

entity_statement
  : process_statement
  | POSTPONED postponed_process_statement     { $$ = $2; }
  | plain_entity_statement                    { ACT($$ = wrap_concurrent(nullptr, $1)); }
  | POSTPONED plain_entity_statement          { ACT($$ = wrap_concurrent(nullptr, $2)); }
  | label_colon labelled_entity_statement     { ctx->label = nullptr; $$ = $2; }
  ;

labelled_entity_statement
  : process_statement                         { ACT($$ = process_end_label($1, $<text>0)); }
  | plain_entity_statement                    { ACT($$ = wrap_concurrent($<text>0, $1)); }
  | POSTPONED plain_entity_statement          { ACT($$ = wrap_concurrent($<text>0, $2)); }
  ;

plain_entity_statement
  : assertion ";"
  | name ";"                                  { ACT($$ = entity_procedure_call($1)); }
  ;

architecture_body
  : architecture_head block_declarative_part architecture_begin concurrent_statements
    END architecture_word_opt end_ident_opt ";"
        { ACT(design_unit_end(owned($1), owned($7), $4, 1, nullptr, $2)); }
  ;

architecture_head
  : ARCHITECTURE ident OF ident IS            { ACT(design_unit_begin($2, SK_ARCHITECTURE, ident_node($4)); $$ = $2); }
  ;

/* The entity's declarations are searched first until the statements. */
architecture_begin
  : BEGIN_                                    { ACT(architecture_flag_clear()); }
  ;

architecture_word_opt
  : %empty
  | ARCHITECTURE
  ;

package_declaration
  : package_head package_declarative_part END package_word_opt end_ident_opt ";"
        { ACT(design_unit_end(owned($1), owned($5), $2, 0, nullptr, nullptr)); }
  ;

package_head
  : PACKAGE ident IS                          { ACT(design_unit_begin($2, SK_PACKAGE, nullptr); $$ = $2); }
  ;

package_word_opt
  : %empty
  | PACKAGE
  ;

package_body
  : package_body_head package_body_declarative_part END package_body_words_opt end_ident_opt ";"
        { ACT(design_unit_end(owned($1), owned($5), $2, 0, nullptr, nullptr)); }
  ;

package_body_head
  : PACKAGE BODY ident IS                     { ACT(package_body_begin($3); $$ = $3); }
  ;

package_body_words_opt
  : %empty
  | PACKAGE BODY
  ;

configuration_declaration
  : configuration_head configuration_declarative_part block_configuration
    END configuration_word_opt end_ident_opt ";"
        { ACT(design_unit_end(owned($1), owned($6), $3, 0, nullptr, nullptr)); }
  ;

configuration_head
  : CONFIGURATION ident OF ident IS           { ACT(design_unit_begin($2, SK_CONFIGURATION, ident_node($4)); $$ = $2); }
  ;

configuration_word_opt
  : %empty
  | CONFIGURATION
  ;

configuration_declarative_part
  : %empty
  | configuration_declarative_part configuration_declarative_item
  ;

configuration_declarative_item
  : use_clause
  | attribute_specification                   { ACT(node_release($1)); }
  | group_declaration                         { ACT(node_release($1)); }
  ;

/* A block configuration re-enters the scope of the architecture, block or
   generate statement it names; building its specification closes it. */
block_configuration
  : FOR name label_scope use_clauses configuration_items END FOR ";"
        { ACT(node_release($2); $$ = block_specification($3, $5)); }
  ;

label_scope
  : %empty                                    { ACT($$ = label_scope_of($<node>0)); }
  ;

use_clauses
  : %empty
  | use_clauses use_clause
  ;

configuration_items
  : configuration_item_list                   { ACT($$ = node_list_reverse($1)); }
  ;

configuration_item_list
  : %empty                                    { $$ = nullptr; }
  | configuration_item_list configuration_item { ACT($$ = list_push($1, $2)); }
  ;

configuration_item
  : block_configuration
  | component_configuration
  ;

component_configuration
  : FOR instantiation_list ":" name component_scope binding_part_opt block_configuration_opt END FOR ";"
        { ACT($$ = build_specification($2, $4, $6, $7)); }
  ;

/* The component's scope is open while its binding is read. */
component_scope
  : %empty                                    { ACT(push_component_scope($<node>0)); }
  ;

binding_part_opt
  : %empty                                    { $$ = nullptr; }
  | binding_indication ";"
  ;

block_configuration_opt
  : %empty                                    { $$ = nullptr; }
  | block_configuration
  ;

instantiation_list
  : label_list
  | OTHERS                                    { ACT($$ = new_node(NK_OTHERS)); }
  | ALL                                       { ACT($$ = new_node(NK_ALL)); }
  ;

label_list
  : label_items                               { ACT($$ = node_list_reverse($1)); }
  ;

label_items
  : ident                                     { ACT($$ = list_push(nullptr, ident_node($1))); }
  | label_items "," ident                     { ACT($$ = list_push($1, ident_node($3))); }
  ;

/* A binding indication with at least one of its three parts: the maps of
   an entity aspect are carried in it, and its entity's scope is open while
   they are read. Maps without an entity bind nothing. */
binding_indication
  : USE entity_aspect { ACT(enter_unit_scope($2)); } generic_map_aspect_opt port_map_aspect_opt
        { ACT(leave_unit_scope($2); $$ = binding_maps($2, $4, $5)); }
  | generic_map_aspect port_map_aspect_opt    { ACT(node_release($1); node_release($2); $$ = nullptr); }
  | port_map_aspect                           { ACT(node_release($1); $$ = nullptr); }
  ;

entity_aspect
  : ENTITY selected_name architecture_choice_opt   { ACT($$ = build_entity_aspect($2, $3, SK_ENTITY)); }
  | CONFIGURATION selected_name               { ACT($$ = build_entity_aspect($2, nullptr, SK_CONFIGURATION)); }
  | OPEN                                      { $$ = nullptr; }
  ;

architecture_choice_opt
  : %empty                                    { $$ = nullptr; }
  | "(" ident ")"                             { $$ = $2; }
  ;

selected_name
  : ident                                     { ACT($$ = build_name_from_text($1)); }
  | selected_name "." ident                   { ACT($$ = selected($1, ident_node($3))); }
  ;

configuration_specification
  : FOR instantiation_list ":" name component_scope binding_indication ";"
        { ACT($$ = build_specification($2, $4, $6, nullptr)); }
  | FOR instantiation_list ":" name component_scope ";"
        { ACT($$ = build_specification($2, $4, nullptr, nullptr)); }
  ;

generic_map_aspect_opt
  : %empty                                    { $$ = nullptr; }
  | generic_map_aspect
  ;

generic_map_aspect
  : GENERIC MAP "(" association_list ")"      { $$ = $4; }
  ;

port_map_aspect_opt
  : %empty                                    { $$ = nullptr; }
  | port_map_aspect
  ;

port_map_aspect
  : PORT MAP "(" association_list ")"         { $$ = $4; }
  ;

/* ---- Declarations ------------------------------------------------------ */

/* Entities, architectures, blocks and generate statements. */
block_declarative_part
  : block_declarative_items                   { texts_unmark(ctx); ACT($$ = node_list_reverse($1)); }
  ;

block_declarative_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | block_declarative_items block_declarative_item { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

block_declarative_item
  : common_declarative_item
  | subprogram_body
  | signal_declaration
  | component_declaration
  | configuration_specification
  | disconnection_specification
  ;

entity_declarative_part
  : entity_declarative_items                  { texts_unmark(ctx); ACT($$ = node_list_reverse($1)); }
  ;

entity_declarative_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | entity_declarative_items entity_declarative_item { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

entity_declarative_item
  : common_declarative_item
  | subprogram_body
  | signal_declaration
  | disconnection_specification
  ;

package_declarative_part
  : package_declarative_items                 { texts_unmark(ctx); ACT($$ = node_list_reverse($1)); }
  ;

package_declarative_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | package_declarative_items package_declarative_item { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

package_declarative_item
  : common_declarative_item
  | signal_declaration
  | component_declaration
  | disconnection_specification
  ;

/* Package bodies, processes and subprograms. */
package_body_declarative_part
  : package_body_declarative_items            { texts_unmark(ctx); ACT($$ = node_list_reverse($1)); }
  ;

package_body_declarative_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | package_body_declarative_items package_body_declarative_item { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

package_body_declarative_item
  : common_declarative_item
  | subprogram_body
  ;

process_declarative_part
  : process_declarative_items                 { texts_unmark(ctx); ACT($$ = node_list_reverse($1)); }
  ;

process_declarative_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | process_declarative_items process_declarative_item { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

process_declarative_item
  : common_declarative_item
  | subprogram_body
  | variable_declaration
  ;

/* What every declarative part may hold. Shared variables are kept here for
   package and block parts, plain variables apart for processes and
   subprograms. */
common_declarative_item
  : subprogram_declaration
  | type_declaration
  | subtype_declaration
  | constant_declaration
  | shared_variable_declaration
  | file_declaration
  | alias_declaration
  | attribute_declaration
  | attribute_specification
  | use_clause                                { $$ = nullptr; }
  | group_template_declaration
  | group_declaration
  ;

/* Subprograms. */
subprogram_declaration
  : subprogram_specification ";"              { ACT($$ = subprogram_declaration_end($1)); }
  ;

subprogram_body
  : subprogram_specification IS process_declarative_part BEGIN_ sequential_statements
    END subprogram_kind_opt end_designator_opt ";"
        { ACT($$ = subprogram_body_end($1, $3, $5, $7, $8)); }
  ;

/* The subprogram is declared, and its scope opened, once its profile is
   known. */
subprogram_specification
  : subprogram_head formal_parameter_part_opt { ACT($$ = define_routine($1, $2, nullptr, 0, 0)); }
  | function_head formal_parameter_part_opt RETURN name
        { ACT($$ = define_routine($1, $2, $4, ctx->purity, 1)); }
  ;

subprogram_head
  : PROCEDURE subprogram_designator          { ACT($$ = $2); }
  ;

function_head
  : function_purity_opt FUNCTION subprogram_designator   { ACT(ctx->purity = $1; $$ = $3); }
  ;

function_purity_opt
  : %empty                                    { $$ = 0; }
  | PURE                                      { $$ = KW_PURE; }
  | IMPURE                                    { $$ = KW_IMPURE; }
  ;

subprogram_kind_opt
  : %empty                                    { $$ = 0; }
  | subprogram_kind
  ;

subprogram_kind
  : PROCEDURE                                 { $$ = KW_PROCEDURE; }
  | FUNCTION                                  { $$ = KW_FUNCTION; }
  ;

designator
  : ident
  | operator_symbol
  ;

/* The lexer takes a string for an operator symbol only when a name position
   follows it; after FUNCTION any operator name is one ("not" return ...). */
subprogram_designator
  : designator
  | STRING_LITERAL
        { if (!operator_name(lex_token_text())) {
            vyerror(ctx, "syntax error");
            YYABORT;
          }
          $$ = act_text(ctx); }
  ;

end_designator_opt
  : %empty                                    { $$ = nullptr; }
  | designator
  | string_literal
  ;

formal_parameter_part_opt
  : %empty                                    { $$ = nullptr; }
  | "(" interface_list ")"                    { $$ = $2; }
  ;

/* Interface lists of ports, generics and parameters. */
interface_list
  : interface_items                           { ACT($$ = node_list_reverse($1)); }
  ;

interface_items
  : interface_declaration                     { ACT($$ = list_push(nullptr, $1)); }
  | interface_items ";" interface_declaration { ACT($$ = list_push($1, $3)); }
  ;

interface_declaration
  : object_class_opt ident_list ":" mode_opt subtype_indication signal_kind_opt initial_value_opt
        { ACT($$ = interface_of($1, $2, $4, $5, $6, $7)); }
  | FILE_ ident_list ":" subtype_indication   { ACT(node_release($2); node_release($4); $$ = nullptr); }
  ;

object_class_opt
  : %empty                                    { $$ = NK_UNDEFINED; }
  | CONSTANT                                  { $$ = SK_CONSTANT_PARAMETER; }
  | SIGNAL                                    { $$ = SK_SIGNAL_PARAMETER; }
  | VARIABLE                                  { $$ = SK_VARIABLE; }
  ;

mode_opt
  : %empty                                    { $$ = MODE_IN; }
  | mode
  ;

mode
  : IN                                        { $$ = MODE_IN; }
  | OUT                                       { $$ = MODE_OUT; }
  | INOUT                                     { $$ = MODE_INOUT; }
  | BUFFER                                    { $$ = MODE_BUFFER; }
  | LINKAGE                                   { $$ = MODE_LINKAGE; }
  ;

signal_kind_opt
  : %empty                                    { $$ = 0; }
  | BUS                                       { $$ = KW_BUS; }
  | REGISTER                                  { $$ = KW_REGISTER; }
  ;

initial_value_opt
  : %empty                                    { $$ = nullptr; }
  | ":=" expression                           { $$ = $2; }
  ;

/* Types. */
type_declaration
  : TYPE ident IS "(" enumeration_literals ")" ";"
        { ACT($$ = define_type($2, $5, TC_ENUMERATED, nullptr)); }
  | TYPE ident IS range_constraint ";"        { ACT($$ = define_type($2, $4, range_class($4), nullptr)); }
  | TYPE ident IS range_constraint UNITS ident ";" secondary_units END UNITS end_ident_opt ";"
        { ACT($$ = define_type($2, node_list_append($4, node_list_append(physical_unit($6, nullptr), $8)),
                               TC_PHYSICAL, owned($11))); }
  | TYPE ident IS ARRAY "(" index_definitions ")" OF subtype_indication ";"
        { ACT($$ = define_type($2, array_definition($6, $9), TC_ARRAY, nullptr)); }
  | TYPE ident IS RECORD element_declarations END RECORD end_ident_opt ";"
        { ACT($$ = define_type($2, $5, TC_RECORD, owned($8))); }
  | TYPE ident IS ACCESS subtype_indication ";"
        { REFUSE(517); ACT(node_release($5); $$ = nullptr); }
  | TYPE ident IS FILE_ OF name ";"
        { REFUSE(518); ACT(node_release($6); $$ = nullptr); }
  | TYPE ident ";"                            { $$ = nullptr; }
  ;

enumeration_literals
  : enumeration_literal_items                 { ACT($$ = node_list_reverse($1)); }
  ;

enumeration_literal_items
  : enumeration_literal                       { ACT($$ = list_push(nullptr, $1)); }
  | enumeration_literal_items "," enumeration_literal { ACT($$ = list_push($1, $3)); }
  ;

enumeration_literal
  : ident                                     { ACT($$ = ident_node($1)); }
  | character_literal                         { ACT($$ = ident_node($1)); }
  ;

secondary_units
  : secondary_unit_items                      { ACT($$ = node_list_reverse($1)); }
  ;

secondary_unit_items
  : %empty                                    { $$ = nullptr; }
  | secondary_unit_items ident "=" physical_literal ";" { ACT($$ = list_push($1, physical_unit($2, $4))); }
  ;

/* A multiplier: the number, followed by the name of the unit it counts. */
physical_literal
  : abstract_literal ident                    { ACT($$ = node_list_append($1, ident_node($2))); }
  | ident                                     { ACT($$ = node_list_append(int_constant(1, nullptr), ident_node($1))); }
  ;

index_definitions
  : index_definition
  | index_definitions "," index_definition    { ACT($$ = node_list_append($1, $3)); }
  ;

index_definition
  : name RANGE "<>"                           { $$ = $1; }
  | discrete_range                            { ACT($$ = loop_range($1)); }
  ;

element_declarations
  : element_declaration_items                 { ACT($$ = node_list_reverse($1)); }
  ;

element_declaration_items
  : element_declaration                       { ACT($$ = list_push(nullptr, $1)); }
  | element_declaration_items element_declaration { ACT($$ = list_push($1, $2)); }
  ;

element_declaration
  : ident_list ":" subtype_indication ";"     { ACT($$ = interface_element(0, $1, 0, $3, nullptr, 0, nullptr)); }
  ;

subtype_declaration
  : SUBTYPE ident IS subtype_indication ";"   { ACT($$ = subtype_declaration($2, $4)); }
  ;

/* A type mark, optionally after a resolution function, with an optional
   constraint. An index constraint is part of the name. */
subtype_indication
  : name                                      { ACT($$ = indication(nullptr, $1, nullptr)); }
  | name range_constraint                     { ACT($$ = indication(nullptr, $1, $2)); }
  | name name                                 { ACT($$ = indication($1, $2, nullptr)); }
  | name name range_constraint                { ACT($$ = indication($1, $2, $3)); }
  ;

range_constraint
  : RANGE range                               { $$ = $2; }
  ;

range
  : simple_expression direction simple_expression   { ACT($$ = build_range($1, $2, $3)); }
  | simple_expression
  ;

direction
  : TO                                        { $$ = KW_TO; }
  | DOWNTO                                    { $$ = KW_DOWNTO; }
  ;

/* A range, or a subtype indication with a range constraint; a plain type
   mark or attribute name is an expression. */
discrete_range
  : explicit_range
  | simple_expression
  ;

explicit_range
  : simple_expression direction simple_expression   { ACT($$ = build_range($1, $2, $3)); }
  | name range_constraint                     { ACT($$ = range_of($1, $2)); }
  ;

/* Objects. */
constant_declaration
  : CONSTANT ident_list ":" subtype_indication initial_value_opt ";"
        { ACT($$ = declare_objects($2, SK_CONSTANT, 0, 0, $5, $4)); }
  ;

signal_declaration
  : SIGNAL ident_list ":" subtype_indication signal_kind_opt initial_value_opt ";"
        { ACT($$ = declare_objects($2, SK_SIGNAL, 0, $5, $6, $4)); }
  ;

variable_declaration
  : VARIABLE ident_list ":" subtype_indication initial_value_opt ";"
        { ACT($$ = declare_objects($2, SK_VARIABLE, 0, 0, $5, $4)); }
  ;

shared_variable_declaration
  : SHARED VARIABLE ident_list ":" subtype_indication initial_value_opt ";"
        { REFUSE(527); ACT(node_release($3); node_release($5); node_release($6); $$ = nullptr); }
  ;

file_declaration
  : FILE_ ident_list ":" subtype_indication file_open_information_opt ";"
        { REFUSE(519); ACT(node_release($2); node_release($4); $$ = nullptr); }
  ;

file_open_information_opt
  : %empty
  | IS expression                             { ACT(node_release($2)); }
  | OPEN expression IS expression             { ACT(node_release($2); node_release($4)); }
  ;

alias_declaration
  : ALIAS alias_designator alias_subtype_opt IS name signature_opt ";"
        { ACT($$ = alias_declaration($2, $3, signed_name($5, $6))); }
  ;

alias_designator
  : ident
  | character_literal
  | operator_symbol
  ;

alias_subtype_opt
  : %empty                                    { $$ = nullptr; }
  | ":" subtype_indication                    { $$ = $2; }
  ;

signature_opt
  : %empty                                    { $$ = nullptr; }
  | signature
  ;

signature
  : "[" signature_types_opt signature_return_opt "]"   { ACT($$ = signature_node($2, $3)); }
  ;

signature_types_opt
  : %empty                                    { $$ = nullptr; }
  | signature_types
  ;

signature_types
  : name
  | signature_types "," name                  { ACT($$ = node_list_append($1, $3)); }
  ;

signature_return_opt
  : %empty                                    { $$ = nullptr; }
  | RETURN name                               { $$ = $2; }
  ;

component_declaration
  : component_head is_opt generic_clause_opt port_clause_opt END COMPONENT end_ident_opt ";"
        { ACT(component_end($1, $4, $3, owned($7)); $$ = nullptr); }
  ;

component_head
  : COMPONENT ident                           { ACT(component_begin($2); $$ = $2); }
  ;

is_opt
  : %empty
  | IS
  ;

/* Attributes. */
attribute_declaration
  : ATTRIBUTE ident ":" name ";"              { ACT(attribute_declaration($2, $4); $$ = nullptr); }
  ;

attribute_specification
  : ATTRIBUTE ident OF entity_name_list ":" entity_class IS expression ";"
        { ACT(attribute_specified($2, $4, $6, $8); $$ = nullptr); }
  ;

entity_name_list
  : entity_designators
  | OTHERS                                    { ACT($$ = new_node(NK_OTHERS)); }
  | ALL                                       { ACT($$ = new_node(NK_ALL)); }
  ;

entity_designators
  : entity_designator_items                   { ACT($$ = node_list_reverse($1)); }
  ;

entity_designator_items
  : entity_designator                         { ACT($$ = list_push(nullptr, $1)); }
  | entity_designator_items "," entity_designator { ACT($$ = list_push($1, $3)); }
  ;

entity_designator
  : entity_tag signature_opt                  { ACT($$ = signed_name(build_name_from_text($1), $2)); }
  ;

entity_tag
  : ident
  | character_literal
  | operator_symbol
  ;

entity_class
  : ENTITY                                    { $$ = SK_ENTITY; }
  | ARCHITECTURE                              { $$ = SK_ARCHITECTURE; }
  | CONFIGURATION                             { $$ = SK_CONFIGURATION; }
  | PROCEDURE                                 { $$ = SK_SUBPROGRAM; }
  | FUNCTION                                  { $$ = SK_SUBPROGRAM; }
  | PACKAGE                                   { $$ = SK_PACKAGE; }
  | TYPE                                      { $$ = SK_TYPE; }
  | SUBTYPE                                   { $$ = SK_SUBTYPE; }
  | CONSTANT                                  { $$ = SK_CONSTANT; }
  | SIGNAL                                    { $$ = SK_SIGNAL; }
  | VARIABLE                                  { $$ = SK_VARIABLE; }
  | COMPONENT                                 { $$ = SK_COMPONENT; }
  | LABEL                                     { $$ = SK_LABEL; }
  | LITERAL                                   { $$ = SK_ENUM_LITERAL; }
  | UNITS                                     { $$ = TC_PHYSICAL; }
  | GROUP                                     { $$ = SK_GROUP; }
  | FILE_                                     { $$ = KW_FILE; }
  ;

disconnection_specification
  : DISCONNECT guarded_signal_list ":" name AFTER expression ";"
        { ACT(node_release($4); node_release($6); $$ = nullptr); }
  ;

guarded_signal_list
  : name_list                                 { ACT(node_release($1)); }
  | OTHERS
  | ALL
  ;

name_list
  : name_items                                { ACT($$ = node_list_reverse($1)); }
  ;

name_items
  : name                                      { ACT($$ = list_push(nullptr, $1)); }
  | name_items "," name                       { ACT($$ = list_push($1, $3)); }
  ;

/* Groups. */
group_template_declaration
  : GROUP ident IS "(" entity_class_entries ")" ";"
        { ACT(group_template_declaration($2, $5); $$ = nullptr); }
  ;

entity_class_entries
  : entity_class_entry
  | entity_class_entries "," entity_class_entry   { ACT($$ = entries_append($1, $3)); }
  ;

entity_class_entry
  : entity_class                              { ACT($$ = group_template_entry_new($1, 0)); }
  | entity_class "<>"                         { ACT($$ = group_template_entry_new($1, 1)); }
  ;

/* The constituents are the template name's parenthesised part. */
group_declaration
  : GROUP ident ":" name ";"                  { ACT(group_of($2, $4); $$ = nullptr); }
  ;

/* ---- Concurrent statements ------------------------------------------- */

/* A statement label is read before its statement: the statements that open
   a scope take it at their header; the others find it below them on the
   stack. */
concurrent_statements
  : concurrent_statement_items                { texts_unmark(ctx); ACT($$ = node_list_reverse($1)); }
  ;

concurrent_statement_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | concurrent_statement_items concurrent_statement { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

concurrent_statement
  : process_statement
  | POSTPONED postponed_process_statement     { $$ = $2; }
  | plain_concurrent_statement                { ACT($$ = wrap_concurrent(nullptr, $1)); }
  | POSTPONED plain_concurrent_statement      { ACT($$ = wrap_concurrent(nullptr, $2)); }
  | label_colon labelled_concurrent_statement { ctx->label = nullptr; $$ = $2; }
  ;

labelled_concurrent_statement
  : process_statement                         { ACT($$ = process_end_label($1, $<text>0)); }
  | plain_concurrent_statement                { ACT($$ = wrap_concurrent($<text>0, $1)); }
  | POSTPONED plain_concurrent_statement      { ACT($$ = wrap_concurrent($<text>0, $2)); }
  | block_statement
  | component_instantiation
  | generate_statement
  ;

label_colon
  : ident ":"                                 { ctx->label = $1; $$ = $1; }
  ;

/* Assertions, procedure calls and signal assignments, with or without a
   label and POSTPONED. A label, a name and ";" may also be a component
   instance without maps. */
plain_concurrent_statement
  : assertion ";"
  | name ";"                                  { ACT($$ = build_procedure_call($1)); }
  | conditional_signal_assignment
  | selected_signal_assignment
  ;

process_statement
  : process_head sensitivity_part_opt is_opt process_declarative_part BEGIN_
    sequential_statements END PROCESS end_ident_opt ";"
        { ACT($$ = process_end($2, $4, $6, $9, 0)); }
  ;

postponed_process_statement
  : process_head sensitivity_part_opt is_opt process_declarative_part BEGIN_
    sequential_statements END POSTPONED PROCESS end_ident_opt ";"
        { ACT($$ = process_end($2, $4, $6, $10, 1)); }
  ;

process_head
  : PROCESS                                   { ACT(process_head_begin(ctx)); }
  ;

sensitivity_part_opt
  : %empty                                    { $$ = nullptr; }
  | "(" name_list ")"                         { $$ = $2; }
  ;

/* The block's scope opens once its guard is read. */
block_statement
  : block_head block_guard_opt { ACT(block_begin($1, $2)); } is_opt block_generics_opt block_ports_opt
    block_declarative_part BEGIN_ concurrent_statements END BLOCK end_ident_opt ";"
        { ACT($$ = block_end($1, $12, $5, $6, $9, $7, $2)); }
  ;

block_head
  : BLOCK                                     { $$ = ctx->label; ctx->label = nullptr; }
  ;

block_guard_opt
  : %empty                                    { $$ = nullptr; }
  | "(" expression ")"                        { $$ = $2; }
  ;

/* A block header's lists and maps, each carried in a block map. */
block_generics_opt
  : %empty                                    { $$ = nullptr; }
  | generic_clause                            { ACT($$ = block_header(true, $1, nullptr)); }
  | generic_clause generic_map_aspect ";"     { ACT($$ = block_header(true, $1, $2)); }
  ;

block_ports_opt
  : %empty                                    { $$ = nullptr; }
  | port_clause                               { ACT($$ = block_header(false, $1, nullptr)); }
  | port_clause port_map_aspect ";"           { ACT($$ = block_header(false, $1, $2)); }
  ;

component_instantiation
  : instantiated_unit generic_map_aspect port_map_aspect_opt ";"
        { ACT($$ = build_instance($<text>0, $1, $2, $3)); }
  | instantiated_unit port_map_aspect ";"     { ACT($$ = build_instance($<text>0, $1, nullptr, $2)); }
  | bound_instantiated_unit generic_map_aspect_opt port_map_aspect_opt ";"
        { ACT($$ = build_instance($<text>0, $1, $2, $3)); }
  ;

instantiated_unit
  : name
  ;

bound_instantiated_unit
  : COMPONENT name                            { $$ = $2; }
  | ENTITY selected_name architecture_choice_opt   { ACT($$ = build_entity_aspect($2, $3, SK_ENTITY)); }
  | CONFIGURATION selected_name               { ACT($$ = build_entity_aspect($2, nullptr, SK_CONFIGURATION)); }
  ;

generate_statement
  : generate_head concurrent_statements END GENERATE end_ident_opt ";"
        { ACT($$ = end_generate($1, nullptr, $2, $5, nullptr)); }
  | generate_head generate_declarations BEGIN_ concurrent_statements END GENERATE end_ident_opt ";"
        { ACT($$ = end_generate($1, $2, $4, $7, nullptr)); }
  | generate_head BEGIN_ concurrent_statements END GENERATE end_ident_opt ";"
        { ACT($$ = end_generate($1, nullptr, $3, $6, nullptr)); }
  ;

/* An if-generate is refused once its scope is open. */
generate_head
  : FOR ident IN discrete_range GENERATE
        { ACT(statement_label(ctx);
              $$ = build_loop(build_loop_parameter($2, 0, loop_range($4)), nullptr, 0, nullptr)); }
  | IF expression GENERATE
        { ACT(statement_label(ctx); open_label_scope(); $$ = build_if($2, nullptr, nullptr, nullptr)); }
  ;

generate_declarations
  : generate_declaration_items                { ACT($$ = node_list_reverse($1)); }
  ;

generate_declaration_items
  : block_declarative_item                    { ACT($$ = list_push(nullptr, $1)); }
  | generate_declaration_items block_declarative_item { ACT($$ = list_push($1, $2)); }
  ;

conditional_signal_assignment
  : target "<=" signal_options conditional_waveforms ";"
        { ACT($$ = conditional_assignment($1, $3, $4)); }
  ;

/* A waveform with a condition is a WHEN node of the condition and the
   waveform. */
conditional_waveforms
  : waveform
  | waveform WHEN expression                  { ACT($$ = build_when($3, $1)); }
  | waveform WHEN expression ELSE conditional_waveforms   { ACT($$ = node_list_append(build_when($3, $1), $5)); }
  ;

selected_signal_assignment
  : WITH expression SELECT target "<=" signal_options selected_waveforms ";"
        { ACT($$ = build_selected_assignment($2, $4, $6, $7)); }
  ;

selected_waveforms
  : selected_waveform_items                   { ACT($$ = node_list_reverse($1)); }
  ;

selected_waveform_items
  : waveform WHEN choices                     { ACT($$ = list_push(nullptr, build_when($3, $1))); }
  | selected_waveform_items "," waveform WHEN choices { ACT($$ = list_push($1, build_when($5, $3))); }
  ;

signal_options
  : guarded_opt delay_mechanism_opt
  ;

guarded_opt
  : %empty                                    { $$ = 0; }
  | GUARDED                                   { $$ = KW_GUARDED; }
  ;

/* ---- Sequential statements ------------------------------------------- */

sequential_statements
  : sequential_statement_items                { texts_unmark(ctx); ACT($$ = node_list_reverse($1)); }
  ;

sequential_statement_items
  : %empty                                    { texts_mark(ctx); $$ = nullptr; }
  | sequential_statement_items sequential_statement { ACT($$ = list_push($1, $2)); texts_release(ctx); }
  ;

/* Only a loop keeps its label: the loop's header takes it. */
sequential_statement
  : unlabelled_sequential_statement
  | label_colon unlabelled_sequential_statement   { ctx->label = nullptr; $$ = $2; }
  ;

unlabelled_sequential_statement
  : wait_statement
  | assertion ";"
  | report_statement
  | signal_assignment_statement
  | variable_assignment_statement
  | procedure_call_statement
  | if_statement
  | case_statement
  | loop_statement
  | next_statement
  | exit_statement
  | return_statement
  | null_statement
  ;

/* The timeout is not kept. */
wait_statement
  : WAIT sensitivity_clause_opt condition_clause_opt timeout_clause_opt ";"
        { ACT(node_release($4); $$ = build_wait($2, $3)); }
  ;

sensitivity_clause_opt
  : %empty                                    { $$ = nullptr; }
  | ON name_list                              { $$ = $2; }
  ;

condition_clause_opt
  : %empty                                    { $$ = nullptr; }
  | UNTIL expression                          { $$ = $2; }
  ;

timeout_clause_opt
  : %empty                                    { $$ = nullptr; }
  | FOR expression                            { $$ = $2; }
  ;

assertion
  : ASSERT expression report_opt severity_opt { ACT($$ = assertion_statement($2, $3, $4)); }
  ;

report_opt
  : %empty                                    { $$ = nullptr; }
  | REPORT expression                         { $$ = $2; }
  ;

severity_opt
  : %empty                                    { $$ = nullptr; }
  | SEVERITY expression                       { $$ = $2; }
  ;

report_statement
  : REPORT expression severity_opt ";"        { ACT($$ = assertion_statement(nullptr, $2, $3)); }
  ;

signal_assignment_statement
  : target "<=" delay_mechanism_opt waveform ";"   { ACT($$ = build_signal_assignment($1, $4)); }
  ;

/* The delay is not kept. */
delay_mechanism_opt
  : %empty
  | TRANSPORT
  | INERTIAL
  | REJECT expression INERTIAL                { ACT(node_release($2)); }
  ;

/* Only a waveform's first element is kept: one warning for the rest. */
waveform
  : waveform_elements
        { if ($1 && $1->next) REFUSE(521);
          ACT($$ = first_waveform_element($1)); }
  | UNAFFECTED                                { ACT($$ = new_node(NK_UNAFFECTED)); }
  ;

waveform_elements
  : waveform_element_items                    { ACT($$ = node_list_reverse($1)); }
  ;

waveform_element_items
  : waveform_element                          { ACT($$ = list_push(nullptr, $1)); }
  | waveform_element_items "," waveform_element { ACT($$ = list_push($1, $3)); }
  ;

waveform_element
  : expression
  | expression AFTER expression               { ACT(node_release($3); $$ = $1); }
  ;

target
  : name
  | aggregate
  ;

variable_assignment_statement
  : target ":=" expression ";"                { ACT($$ = build_variable_assignment($1, $3)); }
  ;

procedure_call_statement
  : name ";"                                  { ACT($$ = build_procedure_call($1)); }
  ;

if_statement
  : IF expression THEN sequential_statements elsif_parts else_part_opt END IF end_ident_opt ";"
        { ACT($$ = build_if($2, $4, $5, $6)); }
  ;

/* Each condition followed by its statements. */
elsif_parts
  : %empty                                    { $$ = nullptr; }
  | elsif_parts ELSIF expression THEN sequential_statements
        { ACT($$ = node_list_append($1, build_when($3, $5))); }
  ;

else_part_opt
  : %empty                                    { $$ = nullptr; }
  | ELSE sequential_statements                { $$ = $2; }
  ;

case_statement
  : CASE expression IS case_alternatives END CASE end_ident_opt ";"   { ACT($$ = build_case($2, $4, 0)); }
  ;

case_alternatives
  : case_alternative_items                    { ACT($$ = node_list_reverse($1)); }
  ;

case_alternative_items
  : case_alternative                          { ACT($$ = list_push(nullptr, $1)); }
  | case_alternative_items case_alternative   { ACT($$ = list_push($1, $2)); }
  ;

case_alternative
  : WHEN choices "=>" sequential_statements   { ACT($$ = build_when($2, $4)); }
  ;

/* Every loop has a label scope of its own (an internal label when none is
   written), so that an exit finds its loop. */
loop_statement
  : loop_head sequential_statements END LOOP end_ident_opt ";"   { ACT($$ = build_loop($1, $2, 1, $5)); }
  ;

loop_head
  : LOOP                                      { ACT(statement_label(ctx); open_label_scope(); $$ = nullptr); }
  | WHILE expression LOOP                     { ACT(statement_label(ctx); open_label_scope(); $$ = $2); }
  | FOR ident IN discrete_range LOOP
        { ACT(statement_label(ctx); $$ = build_loop_parameter($2, 1, loop_range($4))); }
  ;

next_statement
  : NEXT ident_opt when_condition_opt ";"     { ACT($$ = build_next(label_name($2), $3)); }
  ;

exit_statement
  : EXIT ident_opt when_condition_opt ";"     { ACT($$ = build_exit(label_name($2), $3, 1)); }
  ;

when_condition_opt
  : %empty                                    { $$ = nullptr; }
  | WHEN expression                           { $$ = $2; }
  ;

return_statement
  : RETURN ";"                                { ACT($$ = build_return(nullptr)); }
  | RETURN expression ";"                     { ACT($$ = build_return($2)); }
  ;

null_statement
  : NULL_ ";"                                 { $$ = nullptr; }
  ;

/* ---- Names and expressions ------------------------------------------- */

/* Simple, selected, indexed, slice and attribute names, function calls,
   type conversions and qualified expressions. */
name
  : ident                                     { ACT($$ = build_name_from_text($1)); }
  | operator_symbol                           { ACT($$ = build_operator_symbol($1)); }
  | name "." suffix                           { ACT($$ = selected($1, $3)); }
  | name "(" association_list ")"             { ACT($$ = build_indexed($1, call_arguments($3))); }
  | name "'" attribute_designator
        { ACT($$ = build_attribute($1, $3, nullptr)); }
  | name "'" attribute_designator "(" association_list ")"
        { ACT($$ = build_attribute($1, $3, single_argument($5))); }
  | name signature "'" attribute_designator   { ACT($$ = build_attribute(signed_name($1, $2), $4, nullptr)); }
  | name "'" aggregate                        { ACT($$ = qualified($1, $3)); }
  ;

attribute_designator
  : ident
  | RANGE                                     { $$ = "range"; }
  ;

/* Associations of calls, indexes, slices, maps and aggregates. */
association_list
  : association_items                         { ACT($$ = node_list_reverse($1)); }
  ;

association_items
  : association                               { ACT($$ = list_push(nullptr, $1)); }
  | association_items "," association         { ACT($$ = list_push($1, $3)); }
  ;

association
  : actual
  | choices "=>" actual                       { ACT($$ = association($1, $3)); }
  ;

actual
  : expression
  | explicit_range
  | OPEN                                      { ACT($$ = new_node(NK_OPEN)); }
  ;

/* "!" is the replacement character of "|". */
choices
  : choice_items                              { ACT($$ = node_list_reverse($1)); }
  ;

choice_items
  : choice                                    { ACT($$ = list_push(nullptr, $1)); }
  | choice_items "|" choice                   { ACT($$ = list_push($1, $3)); }
  | choice_items "!" choice                   { ACT($$ = list_push($1, $3)); }
  ;

choice
  : simple_expression
  | explicit_range
  | OTHERS                                    { ACT($$ = new_node(NK_OTHERS)); }
  ;

aggregate
  : "(" association_list ")"                  { ACT($$ = build_aggregate($2, nullptr)); }
  ;

expression
  : relation
  | and_expression
  | or_expression
  | xor_expression
  | xnor_expression
  | relation NAND relation                    { ACT($$ = build_operator($1, NK_NAND, $3)); }
  | relation NOR relation                     { ACT($$ = build_operator($1, NK_NOR, $3)); }
  ;

and_expression
  : relation AND relation                     { ACT($$ = build_operator($1, NK_AND, $3)); }
  | and_expression AND relation               { ACT($$ = build_operator($1, NK_AND, $3)); }
  ;

or_expression
  : relation OR relation                      { ACT($$ = build_operator($1, NK_OR, $3)); }
  | or_expression OR relation                 { ACT($$ = build_operator($1, NK_OR, $3)); }
  ;

xor_expression
  : relation XOR relation                     { ACT($$ = build_operator($1, NK_XOR, $3)); }
  | xor_expression XOR relation               { ACT($$ = build_operator($1, NK_XOR, $3)); }
  ;

xnor_expression
  : relation XNOR relation                    { ACT($$ = build_operator($1, NK_XNOR, $3)); }
  | xnor_expression XNOR relation             { ACT($$ = build_operator($1, NK_XNOR, $3)); }
  ;

relation
  : shift_expression
  | shift_expression relational_operator shift_expression   { ACT($$ = build_operator($1, $2, $3)); }
  ;

relational_operator
  : "="                                       { $$ = TK_EQ; }
  | "/="                                      { $$ = TK_NE; }
  | "<"                                       { $$ = TK_LT; }
  | "<="                                      { $$ = TK_LE; }
  | ">"                                       { $$ = TK_GT; }
  | ">="                                      { $$ = TK_GE; }
  ;

shift_expression
  : simple_expression
  | simple_expression shift_operator simple_expression   { ACT($$ = build_operator($1, $2, $3)); }
  ;

shift_operator
  : SLL                                       { $$ = KW_SLL; }
  | SRL                                       { $$ = KW_SRL; }
  | SLA                                       { $$ = KW_SLA; }
  | SRA                                       { $$ = KW_SRA; }
  | ROL                                       { $$ = KW_ROL; }
  | ROR                                       { $$ = KW_ROR; }
  ;

simple_expression
  : term
  | sign term                                 { ACT($$ = build_unary($1, $2)); }
  | simple_expression adding_operator term    { ACT($$ = build_operator($1, $2, $3)); }
  ;

sign
  : "+"                                       { $$ = NK_PLUS; }
  | "-"                                       { $$ = NK_MINUS; }
  ;

adding_operator
  : "+"                                       { $$ = TK_PLUS; }
  | "-"                                       { $$ = TK_MINUS; }
  | "&"                                       { $$ = TK_AMPERSAND; }
  ;

term
  : factor
  | term multiplying_operator factor          { ACT($$ = build_operator($1, $2, $3)); }
  ;

multiplying_operator
  : "*"                                       { $$ = TK_STAR; }
  | "/"                                       { $$ = TK_SLASH; }
  | MOD                                       { $$ = NK_MOD; }
  | REM                                       { $$ = NK_REM; }
  ;

factor
  : primary
  | primary "**" primary                      { ACT($$ = build_operator($1, TK_POWER, $3)); }
  | ABS primary                               { ACT($$ = build_unary(NK_ABS, $2)); }
  | NOT primary                               { ACT($$ = build_unary(NK_NOT, $2)); }
  ;

/* An allocator yields its operand. */
primary
  : name
  | literal
  | aggregate
  | NEW name                                  { REFUSE(520); $$ = $2; }
  ;

literal
  : abstract_literal
  | abstract_literal ident                    { ACT($$ = build_physical_literal($1, build_name_from_text($2))); }
  | character_literal                         { ACT($$ = build_name_from_text($1)); }
  | string_literal                            { ACT($$ = build_literal($1, "string", "string")); }
  | bit_string_literal
  | NULL_                                     { ACT($$ = build_literal(nullptr, nullptr, "null")); }
  ;

/* ---- Tokens whose text the actions read ------------------------------- */

ident
  : IDENTIFIER                                { $$ = act_text(ctx); }
  ;

ident_opt
  : %empty                                    { $$ = nullptr; }
  | ident
  ;

end_ident_opt
  : %empty                                    { $$ = nullptr; }
  | ident
  ;

operator_symbol
  : OPERATOR_SYMBOL                           { $$ = act_text(ctx); }
  ;

character_literal
  : CHARACTER_LITERAL                         { $$ = act_text(ctx); }
  ;

string_literal
  : STRING_LITERAL                            { $$ = act_text(ctx); }
  ;

abstract_literal
  : DECIMAL_INTEGER                           { ACT($$ = build_literal(act_text(ctx), "10", "int")); }
  | DECIMAL_REAL                              { ACT($$ = build_literal(act_text(ctx), "10", "real")); }
  ;

bit_string_literal
  : BINARY_STRING                             { ACT($$ = build_literal(act_text(ctx), "2", "bit_vector")); }
  | OCTAL_STRING                              { ACT($$ = build_literal(act_text(ctx), "8", "bit_vector")); }
  | HEX_STRING                                { ACT($$ = build_literal(act_text(ctx), "16", "bit_vector")); }
  ;

%%

namespace {

parse_mode g_mode = parse_mode::build;

}  // namespace

static const char* act_text(parse_context* ctx) {
  if (!ctx->building) return nullptr;
  return ctx->texts.emplace_back(lex_token_text()).c_str();
}

// Each statement or declaration list marks the texts taken before it: once
// an item of it is reduced, the texts its actions took are no one's (the
// builders copy what they keep), so a long list holds the texts of one item.
static void texts_mark(parse_context* ctx) { ctx->text_marks.push_back(ctx->texts.size()); }

static void texts_release(parse_context* ctx) {
  std::size_t mark = ctx->text_marks.empty() ? 0 : ctx->text_marks.back();
  if (ctx->texts.size() > mark) ctx->texts.resize(mark);
}

static void texts_unmark(parse_context* ctx) {
  if (!ctx->text_marks.empty()) ctx->text_marks.pop_back();
}

static bool operator_name(const std::string& text) {
  scope_table* operators = vhdl_state().operator_function_table;
  return operators && symtab_lookup(operators, text.c_str(), false);
}

// A construct this build does not synthesise: a counted warning at the
// current position, and the parse goes on.
static void act_constraint(parse_context* ctx, int message) {
  if (!ctx->building) return;
  source_position pos{vhdl_state().current_file, lex_current_line()};
  msg_warning(0, message, &pos);
}

// ---- Small trees ---------------------------------------------------------------

static char* owned(const char* text) { return text ? save_string(text) : nullptr; }

// An identifier as written; declarations and selected names read its text.
static syntax_node* ident_node(const char* text) { return build_undefined(text); }

static syntax_node* new_node(vhdl_kind kind) { return node_new_at(kind, nullptr); }

// ---- Labels and lists -------------------------------------------------------------

static void process_head_begin(parse_context* ctx) {
  if (ctx->label) process_set_label(ctx->label);
  else vhdl_state().current_label = nullptr;
  ctx->label = nullptr;
  process_begin();
}

// The label of a loop or generate statement: the one written, or an
// internal one.
static void statement_label(parse_context* ctx) {
  node_dispose(build_label(ctx->label, nullptr, NK_FOR_LOOP));
  ctx->label = nullptr;
}

// Lists that can be long (declarations, statements, associations,
// interfaces, names, choices, literals ...) are built in reverse, one push
// per node, and turned round once they are complete, so that reading n
// items costs O(n), not O(n^2).
static syntax_node* list_push(syntax_node* reversed, syntax_node* items) {
  while (items) {
    syntax_node* next = items->next;
    items->next = reversed;
    reversed = items;
    items = next;
  }
  return reversed;
}

static group_template_entry* entries_append(group_template_entry* list, group_template_entry* entry) {
  if (!list) return entry;
  group_template_entry* last = list;
  while (last->next) last = last->next;
  last->next = entry;
  return list;
}

// The generator names its routines with the prefix through macros; below,
// the names are the lexer's and the parser's own again.
#undef yyparse
#undef yylex
#undef yyerror

// A report of the lexer that ends the run stops the parse as a syntax error
// does, so that the values on the stack are freed; the end of the run is
// passed on when the parse has returned.
static int vylex(VYSTYPE*, parse_context* ctx) {
  try {
    return yylex();
  } catch (...) {
    ctx->failure = std::current_exception();
    return VYerror;
  }
}

// The generator's message for a full stack is the parser's overflow text.
// The report waits until the parse has freed what its stack holds.
static void vyerror(parse_context* ctx, const char* text) {
  ctx->syntax_error = std::strcmp(text, "memory exhausted") == 0 ? "yacc stack overflow" : text;
}

int yyparse() {
  parse_context ctx{g_mode == parse_mode::build, {}, {}, 0, nullptr, {}, nullptr};
  int result = vyparse(&ctx);
  if (ctx.failure) std::rethrow_exception(ctx.failure);
  if (!ctx.syntax_error.empty()) yyerror(ctx.syntax_error.c_str());
  return result;
}

char* token_copy_text() { return save_string(lex_token_text().c_str()); }

void yyparse_set_mode(parse_mode mode) { g_mode = mode; }
parse_mode yyparse_mode() { return g_mode; }
