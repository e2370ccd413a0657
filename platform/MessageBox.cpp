#include "MessageBox.h"

namespace {

MessageBoxRecord g_last;
int g_count = 0;
int g_answer = 0;

int default_answer(UINT type) {
  static const int buttons[6][3] = {
      {IDOK, IDOK, IDOK},         {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},    {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT style = type & 0xF;
  UINT which = (type & 0xF00) >> 8;
  if (style > 5) style = 0;
  if (which > 2) which = 0;
  return buttons[style][which];
}

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  g_last.text = text ? text : "";
  g_last.caption = caption ? caption : "";
  g_last.type = type;
  g_last.answer = g_answer ? g_answer : default_answer(type);
  ++g_count;
  return g_last.answer;
}

MessageBoxRecord platform_last_message_box() { return g_last; }
int platform_message_box_count() { return g_count; }
void platform_reset_message_boxes() {
  g_last = MessageBoxRecord{};
  g_count = 0;
}
void platform_set_message_box_answer(int answer) { g_answer = answer; }
