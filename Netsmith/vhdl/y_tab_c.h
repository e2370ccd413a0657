#pragma once
// The VHDL parser: one design file, already pushed on the lexer, parsed as a
// sequence of design units by a table-driven LALR(1) parser generated from
// y_tab_c.y. Every reduction runs its rule's action, which calls the
// builders: names, expressions, declarations and scopes, and each design
// unit entered into the current library as its end is reduced. The parser
// is reentrant: a library clause may parse a library file while the user
// file's parse waits.
#include <cstdint>

#include "vhdl/Kinds_c.h"

// 0 when the end of input is accepted, 1 when the parse is aborted (a
// syntax error ends the run before that). Needs yylex_init and a pushed file.
int yyparse();

// New NUL-terminated copy of the lexer's token text; the caller frees it
// with mem_release.
char* token_copy_text();

// How the actions run. `build`: the builders are called and the parser's
// own constraint warnings are reported. `parse_only`: every action is a
// no-op, so a file is only accepted or rejected.
enum class parse_mode { build, parse_only };
void yyparse_set_mode(parse_mode mode);
parse_mode yyparse_mode();
