#pragma once
// The analysis phase of a run: the library sources and the input files
// analysed into design libraries, the list of analysed design units handed
// on in a TSymbolTable, the choice of the top design and the release of
// everything analysed.
#include <vector>

struct syntax_node;
struct SynthOptions;
class TEnvironment;

// The analysed design units (name nodes of the units, in analysis order)
// as handed from analysis to elaboration; the front end's state owns them.
class TSymbolTable {
 public:
  explicit TSymbolTable(syntax_node* design_units) : design_units_(design_units) {}
  syntax_node* DesignUnits() const { return design_units_; }

 private:
  syntax_node* design_units_;
};

class TParser {
 public:
  // Checks that the input files open and that the output can be written
  // (ends the run otherwise).
  TParser();
  // Analyses the run's files; ends the run when the design is empty.
  TEnvironment* Analyze();
  void AnalyzeFiles(char** argv, const char* library_dir, const SynthOptions& options);
  // A new table of the analysed design units; the caller frees it.
  TSymbolTable* SymbolTable();
};

// The input files of the run: the arguments from the first to the last
// input index.
std::vector<const char*> run_input_files();

// What top-design selection chose.
struct top_design {
  syntax_node* architecture;   // the chosen architecture's node of its entity's chain
  syntax_node* packages;       // the analysed packages, in analysis order (name nodes; the caller frees them)
  syntax_node* configuration;  // a copy of the configuration's block configuration tree, or nil
};

// Takes the design-unit list apart and chooses the top entity (or
// configuration) and its architecture; returns the unit's name (a new
// text). Reports 408, 83 and 84 end the run.
char* select_top_design(const SynthOptions& options, top_design& chosen);

// Frees everything analysed: the design-unit list, the file-name nodes,
// the encoding table and every registered scope table with its symbols.
void free_design_library();
