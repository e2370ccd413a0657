// The PLA record, its construction from a collapsed network and its text.
#include "optimise/Pla_c.h"

#include <map>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Net_collapse_c.h"

// Set by pla_from_network to its latest result and cleared by pla_free when that record goes.
pla_record* pla_current = nullptr;

// pla_free and the text writers take a null field as absent, so fields that are not filled in
// later must read as null.
pla_record* pla_new() { return static_cast<pla_record*>(mem_alloc_array(1, sizeof(pla_record))); }

// One label slot per part of the current cube layout, so the layout must be set up before this
// call. An empty layout still gets one slot allocated, with a label count of 0.
void pla_labels_alloc(pla_record* pla) {
  int32_t count = cube_layout.size;
  pla->labels = static_cast<char**>(mem_alloc_array(std::size_t(count > 0 ? count : 1), sizeof(char*)));
  pla->label_count = count;
}

// Accepts null and partly filled records. The record owns its covers, phase set, pair arrays,
// labels and symbolic lists, so none of them may be used after this.
void pla_free(pla_record* pla) {
  if (!pla) return;
  for (sf_family* cover : {pla->on_set, pla->dont_care, pla->off_set})
    if (cover) sf_release(cover);
  mem_release(pla->file_name);
  if (pla->phase) set_release(pla->phase);
  if (pla->pair) {
    mem_release(pla->pair->first);
    mem_release(pla->pair->second);
    mem_release(pla->pair);
  }
  // The stored count bounds the loop, not the layout size, because the cube layout may have
  // changed since the labels were made.
  for (int32_t i = 0; pla->labels && i < pla->label_count; ++i) mem_release(pla->labels[i]);
  mem_release(pla->labels);
  if (pla->symbolic) list_free(pla->symbolic);
  if (pla->symbolic_output) list_free(pla->symbolic_output);
  // Without this the global would keep pointing at released memory.
  if (pla_current == pla) pla_current = nullptr;
  mem_release(pla);
}

// ---- From a network ----

namespace {

// The node's function as a cover over the inputs; an input stands for its
// positive literal.
sf_family* cover_over_inputs(node_record* node, const std::vector<node_record*>& inputs) {
  // A primary input is wrapped in a temporary literal node so that the cover routine can treat it
  // like any other function; the literal is freed once the cover exists.
  node_record* literal = node->type == NODE_PRIMARY_INPUT ? node_make_literal(node, 1) : nullptr;
  node_record* source = literal ? literal : node;
  // The cover is expressed over primary inputs alone, so the network must have been collapsed
  // before.
  for (int32_t i = 0; i < source->fanin_count; ++i)
    Assert(source->fanin[i]->type == NODE_PRIMARY_INPUT, "Pla_c", __LINE__);
  sf_family* cover = node_cover_on_fanins(source, inputs.data(), int32_t(inputs.size()));
  node_free(literal);
  return cover;
}

// Appends the cover's cubes to the PLA cover with output part j set.
void append_cubes(sf_family*& pla_cover, sf_family* cover, int32_t inputs, int32_t j) {
  // The cube has the size of the current layout, so use_pla_format must have run before this.
  word_set cube = cube_alloc();
  for (int32_t c = 0; c < cover->count; ++c) {
    set_make_empty(cube, cube_layout.size);
    const unsigned* source = sf_set_at(cover, c);
    for (int32_t v = 0; v < inputs; ++v) cube_set_input_value(cube, v, cube_input_value(source, v));
    // Each binary input takes two parts, so the output parts begin at 2 * inputs. With 3 inputs,
    // output 1 is bit 7.
    set_bit_on(cube, 2 * inputs + j);
    // The push hands back the family to go on with, so the result is stored through the reference
    // into the caller's field.
    pla_cover = sf_push_set(pla_cover, cube);
  }
  cube_release(cube);
  // The source cover is consumed here; the caller must not use or release it again.
  sf_release(cover);
}

// Replaces the global cube layout by one with a two-part variable per input and a last variable
// with one part per output. The old layout is released first, and the setup call comes last
// because it works from the sizes filled in here.
void use_pla_format(int32_t inputs, int32_t outputs) {
  cube_size_release();
  cube_layout.num_binary_vars = inputs;
  cube_layout.num_vars = inputs + 1;
  cube_layout.part_size = static_cast<int*>(mem_alloc_array(std::size_t(inputs + 1), sizeof(int)));
  cube_layout.part_size[inputs] = outputs;
  cube_layout_setup();
}

}  // namespace

// Returns null for a missing network or one without inputs or outputs. Otherwise the network
// itself is collapsed, along with its don't-care network if it has one, so the caller's
// multi-level structure is gone afterwards.
pla_record* pla_from_network(network_record* network) {
  if (!network) return nullptr;
  int32_t n = network_count_pi(network);
  int32_t m = network_count_po(network);
  if (n == 0 || m == 0) return nullptr;
  network_collapse_all(network);
  std::vector<node_record*> inputs = list_to_vector<node_record*>(network->inputs);
  std::vector<node_record*> outputs = list_to_vector<node_record*>(network->outputs);
  // The covers are made before the format changes: a node cover operation
  // may switch the format.
  std::vector<sf_family*> on(outputs.size()), dc;
  for (std::size_t j = 0; j < outputs.size(); ++j) on[j] = cover_over_inputs(outputs[j]->fanin[0], inputs);
  // The don't-care covers are built in the order of the outputs, so that dc[j] belongs to the same
  // output as on[j].
  if (network->exdc) {
    network_collapse_all(network->exdc);
    hash_table* io_map = network_exdc_io_map(network);
    for (node_record* output : outputs) {
      node_record* dc_function = network_exdc_output_function(output, io_map);
      dc.push_back(cover_over_inputs(dc_function, inputs));
      node_free(dc_function);
    }
    hash_table_free(io_map);
  }
  // From here on the global layout describes the PLA, and the labels and covers below take their
  // sizes from it.
  use_pla_format(n, m);
  pla_record* pla = pla_new();
  pla_labels_alloc(pla);
  // Only the positive part of an input gets its name; the negative part keeps no label. With 3
  // inputs the names sit at 1, 3 and 5, and the outputs follow from 6.
  for (int32_t i = 0; i < n; ++i) pla->labels[2 * i + 1] = save_string(inputs[std::size_t(i)]->name);
  for (int32_t j = 0; j < m; ++j) pla->labels[2 * n + j] = save_string(outputs[std::size_t(j)]->name);
  pla->on_set = cover_alloc(100);
  if (network->exdc) pla->dont_care = cover_alloc(100);
  for (int32_t j = 0; j < m; ++j) {
    append_cubes(pla->on_set, on[std::size_t(j)], n, j);
    if (network->exdc) append_cubes(pla->dont_care, dc[std::size_t(j)], n, j);
  }
  pla_current = pla;
  return pla;
}

// Also drops the PLA's cube layout and sets one up for 20 inputs, so other covers in the PLA's
// format are not usable with the layout that follows.
void pla_discard(pla_record* pla) {
  pla_free(pla);
  cube_size_release();
  cube_size_for_inputs(20);
}

// ---- Text ----

namespace {

const cube_layout_record& L() { return cube_layout; }

// Null covers three cases alike: no label array, a part out of range and a part that was never
// named.
const char* label_at(const pla_record* pla, int part) {
  return pla->labels && part >= 0 && part < pla->label_count ? pla->labels[part] : nullptr;
}

// The label of a part, or the made-up name of a listing.
std::string label_or_name(const pla_record* pla, int v, int part) {
  if (const char* label = label_at(pla, part)) return label;
  // Without a label, part 0 of binary variable 2 becomes "v2.bar" and part 1 becomes "v2", while
  // part 2 of multi-valued variable 3 becomes "v3.2".
  int index = part - L().first_part[v];
  if (v < L().num_binary_vars) return "v" + std::to_string(v) + (index == 0 ? ".bar" : "");
  return "v" + std::to_string(v) + "." + std::to_string(index);
}

// The layout marks a missing output variable with -1, so the two helpers below must not index with
// it; output_parts checks, output_part relies on its caller.
bool has_output() { return L().output != -1; }
int output_parts() { return has_output() ? L().part_size[L().output] : 0; }
int output_part(int j) { return L().first_part[L().output] + j; }
// The multi-valued variables but the last.
int first_mv() { return L().num_binary_vars; }
// An exclusive bound. With 3 binary variables and one output variable both bounds are 3, so loops
// over this range do nothing.
int end_mv() { return L().num_vars - 1; }

void write_header(std::string& out, const pla_record* pla, int32_t t) {
  // A plain on-set gets no type line. On-set and don't-care set together give ".type fd".
  if (t != PLA_ON_SET) {
    out += ".type ";
    if (t & PLA_ON_SET) out += "f";
    if (t & PLA_DONT_CARE_SET) out += "d";
    if (t & PLA_OFF_SET) out += "r";
    out += "\n";
  }
  if (L().num_mv_vars <= 1) {
    out += ".i " + std::to_string(L().num_binary_vars) + "\n";
    if (has_output()) out += ".o " + std::to_string(output_parts()) + "\n";
  } else {
    // With 3 binary variables and two others of 4 and 6 parts the line reads ".mv 5 3 4 6".
    out += ".mv " + std::to_string(L().num_vars) + " " + std::to_string(L().num_binary_vars);
    for (int v = L().num_binary_vars; v < L().num_vars; ++v) out += " " + std::to_string(L().part_size[v]);
    out += "\n";
  }
  // The first input's positive label decides for the whole line; any later input without one gets
  // a made-up name.
  if (pla->labels && L().num_binary_vars > 0 && label_at(pla, L().first_part[0] + 1)) {
    out += ".ilb";
    for (int v = 0; v < L().num_binary_vars; ++v) out += " " + label_or_name(pla, v, L().first_part[v] + 1);
    out += "\n";
  }
  if (has_output() && label_at(pla, output_part(0))) {
    out += ".ob";
    for (int j = 0; j < output_parts(); ++j) {
      std::string label = label_or_name(pla, L().output, output_part(j));
      // A leading asterisk on an output label is left out of the text.
      out += " " + (label.rfind('*', 0) == 0 ? label.substr(1) : label);
    }
    out += "\n";
  }
  for (int v = first_mv(); v < end_mv(); ++v) {
    if (!label_at(pla, L().first_part[v])) continue;
    out += ".label var = " + std::to_string(v);
    for (int p = L().first_part[v]; p <= L().last_part[v]; ++p) out += " " + label_or_name(pla, v, p);
    out += "\n";
  }
  if (pla->phase) {
    out += ".phase ";
    for (int j = 0; j < output_parts(); ++j) out += set_has_bit(pla->phase, j) ? '1' : '0';
    out += "\n";
  }
}

void write_cube(std::string& out, const unsigned* cube, const char* output_chars) {
  // The two-bit value picks the character: 1 prints 0, 2 prints 1, 3 prints a dash for an input
  // that does not matter, and 0, which admits neither value, prints a question mark.
  for (int v = 0; v < L().num_binary_vars; ++v) out += "?01-"[cube_input_value(cube, v)];
  for (int v = first_mv(); v < end_mv(); ++v) {
    out += ' ';
    for (int p = L().first_part[v]; p <= L().last_part[v]; ++p) out += set_has_bit(cube, p) ? '1' : '0';
  }
  if (has_output()) {
    out += ' ';
    // The caller supplies two characters, the first for an absent output and the second for a
    // present one, which lets the same routine write all three kinds of cover.
    for (int j = 0; j < output_parts(); ++j) out += output_chars[set_has_bit(cube, output_part(j)) ? 1 : 0];
  }
  out += "\n";
}

void write_cubes(std::string& out, const sf_family* cover, const char* output_chars) {
  for (int32_t c = 0; cover && c < cover->count; ++c) write_cube(out, sf_set_at(cover, c), output_chars);
}

int32_t count_of(const sf_family* cover) { return cover ? cover->count : 0; }

// ---- Listings ----

// Appends a word to a line that wraps with a backslash before the column.
void append_wrapped(std::string& out, std::size_t& column, const std::string& word, std::size_t limit) {
  // At column 70 with a limit of 76, a word of 8 characters moves to the next line. Callers pass
  // words with a leading space, so continued lines start with one.
  if (column + word.size() >= limit) {
    out += " \\\n";
    column = 0;
  }
  out += word;
  column += word.size();
}

void labelled_listing(std::string& out, const pla_record* pla) {
  out += ".option unmerged\n";
  std::string line = ".label";
  std::size_t column = line.size();
  for (int v = 0; v < L().num_vars; ++v)
    for (int p = L().first_part[v]; p <= L().last_part[v]; ++p)
      append_wrapped(line, column, " " + label_or_name(pla, v, p), 76);
  out += line + "\n";
  line = ".group";
  column = line.size();
  // The last variable is left out of the groups, although its parts are among the labels above.
  for (int v = 0; v < L().num_vars - 1; ++v) {
    std::string group = " (";
    for (int p = L().first_part[v]; p <= L().last_part[v]; ++p) group += " " + label_or_name(pla, v, p);
    append_wrapped(line, column, group + " )", 76);
  }
  out += line + "\n";
  out += ".p " + std::to_string(count_of(pla->on_set)) + "\n";
  for (int32_t c = 0; c < count_of(pla->on_set); ++c) {
    const unsigned* cube = sf_set_at(pla->on_set, c);
    std::string text;
    // The output variable is skipped here because its columns depend on the phase and are written
    // separately below.
    for (int v = 0; v < L().num_vars - (has_output() ? 1 : 0); ++v) {
      if (v) text += ' ';
      for (int p = L().first_part[v]; p <= L().last_part[v]; ++p) text += set_has_bit(cube, p) ? '1' : '~';
    }
    if (has_output()) {
      text += ' ';
      for (int j = 0; j < output_parts(); ++j) {
        bool present = set_has_bit(cube, output_part(j));
        // An output whose phase bit is clear prints 0 where the cube contains it; without a phase
        // set a contained output prints 1.
        bool excluded = pla->phase && !set_has_bit(pla->phase, j);
        text += present ? (excluded ? '0' : '1') : '~';
      }
    }
    out += text + "\n";
  }
  out += ".end\n";
}

void equation_listing(std::string& out, const pla_record* pla) {
  // The form needs an output variable and no other multi-valued one, since literals are written
  // only for binary inputs.
  if (!has_output()) minimiser_fatal("Cannot have no-output function for EQNTOTT output mode");
  if (L().num_mv_vars != 1) minimiser_fatal("Must have binary-valued function for EQNTOTT output mode");
  for (int j = 0; j < output_parts(); ++j) {
    // For output f with cubes a&!b and c the text is "f = (a&!b) | (c);".
    std::string line = label_or_name(pla, L().output, output_part(j)) + " = ";
    bool first = true;
    for (int32_t c = 0; c < count_of(pla->on_set); ++c) {
      const unsigned* cube = sf_set_at(pla->on_set, c);
      if (!set_has_bit(cube, output_part(j))) continue;
      std::string piece = first ? "(" : " | (";
      first = false;
      bool first_literal = true;
      for (int v = 0; v < L().num_binary_vars; ++v) {
        int value = cube_input_value(cube, v);
        // Only a value that fixes the input gives a literal: 1 gives the negated name and 2 the
        // plain one.
        if (value != 1 && value != 2) continue;
        std::string literal = std::string(first_literal ? "" : "&") + (value == 1 ? "!" : "") +
                              label_or_name(pla, v, L().first_part[v] + 1);
        first_literal = false;
        // A line that would pass 72 characters is written out together with the unfinished piece,
        // which is then emptied so that it does not appear twice.
        if (line.size() + piece.size() + literal.size() > 72) {
          out += line + piece + "\n";
          line = "    ";
          piece.clear();
        }
        piece += literal;
      }
      line += piece + ")";
    }
    out += line + ";\n\n";
  }
}

void state_table_listing(std::string& out, const pla_record* pla) {
  auto rows = [&](const sf_family* cover, const char* output_chars) {
    for (int32_t c = 0; cover && c < cover->count; ++c) {
      const unsigned* cube = sf_set_at(cover, c);
      std::string text;
      for (int v = 0; v < L().num_binary_vars; ++v) text += "?01-"[cube_input_value(cube, v)];
      for (int v = first_mv(); v < end_mv(); ++v) {
        int present = 0, last = -1;
        for (int p = L().first_part[v]; p <= L().last_part[v]; ++p)
          if (set_has_bit(cube, p)) ++present, last = p;
        int parts = L().last_part[v] - L().first_part[v] + 1;
        // A symbolic variable can be printed as one state label, as a dash for all parts or as a
        // tilde for none; a cube with some but not all parts has no such form and stops the run.
        if (present > 1 && present < parts) minimiser_fatal("more than 1 part in a symbolic variable\\n");
        text += " " + (present == parts ? std::string("-") : present == 0 ? std::string("~") : label_or_name(pla, v, last));
      }
      if (has_output()) {
        text += ' ';
        for (int j = 0; j < output_parts(); ++j) text += output_chars[set_has_bit(cube, output_part(j)) ? 1 : 0];
      }
      out += text + "\n";
    }
  };
  rows(pla->on_set, "~1");
  rows(pla->dont_care, "~2");
}

// Writes nothing with fewer than two multi-valued variables, because the last one is not examined.
void constraints(std::string& out, const pla_record* pla, bool symbolic) {
  if (L().num_mv_vars < 2 || !pla->on_set) return;
  for (int v = first_mv(); v < end_mv(); ++v) {
    int parts = L().part_size[v];
    std::vector<int> columns;
    for (int p = L().first_part[v]; p <= L().last_part[v]; ++p) columns.push_back(p);
    // The on-set is cut down to this variable's columns, renumbered from 0. The work is done on a
    // clone, so the record's cover stays intact.
    sf_family* rows = sf_permute_columns(sf_clone(pla->on_set), columns.data(), parts);
    int unconstrained = 0;
    std::vector<std::pair<std::vector<int>, int>> distinct;
    for (int32_t r = 0; r < rows->count; ++r) {
      std::vector<int> members;
      for (int p = 0; p < parts; ++p)
        if (set_has_bit(sf_set_at(rows, r), p)) members.push_back(p);
      // A row with one part or all parts does not restrict the coding and is only counted.
      if (members.size() == 1 || int(members.size()) == parts) {
        ++unconstrained;
        continue;
      }
      bool found = false;
      // Equal rows are merged and their weight counts the cubes. Over 4 parts, the rows {0,2},
      // {0,2}, {1} and {0,1,2,3} give one constraint of weight 2 and an unconstrained weight of 2.
      for (auto& [row, weight] : distinct)
        if (row == members) found = true, ++weight;
      if (!found) distinct.push_back({members, 1});
    }
    sf_release(rows);
    // The symbolic form is made of comment lines only and leaves out the code count and the
    // unconstrained weight.
    if (symbolic) {
      out += "# Symbolic constraints for variable " + std::to_string(v) + " (Symbolic form)\n";
      for (auto& [row, weight] : distinct) {
        out += "#   w := " + std::to_string(weight) + ": (";
        for (int p : row) out += " " + label_or_name(pla, v, L().first_part[v] + p);
        out += " )\n";
      }
      continue;
    }
    out += "# Symbolic constraints for variable " + std::to_string(v) + " (Numeric form)\n";
    out += "# unconstrained weight  :=  " + std::to_string(unconstrained) + "\n";
    out += "num_codes := " + std::to_string(parts) + "\n";
    for (auto& [row, weight] : distinct) {
      out += "weight := " + std::to_string(weight) + ": ";
      for (int p : row) out += " " + std::to_string(p);
      out += "\n";
    }
  }
}

// Line feeds become CR LF; any write error is a full disk.
void write_out(std::FILE* file, const std::string& text) {
  if (!file) return;
  file_write_text(file, text.c_str());
  // Flushing brings errors from buffered output to light here instead of at a later close.
  if (std::fflush(file) != 0 || std::ferror(file)) msg_disk_full();
}

}  // namespace

// The flags in t are handled in stages: constraint texts come first and their bits are removed,
// then the special listings are matched, and what is left selects the covers. A null record writes
// nothing.
void pla_write_text(std::FILE* file, const pla_record* pla, int32_t t) {
  if (!pla) return;
  std::string out;
  for (int32_t bit : {PLA_NUMERIC_CONSTRAINTS, PLA_SYMBOLIC_CONSTRAINTS}) {
    if (!(t & bit)) continue;
    constraints(out, pla, bit == PLA_SYMBOLIC_CONSTRAINTS);
    t &= ~bit;
    // When constraints were all that was asked for, no PLA text follows them.
    if (t == 0) {
      write_out(file, out);
      return;
    }
  }
  // These formats are matched by equality, so they apply only when no other flag remains. The
  // listing goes to standard output, while constraints gathered before go to the file.
  if (t == PLA_LABELLED_LISTING || t == PLA_EQUATIONS) {
    write_out(file, out);
    std::string listing;
    if (t == PLA_LABELLED_LISTING)
      labelled_listing(listing, pla);
    else
      equation_listing(listing, pla);
    write_out(stdout, listing);
    return;
  }
  if (t == PLA_STATE_TABLE) {
    state_table_listing(out, pla);
    write_out(file, out);
    return;
  }
  write_header(out, pla, t);
  // The count must cover the same sets as are written below; a selected but missing set counts as
  // 0 and writes no rows.
  int32_t cubes = ((t & PLA_ON_SET) ? count_of(pla->on_set) : 0) + ((t & PLA_DONT_CARE_SET) ? count_of(pla->dont_care) : 0) +
                  ((t & PLA_OFF_SET) ? count_of(pla->off_set) : 0);
  out += ".p " + std::to_string(cubes) + "\n";
  // The on-set alone prints absent outputs as 0. In a mixed file an absent output is a tilde,
  // because there 1, 2 and 0 tell on-set, don't-care and off-set rows apart.
  if (t == PLA_ON_SET) {
    write_cubes(out, pla->on_set, "01");
    out += ".e\n";
  } else {
    if (t & PLA_ON_SET) write_cubes(out, pla->on_set, "~1");
    if (t & PLA_DONT_CARE_SET) write_cubes(out, pla->dont_care, "~2");
    if (t & PLA_OFF_SET) write_cubes(out, pla->off_set, "~0");
    out += ".end\n";
  }
  write_out(file, out);
}
