// sdfdump FILE SYMBOL FAMILY DEVICE: reads one symbol of a symbol-logic
// library for a device of a family code, as the translator does, and prints
// its pins and the equations of the body chosen, token by token with each
// token's kind ("[text] KIND", so blanks show). Exit 0 when the symbol was
// read, 1 when not (why on stderr), 2 for usage errors.
#include <cstdlib>
#include <iostream>
#include <string>

#include "Symbols.h"

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out.empty() ? "-" : out;
}

void dump(const TSymbols& symbols, std::ostream& out) {
  out << "symbol " << symbols.SymbolName() << ", " << symbols.PinCount() << " pins, "
      << (symbols.IsLogicSymbol() ? "logic" : "pad") << " symbol\n";
  out << "body " << symbols.Body() << "\n";
  for (const TSymbolPin& p : symbols.Pins()) {
    out << "pin " << p.Name << " kind " << p.Kind;
    if (!p.DefaultNet.empty()) out << " default " << p.DefaultNet;
    out << "\n";
  }
  int n = 0;
  for (const TSymbolEquation& eq : symbols.Equations()) {
    out << "equation " << ++n << ": outputs " << joined(eq.OutputPins) << "; inputs " << joined(eq.InputPins)
        << "; single pin " << (eq.SinglePin ? "yes" : "no") << "\n";
    for (const TEquationToken& t : eq.Tokens) out << "  [" << t.Text << "] " << t.Kind << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: sdfdump FILE SYMBOL FAMILY DEVICE\n";
    return 2;
  }
  char* end = nullptr;
  long family = std::strtol(argv[3], &end, 10);
  if (!*argv[3] || *end || family < 0 || family > 255) {
    std::cerr << "sdfdump: FAMILY must be a number from 0 to 255, not \"" << argv[3] << "\"\n";
    return 2;
  }
  TSymbols symbols(argv[1], std::uint8_t(family), argv[4]);
  if (!symbols.Find(argv[2])) {
    std::cerr << "sdfdump: " << argv[2] << " not read: " << symbols.Error() << "\n";
    return 1;
  }
  dump(symbols, std::cout);
  return 0;
}
