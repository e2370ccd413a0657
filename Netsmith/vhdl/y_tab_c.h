#pragma once
// The VHDL parser: one design file, already pushed on the lexer, parsed as a
// sequence of design units by a table-driven LALR(1) parser generated from
// y_tab_c.y. Every reduction runs its rule's action; the actions reach the
// rest of the front end through the hooks below until the builders take
// their place. The parser is reentrant: a library clause may parse a
// library file while the user file's parse waits.
#include <cstdint>

#include "vhdl/Kinds_c.h"

// 0 when the end of input is accepted, 1 when the parse is aborted (a
// syntax error ends the run before that). Needs yylex_init and a pushed file.
int yyparse();

// New NUL-terminated copy of the lexer's token text; the caller frees it
// with mem_release.
char* token_copy_text();

// How the actions run. `build`: texts are kept, hooks are called and the
// parser's own constraint warnings are reported. `parse_only`: every action
// is a no-op, so a file is only accepted or rejected.
enum class parse_mode { build, parse_only };
void yyparse_set_mode(parse_mode mode);
parse_mode yyparse_mode();

// What the actions tell the rest of the front end. Any hook may be nil.
// Texts are valid for the duration of the call.
struct parse_hooks {
  // The text of an identifier or literal, taken at the reduction of the
  // rule that ends with the token, before the next token is read.
  void (*token_text)(vhdl_kind token, const char* text);
  // A header has been reduced and its body follows: design units (2087
  // entity, 2088 architecture, 2091 package or package body, 2092
  // configuration), processes (1041), blocks (1040), components (2090),
  // subprograms (2085), loops and generate statements (1067).
  void (*scope_open)(vhdl_kind construct, const char* name);
  // Its end has been reduced.
  void (*scope_close)(vhdl_kind construct);
  // A statement label and its colon, before the statement is read.
  void (*label)(const char* name);
};
void yyparse_set_hooks(const parse_hooks* hooks);
