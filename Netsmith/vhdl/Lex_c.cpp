/*
 * Turns Latin-1 source bytes into VHDL tokens. yylex_init comes first, since it loads the name
 * tables and builds the lookup arrays from them; yylex_push_file or yylex_push_text then supplies
 * input. Each yylex call reads through next_char, which takes pushed-back characters before the
 * shared line buffer, and lex_token picks a reader by the first character. The readers leave text
 * in g.token_text and return a kind. They share the single global g, whose current file is the top
 * of a fixed stack; popping it restores the unread rest of the including file's line.
 */
#include "vhdl/Lex_c.h"

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/syTermination.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

constexpr int kMaxFiles = 12;
constexpr std::size_t kReadBlock = 1 << 16;
constexpr std::size_t kLinePiece = 1 << 16;

// One open source file. The name belongs to the file-name node list, so
// nodes keep it after the file is closed.
struct source_file {
  const char* name = nullptr;
  int32_t line = 0;
  // Kept per file, so characters looked ahead in an including file are still there, in order, when
  // the inner file is popped.
  std::vector<int> pushback;
  // The unread tail of g.line, held only while another file is pushed on top of this one.
  std::string saved_rest;
  bool has_saved_rest = false;
  std::FILE* stream = nullptr;
  std::vector<char> buffer;  // read ahead in blocks, never byte by byte
  std::size_t buffer_pos = 0, buffer_len = 0;
  bool at_eof = false;
};

// The identifier-like rows of the keyword table (ASCII letters only, at most
// 15 of them), folded, in a small open-addressing table.
class keyword_cache {
 public:
  void clear() { slots_ = {}; }
  void add(const char* key, vhdl_kind code) {
    std::size_t n = std::strlen(key);
    // The length bound leaves at least one NUL after the text in its slot, which find relies on
    // when it compares whole slots.
    if (n == 0 || n >= sizeof(slot::text)) return;
    for (std::size_t i = 0; i < n; ++i)
      if (!(key[i] >= 'a' && key[i] <= 'z')) return;
    // Linear probing: a nonzero code marks a slot as taken. This loop ends only at a free slot,
    // and find needs one to report a miss, so the table must never fill up.
    std::size_t at = hash(key, n);
    while (slots_[at].code) at = (at + 1) % slots_.size();
    std::memcpy(slots_[at].text, key, n);
    slots_[at].code = code;
  }
  // The code of an identifier, 0 when it is no keyword.
  vhdl_kind find(const std::string& identifier) const {
    std::size_t n = identifier.size();
    if (n >= sizeof(slot::text)) return 0;
    // Zero-filled, so the comparison of all 16 bytes also compares lengths: "in" does not match
    // "inout", because the byte after its n is NUL.
    char key[sizeof(slot::text)] = {};
    for (std::size_t i = 0; i < n; ++i) {
      char c = identifier[i];
      // Folding only ASCII capitals is enough, since add stores nothing but a-z. A digit, an
      // underscore or an accented letter proves at once that the identifier is not in the cache.
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
      else if (!(c >= 'a' && c <= 'z')) return 0;
      key[i] = c;
    }
    for (std::size_t at = hash(key, n); slots_[at].code; at = (at + 1) % slots_.size())
      if (std::memcmp(slots_[at].text, key, sizeof key) == 0) return slots_[at].code;
    return 0;
  }

 private:
  struct slot {
    char text[16];
    vhdl_kind code;
  };
  // The result indexes slots_ directly, so the 512 has to follow the size of that array. The key
  // must be folded already, because the hash tells capitals from small letters.
  static std::size_t hash(const char* key, std::size_t n) {
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ uint8_t(key[i])) * 16777619u;
    return h % 512;
  }
  std::array<slot, 512> slots_{};
};

struct lexer_state {
  std::array<source_file, kMaxFiles> files;
  int open = 0;
  std::string line;       // the current line, whole (a NUL byte is a character)
  std::size_t pos = 0;     // the line is used up when pos reaches its end
  source_file* cur = nullptr;  // the innermost file
  bool reached_eof = false;
  uint8_t translate_off = 0;
  bool first_char[256] = {};
  bool ends_identifier[257] = {};  // index c + 1, so that end of file (-1) ends one too
  // The loaded keyword and delimiter tables, by text: the scanner's fast path.
  keyword_cache keywords;
  vhdl_kind single_delimiter[256] = {};
  vhdl_kind pair_delimiter[256][256] = {};
  std::string token_text;
  std::string scratch;
  vhdl_kind last_token = 0;
  // Not reset by yylex_init, so a trace level set earlier carries over.
  int32_t trace = 0;
};

lexer_state g;

source_file* current() { return g.cur; }
// cur points into the fixed array g.files and has to be recomputed after each change of g.open; it
// is null when no file is open.
void set_current() { g.cur = g.open ? &g.files[std::size_t(g.open - 1)] : nullptr; }

// The name comes from the front end's state and the line from the lexer, so the two agree only if
// make_current has run for the file on top of the stack. With no file open the line is 0.
source_position here() {
  source_file* f = current();
  return {vhdl_state().current_file, f ? f->line : 0};
}

void warn(int n) {
  source_position pos = here();
  msg_warning(0, n, &pos);
}

void warn_s(int n, const std::string& arg) {
  source_position pos = here();
  msg_warning_s(0, n, arg.c_str(), &pos);
}

void error_at_here(int n) {
  source_position pos = here();
  msg_error(0, n, &pos);
}

std::string one_char(int c) { return std::string(1, char(c)); }

std::size_t g_token_limit = LEX_MAX_TOKEN_LENGTH;

// Tokens are read whole up to the limit; a longer one ends the run with a
// clear line rather than exhausting memory on an endless token.
[[noreturn]] void token_too_long() {
  source_position pos = here();
  std::string line = std::string(pos.file_name ? pos.file_name : "") + " line " + std::to_string(pos.line) +
                     ": A token must not be longer than " + std::to_string(g_token_limit) + " characters.";
  msg_error_lines(line.c_str(), 1);
  terminate_run(1);
}

inline void add_char(std::string& text, int c) {
  // Tested before the append: a text of exactly g_token_limit characters is accepted, and the next
  // character ends the run.
  if (text.size() >= g_token_limit) [[unlikely]]
    token_too_long();
  text += char(c);
}

bool lex_read_line();

// The character source of the scanner: pushed-back characters first (last
// pushed, first returned), then the line.
inline int next_char() {
  source_file* f = g.cur;
  // Pushed-back characters have already left the line buffer, so they must be used up before g.pos
  // advances or the text would come out of order.
  if (f && !f->pushback.empty()) [[unlikely]] {
    int c = f->pushback.back();
    f->pushback.pop_back();
    return c;
  }
  if (g.pos >= g.line.size() && !lex_read_line()) [[unlikely]]
    return -1;
  // Converted through unsigned char, so bytes 128 to 255 stay positive: they cannot be taken for
  // the -1 of end of file, and they can index the 256-entry tables.
  return static_cast<unsigned char>(g.line[g.pos++]);
}

inline void push_back_char(int c) {
  // End of file (-1) is dropped, so callers may push back whatever they looked at; the next read
  // simply finds the end again.
  if (c >= 0 && g.cur) g.cur->pushback.push_back(c);
}

bool fill_buffer(source_file& f) {
  // A text held in memory has no stream: its buffer is full from the start, and running out of it
  // is the end of the file.
  if (f.at_eof || !f.stream) return false;
  if (f.buffer.empty()) f.buffer.resize(kReadBlock);
  f.buffer_len = std::fread(f.buffer.data(), 1, f.buffer.size(), f.stream);
  f.buffer_pos = 0;
  // Only a read of zero bytes marks the end; a short block is used as it comes and the next call
  // tries again.
  if (f.buffer_len == 0) f.at_eof = true;
  return f.buffer_len != 0;
}

// Reads one line (with its line feed) into the line buffer, a longer line
// in pieces that the scanner reads on from; false at end of file.
bool lex_read_line() {
  g.line.clear();
  g.pos = 0;
  source_file* f = current();
  if (!f) return false;
  // The loop joins a line that straddles two blocks and stops at the line feed or at 65536 bytes.
  // A line of 100000 bytes thus arrives as 65536 and then 34464, and next_char reads across the
  // seam without noticing.
  while (g.line.size() < kLinePiece) {
    if (f->buffer_pos == f->buffer_len && !fill_buffer(*f)) break;
    const char* start = f->buffer.data() + f->buffer_pos;
    std::size_t avail = std::min(f->buffer_len - f->buffer_pos, kLinePiece - g.line.size());
    const void* lf = std::memchr(start, '\n', avail);
    std::size_t take = lf ? std::size_t(static_cast<const char*>(lf) - start) + 1 : avail;
    g.line.append(start, take);
    f->buffer_pos += take;
    if (lf) break;
  }
  // An empty result is the only sign of end of file, as even a blank line holds its line feed.
  // yyerror reads this flag.
  g.reached_eof = g.line.empty();
  return !g.reached_eof;
}

// In Latin-1, 215 and 247 are the multiplication and division signs, which sit among the accented
// letters.
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c != 215 && c != 247 && c <= 255); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_graphic(int c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }
bool is_line_end(int c) { return c == '\r' || c == '\n'; }

bool in_table(scope_table* table, const std::string& text) {
  return table && symtab_lookup(table, text.c_str(), false) != nullptr;
}

vhdl_kind table_code(scope_table* table, const std::string& text) {
  vhdl_symbol* s = table ? symtab_lookup(table, text.c_str(), false) : nullptr;
  return s ? s->kind : 0;
}

bool ends_identifier_char(int c) {
  // The control range is settled before strchr, which would otherwise match the string's
  // terminating NUL when c is 0.
  if (c < 0 || c <= 32 || c == 127 || (c >= 128 && c <= 191) || c == 215 || c == 247) return true;
  return std::strchr("&'()*+,-./:;<=>[]|", c) != nullptr;
}

bool ends_identifier(int c) { return g.ends_identifier[c + 1]; }

int collect_keyword(const char* key, vhdl_symbol* symbol, void*) {
  g.keywords.add(key, symbol->kind);
  return 0;
}

// Caches of the name tables for the scanner; lookups give what the tables give.
void build_scanner_tables() {
  // Must run after load_name_tables, because the codes are copied out of the loaded tables; later
  // changes to those tables do not reach the caches. The index is shifted by one to give end of
  // file its own entry.
  for (int c = -1; c < 256; ++c) g.ends_identifier[c + 1] = ends_identifier_char(c);
  std::memset(g.first_char, 0, sizeof g.first_char);
  std::memset(g.single_delimiter, 0, sizeof g.single_delimiter);
  std::memset(g.pair_delimiter, 0, sizeof g.pair_delimiter);
  for (const name_table_row& row : delimiter_rows) {
    auto first = static_cast<unsigned char>(row.text[0]);
    g.first_char[first] = true;
    vhdl_kind code = table_code(vhdl_state().delimiter_table, row.text);
    // Rows of three or more characters only set first_char; lex_read_delimiter looks their code up
    // in the delimiter table when it meets one.
    if (!row.text[1]) g.single_delimiter[first] = code;
    else if (!row.text[2]) g.pair_delimiter[first][static_cast<unsigned char>(row.text[1])] = code;
  }
  g.keywords.clear();
  symtab_foreach(vhdl_state().keyword_table, collect_keyword, nullptr);
}

// The keyword table's code of an identifier, 0 when it is none.
vhdl_kind keyword_code(const std::string& identifier) { return g.keywords.find(identifier); }

// Counts one line end; a CR followed by LF counts once.
void count_line_end(int c) {
  source_file* f = current();
  if (!f) return;
  // The front end's current_line points at this counter once make_current has run, so new nodes
  // see the new number without a further call.
  ++f->line;
  if (c == '\r') {
    int d = next_char();
    // A lone CR is a full line end, so the character after it goes back: CR LF adds 1, while CR CR
    // adds 2 over two calls.
    if (d != '\n') push_back_char(d);
  }
}

// ---- Strings, bit strings, identifiers, numbers ------------------------------

// Reads up to the closing delimiter q; a doubled delimiter stands for one.
void lex_read_string(int q, std::string& out) {
  bool extended = q == '\\';
  const char* what = extended ? "n extended identifier" : " string";
  out.clear();
  if (extended) out += '\\';
  for (;;) {
    int c = next_char();
    if (c < 0) break;
    if (c == q) {
      // One character of lookahead tells a closing delimiter from a doubled one: "a""b" gives a"b
      // with a single quote inside.
      int d = next_char();
      if (d == q) {
        add_char(out, q);
        // The doubled backslash stays doubled. The name functions toggle case folding at each
        // backslash, and two in a row cancel out, so the rest of the identifier is still compared
        // exactly.
        if (extended) add_char(out, q);
        continue;
      }
      push_back_char(d);
      break;
    }
    if (is_line_end(c)) {
      // The warning goes out before the line is counted, so that it names the line the text stands
      // on. The line end is consumed here and would be missed if it were not counted here.
      warn_s(8, what);
      count_line_end(c);
      break;
    }
    if (!is_graphic(c)) {
      warn_s(10, what);
      continue;
    }
    add_char(out, c);
  }
  if (extended) {
    out += '\\';
    // A size of 2 means that nothing stood between the two backslashes.
    if (out.size() == 2) warn_s(3, out);
  }
}

vhdl_kind lex_read_bit_string(int letter, int q) {
  // Any letter other than B or O in either case means hexadecimal; lex_token passes only B, O and
  // X.
  int base = letter == 'b' || letter == 'B' ? 2 : letter == 'o' || letter == 'O' ? 8 : 16;
  int other = q == '"' ? '%' : '"';
  int illegal = base == 2 ? 13 : base == 8 ? 17 : 18;
  std::string& out = g.token_text;
  out.clear();
  bool after_underscore = false;
  for (;;) {
    int c = next_char();
    if (c < 0) break;
    if (c == q) {
      if (after_underscore) warn(16);
      break;
    }
    // Either quote or percent may delimit, but both ends must agree; the other one closes the
    // string too, with a warning, so that scanning can go on.
    if (c == other) {
      warn(12);
      break;
    }
    if (is_line_end(c)) {
      warn(11);
      count_line_end(c);
      break;
    }
    if (c == '_') {
      // A leading underscore gets 14, a repeated one 15 and one before the closing delimiter 16.
      // None is stored, so X"1F_0A" yields 1F0A.
      if (out.empty() && !after_underscore) warn(14);
      else if (after_underscore) warn(15);
      after_underscore = true;
      continue;
    }
    after_underscore = false;
    bool ok = base == 2 ? (c == '0' || c == '1') : base == 8 ? (c >= '0' && c <= '7') : is_hex_digit(c);
    if (!ok) {
      // An illegal digit is reported and left out, so the text holds only digits valid in the
      // base.
      warn_s(illegal, one_char(c));
      continue;
    }
    add_char(out, c);
  }
  return base == 2 ? TK_BINARY_STRING : base == 8 ? TK_OCTAL_STRING : TK_HEX_STRING;
}

void lex_read_identifier(int first, std::string& out) {
  out.assign(1, char(first));
  int previous = first;
  for (;;) {
    int c = next_char();
    if (ends_identifier(c)) {
      push_back_char(c);
      break;
    }
    // Doubled underscores and illegal characters are reported but stay in the name; only a
    // character that ends identifiers stops the loop.
    if (c == '_' && previous == '_') warn(25);
    else if (c != '_' && !is_letter(c) && !is_digit(c)) warn_s(26, one_char(c));
    add_char(out, c);
    previous = c;
  }
  if (previous == '_') warn(27);
}

int digit_value(int c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Larger than any base, so the range test in lex_based_literal rejects a character that is no
  // digit at all.
  return 99;
}

// Saturates at a value no literal conversion keeps, so the literal limits
// of the parser apply to based literals as to decimal ones.
constexpr int64_t kSaturated = int64_t(1) << 62;

int64_t accumulate(int64_t value, int base, int digit) {
  // Compared by division, so the product is never formed when it would pass kSaturated. Once there
  // the value stays there, since the bound for any base of 2 or more is lower.
  if (value > (kSaturated - digit) / base) return kSaturated;
  return value * base + digit;
}

// Rewrites a based literal (underscores already removed) as decimal text.
void lex_based_literal(std::string& text) {
  // Both separators are accepted and the hash sign wins if present; the same character must then
  // close the literal.
  char sep = text.find('#') != std::string::npos ? '#' : ':';
  std::size_t first = text.find(sep);
  int64_t base = 0;
  for (std::size_t i = 0; i < first; ++i)
    if (is_digit(text[i])) base = accumulate(base, 10, text[i] - '0');
  // A bad base is reported and replaced by 16, which accepts every digit character and so avoids a
  // second message for each digit.
  if (base > 16) {
    warn(20);
    base = 16;
  } else if (base < 2) {
    warn(21);
    base = 16;
  }
  std::size_t second = text.find(sep, first + 1);
  if (second == std::string::npos) {
    error_at_here(4);
    return;
  }
  int64_t whole = 0;
  double fraction = 0, scale = 1;
  bool point = false;
  for (std::size_t i = first + 1; i < second; ++i) {
    int c = static_cast<unsigned char>(text[i]);
    if (c == '.') {
      point = true;
      continue;
    }
    int v = digit_value(c);
    if (v >= base) {
      warn_s(19, one_char(c));
      continue;
    }
    if (point) {
      // scale holds the weight of the digit at hand. In 2#1.01#E1 the digits after the point weigh
      // 0.5 and 0.25, giving 1.25, and the exponent of base 2 makes it 2.5.
      scale /= double(base);
      fraction += v * scale;
    } else {
      whole = accumulate(whole, int(base), v);
    }
  }
  std::size_t i = second + 1;
  bool exponent = false;
  int64_t exp_value = 0;
  bool exp_negative = false;
  if (i < text.size()) {
    exponent = true;
    if (text[i] != 'E' && text[i] != 'e') warn(22);
    else ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    // Capped at 100000 on each step, so a long run of exponent digits cannot overflow.
    for (; i < text.size(); ++i)
      if (is_digit(text[i])) exp_value = std::min<int64_t>(exp_value * 10 + (text[i] - '0'), 100000);
  }
  char out[64];
  // Without point or exponent the value stays an integer throughout: 16#FF# becomes 255, with no
  // detour through floating point.
  if (!point && !exponent) {
    std::snprintf(out, sizeof out, "%lld", static_cast<long long>(whole));
  } else {
    double value = (double(whole) + fraction) * std::pow(double(base), double(exp_negative ? -exp_value : exp_value));
    std::snprintf(out, sizeof out, "%.6g", value);
  }
  text = out;
}

vhdl_kind lex_read_number(int first) {
  std::string& text = g.token_text;
  text.assign(1, char(first));
  bool based = false;
  int last = first;
  for (;;) {
    int c = next_char();
    // A sign belongs to the number only straight after an e, so 1.0e-3 is read whole while 5-3
    // stops at 5.
    bool sign_after_e = (c == '+' || c == '-') && (last == 'e' || last == 'E');
    if (!(is_hex_digit(c) || c == '#' || c == '.' || c == ':' || c == '_' || sign_after_e)) {
      push_back_char(c);
      break;
    }
    if (c == ':') {
      // A colon may separate a based literal or begin an assignment sign. For 5:= both characters
      // go back, the equals sign first, so that the colon is read first again.
      int d = next_char();
      push_back_char(d);
      if (d == '=') {
        push_back_char(c);
        break;
      }
    }
    last = c;
    // Underscores are not stored, so 1_000 gives 1000, but last still records them: one at the
    // very end is caught after the loop.
    if (c == '_') {
      int d = next_char();
      push_back_char(d);
      if (!is_hex_digit(d)) warn_s(23, d < 0 ? std::string() : one_char(d));
      continue;
    }
    if (c == '#' || c == ':') based = true;
    add_char(text, c);
  }
  if (last == '+' || last == '-' || last == '.' || last == '_') warn_s(24, one_char(last));
  if (based) lex_based_literal(text);
  // The final text decides, after any based rewriting: 1E3 has no point and is an integer.
  return text.find('.') != std::string::npos ? TK_DECIMAL_REAL : TK_DECIMAL_INTEGER;
}

// ---- Comments and pragmas -------------------------------------------------------

bool is_pragma_blank(int c) { return c == ' ' || c == '\t' || c == '\b'; }

// The next word of a comment; false when the line (or the file) ends first.
bool comment_word(std::string& word, bool& eof) {
  word.clear();
  int c = next_char();
  while (is_pragma_blank(c)) c = next_char();
  if (c < 0) eof = true;
  if (c < 0 || is_line_end(c)) {
    // The line end goes back, so that skip_comment_line finds it and counts it.
    push_back_char(c);
    return false;
  }
  while (c >= 0 && !is_line_end(c) && !is_pragma_blank(c)) {
    word += char(c);
    c = next_char();
  }
  push_back_char(c);
  return true;
}

// Looks at a comment for a pragma; false at end of file.
bool lex_pragma_comment() {
  static const struct {
    const char *tool, *off, *on;
  } pragmas[] = {
      {"RTL_SYNTHESIS", "OFF", "ON"},
      {"SYNTHESIS", "OFF", "ON"},
      {"SYNTHESIS", "TRANSLATE_OFF", "TRANSLATE_ON"},
      {"SYNOPSYS", "TRANSLATE_OFF", "TRANSLATE_ON"},
  };
  bool eof = false;
  std::string tool, word;
  if (!comment_word(tool, eof)) return !eof;
  bool known = false;
  for (const auto& p : pragmas) known = known || nocase_compare(tool.c_str(), p.tool) == 0;
  if (!known) return true;
  if (!comment_word(word, eof)) return !eof;
  for (const auto& p : pragmas) {
    if (nocase_compare(tool.c_str(), p.tool) != 0) continue;
    // The state is one flag without nesting: a second off has no effect, and one on from any of
    // these tools ends a region that another tool opened.
    if (!g.translate_off && nocase_compare(word.c_str(), p.off) == 0) {
      g.translate_off = 1;
      return true;
    }
    if (g.translate_off && nocase_compare(word.c_str(), p.on) == 0) {
      g.translate_off = 0;
      return true;
    }
  }
  return true;
}

// Skips the rest of a comment line and counts its end; false at end of file.
bool skip_comment_line() {
  for (;;) {
    int c = next_char();
    if (c < 0) return false;
    if (is_line_end(c)) {
      count_line_end(c);
      return true;
    }
  }
}

// ---- The scanner -------------------------------------------------------------------

constexpr vhdl_kind kNoToken = 0;
constexpr vhdl_kind kEndOfInput = -1;

bool forms_pair(int first, int c) {
  switch (first) {
    case '=': return c == '>';
    case '<': return c == '=' || c == '>';
    case ':':
    case '/':
    case '>': return c == '=';
    case '*': return c == '*';
    default: return false;
  }
}

vhdl_kind lex_read_delimiter(int first) {
  int c = next_char();
  // An end of file forms no pair and is dropped by push_back_char, so a delimiter as the last
  // character of a file still gets its code.
  if (!forms_pair(first, c)) {
    push_back_char(c);
    vhdl_kind code = g.single_delimiter[first];
    return code ? code : TK_IDENTIFIER;
  }
  int second = next_char();
  if (!forms_pair(first, second)) {
    push_back_char(second);
    vhdl_kind code = g.pair_delimiter[first][c];
    return code ? code : TK_IDENTIFIER;
  }
  // Each further character that pairs with the first is taken too.
  std::string& text = g.scratch;
  text.assign(1, char(first));
  text += char(c);
  for (c = second; forms_pair(first, c); c = next_char()) add_char(text, c);
  push_back_char(c);
  vhdl_kind code = table_code(vhdl_state().delimiter_table, text);
  return code ? code : TK_IDENTIFIER;
}

vhdl_kind lex_character_or_tick() {
  int b = next_char();
  if (b == '\r') {  // skipped, but the line still counts
    count_line_end(b);
    b = next_char();
  }
  int d = next_char();
  if (d == '\'') {
    // Two more characters separate a literal from a qualified expression. In t'('1') the tick is
    // followed by ( ' 1 ', so only the tick is taken; in '(' followed by other text the
    // parenthesis is the literal.
    int e = next_char();
    int f = next_char();
    if (!(b == '(' && f == '\'')) {
      if (!is_graphic(b)) {
        warn(28);
        b = '_';
      }
      g.token_text = std::string("'") + char(b) + "'";
      // Characters go back in reverse order of reading, because the last one pushed is the first
      // returned.
      push_back_char(f);
      push_back_char(e);
      return TK_CHARACTER;
    }
    push_back_char(f);
    push_back_char(e);
  }
  push_back_char(d);
  push_back_char(b);
  return lex_read_delimiter('\'');
}

vhdl_kind lex_string_token(int q) {
  lex_read_string(q, g.token_text);
  // Only text that names an operator function can be a symbol; what follows it decides. Blanks
  // skipped on the way are lost, which does no harm between tokens.
  if (!in_table(vhdl_state().operator_function_table, g.token_text)) return TK_STRING;
  int c = next_char();
  while (c == ' ' || c == '\t') c = next_char();
  push_back_char(c);
  // A name position follows: a call, a selected or indexed name, a list.
  return c > 0 && std::strchr("(:.[,i", c) ? TK_OPERATOR_SYMBOL : TK_STRING;
}

// One token from its first character; kNoToken for a comment.
vhdl_kind lex_token(int c) {
  if (c == '\\') {
    // Collected in scratch and copied only when the token carries text, so a keyword leaves the
    // previous token_text in place.
    lex_read_string('\\', g.scratch);
    g.token_text = g.scratch;
    return TK_IDENTIFIER;
  }
  if (c == '"' || c == '%') return lex_string_token(c);
  if (g.first_char[c]) {
    if (c == '-') {
      int d = next_char();
      if (d == '-') {
        if (!lex_pragma_comment() || !skip_comment_line()) return kEndOfInput;
        return kNoToken;
      }
      push_back_char(d);
    }
    if (c == '\'') return lex_character_or_tick();
    return lex_read_delimiter(c);
  }
  if (is_digit(c)) return lex_read_number(c);
  if (!is_letter(c)) {
    if (c == 26) return kNoToken;
    if (c < 32 || c > 126) error_at_here(5);
    source_position pos = here();
    msg_error_s(0, 6, one_char(c).c_str(), &pos);
    return kNoToken;
  }
  if (c == 'B' || c == 'b' || c == 'O' || c == 'o' || c == 'X' || c == 'x') {
    // B, O or X starts a bit string only when the delimiter follows at once; otherwise the
    // character goes back and the letter begins an identifier.
    int q = next_char();
    if (q == '"' || q == '%') return lex_read_bit_string(c, q);
    push_back_char(q);
  }
  lex_read_identifier(c, g.scratch);
  if (vhdl_kind code = keyword_code(g.scratch)) return code;
  g.token_text = g.scratch;
  return TK_IDENTIFIER;
}

vhdl_kind yylex_scan() {
  for (;;) {
    int c = next_char();
    if (c < 0) return kEndOfInput;
    if ((c >= 9 && c <= 13) || c == ' ') {
      if (is_line_end(c)) count_line_end(c);
      continue;
    }
    vhdl_kind token = lex_token(c);
    if (token == kEndOfInput) return kEndOfInput;
    // Text in a switched-off region is still scanned token by token, since that is how the comment
    // that switches it on again is found. Its tokens are dropped, but its lexical messages still
    // appear.
    if (token == kNoToken || g.translate_off) continue;
    return token;
  }
}

void trace_token(vhdl_kind token) {
  const char* name = token_name(token);
  vhdl_front_state& s = vhdl_state();
  if (in_table(s.keyword_table, name) || in_table(s.delimiter_table, name))
    msg_print_s("YYLEX returns %s\n", name);
  else
    msg_print_s("YYLEX returns '%s'\n", g.token_text.c_str());
}

void make_current(source_file* f) {
  vhdl_front_state& s = vhdl_state();
  // When the last file has been popped, the front end's state keeps its old name and line pointer.
  if (!f) return;
  s.current_file = f->name;
  s.current_line = &f->line;
}

}  // namespace

void lex_set_token_limit(std::size_t limit) { g_token_limit = limit; }

int lex_getc() { return next_char(); }
void lex_ungetc(int c) { push_back_char(c); }

void yylex_init() {
  // Files are closed before the state is released, because popping one writes the including file's
  // name and line into that state. The tables are loaded after the release and before the scanner
  // caches that copy them.
  yylex_close_all();
  vhdl_state_release();
  g.line.clear();
  g.pos = 0;
  g.reached_eof = false;
  g.translate_off = 0;
  g.token_text.clear();
  g.last_token = 0;
  load_name_tables();
  build_scanner_tables();
  scope_stack_clear();
}

namespace {

// The file-name node owns the name that nodes and diagnostics carry.
const char* register_file_name(const char* name) {
  vhdl_front_state& s = vhdl_state();
  syntax_node* name_node = node_create(NK_CONSTANT, nullptr, 0);
  name_node->file_name = save_string(name);
  name_node->next = s.file_name_nodes;
  s.file_name_nodes = name_node;
  return name_node->file_name;
}

// Makes the new source (a stream, or text already in its buffer) the
// current input; the including file resumes where it was.
void push_source(const char* name, std::FILE* stream, std::vector<char> text) {
  if (source_file* outer = current()) {
    // g.line is shared by all files, so the rest of the including line must be moved aside before
    // it is cleared.
    outer->saved_rest = g.line.substr(std::min(g.pos, g.line.size()));
    outer->has_saved_rest = true;
  }
  g.line.clear();
  g.pos = 0;
  // Callers check g.open against kMaxFiles first; this index relies on it.
  source_file& f = g.files[std::size_t(g.open)];
  f = source_file{};
  f.name = name;
  f.stream = stream;
  // The size is taken before the vector is moved from.
  f.buffer_len = text.size();
  f.buffer = std::move(text);
  ++g.open;
  f.line = 1;
  g.reached_eof = false;
  set_current();
  make_current(&f);
}

}  // namespace

void yylex_push_file(const char* file_name) {
  if (g.open == kMaxFiles) msg_internal_error("LIBRARY file Nesting too deep", nullptr);
  const char* name = register_file_name(file_name ? file_name : "");
  struct stat info {};
  std::FILE* stream = nullptr;
  // A directory is treated like a missing file, since some systems let fopen open one and fail
  // only on reading.
  if (stat(name, &info) == 0 && !S_ISDIR(info.st_mode)) stream = std::fopen(name, "rb");
  if (!stream) msg_error_s(0, 7, name, nullptr);  // the including file stays as it was
  push_source(name, stream, {});
}

void yylex_push_text(const char* name, const char* text, std::size_t length) {
  if (g.open == kMaxFiles) msg_internal_error("LIBRARY file Nesting too deep", nullptr);
  // The bytes are copied, so the caller's text need not outlive the call; a null text counts as
  // empty.
  push_source(register_file_name(name ? name : ""), nullptr, std::vector<char>(text, text + (text ? length : 0)));
}

int yylex_pop_file() {
  source_file* f = current();
  if (!f) return 0;
  if (f->stream) std::fclose(f->stream);
  *f = source_file{};
  --g.open;
  set_current();
  // Whatever was left unread of the inner file is discarded before the including line comes back.
  g.line.clear();
  g.pos = 0;
  g.reached_eof = false;
  if (source_file* outer = current()) {
    if (outer->has_saved_rest) {
      g.line = std::move(outer->saved_rest);
      outer->saved_rest.clear();
      outer->has_saved_rest = false;
    }
    make_current(outer);
  }
  return 0;
}

void yylex_close_all() {
  while (g.open) yylex_pop_file();
}

vhdl_kind yylex() {
  vhdl_kind token = yylex_scan();
  // Recorded for yyerror, which has to name the token the parser stopped at.
  g.last_token = token;
  if (g.trace && token > 0) trace_token(token);
  return token;
}

vhdl_kind yylex_last_token() { return g.last_token; }
void yylex_set_trace(int32_t trace) { g.trace = trace; }

void yyerror(const char* text) {
  if (g.reached_eof) error_at_here(1);
  // Only the parser's plain syntax error is a fault of the source; any other text is reported as
  // an internal error.
  if (!text || std::strcmp(text, "syntax error") != 0) msg_internal_error(text ? text : "", nullptr);
  const char* name = token_name(g.last_token);
  vhdl_front_state& s = vhdl_state();
  source_position pos = here();
  if (in_table(s.keyword_table, name) || in_table(s.delimiter_table, name))
    msg_error_s(0, 2, name, &pos);
  else if (g.last_token == TK_CHARACTER)
    msg_error_s(0, 3, g.token_text.c_str(), &pos);
  else
    msg_error_s(0, 2, g.token_text.c_str(), &pos);
}

const std::string& lex_token_text() { return g.token_text; }
int lex_token_length() { return int(g.token_text.size()); }
int lex_open_files() { return g.open; }
int32_t lex_current_line() {
  source_file* f = current();
  return f ? f->line : 0;
}
