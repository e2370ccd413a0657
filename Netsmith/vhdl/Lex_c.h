#pragma once
// The lexer: Latin-1 source text to tokens, through a stack of at most 12
// nested source files, with the synthesis pragmas that switch scanning off
// and on and the lexical messages. One lexer serves one run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vhdl/Kinds_c.h"

// Identifiers, literals and strings are read whole up to a limit (16 MiB
// unless set otherwise).
constexpr std::size_t LEX_MAX_TOKEN_LENGTH = std::size_t(16) << 20;
void lex_set_token_limit(std::size_t limit);

// Empties the include stack, frees what an earlier run left in the front
// end's state, loads the name tables and clears the scope stack.
void yylex_init();
// Opens a file and makes it the current input; a missing file ends the run
// with message 7.
void yylex_push_file(const char* file_name);
// The same for a text held in memory, read under the given name.
void yylex_push_text(const char* name, const char* text, std::size_t length);
// Closes the current file and resumes the including one.
int yylex_pop_file();
void yylex_close_all();
// The next token; -1 at the end of the current file.
vhdl_kind yylex();
vhdl_kind yylex_last_token();
void yylex_set_trace(int32_t trace);
// The parser's error report; every path ends the run.
void yyerror(const char* text);

// Text of the last identifier, literal or string, and its length.
const std::string& lex_token_text();
int lex_token_length();
// Open files (0-12) and the current line number.
int lex_open_files();
int32_t lex_current_line();

int lex_getc();
void lex_ungetc(int c);
