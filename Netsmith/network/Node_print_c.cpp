// Function printing.
#include "network/Node_print_c.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/MessageSink.h"
#include "network/Names_c.h"
#include "network/Node_func_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Full_simplify_c.h"

namespace {

// The display name is a shared buffer; take a copy before the next call.
std::string display(node_record* node) { return node_display_name(node); }

}  // namespace

const char* node_type_word(unsigned char type) {
  switch (type) {
    case NODE_PRIMARY_INPUT: return "PI ";
    case NODE_PRIMARY_OUTPUT: return "PO ";
    case NODE_INTERNAL: return "eINTERNAL";
    case NODE_UNASSIGNED: return "eUNASSIGNED";
  }
  return "e???";
}

// True means node_print_function has nothing more to write, not that text was written: a primary
// input prints nothing, and a primary output prints only a driver that is itself a primary input.
// False sends the caller on to the cube cover. With positive false, the complement is printed.
bool node_print_special(std::FILE* file, node_record* node, bool positive) {
  if (node->type == NODE_PRIMARY_INPUT) return true;
  if (node->type == NODE_PRIMARY_OUTPUT) {
    node_record* driver = node->fanin_count > 0 ? node->fanin[0] : nullptr;
    if (driver && driver->type == NODE_PRIMARY_INPUT) std::fprintf(file, "%s", display(driver).c_str());
    return true;
  }
  switch (node_function(node)) {
    case NODE_FUNC_CONSTANT_0: std::fputs(positive ? "-0-" : "-1-", file); return true;
    case NODE_FUNC_CONSTANT_1: std::fputs(positive ? "-1-" : "-0-", file); return true;
    // The complement mark follows from kind and phase together: a buffer of a prints "a" or, with
    // positive false, "a'", while an inverter prints "a'" or, with positive false, plain "a"
    // because the two complements cancel.
    case NODE_FUNC_BUFFER: std::fprintf(file, "%s%s", display(node->fanin[0]).c_str(), positive ? "" : "'"); return true;
    case NODE_FUNC_INVERTER: std::fprintf(file, "%s%s", display(node->fanin[0]).c_str(), positive ? "'" : ""); return true;
  }
  return false;
}

// Writes the cover as a sum of products. The complement is not computed: the same sum is wrapped,
// so a b + c becomes "(a b + c)'". A node that is not special and has no cover adds no text.
void node_print_function(std::FILE* file, node_record* node, bool positive) {
  // While full simplification runs, a node's don't-care record may hold a
  // BDD; its free flag shows whether it was released too early.
  const auto* record = static_cast<const full_simplify_slot*>(node->full_simplify_slot);
  if (record && record->dont_care) std::fprintf(file, "bdd_free=%d", record->dont_care->free ? 1 : 0);
  if (node_print_special(file, node, positive)) return;
  const sf_family* cover = node->function;
  if (!cover) return;
  std::string text = positive ? "" : "(";
  for (int32_t c = 0; c < cover->count; ++c) {
    if (c > 0) text += " + ";
    const unsigned* cube = sf_set_at(cover, c);
    bool first = true;
    for (int32_t i = 0; i < node->fanin_count; ++i) {
      // Value 2 is the plain fanin, 1 its complement and 3 an absent fanin. With fanins a, b, c,
      // the values 2, 1, 3 print "a b'". A value of 0 is reported as corrupt.
      int value = cube_input_value(cube, i);
      if (value == 3) continue;
      if (value != 1 && value != 2) {
        sink_fail("node_print: corrupt function");
        continue;
      }
      if (!first) text += " ";
      first = false;
      text += display(node->fanin[i]);
      if (value == 1) text += "'";
    }
  }
  if (!positive) text += ")'";
  std::fputs(text.c_str(), file);
}

// Captures the output of node_print_function in a memory stream. The result is also empty when the
// stream cannot be opened, so an empty text does not prove that the node prints nothing.
std::string node_function_text(node_record* node, bool positive) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  if (!stream) return "";
  node_print_function(stream, node, positive);
  // Closing flushes the stream and settles buffer and size, so both may be read only after it. The
  // buffer outlives the stream and has to be freed separately.
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Sorts a clone, so the cube order of the node itself stays as it was. Covers with fewer than two
// cubes need no sorting and come back as cloned.
node_record* node_sort_for_print(const node_record* node) {
  node_record* copy = node_clone(node);
  sf_family* cover = copy->function;
  if (!cover || cover->count < 2) return copy;
  // Cubes ordered by their literals, position by position: positive before
  // complemented before absent.
  auto rank = [](int value) { return value == 2 ? 0 : value == 1 ? 1 : 2; };
  // One key per cube, compared lexicographically. With fanins a and b, the cube b' has values 3, 1
  // and key {2, 1}, and a b has values 2, 2 and key {0, 0}, so a b is printed first.
  std::vector<std::vector<int>> keys;
  for (int32_t c = 0; c < cover->count; ++c) {
    std::vector<int> key;
    for (int32_t i = 0; i < copy->fanin_count; ++i) key.push_back(rank(cube_input_value(sf_set_at(cover, c), i)));
    keys.push_back(key);
  }
  std::vector<int32_t> order(cover->count);
  for (int32_t c = 0; c < cover->count; ++c) order[c] = c;
  // Indices are sorted rather than the packed cubes; stability keeps cubes with equal keys in
  // their old order.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[a] < keys[b]; });
  sf_family* sorted = sf_alloc(cover->count, cover->bits_per_set);
  for (int32_t c : order) sf_push_set(sorted, sf_set_at(cover, c));
  // The old cover must live until the loop ends, since sf_set_at reads the cubes from it.
  sf_release(cover);
  copy->function = sorted;
  return copy;
}

void node_print_sorted(std::FILE* file, node_record* node) {
  node_record* copy = node_sort_for_print(node);
  node_print_function(file, copy, true);
  node_free(copy);
}

void node_print_summary(std::FILE* file, node_record* node) {
  if (node->type == NODE_PRIMARY_INPUT) {
    // No I/O-buffer net-name table and no cell binding exist here: the net
    // name is the long name and the cell is unknown.
    const char* cell = "???";
    std::fprintf(file, "     PI %s %s\n", node->name ? node->name : "", cell);
    return;
  }
  node_record* driver = node->fanin_count > 0 ? node->fanin[0] : nullptr;
  if (node->type == NODE_PRIMARY_OUTPUT) {
    if (!driver || driver->type != NODE_PRIMARY_INPUT) {
      // An output not fed directly by a primary input gets only its driver's type. One that is fed
      // directly falls through and is printed as an assignment.
      std::fprintf(file, "     PO      node->fanin[0]->type == %s\n", node_type_word(driver ? driver->type : 255));
      return;
    }
    std::fputs("     PO ", file);
  }
  std::fprintf(file, "     %s = ", display(node).c_str());
  // An output needs no cover here, because node_print_special names its driver. Other nodes
  // without a cover end after the equals sign.
  if (node->function || node->type == NODE_PRIMARY_OUTPUT) node_print_function(file, node, true);
  std::fputs("\n", file);
}
