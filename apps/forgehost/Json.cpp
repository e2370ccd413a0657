/*
 * Turns JSON text into a tree of TJsonValue nodes by recursive descent, and quotes text for the
 * opposite direction. One parser object walks the text with a single cursor, and every step
 * forward goes through one method so that line and column keep up with the byte offset. The next
 * character selects the kind of value, and objects and arrays call back into the value reader with
 * a greater depth. The first problem throws EJsonError with a position, so a caller never receives
 * a partial tree.
 */
#include "Json.h"

namespace forgehost {

namespace {

// Bounds the recursion and with it the stack. The outermost value has depth 0, so a value inside
// 200 containers is read and one inside 201 is refused.
constexpr int kMaxDepth = 200;

class TParser {
 public:
  // Keeps only a view, so the text must outlive the parser; the finished tree holds its own copies
  // of the strings.
  explicit TParser(std::string_view text) : text_(text) {}

  TJsonValue Document() {
    SkipBlanks();
    if (AtEnd()) Fail("the file is empty");
    TJsonValue v = Value(0);
    SkipBlanks();
    if (!AtEnd()) Fail("unexpected text after the end of the value");
    return v;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  TTextPos pos_;

  bool AtEnd() const { return at_ >= text_.size(); }
  // The zero at the end lets callers compare with an expected character without a bounds check.
  // AtEnd tells the end apart from a zero byte in the text.
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

  // Must not be called at the end, since it reads the current byte unchecked. Only '\n' starts a
  // line, so "\r\n" counts as one line break.
  void Advance() {
    if (text_[at_] == '\n') {
      ++pos_.Line;
      pos_.Column = 1;
    } else {
      ++pos_.Column;
    }
    ++at_;
  }

  [[noreturn]] void Fail(const std::string& message) const { throw EJsonError(pos_, message); }
  [[noreturn]] static void FailAt(TTextPos pos, const std::string& message) { throw EJsonError(pos, message); }

  void SkipBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) Advance();
  }

  void Expect(char c, const char* what) {
    if (Peek() != c) Fail(std::string("expected ") + what);
    Advance();
  }

  TJsonValue Value(int depth) {
    if (depth > kMaxDepth) Fail("values nested too deeply");
    TJsonValue v;
    // Taken before anything is consumed, so the position is that of the value's first character;
    // callers skip blanks beforehand.
    v.Pos = pos_;
    char c = Peek();
    if (c == '{') {
      v.Kind = TJsonValue::EKind::Object;
      Object(v, depth);
    } else if (c == '[') {
      v.Kind = TJsonValue::EKind::Array;
      Array(v, depth);
    } else if (c == '"') {
      v.Kind = TJsonValue::EKind::String;
      v.String = String();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      v.Kind = TJsonValue::EKind::Int;
      v.Int = Integer();
    } else if (Word("true")) {
      v.Kind = TJsonValue::EKind::Bool;
      v.Bool = true;
    } else if (Word("false")) {
      v.Kind = TJsonValue::EKind::Bool;
    } else if (Word("null")) {
      v.Kind = TJsonValue::EKind::Null;
    } else if (AtEnd()) {
      Fail("unexpected end of the file");
    } else {
      Fail("expected a value");
    }
    return v;
  }

  // Consumes the word only on a match, so a failed try leaves the cursor for the next one. The
  // character after it must not continue a word: "true," matches, while "trueish" does not and
  // ends as "expected a value".
  bool Word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    std::size_t end = at_ + w.size();
    if (end < text_.size()) {
      char n = text_[end];
      if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || (n >= '0' && n <= '9') || n == '_') return false;
    }
    for (std::size_t i = 0; i < w.size(); ++i) Advance();
    return true;
  }

  void Object(TJsonValue& v, int depth) {
    Advance();  // {
    SkipBlanks();
    if (Peek() == '}') {
      Advance();
      return;
    }
    for (;;) {
      SkipBlanks();
      if (Peek() != '"') Fail(AtEnd() ? "unexpected end of the file" : "expected a key in quotes");
      TTextPos keyPos = pos_;
      std::string key = String();
      for (const auto& k : v.Keys)
        if (k.first == key) FailAt(keyPos, "duplicate key \"" + key + "\"");
      SkipBlanks();
      Expect(':', "':' after the key");
      SkipBlanks();
      // Keys and Values grow together, which keeps Values[i] the value of Keys[i], as Find
      // expects.
      v.Keys.emplace_back(std::move(key), keyPos);
      v.Values.push_back(Value(depth + 1));
      SkipBlanks();
      if (Peek() == ',') {
        // The loop then requires another key, so a comma before the closing brace is refused; the
        // array reader treats its commas alike.
        Advance();
        continue;
      }
      if (Peek() == '}') {
        Advance();
        return;
      }
      Fail(AtEnd() ? "unexpected end of the file" : "expected ',' or '}'");
    }
  }

  void Array(TJsonValue& v, int depth) {
    Advance();  // [
    SkipBlanks();
    if (Peek() == ']') {
      Advance();
      return;
    }
    for (;;) {
      SkipBlanks();
      v.Items.push_back(Value(depth + 1));
      SkipBlanks();
      if (Peek() == ',') {
        Advance();
        continue;
      }
      if (Peek() == ']') {
        Advance();
        return;
      }
      Fail(AtEnd() ? "unexpected end of the file" : "expected ',' or ']'");
    }
  }

  std::int64_t Integer() {
    TTextPos start = pos_;
    bool negative = Peek() == '-';
    if (negative) Advance();
    if (!(Peek() >= '0' && Peek() <= '9')) Fail("expected a digit");
    // "0" and "-0" pass this check, "01" and "-01" do not.
    if (Peek() == '0' && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' && text_[at_ + 1] <= '9')
      Fail("a number must not begin with 0");
    // Accumulate as a negative number so that the smallest value fits.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = INT64_MIN;
    while (Peek() >= '0' && Peek() <= '9') {
      int digit = Peek() - '0';
      // Tests before multiplying, as signed overflow is undefined. With value at
      // -922337203685477580, the digit 8 gives a limit of -922337203685477580 and passes, reaching
      // the minimum exactly; the digit 9 gives -922337203685477579 and is refused.
      if (value < (kMin + digit) / 10) FailAt(start, "integer out of range");
      value = value * 10 - digit;
      Advance();
    }
    if (Peek() == '.' || Peek() == 'e' || Peek() == 'E') Fail("only integers are allowed");
    if (!negative) {
      // 9223372036854775808 without a sign accumulates to the minimum, which has no positive
      // counterpart, so negating it would overflow.
      if (value == kMin) FailAt(start, "integer out of range");
      value = -value;
    }
    return value;
  }

  unsigned Hex4() {
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) {
      char c = Peek();
      unsigned d;
      if (c >= '0' && c <= '9')
        d = unsigned(c - '0');
      else if (c >= 'a' && c <= 'f')
        d = unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        d = unsigned(c - 'A' + 10);
      else
        Fail("expected four hexadecimal digits after \\u");
      u = u * 16 + d;
      Advance();
    }
    return u;
  }

  // Expects a code point that is no surrogate and at most 0x10FFFF, which the caller ensures. 0xE9
  // becomes the two bytes 0xC3 0xA9: its upper bits give 3, its lower six 0x29.
  static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  std::string String() {
    Advance();  // opening quote
    std::string out;
    for (;;) {
      if (AtEnd()) Fail("unterminated string");
      char c = Peek();
      if (c == '"') {
        Advance();
        return out;
      }
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string (write it as an escape)");
      if (c != '\\') {
        out += c;
        Advance();
        continue;
      }
      TTextPos escape = pos_;
      Advance();
      if (AtEnd()) Fail("unterminated string");
      c = Peek();
      Advance();
      switch (c) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xDC00 && cp <= 0xDFFF) FailAt(escape, "a low surrogate without its high surrogate");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (Peek() != '\\') FailAt(escape, "a high surrogate without its low surrogate");
            Advance();
            if (Peek() != 'u') FailAt(escape, "a high surrogate without its low surrogate");
            Advance();
            unsigned low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) FailAt(escape, "a high surrogate without its low surrogate");
            // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          if (cp == 0) FailAt(escape, "\\u0000 is not allowed in a text");
          AppendUtf8(out, cp);
          break;
        }
        default:
          FailAt(escape, std::string("unknown escape \\") + c);
      }
    }
  }
};

}  // namespace

// The pointer refers into this value and lasts only as long as Values is unchanged. A value that
// is not an object has no keys and answers null.
const TJsonValue* TJsonValue::Find(std::string_view key) const {
  for (std::size_t i = 0; i < Keys.size(); ++i)
    if (Keys[i].first == key) return &Values[i];
  return nullptr;
}

const char* TJsonValue::KindName(EKind kind) {
  switch (kind) {
    case EKind::Null:
      return "null";
    case EKind::Bool:
      return "a Boolean";
    case EKind::Int:
      return "an integer";
    case EKind::String:
      return "a string";
    case EKind::Array:
      return "an array";
    case EKind::Object:
      return "an object";
  }
  return "a value";
}

TJsonValue ParseJson(std::string_view text) { return TParser(text).Document(); }

std::string JsonQuote(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += hex[u >> 4];
          out += hex[u & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace forgehost
