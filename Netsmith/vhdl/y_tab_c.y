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
 */

%define api.pure full
%define api.prefix {vy}
%parse-param {parse_context* ctx}
%expect 0

%code requires {
#include <cstdint>
struct parse_context;
}

%code top {
// Included before the generator renames yylex, yyerror and yyparse.
#include <cstring>
#include <deque>
#include <string>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/y_tab_c.h"
}

%code {

// What one parse keeps: its mode and hooks, fixed at its start, and the
// texts its actions took (freed with the parse, also when a run ends in it).
struct parse_context {
  bool building;
  const parse_hooks* hooks;
  std::deque<std::string> texts;
};

static const char* act_text(parse_context* ctx, vhdl_kind token);
static void act_scope_open(parse_context* ctx, vhdl_kind construct, const char* name);
static void act_scope_close(parse_context* ctx, vhdl_kind construct);
static void act_label(parse_context* ctx, const char* name);
static void act_constraint(parse_context* ctx, int message);

// The generated parser's own names; they call the lexer's.
static int vylex(VYSTYPE*);
static void vyerror(parse_context*, const char* text);

// The stacks live in the parse's own frame: never grown, never allocated.
// The generator tests the depth after each push, so one slot more lets
// 5000 entries be held and refuses the push of a 5001st.
#define YYINITDEPTH 5001
#define YYMAXDEPTH 5001
}

%union {
  const char* text;
  int32_t code;
}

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

%type <text> ident ident_opt end_ident_opt designator end_designator_opt
%type <code> direction mode mode_opt object_class_opt signal_kind_opt relational_operator
%type <code> shift_operator adding_operator multiplying_operator sign entity_class
%type <code> subprogram_kind function_purity_opt guarded_opt waveform_elements

%start design_file

%%

/* ---- Design units ---------------------------------------------------- */

design_file
  : design_unit
  | design_file design_unit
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
  : LIBRARY ident_list ";"
  ;

ident_list
  : ident
  | ident_list "," ident
  ;

use_clause
  : USE use_name_list ";"
  ;

use_name_list
  : use_name
  | use_name_list "," use_name
  ;

use_name
  : ident "." suffix
  | use_name "." suffix
  ;

/* An operator name before ";" comes from the lexer as a string literal. */
suffix
  : ident
  | character_literal
  | operator_symbol
  | string_literal
  | ALL
  ;

library_unit
  : entity_declaration
  | architecture_body
  | package_declaration
  | package_body
  | configuration_declaration
  ;

entity_declaration
  : entity_head entity_header entity_declarative_part entity_statement_part
    END entity_word_opt end_ident_opt ";"      { act_scope_close(ctx, SK_ENTITY); }
  ;

entity_head
  : ENTITY ident IS                           { act_scope_open(ctx, SK_ENTITY, $2); }
  ;

entity_word_opt
  : %empty
  | ENTITY
  ;

entity_header
  : generic_clause_opt port_clause_opt
  ;

generic_clause_opt
  : %empty
  | generic_clause
  ;

generic_clause
  : GENERIC "(" interface_list ")" ";"
  ;

port_clause_opt
  : %empty
  | port_clause
  ;

port_clause
  : PORT "(" interface_list ")" ";"
  ;

entity_statement_part
  : %empty
  | BEGIN_ concurrent_statements
  ;

architecture_body
  : architecture_head block_declarative_part BEGIN_ concurrent_statements
    END architecture_word_opt end_ident_opt ";"   { act_scope_close(ctx, SK_ARCHITECTURE); }
  ;

architecture_head
  : ARCHITECTURE ident OF ident IS            { act_scope_open(ctx, SK_ARCHITECTURE, $2); }
  ;

architecture_word_opt
  : %empty
  | ARCHITECTURE
  ;

package_declaration
  : package_head package_declarative_part END package_word_opt end_ident_opt ";"
                                              { act_scope_close(ctx, SK_PACKAGE); }
  ;

package_head
  : PACKAGE ident IS                          { act_scope_open(ctx, SK_PACKAGE, $2); }
  ;

package_word_opt
  : %empty
  | PACKAGE
  ;

package_body
  : package_body_head package_body_declarative_part END package_body_words_opt end_ident_opt ";"
                                              { act_scope_close(ctx, SK_PACKAGE); }
  ;

package_body_head
  : PACKAGE BODY ident IS                     { act_scope_open(ctx, SK_PACKAGE, $3); }
  ;

package_body_words_opt
  : %empty
  | PACKAGE BODY
  ;

configuration_declaration
  : configuration_head configuration_declarative_part block_configuration
    END configuration_word_opt end_ident_opt ";"  { act_scope_close(ctx, SK_CONFIGURATION); }
  ;

configuration_head
  : CONFIGURATION ident OF ident IS           { act_scope_open(ctx, SK_CONFIGURATION, $2); }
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
  | attribute_specification
  | group_declaration
  ;

block_configuration
  : FOR name use_clauses configuration_items END FOR ";"
  ;

use_clauses
  : %empty
  | use_clauses use_clause
  ;

configuration_items
  : %empty
  | configuration_items configuration_item
  ;

configuration_item
  : block_configuration
  | component_configuration
  ;

component_configuration
  : FOR component_specification binding_part_opt block_configuration_opt END FOR ";"
  ;

binding_part_opt
  : %empty
  | binding_indication ";"
  ;

block_configuration_opt
  : %empty
  | block_configuration
  ;

component_specification
  : instantiation_list ":" name
  ;

instantiation_list
  : label_list
  | OTHERS
  | ALL
  ;

label_list
  : ident
  | label_list "," ident
  ;

/* A binding indication with at least one of its three parts. */
binding_indication
  : USE entity_aspect generic_map_aspect_opt port_map_aspect_opt
  | generic_map_aspect port_map_aspect_opt
  | port_map_aspect
  ;

entity_aspect
  : ENTITY selected_name architecture_choice_opt
  | CONFIGURATION selected_name
  | OPEN
  ;

architecture_choice_opt
  : %empty
  | "(" ident ")"
  ;

selected_name
  : ident
  | selected_name "." ident
  ;

configuration_specification
  : FOR component_specification binding_indication ";"
  | FOR component_specification ";"
  ;

generic_map_aspect_opt
  : %empty
  | generic_map_aspect
  ;

generic_map_aspect
  : GENERIC MAP "(" association_list ")"
  ;

port_map_aspect_opt
  : %empty
  | port_map_aspect
  ;

port_map_aspect
  : PORT MAP "(" association_list ")"
  ;

/* ---- Declarations ------------------------------------------------------ */

/* Entities, architectures, blocks and generate statements. */
block_declarative_part
  : %empty
  | block_declarative_part block_declarative_item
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
  : %empty
  | entity_declarative_part entity_declarative_item
  ;

entity_declarative_item
  : common_declarative_item
  | subprogram_body
  | signal_declaration
  | disconnection_specification
  ;

package_declarative_part
  : %empty
  | package_declarative_part package_declarative_item
  ;

package_declarative_item
  : common_declarative_item
  | signal_declaration
  | component_declaration
  | disconnection_specification
  ;

/* Package bodies, processes and subprograms. */
package_body_declarative_part
  : %empty
  | package_body_declarative_part package_body_declarative_item
  ;

package_body_declarative_item
  : common_declarative_item
  | subprogram_body
  ;

process_declarative_part
  : %empty
  | process_declarative_part process_declarative_item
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
  | use_clause
  | group_template_declaration
  | group_declaration
  ;

/* Subprograms. */
subprogram_declaration
  : subprogram_specification ";"              { act_scope_close(ctx, SK_SUBPROGRAM); }
  ;

subprogram_body
  : subprogram_specification IS process_declarative_part BEGIN_ sequential_statements
    END subprogram_kind_opt end_designator_opt ";"  { act_scope_close(ctx, SK_SUBPROGRAM); }
  ;

subprogram_specification
  : subprogram_head formal_parameter_part_opt
  | function_head formal_parameter_part_opt RETURN name
  ;

subprogram_head
  : PROCEDURE designator                      { act_scope_open(ctx, SK_SUBPROGRAM, $2); }
  ;

function_head
  : function_purity_opt FUNCTION designator   { act_scope_open(ctx, SK_SUBPROGRAM, $3); }
  ;

function_purity_opt
  : %empty                                    { $$ = 0; }
  | PURE                                      { $$ = KW_PURE; }
  | IMPURE                                    { $$ = KW_IMPURE; }
  ;

subprogram_kind_opt
  : %empty
  | subprogram_kind
  ;

subprogram_kind
  : PROCEDURE                                 { $$ = KW_PROCEDURE; }
  | FUNCTION                                  { $$ = KW_FUNCTION; }
  ;

designator
  : ident
  | operator_symbol                           { $$ = nullptr; }
  ;

end_designator_opt
  : %empty                                    { $$ = nullptr; }
  | designator
  | string_literal                            { $$ = nullptr; }
  ;

formal_parameter_part_opt
  : %empty
  | "(" interface_list ")"
  ;

/* Interface lists of ports, generics and parameters. */
interface_list
  : interface_declaration
  | interface_list ";" interface_declaration
  ;

interface_declaration
  : object_class_opt ident_list ":" mode_opt subtype_indication signal_kind_opt initial_value_opt
  | FILE_ ident_list ":" subtype_indication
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
  : %empty
  | ":=" expression
  ;

/* Types. */
type_declaration
  : TYPE ident IS type_definition ";"
  | TYPE ident ";"
  ;

type_definition
  : "(" enumeration_literals ")"
  | range_constraint
  | range_constraint physical_units
  | ARRAY "(" index_definitions ")" OF subtype_indication
  | RECORD element_declarations END RECORD end_ident_opt
  | ACCESS subtype_indication                 { act_constraint(ctx, 517); }
  | FILE_ OF name                             { act_constraint(ctx, 518); }
  ;

enumeration_literals
  : enumeration_literal
  | enumeration_literals "," enumeration_literal
  ;

enumeration_literal
  : ident
  | character_literal
  ;

physical_units
  : UNITS ident ";" secondary_units END UNITS end_ident_opt
  ;

secondary_units
  : %empty
  | secondary_units ident "=" physical_literal ";"
  ;

physical_literal
  : abstract_literal ident
  | ident
  ;

index_definitions
  : index_definition
  | index_definitions "," index_definition
  ;

index_definition
  : name RANGE "<>"
  | discrete_range
  ;

element_declarations
  : element_declaration
  | element_declarations element_declaration
  ;

element_declaration
  : ident_list ":" subtype_indication ";"
  ;

subtype_declaration
  : SUBTYPE ident IS subtype_indication ";"
  ;

/* A type mark, optionally after a resolution function, with an optional
   constraint. An index constraint is part of the name. */
subtype_indication
  : name
  | name range_constraint
  | name name
  | name name range_constraint
  ;

range_constraint
  : RANGE range
  ;

range
  : simple_expression direction simple_expression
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
  : simple_expression direction simple_expression
  | name range_constraint
  ;

/* Objects. */
constant_declaration
  : CONSTANT ident_list ":" subtype_indication initial_value_opt ";"
  ;

signal_declaration
  : SIGNAL ident_list ":" subtype_indication signal_kind_opt initial_value_opt ";"
  ;

variable_declaration
  : VARIABLE ident_list ":" subtype_indication initial_value_opt ";"
  ;

shared_variable_declaration
  : SHARED VARIABLE ident_list ":" subtype_indication initial_value_opt ";"
                                              { act_constraint(ctx, 527); }
  ;

file_declaration
  : FILE_ ident_list ":" subtype_indication file_open_information_opt ";"
                                              { act_constraint(ctx, 519); }
  ;

file_open_information_opt
  : %empty
  | IS expression
  | OPEN expression IS expression
  ;

alias_declaration
  : ALIAS alias_designator alias_subtype_opt IS name signature_opt ";"
  ;

alias_designator
  : ident
  | character_literal
  | operator_symbol
  ;

alias_subtype_opt
  : %empty
  | ":" subtype_indication
  ;

signature_opt
  : %empty
  | signature
  ;

signature
  : "[" signature_types_opt signature_return_opt "]"
  ;

signature_types_opt
  : %empty
  | signature_types
  ;

signature_types
  : name
  | signature_types "," name
  ;

signature_return_opt
  : %empty
  | RETURN name
  ;

component_declaration
  : component_head is_opt generic_clause_opt port_clause_opt END COMPONENT end_ident_opt ";"
                                              { act_scope_close(ctx, SK_COMPONENT); }
  ;

component_head
  : COMPONENT ident                           { act_scope_open(ctx, SK_COMPONENT, $2); }
  ;

is_opt
  : %empty
  | IS
  ;

/* Attributes. */
attribute_declaration
  : ATTRIBUTE ident ":" name ";"
  ;

attribute_specification
  : ATTRIBUTE ident OF entity_name_list ":" entity_class IS expression ";"
  ;

entity_name_list
  : entity_designators
  | OTHERS
  | ALL
  ;

entity_designators
  : entity_designator
  | entity_designators "," entity_designator
  ;

entity_designator
  : entity_tag signature_opt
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
  ;

guarded_signal_list
  : name_list
  | OTHERS
  | ALL
  ;

name_list
  : name
  | name_list "," name
  ;

/* Groups. */
group_template_declaration
  : GROUP ident IS "(" entity_class_entries ")" ";"
  ;

entity_class_entries
  : entity_class_entry
  | entity_class_entries "," entity_class_entry
  ;

entity_class_entry
  : entity_class
  | entity_class "<>"
  ;

/* The constituents are the template name's parenthesised part. */
group_declaration
  : GROUP ident ":" name ";"
  ;

/* ---- Concurrent statements ------------------------------------------- */

concurrent_statements
  : %empty
  | concurrent_statements concurrent_statement
  ;

concurrent_statement
  : process_statement
  | POSTPONED postponed_process_statement
  | plain_concurrent_statement
  | POSTPONED plain_concurrent_statement
  | label_colon labelled_concurrent_statement
  ;

labelled_concurrent_statement
  : process_statement
  | plain_concurrent_statement
  | POSTPONED plain_concurrent_statement
  | block_statement
  | component_instantiation
  | generate_statement
  ;

label_colon
  : ident ":"                                 { act_label(ctx, $1); }
  ;

/* Assertions, procedure calls and signal assignments, with or without a
   label and POSTPONED. A label, a name and ";" may also be a component
   instance without maps. */
plain_concurrent_statement
  : assertion ";"
  | name ";"
  | conditional_signal_assignment
  | selected_signal_assignment
  ;

process_statement
  : process_head sensitivity_part_opt is_opt process_declarative_part BEGIN_
    sequential_statements END PROCESS end_ident_opt ";"     { act_scope_close(ctx, NK_PROCESS); }
  ;

postponed_process_statement
  : process_head sensitivity_part_opt is_opt process_declarative_part BEGIN_
    sequential_statements END POSTPONED PROCESS end_ident_opt ";"
                                                             { act_scope_close(ctx, NK_PROCESS); }
  ;

process_head
  : PROCESS                                   { act_scope_open(ctx, NK_PROCESS, nullptr); }
  ;

sensitivity_part_opt
  : %empty
  | "(" name_list ")"
  ;

block_statement
  : block_head block_guard_opt is_opt block_header block_declarative_part BEGIN_
    concurrent_statements END BLOCK end_ident_opt ";"        { act_scope_close(ctx, NK_BLOCK); }
  ;

block_head
  : BLOCK                                     { act_scope_open(ctx, NK_BLOCK, nullptr); }
  ;

block_guard_opt
  : %empty
  | "(" expression ")"
  ;

block_header
  : block_generics_opt block_ports_opt
  ;

block_generics_opt
  : %empty
  | generic_clause
  | generic_clause generic_map_aspect ";"
  ;

block_ports_opt
  : %empty
  | port_clause
  | port_clause port_map_aspect ";"
  ;

component_instantiation
  : instantiated_unit generic_map_aspect port_map_aspect_opt ";"
  | instantiated_unit port_map_aspect ";"
  | bound_instantiated_unit generic_map_aspect_opt port_map_aspect_opt ";"
  ;

instantiated_unit
  : name
  ;

bound_instantiated_unit
  : COMPONENT name
  | ENTITY selected_name architecture_choice_opt
  | CONFIGURATION selected_name
  ;

generate_statement
  : generate_head generate_body END GENERATE end_ident_opt ";"  { act_scope_close(ctx, NK_FOR_LOOP); }
  ;

generate_head
  : FOR ident IN discrete_range GENERATE      { act_scope_open(ctx, NK_FOR_LOOP, $2); }
  | IF expression GENERATE                    { act_scope_open(ctx, NK_FOR_LOOP, nullptr); }
  ;

generate_body
  : concurrent_statements
  | generate_declarations BEGIN_ concurrent_statements
  | BEGIN_ concurrent_statements
  ;

generate_declarations
  : block_declarative_item
  | generate_declarations block_declarative_item
  ;

conditional_signal_assignment
  : target "<=" signal_options conditional_waveforms ";"
  ;

conditional_waveforms
  : waveform
  | waveform WHEN expression
  | waveform WHEN expression ELSE conditional_waveforms
  ;

selected_signal_assignment
  : WITH expression SELECT target "<=" signal_options selected_waveforms ";"
  ;

selected_waveforms
  : waveform WHEN choices
  | selected_waveforms "," waveform WHEN choices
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
  : %empty
  | sequential_statements sequential_statement
  ;

sequential_statement
  : unlabelled_sequential_statement
  | label_colon unlabelled_sequential_statement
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

wait_statement
  : WAIT sensitivity_clause_opt condition_clause_opt timeout_clause_opt ";"
  ;

sensitivity_clause_opt
  : %empty
  | ON name_list
  ;

condition_clause_opt
  : %empty
  | UNTIL expression
  ;

timeout_clause_opt
  : %empty
  | FOR expression
  ;

assertion
  : ASSERT expression report_opt severity_opt
  ;

report_opt
  : %empty
  | REPORT expression
  ;

severity_opt
  : %empty
  | SEVERITY expression
  ;

report_statement
  : REPORT expression severity_opt ";"
  ;

signal_assignment_statement
  : target "<=" delay_mechanism_opt waveform ";"
  ;

delay_mechanism_opt
  : %empty
  | TRANSPORT
  | INERTIAL
  | REJECT expression INERTIAL
  ;

/* Only a waveform's first element is kept: one warning for the rest. */
waveform
  : waveform_elements                         { if ($1 > 1) act_constraint(ctx, 521); }
  | UNAFFECTED
  ;

waveform_elements
  : waveform_element                          { $$ = 1; }
  | waveform_elements "," waveform_element    { $$ = $1 + 1; }
  ;

waveform_element
  : expression
  | expression AFTER expression
  ;

target
  : name
  | aggregate
  ;

variable_assignment_statement
  : target ":=" expression ";"
  ;

procedure_call_statement
  : name ";"
  ;

if_statement
  : IF expression THEN sequential_statements elsif_parts else_part_opt END IF end_ident_opt ";"
  ;

elsif_parts
  : %empty
  | elsif_parts ELSIF expression THEN sequential_statements
  ;

else_part_opt
  : %empty
  | ELSE sequential_statements
  ;

case_statement
  : CASE expression IS case_alternatives END CASE end_ident_opt ";"
  ;

case_alternatives
  : case_alternative
  | case_alternatives case_alternative
  ;

case_alternative
  : WHEN choices "=>" sequential_statements
  ;

loop_statement
  : loop_head sequential_statements END LOOP end_ident_opt ";"  { act_scope_close(ctx, NK_FOR_LOOP); }
  ;

loop_head
  : LOOP                                      { act_scope_open(ctx, NK_FOR_LOOP, nullptr); }
  | WHILE expression LOOP                     { act_scope_open(ctx, NK_FOR_LOOP, nullptr); }
  | FOR ident IN discrete_range LOOP          { act_scope_open(ctx, NK_FOR_LOOP, $2); }
  ;

next_statement
  : NEXT ident_opt when_condition_opt ";"
  ;

exit_statement
  : EXIT ident_opt when_condition_opt ";"
  ;

when_condition_opt
  : %empty
  | WHEN expression
  ;

return_statement
  : RETURN ";"
  | RETURN expression ";"
  ;

null_statement
  : NULL_ ";"
  ;

/* ---- Names and expressions ------------------------------------------- */

/* Simple, selected, indexed, slice and attribute names, function calls,
   type conversions and qualified expressions. */
name
  : ident
  | operator_symbol
  | name "." suffix
  | name "(" association_list ")"
  | name "'" attribute_designator
  | name signature "'" attribute_designator
  | name "'" aggregate
  ;

attribute_designator
  : ident
  | RANGE
  ;

/* Associations of calls, indexes, slices, maps and aggregates. */
association_list
  : association
  | association_list "," association
  ;

association
  : actual
  | choices "=>" actual
  ;

actual
  : expression
  | explicit_range
  | OPEN
  ;

/* "!" is the replacement character of "|". */
choices
  : choice
  | choices "|" choice
  | choices "!" choice
  ;

choice
  : simple_expression
  | explicit_range
  | OTHERS
  ;

aggregate
  : "(" association_list ")"
  ;

expression
  : relation
  | and_expression
  | or_expression
  | xor_expression
  | xnor_expression
  | relation NAND relation
  | relation NOR relation
  ;

and_expression
  : relation AND relation
  | and_expression AND relation
  ;

or_expression
  : relation OR relation
  | or_expression OR relation
  ;

xor_expression
  : relation XOR relation
  | xor_expression XOR relation
  ;

xnor_expression
  : relation XNOR relation
  | xnor_expression XNOR relation
  ;

relation
  : shift_expression
  | shift_expression relational_operator shift_expression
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
  | simple_expression shift_operator simple_expression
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
  | sign term
  | simple_expression adding_operator term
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
  | term multiplying_operator factor
  ;

multiplying_operator
  : "*"                                       { $$ = TK_STAR; }
  | "/"                                       { $$ = TK_SLASH; }
  | MOD                                       { $$ = NK_MOD; }
  | REM                                       { $$ = NK_REM; }
  ;

factor
  : primary
  | primary "**" primary
  | ABS primary
  | NOT primary
  ;

primary
  : name
  | literal
  | aggregate
  | NEW name                                  { act_constraint(ctx, 520); }
  ;

literal
  : abstract_literal
  | abstract_literal ident
  | character_literal
  | string_literal
  | bit_string_literal
  | NULL_
  ;

/* ---- Tokens whose text the actions read ------------------------------- */

ident
  : IDENTIFIER                                { $$ = act_text(ctx, TK_IDENTIFIER); }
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
  : OPERATOR_SYMBOL                           { act_text(ctx, TK_OPERATOR_SYMBOL); }
  ;

character_literal
  : CHARACTER_LITERAL                         { act_text(ctx, TK_CHARACTER); }
  ;

string_literal
  : STRING_LITERAL                            { act_text(ctx, TK_STRING); }
  ;

abstract_literal
  : DECIMAL_INTEGER                           { act_text(ctx, TK_DECIMAL_INTEGER); }
  | DECIMAL_REAL                              { act_text(ctx, TK_DECIMAL_REAL); }
  ;

bit_string_literal
  : BINARY_STRING                             { act_text(ctx, TK_BINARY_STRING); }
  | OCTAL_STRING                              { act_text(ctx, TK_OCTAL_STRING); }
  | HEX_STRING                                { act_text(ctx, TK_HEX_STRING); }
  ;

%%

namespace {

parse_mode g_mode = parse_mode::build;
const parse_hooks* g_hooks = nullptr;

}  // namespace

static const char* act_text(parse_context* ctx, vhdl_kind token) {
  if (!ctx->building) return nullptr;
  const char* text = ctx->texts.emplace_back(lex_token_text()).c_str();
  if (ctx->hooks && ctx->hooks->token_text) ctx->hooks->token_text(token, text);
  return text;
}

static void act_scope_open(parse_context* ctx, vhdl_kind construct, const char* name) {
  if (ctx->building && ctx->hooks && ctx->hooks->scope_open) ctx->hooks->scope_open(construct, name);
}

static void act_scope_close(parse_context* ctx, vhdl_kind construct) {
  if (ctx->building && ctx->hooks && ctx->hooks->scope_close) ctx->hooks->scope_close(construct);
}

static void act_label(parse_context* ctx, const char* name) {
  if (ctx->building && ctx->hooks && ctx->hooks->label) ctx->hooks->label(name);
}

// A construct this build does not synthesise: a counted warning at the
// current position, and the parse goes on.
static void act_constraint(parse_context* ctx, int message) {
  if (!ctx->building) return;
  source_position pos{vhdl_state().current_file, lex_current_line()};
  msg_warning(0, message, &pos);
}

// The generator names its routines with the prefix through macros; below,
// the names are the lexer's and the parser's own again.
#undef yyparse
#undef yylex
#undef yyerror

static int vylex(VYSTYPE*) { return yylex(); }

// The generator's message for a full stack is the parser's overflow text;
// "syntax error" stays as it is.
static void vyerror(parse_context*, const char* text) {
  yyerror(std::strcmp(text, "memory exhausted") == 0 ? "yacc stack overflow" : text);
}

int yyparse() {
  parse_context ctx{g_mode == parse_mode::build, g_hooks, {}};
  return vyparse(&ctx);
}

char* token_copy_text() { return save_string(lex_token_text().c_str()); }

void yyparse_set_mode(parse_mode mode) { g_mode = mode; }
parse_mode yyparse_mode() { return g_mode; }
void yyparse_set_hooks(const parse_hooks* hooks) { g_hooks = hooks; }
