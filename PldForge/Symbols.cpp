#include "Symbols.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

#include "Rt_Util.h"

namespace {

// The delimiters of the pin-line entries and of the two parts of an entry.
constexpr std::string_view kPinsLineDelimiters("\0\t\n\r '(),;[]", 12);
constexpr std::string_view kPinDelimiters("\0\t\n\r '(),-[]", 12);

bool is_equation_separator(char c) { return std::string_view(" !#$&(),.;=[]").find(c) != std::string_view::npos; }

bool is_operator(char c) { return c == '!' || c == '#' || c == '$' || c == '&'; }

bool contains(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// The pin lines end at a line holding "BODY", or one that is "SYMBOL",
// "BEGIN", "END" or ";" (case aside); "%%" ends them too, so a symbol
// without a body never takes the next symbol's lines as its pins.
bool ends_pin_lines(const std::string& line) {
  std::string u = UpperCase(line);
  return u.find("BODY") != std::string::npos || u == "SYMBOL" || u == "BEGIN" || u == "END" || u == ";" ||
         line == "%%";
}

// The equations (and the defaults) end at "BODY", "SYMBOL", "BEGIN" or
// "END" (case aside), "%%", or the header of another body.
bool ends_equations(const std::string& line) {
  std::string u = UpperCase(line);
  return u == "BODY" || u == "SYMBOL" || u == "BEGIN" || u == "END" || line == "%%" || u.starts_with("BODY-");
}

// "SYMBOL" at the first character and name as the first token after it.
bool is_symbol_line(const std::string& line, const std::string& name) {
  if (!line.starts_with("SYMBOL")) return false;
  std::string rest = line.substr(6), token;
  ExtractTokenShort(rest, token);
  return token == name;
}

// Reads the equations of one body, a line at a time.
class TEquationReader {
 public:
  TEquationReader(const std::vector<std::string>& lines, std::size_t next, const std::set<std::string>& pins)
      : lines_(lines), next_(next), pins_(pins) {}

  // The index of the line held (lines.size() past the last one).
  std::size_t Current() const { return current_; }
  bool AtEnd() const { return end_; }

  // Reads the next line; at an end line (or past the last line) the
  // equations are over.
  void ReadLine() {
    current_ = next_;
    if (next_ < lines_.size()) {
      line_ = lines_[next_++];
      end_ = ends_equations(line_);
    } else {
      line_.clear();
      end_ = true;
    }
  }

  // Blank lines between equations hold none.
  void SkipBlankLines() {
    while (!end_ && Trim(line_).empty()) ReadLine();
  }

  TSymbolEquation ReadEquation() {
    TSymbolEquation eq;
    after_.clear();
    noted_.clear();
    do NextToken(eq, eq.OutputPins);
    while (!contains(after_, ';') && !contains(after_, '=') && !end_);
    if (!contains(after_, ';') && !end_) {
      do NextToken(eq, eq.InputPins);
      while (!contains(after_, ';') && !end_);
    }
    return eq;
  }

 private:
  // One word with the separators around it, added to eq; false when the
  // equations ended or no word was taken. Separators that begin a line
  // without a word, or holding ";", end the word before them: a
  // continuation line ") ;" is neither lost nor read past.
  bool NextToken(TSymbolEquation& eq, std::vector<std::string>& side) {
    if (line_.empty()) {
      ReadLine();
      if (end_) return false;
    }
    std::string before, word;
    ScanEquationToken(line_, before, word, after_);
    AddSeparators(eq, before);
    if (word.empty() || contains(before, ';')) {
      after_ = before;
      return false;
    }
    if (pins_.count(word)) {
      eq.Tokens.push_back({word, kTokenPin, ""});
      side.push_back(word);
      if (noted_.empty()) noted_ = word;
      else if (noted_ != word) eq.SinglePin = false;
    } else {
      eq.Tokens.push_back({word, kTokenOther, ""});
    }
    AddSeparators(eq, after_);
    return true;
  }

  static void AddSeparators(TSymbolEquation& eq, const std::string& separators) {
    for (char c : separators) eq.Tokens.push_back({std::string(1, c), is_operator(c) ? kTokenOperator : kTokenOther, ""});
  }

  const std::vector<std::string>& lines_;
  std::size_t next_, current_ = 0;
  const std::set<std::string>& pins_;
  std::string line_, after_, noted_;
  bool end_ = false;
};

}  // namespace

bool IsCpldFamily(std::uint8_t family) { return family == 3 || family == 7 || family == 8 || family == 9; }

bool IsSimplePldFamily(std::uint8_t family) { return family <= 6 && family != 3; }

void ScanPinsLineToken(std::string& line, std::string& token) { ExtractTokenWith(line, token, kPinsLineDelimiters); }

void ScanPinToken(std::string& line, std::string& token) { ExtractTokenWith(line, token, kPinDelimiters); }

void ScanEquationToken(std::string& line, std::string& before, std::string& word, std::string& after) {
  std::size_t a = 0;
  while (a < line.size() && is_equation_separator(line[a])) ++a;
  std::size_t b = a;
  while (b < line.size() && !is_equation_separator(line[b])) ++b;
  std::size_t c = b;
  while (c < line.size() && is_equation_separator(line[c])) ++c;
  before = Trim(std::string_view(line).substr(0, a));
  word = Trim(std::string_view(line).substr(a, b - a));
  after = Trim(std::string_view(line).substr(b, c - b));
  line.erase(0, c);
}

TSymbols::TSymbols(const std::string& fileName, std::uint8_t familyCode, const std::string& deviceName)
    : device_(UpperCase(deviceName)), family_(familyCode) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    readError_ = fileName + " is not a readable file";
    return;
  }
  std::ifstream in(fileName, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxSymbolLine) {
      readError_ = fileName + ", line " + std::to_string(lines_.size() + 1) + " is longer than " +
                   std::to_string(kMaxSymbolLine) + " characters";
      lines_.clear();
      return;
    }
    lines_.push_back(std::move(line));
  }
  if (in.bad() || !in.eof()) {
    readError_ = "cannot read " + fileName;
    lines_.clear();
  }
}

bool TSymbols::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

void TSymbols::AddPin(const std::string& name, const std::string& kind) {
  pins_.push_back({name, kind, ""});
  pinNames_.insert(name);
  if (kind == "IPIN" || kind == "OPIN" || kind == "IOPIN") isLogic_ = false;
}

// The body header to read: the device's own, a matching family prefix, the
// class body of the family code, else "BODY".
std::string TSymbols::ChooseBody(std::size_t symbolLine) {
  bool spld = false, cpld = false, device = false;
  std::string family;
  bool familyMatch = false;
  const std::string deviceBody = "BODY-" + device_;
  for (std::size_t i = symbolLine + 1; i < lines_.size() && lines_[i] != "%%"; ++i) {
    const std::string& l = lines_[i];
    spld = spld || l == "BODY-SPLD";
    cpld = cpld || l == "BODY-CPLD";
    device = device || l == deviceBody;
    if (l.starts_with("BODY-FAMILY-")) {
      std::string prefix = l.substr(12);
      if (device_.starts_with(prefix)) {
        family = prefix;
        familyMatch = true;
      }
    }
  }
  if (device) return deviceBody;
  if (familyMatch) return "BODY-FAMILY-" + family;
  if (cpld && IsCpldFamily(family_)) return "BODY-CPLD";
  if (spld && IsSimplePldFamily(family_)) return "BODY-SPLD";
  return "BODY";
}

// The pin lines from at on; at ends on the line that ended them.
bool TSymbols::ReadPins(std::size_t& at) {
  for (; at < lines_.size() && !ends_pin_lines(lines_[at]); ++at) {
    std::string rest = lines_[at];
    while (!rest.empty()) {
      std::string entry, name, kind;
      ScanPinsLineToken(rest, entry);
      ScanPinToken(entry, name);
      ScanPinToken(entry, kind);
      if (!name.empty() && !kind.empty()) AddPin(name, kind);
    }
  }
  if (int(pins_.size()) != pinCount_)
    return Fail(name_ + " declares " + std::to_string(pinCount_) + " pins and lists " + std::to_string(pins_.size()));
  return true;
}

// The equations after the body header at; at ends on the line that ended
// them (lines_.size() when the file did).
void TSymbols::ReadEquations(std::size_t& at) {
  TEquationReader reader(lines_, at + 1, pinNames_);
  reader.ReadLine();
  for (reader.SkipBlankLines(); !reader.AtEnd(); reader.SkipBlankLines()) {
    equations_.push_back(reader.ReadEquation());
    if (!reader.AtEnd()) reader.ReadLine();  // the rest of the line is dropped
  }
  at = reader.Current();
}

// "pin = value ;" lines under BODY-UNCONNECTED, looked for from the line
// that ended the equations to the end of the section.
void TSymbols::ReadDefaults(std::size_t at) {
  while (at < lines_.size() && lines_[at] != "BODY-UNCONNECTED" && lines_[at] != "%%") ++at;
  if (at >= lines_.size() || lines_[at] != "BODY-UNCONNECTED") return;
  for (++at; at < lines_.size() && !ends_equations(lines_[at]); ++at) {
    std::string rest = lines_[at], before1, pin, after1, before2, value, after2;
    ScanEquationToken(rest, before1, pin, after1);
    ScanEquationToken(rest, before2, value, after2);
    if (pin.empty() || value.empty() || !before1.empty() || !before2.empty() || after1 != "=" || after2 != ";") continue;
    for (TSymbolPin& p : pins_)
      if (p.Name == pin) {
        p.DefaultNet = value;
        break;
      }
  }
}

bool TSymbols::Find(const std::string& symbolName) {
  name_.clear();
  pinCount_ = 2;
  pins_.clear();
  pinNames_.clear();
  equations_.clear();
  isLogic_ = true;
  body_.clear();
  error_.clear();
  if (!readError_.empty()) return Fail(readError_);

  std::size_t symbolLine = 0;
  while (symbolLine < lines_.size() && !is_symbol_line(lines_[symbolLine], symbolName)) ++symbolLine;
  if (symbolLine == lines_.size()) return Fail("no line SYMBOL " + symbolName);

  std::string header = ChooseBody(symbolLine);

  std::string rest = lines_[symbolLine].substr(6), count;
  ExtractTokenShort(rest, name_);
  ExtractTokenShort(rest, count);
  std::int32_t pins = 0;
  if (!TryStrToInt(count, pins)) return Fail(name_ + " has no pin count");
  pinCount_ = pins;

  std::size_t at = symbolLine + 1;
  if (at == lines_.size() || lines_[at] != "PINS") return Fail("the line after SYMBOL " + name_ + " is not PINS");
  ++at;
  if (!ReadPins(at)) return false;

  while (at < lines_.size() && lines_[at] != header && lines_[at] != "%%") ++at;
  if (at == lines_.size() || lines_[at] != header) return Fail(name_ + " has no " + header);
  body_ = header;

  ReadEquations(at);
  ReadDefaults(at);
  return true;
}
