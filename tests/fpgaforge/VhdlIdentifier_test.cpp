// Legal VHDL identifiers, the identifier list and its warnings on the
// message panel.
#include <random>

#include "ForgeTestKit.h"
#include "VHDL_Identifier.h"

namespace {

// A basic identifier of VHDL-93, checked from the language's rule: a letter,
// then letters, digits and single underscores, not ending in one, and no
// reserved word.
bool legal_vhdl_identifier(const std::string& s) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The empty test comes first because s[0] and s.back() need at least one character. A leading
  // underscore also fails here, since it is not a letter.
  if (s.empty() || !letter(s[0]) || s.back() == '_' || s.size() > 255) return false;
  // Starting at 1 keeps s[i - 1] in range; the first character has already been checked.
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '_' && s[i - 1] == '_') return false;
    if (!letter(s[i]) && !digit(s[i]) && s[i] != '_') return false;
  }
  // Entries must be lower case, because the candidate is lowered before the comparison.
  static const char* reserved[] = {"and", "architecture", "begin", "bus", "downto", "end",    "entity", "in",  "inout",
                                   "is",  "map",          "or",    "out", "port",   "signal", "to",     "xor", "open"};
  std::string lower;
  for (char c : s) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* r : reserved)
    if (lower == r) return false;
  return true;
}

}  // namespace

// Each pair is an input and its exact result. The rows also fix the order of the rules: "in."
// loses its trailing separator first and only then meets the reserved word, giving "X_in". An
// empty name gives "UNDEFINED", while a name with nothing usable left, such as "/", gives "X".
TEST(LegalizeVhdlIdentifier, Table) {
  // 255 characters starting with a digit: the "X_" prefix takes two places, so just the first 253
  // characters survive the limit. Likewise 254 Q's and a "+" expand to 258 characters and are cut
  // after the "P" of "PLUS".
  const std::string digits255 = "1" + std::string(254, 'A');
  const std::pair<std::string, std::string> cases[] = {
      {"", "UNDEFINED"},
      {"CLK IN", "CLK_IN"},
      {"A..B", "A_B"},
      {"_RESET", "X_RESET"},
      {"1Q", "X_1Q"},
      {"D+", "DPLUS"},
      {"-5V", "MINUS5V"},
      {"+", "PLUS"},
      {"A+_B", "APLUS_B"},
      {"A-_-B", "AMINUS_MINUSB"},
      {"Q/", "Q"},
      {"/", "X"},
      {"___", "X"},
      {"clk", "clk"},
      {"Data_7", "Data_7"},
      {"A\xC3\xA9Z", "A_Z"},  // a letter outside ASCII is no letter
      {"A\tB\nC", "A_B_C"},
      {digits255, "X_" + digits255.substr(0, 253)},
      {std::string(300, 'Q'), std::string(255, 'Q')},
      {std::string(254, 'Q') + "+", std::string(254, 'Q') + "P"},
      {std::string(254, 'Q') + "._", std::string(254, 'Q')},
      // Reserved words, case aside.
      {"IN", "X_IN"},
      {"out", "X_out"},
      {"Bus", "X_Bus"},
      {"OR", "X_OR"},
      {"in.", "X_in"},
      {"INPUT", "INPUT"},
      {"STD_LOGIC", "STD_LOGIC"},
  };
  for (const auto& [name, legal] : cases) {
    // Names the failing row; EXPECT_EQ lets the remaining rows run.
    SCOPED_TRACE(name);
    EXPECT_EQ(LegalizeVhdlIdentifier(name), legal);
  }
}

TEST(LegalizeVhdlIdentifier, AnyNameGivesALegalIdentifierAndLegalOnesStay) {
  // The constant seed makes each run try the same names, so a failure can be repeated.
  std::mt19937 rng(74);
  // Letters, digits and underscore are mixed with signs, separators, control characters and a byte
  // outside ASCII, which is negative where char is signed.
  const std::string alphabet = "aZ09_+-. /\\|\"()[]:;,=\x01\x7f\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string name;
    // About one round in eight draws a length from 250 to 269, on both sides of the 255 limit; the
    // others draw 0 to 11, so empty names occur too.
    std::size_t length = rng() % 8 == 0 ? 250 + rng() % 20 : rng() % 12;
    for (std::size_t i = 0; i < length; ++i) name += alphabet[rng() % alphabet.size()];
    // The alphabet's only letters are "a" and "Z", so reserved words would never arise by chance
    // and are put in here.
    if (rng() % 10 == 0) name = std::vector<std::string>{"in", "Out", "BUS", "signal", "to"}[rng() % 5];
    std::string legal = LegalizeVhdlIdentifier(name);
    ASSERT_TRUE(legal_vhdl_identifier(legal)) << "'" << name << "' -> '" << legal << "'";
    // A legal result must pass through unchanged, otherwise legalizing twice would keep altering a
    // name.
    ASSERT_EQ(LegalizeVhdlIdentifier(legal), legal) << name;
  }
}

namespace {

class IdentifierList : public forgekit::THostTest {
 protected:
  void SetUp() override { Start("ids.json"); }
  // The reset must come before the base TearDown: left to the destructor, the list would outlive
  // the host session. The reference ids dangles from here on.
  void TearDown() override {
    list.reset();  // its maps hold their objects
    THostTest::TearDown();
  }

  TIntfPtr<INet> Net(std::int32_t document, std::int32_t index) {
    return HostItemAt(Document(document).get(), &IDocument::NetAt, index);
  }
  TIntfPtr<INetItem> Port() { return HostItemAt(Document(0).get(), &IDocument::PortAt, 0); }

  // Builds the expected cross-probe request. The name goes in as given, without escaping, so it
  // must match the object's original spelling.
  static std::string Probe(const std::string& file, int kind, int id, const std::string& name) {
    return "FullDocumentPath=" + forgekit::DataPath(file) +
           "|DoCommand=SCH:CrossProbeNotify|Kind=NetlistObject|ObjectKind=" + std::to_string(kind) +
           "|PrimaryId=" + std::to_string(id) + "|SecondaryId=" + name + "|TargetFilename=" + file;
  }

  // Must stay declared before ids, because members are initialized in declaration order and ids
  // binds to *list.
  std::unique_ptr<TIdentifierList> list = std::make_unique<TIdentifierList>();
  TIdentifierList& ids = *list;
};

}  // namespace

TEST_F(IdentifierList, RenameAndDuplicates) {
  EXPECT_EQ(ids.GetVhdlName("DATA.0", Net(0, 0).get()), "DATA_0");
  // Already legal, so it adds no rename warning, yet it now shares its VHDL name with the net
  // before it.
  EXPECT_EQ(ids.GetVhdlName("DATA_0", Net(0, 1).get()), "DATA_0");
  EXPECT_EQ(Panel(), (std::vector<std::string>{
                         "[Warning] | Net Identifier renamed from \"DATA.0\" to \"DATA_0\" | VHDLNetlist | top.sch | "
                         "EditEDIF:ViewError | " +
                         Probe("top.sch", 10, 4, "DATA.0") + " | 72"}));
  // Clashes are reported only on this call, one warning for each member of the set. Reading the
  // panel does not clear it, so the rename warning is still entry 0 and the clashes follow at 1
  // and 2.
  ids.ReportDuplicates();
  std::vector<std::string> panel = Panel();
  // An ASSERT, since the indexing below needs all three entries.
  ASSERT_EQ(panel.size(), 3u);
  const std::string top = forgekit::DataPath("top.sch");
  EXPECT_EQ(panel[1],
            "[Warning] | DUPLICATE: Net Identifier DATA.0 => DATA_0 in set [DATA.0, DATA_0] | VHDLNetlist | " + top +
                " | EditEDIF:ViewError | " + Probe("top.sch", 10, 4, "DATA.0") + " | 72");
  EXPECT_EQ(panel[2],
            "[Warning] | DUPLICATE: Net Identifier DATA_0 => DATA_0 in set [DATA.0, DATA_0] | VHDLNetlist | " + top +
                " | EditEDIF:ViewError | " + Probe("top.sch", 10, 5, "DATA_0") + " | 72");
}

TEST_F(IdentifierList, OneMapPerNameAndKind) {
  TIntfPtr<INet> clk = Net(0, 2), a = Net(0, 3);
  EXPECT_EQ(ids.GetVhdlName("Clk", clk.get()), "Clk");
  EXPECT_EQ(ids.GetVhdlName("Clk", a.get()), "Clk");  // another net of that name: the same map
  EXPECT_EQ(ids.Count(), 1);
  // The port and the net named "A" get separate maps, which takes the count from 1 to 3.
  EXPECT_EQ(ids.GetVhdlName("A", Port().get()), "A");
  EXPECT_EQ(ids.GetVhdlName("A", a.get()), "A");
  EXPECT_EQ(ids.Count(), 3);
  EXPECT_EQ(ids.Items(1).KindText(), "Port");
  EXPECT_EQ(ids.Items(2).KindText(), "Net");
  // A kind text given names the map's kind; lookup still goes by the
  // object's.
  EXPECT_EQ(ids.GetVhdlName("Clk", clk.get(), "Parameter"), "Clk");
  EXPECT_EQ(ids.Count(), 3);
  // Lookup is case sensitive: "clk" does not find the map of "Clk", so a fourth one is made, and
  // this time the given kind text is used.
  EXPECT_EQ(ids.GetVhdlName("clk", clk.get(), "Parameter"), "clk");
  EXPECT_EQ(ids.Items(3).KindText(), "Parameter");
  // A nil object never matches.
  EXPECT_EQ(ids.GetVhdlName("X", nullptr, "Parameter"), "X");
  EXPECT_EQ(ids.GetVhdlName("X", nullptr, "Parameter"), "X");
  EXPECT_EQ(ids.Count(), 6);
  // "Clk" and "clk" do not clash either, as one map is a Net and the other a Parameter.
  ids.ReportDuplicates();
  // Only the two nil maps clash (port and net A differ in kind); none was
  // renamed.
  EXPECT_EQ(Panel(),
            (std::vector<std::string>{
                "[Warning] | DUPLICATE: Parameter Identifier X => X in set [X, X] | VHDLNetlist |  |  |  | 72",
                "[Warning] | DUPLICATE: Parameter Identifier X => X in set [X, X] | VHDLNetlist |  |  |  | 72"}));
}

TEST_F(IdentifierList, NamesThatDifferOnlyInCaseClash) {
  ids.GetVhdlName("clk", Net(0, 4).get());
  ids.GetVhdlName("CLK", Net(0, 5).get());
  ids.GetVhdlName("Clk", Net(0, 2).get());
  // All three names are legal as they stand, so nothing is reported until the duplicates are asked
  // for.
  EXPECT_TRUE(Panel().empty());
  ids.ReportDuplicates();
  std::vector<std::string> panel = Panel();
  ASSERT_EQ(panel.size(), 3u);
  // Each warning lists the whole set with the original case, in the order the names were
  // requested.
  for (const std::string& line : panel) EXPECT_NE(line.find(" in set [clk, CLK, Clk] |"), std::string::npos) << line;
}

TEST_F(IdentifierList, ReservedWordsAreRenamed) {
  // The returned name keeps its case, but the rename warning shows both names in upper case; the
  // probe's SecondaryId still carries "in".
  EXPECT_EQ(ids.GetVhdlName("in", Net(0, 6).get()), "X_in");
  EXPECT_EQ(
      Panel(),
      (std::vector<std::string>{"[Warning] | Net Identifier renamed from \"IN\" to \"X_IN\" | VHDLNetlist | top.sch | "
                                "EditEDIF:ViewError | " +
                                Probe("top.sch", 10, 10, "in") + " | 72"}));
}

TEST_F(IdentifierList, ASheetProbesItsOwnPathAndABarredPathNone) {
  // With an empty kind text the kind comes from the object, here the document itself. Its probe
  // carries the file name "top.sch", not the map's name "top".
  TIdentifierNameMap sheet("top", "", Document(0).get());
  EXPECT_EQ(sheet.KindText(), "Schematic Sheet");
  std::string buffer, path = "stale";
  sheet.GetCrossProbeParameters(buffer, path);
  EXPECT_EQ(path, forgekit::DataPath("top.sch"));
  EXPECT_EQ(buffer, Probe("top.sch", 2, 2, "top.sch"));

  // "|" would split the request: the warning goes without one.
  EXPECT_EQ(ids.GetVhdlName("B.1", Net(1, 0).get()), "B_1");
  EXPECT_EQ(Panel(), (std::vector<std::string>{
                         "[Warning] | Net Identifier renamed from \"B.1\" to \"B_1\" | VHDLNetlist | odd|name.sch |  "
                         "|  | 72"}));

  // Without an object the path is cleared but the buffer is left alone; the preset values tell the
  // two apart.
  TIdentifierNameMap none("n", "", nullptr);
  path = "stale";
  buffer = "kept";
  none.GetCrossProbeParameters(buffer, path);
  EXPECT_EQ(path, "");
  EXPECT_EQ(buffer, "kept");
}

TEST(CompareIdentifierMaps, ByVhdlNameCaseAsideThenKindByBytes) {
  TIdentifierNameMap a("a", "Net", nullptr), A("A", "Net", nullptr), b("b", "Net", nullptr), port("a", "Port", nullptr),
      lower("a", "net", nullptr);
  // Differing only in case counts as equal, provided the kinds are the same.
  EXPECT_EQ(CompareIdentifierMaps(a, A), 0);
  EXPECT_LT(CompareIdentifierMaps(A, b), 0);
  EXPECT_GT(CompareIdentifierMaps(b, a), 0);
  // The names tie, so the kind decides: "Net" sorts before "Port".
  EXPECT_LT(CompareIdentifierMaps(a, port), 0);
  EXPECT_LT(CompareIdentifierMaps(a, lower), 0);  // "N" before "n"
}
