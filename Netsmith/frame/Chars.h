#pragma once
// Character classes and case and text comparison of the procedural units.

bool char_is_space(int c);
bool char_is_hex_digit(int c);
bool char_is_digit(int c);
bool char_is_graphic(int c);
int char_to_upper(int c);
// Lower case of the VHDL name tables: ASCII and Latin-1 letters.
int util_char_to_lower(int c);
int char_low7(int c);
// Byte-wise comparison: negative, 0 when equal, positive.
int compare_strings(const char* a, const char* b);
