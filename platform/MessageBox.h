#pragma once
// A message box that never blocks: it records what it was asked to show and
// answers at once, with the answer a test or the host stand-in set, or else
// the box's default button.
#include <string>

#include "PlatformApi.h"

using HWND = void*;
using UINT = unsigned int;

enum : UINT {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

extern "C" PLATFORM_API int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
};

// The last box shown since load (or since the count was reset) and how many.
PLATFORM_API MessageBoxRecord platform_last_message_box();
PLATFORM_API int platform_message_box_count();
PLATFORM_API void platform_reset_message_boxes();
// 0 answers with the default button; any other value is the answer of every
// following box until it is set back to 0.
PLATFORM_API void platform_set_message_box_answer(int answer);
