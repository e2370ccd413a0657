#include "frame/Stubs.h"

#include "MessageBox.h"

void show_todo_message(const char* text) { MessageBoxA(nullptr, text ? text : "", " To Do", MB_OK); }
void win_set_cwd(const char*) { show_todo_message("win_set_cwd"); }

std::size_t Fwrite(const void*, std::size_t, std::size_t, std::FILE*) {
  show_todo_message("Fwrite");
  return 0;
}

int Getc(std::FILE*) {
  show_todo_message("Getc");
  return EOF;
}

int sscanf_stub(const char*, const char*) {
  show_todo_message("sscanf");
  return 0;
}

void* Lib_Get_Library(const char*) {
  show_todo_message("Lib_Get_Library");
  return nullptr;
}

void* lib_get_gate(void*, const char*) {
  show_todo_message("lib_get_gate");
  return nullptr;
}

void lib_set_gate(void*, void*) { show_todo_message("lib_set_gate"); }

void debug_break_hook() {}
