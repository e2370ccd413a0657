#pragma once
// Reports of the analysis at the position of the construct being read:
// the lexer's current file and line, or the fixed position of built-in
// position mode.
#include "frame/ErrorMsg_c.h"
#include "vhdl/Front_state_h.h"

namespace front_report {

inline source_position here() {
  const vhdl_front_state& s = vhdl_state();
  if (s.builtin_position) return {s.builtin_file, s.builtin_line};
  return {s.current_file, s.current_line ? *s.current_line : 0};
}

inline void warn(int n) {
  source_position p = here();
  msg_warning(0, n, &p);
}
inline void warn_s(int n, const char* a) {
  source_position p = here();
  msg_warning_s(0, n, a, &p);
}
inline void warn_ss(int n, const char* a, const char* b) {
  source_position p = here();
  msg_warning_ss(0, n, a, b, &p);
}
inline void warn_sss(int n, const char* a, const char* b, const char* c) {
  source_position p = here();
  msg_warning_sss(0, n, a, b, c, &p);
}

}  // namespace front_report
