// Generated and display names of nodes.
#include "network/Names_c.h"

#include <cstdlib>
#include <cstring>

#include "frame/MemManage.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "network/network_internal.h"

namespace {

// One sequence serves all networks and only moves forward, so numbers are not reused when nodes go
// away.
int64_t long_name_counter = 0;
int64_t short_name_counter = 0;
bool short_name_mode = false;
// Holds the last decorated name; a returned pointer is valid only until the next call.
std::string display_buffer;

// Creates and stores a missing name, so asking for a display name can change the node and use up a
// number.
const char* base_name(node_record* node) {
  if (short_name_mode) {
    if (!node->short_name) node_make_short_name(node);
    return node->short_name;
  }
  if (!node->name) node_make_default_name(node);
  return node->name;
}

}  // namespace

std::string default_name_text(int64_t k) { return "[" + std::to_string(k) + "]"; }

// The letter cycles first, and a number follows from the second round on: 0 is a, 25 is z, 26 is
// a0, 53 is b1.
std::string short_name_text(int64_t k) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
  std::string text(1, letters[k % 26]);
  if (k / 26 != 0) text += std::to_string(k / 26 - 1);
  return text;
}

char* next_default_name() { return save_string(default_name_text(long_name_counter++).c_str()); }
char* next_short_name() { return save_string(short_name_text(short_name_counter++).c_str()); }

const char* node_get_name(const node_record* node) { return node->name; }

void node_make_default_name(node_record* node) {
  mem_release(node->name);
  node->name = next_default_name();
}

void node_make_short_name(node_record* node) {
  mem_release(node->short_name);
  node->short_name = next_short_name();
}

void node_set_short_name_mode(bool on) { short_name_mode = on; }
bool node_short_name_mode() { return short_name_mode; }

bool parse_default_name(const char* name, int32_t* number) {
  if (!name || name[0] != '[') return false;
  std::size_t length = std::strlen(name);
  if (length < 3 || name[length - 1] != ']') return false;
  for (std::size_t i = 1; i + 1 < length; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  // strtol stops at the closing bracket, so [12] gives 12. number may be nil when only the form
  // matters.
  if (number) *number = int32_t(std::strtol(name + 1, nullptr, 10));
  return true;
}

const char* node_display_name(node_record* node) { return node_decorate_name(node, base_name(node)); }

const char* node_decorate_name(node_record* node, const char* name) {
  // Built apart from display_buffer, so name may itself be an earlier result.
  std::string text;
  if (node->type == NODE_UNASSIGNED || !node->network || node->type == NODE_PRIMARY_INPUT) {
    text = name;
  } else if (node->type == NODE_PRIMARY_OUTPUT) {
    const char* inside = name;
    node_record* driver = node->fanin_count > 0 ? node->fanin[0] : nullptr;
    // A primary output with a latch entry borrows its driver's name, but only as the driver's sole
    // primary output; otherwise several outputs would show alike.
    if (latch_table_entry(node->network, node) && driver) {
      int outputs = 0;
      node_visit_fanouts(driver, [&](const fanout_entry* entry) {
        if (entry->fanout->type == NODE_PRIMARY_OUTPUT) ++outputs;
      });
      if (outputs == 1) inside = base_name(driver);
    }
    text = std::string("{") + inside + "}";
  } else {
    std::string names;
    // An internal node is shown by the primary outputs it drives, such as {x,y}. Outputs with a
    // latch entry are left out, and if none remain the plain name is used.
    node_visit_fanouts(node, [&](const fanout_entry* entry) {
      node_record* fanout = entry->fanout;
      if (fanout->type != NODE_PRIMARY_OUTPUT || latch_table_entry(fanout->network, fanout)) return;
      if (!names.empty()) names += ",";
      names += base_name(fanout);
    });
    text = names.empty() ? std::string(name) : "{" + names + "}";
  }
  display_buffer = text;
  return display_buffer.c_str();
}
