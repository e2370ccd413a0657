#pragma once
// The design model's own connectivity, worked out from the project data and
// not through the writer's map code, and the check that a written
// architecture joins exactly the bits the model joins.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ProjectFile.h"
#include "vhdl_connectivity.h"

namespace forgekit {

// The model's own view, from the project data: every item bit joined with
// the bit of its net's signal in the same position. A net's signal is named
// by its first naming object (labels, then power objects) that is not
// excluded, else "N" and its number. Excluded items join nothing, and
// neither does a pin or entry whose net holds nothing else but labels.
class TModelConnectivity {
 public:
  explicit TModelConnectivity(const forgehost::TDocumentData& doc) {
    struct TNet {
      std::string Signal;
      std::vector<int> Bits;
      int Members = 0, Power = 0;
    };
    std::map<std::string, TNet> nets;
    for (std::size_t i = 0; i < doc.Nets.size(); ++i) {
      const forgehost::TNetData& n = doc.Nets[i];
      const forgehost::TNetItemData* naming = nullptr;
      for (const auto* list : {&n.Labels, &n.Power})
        for (const auto& l : *list)
          if (!l.Excluded && !naming) naming = &l;
      std::string number = std::to_string(n.Number ? *n.Number : int(i) + 1);
      std::string name =
          naming ? ItemName(*naming) : "N" + std::string(number.size() < 5 ? 5 - number.size() : 0, '0') + number;
      nets[n.Name] = {name, naming ? Bits(*naming) : Bits(n.Bus, n.Bit, n.Single), 0, int(n.Power.size())};
    }
    auto count = [&](const forgehost::TNetItemData& item) {
      if (item.Net) ++nets.at(*item.Net).Members;
    };
    for (const auto& port : doc.Ports) count(port);
    for (const auto& c : doc.Components)
      for (const auto& part : c.Parts)
        for (const auto& pin : part.Pins) count(pin);
    for (const auto& sheet : doc.Sheets)
      for (const auto& e : sheet.Entries) count(e);

    auto join = [&](const std::string& endpoint, const forgehost::TNetItemData& item, bool port) {
      // A single-bit port is a scalar of the entity.
      std::vector<int> bits = port && item.Single ? std::vector<int>{0} : Bits(item);
      for (int b : bits) Endpoints.push_back(endpoint + ":" + std::to_string(b));
      if (!item.Net || item.Excluded) return;
      const TNet& net = nets.at(*item.Net);
      if (port ? (item.Io < 0 || item.Io > 2) : (net.Members < 2 && net.Power == 0)) return;
      ASSERT_EQ(bits.size(), net.Bits.size()) << endpoint;
      for (std::size_t k = 0; k < bits.size(); ++k)
        uf_.Unite(endpoint + ":" + std::to_string(bits[k]), "NET:" + net.Signal + ":" + std::to_string(net.Bits[k]));
    };
    for (const auto& port : doc.Ports)
      join("SIG:" + Vhdl(port.Bus.Present && !port.Single ? port.Bus.Name : port.Name), port, true);
    for (const auto& c : doc.Components)
      for (const auto& part : c.Parts)
        for (const auto& pin : part.Pins) join("PIN:" + vhdlconn::upper(part.Label) + "." + ItemName(pin), pin, false);
    for (const auto& sheet : doc.Sheets)
      for (const auto& e : sheet.Entries) join("PIN:" + vhdlconn::upper(sheet.Label) + "." + ItemName(e), e, false);
  }

  bool Same(const std::string& a, const std::string& b) { return uf_.Same(a, b); }
  std::vector<std::string> Endpoints;

 private:
  // The VHDL name of a schematic name, upper-cased: the random documents'
  // names that need legalising, worked out by hand; the others are legal.
  static std::string Vhdl(const std::string& name) {
    static const std::map<std::string, std::string> legal = {{"p.1", "p_1"},     {"in", "X_in"},   {"e 1", "e_1"},
                                                             {"q-1", "qMINUS1"}, {"out", "X_out"}, {"s.1", "s_1"},
                                                             {"1b", "X_1b"},     {"+5V", "PLUS5V"}};
    auto it = legal.find(name);
    return vhdlconn::upper(it == legal.end() ? name : it->second);
  }
  static std::string ItemName(const forgehost::TNetItemData& item) {
    return Vhdl(item.Bus.Present ? item.Bus.Name : item.Name);
  }
  static std::vector<int> Bits(const forgehost::TBusData& bus, int bit, bool single) {
    if (!bus.Present) return {0};
    if (single) return {bit};
    int l = std::stoi(bus.Left), r = std::stoi(bus.Right);
    std::vector<int> bits;
    for (int i = l;; i += r < l ? -1 : 1) {
      bits.push_back(i);
      if (i == r) break;
    }
    return bits;
  }
  static std::vector<int> Bits(const forgehost::TNetItemData& item) { return Bits(item.Bus, item.Bit, item.Single); }

  vhdlconn::TUnionFind uf_;
};

// Every endpoint pair joined in the VHDL exactly when the model joins it.
inline void ExpectSameConnectivity(const std::string& fragment, const forgehost::TDocumentData& doc) {
  vhdlconn::TVhdlConnectivity vhdl(fragment);
  ASSERT_EQ(vhdl.Errors, std::vector<std::string>{}) << fragment;
  TModelConnectivity model(doc);
  for (const std::string& a : model.Endpoints)
    for (const std::string& b : model.Endpoints)
      ASSERT_EQ(vhdl.Same(a, b), model.Same(a, b)) << a << " / " << b << "\n" << fragment;
}

}  // namespace forgekit
