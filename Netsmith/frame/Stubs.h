#pragma once
// Routines this build does not have: each shows " To Do" with its name and
// gives an empty result, so that a unit reaching one is seen at once.
#include <cstddef>
#include <cstdio>

void show_todo_message(const char* text);
void win_set_cwd(const char* directory);
// Writes nothing and returns 0: no unit may write real data through it.
std::size_t Fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* file);
// Reads nothing: EOF.
int Getc(std::FILE* file);
// Scans nothing (the C library's name is taken): 0 fields.
int sscanf_stub(const char* text, const char* format);
void* Lib_Get_Library(const char* name);
void* lib_get_gate(void* library, const char* name);
void lib_set_gate(void* library, void* gate);

// A place for a debugger's breakpoint; does nothing.
void debug_break_hook();
