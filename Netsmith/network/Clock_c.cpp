// Clocks and edge dependencies.
#include "network/Clock_c.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"

// The condition is evaluated in every build and must stay so, because network_delete_clock does
// its list removal inside it.
#define CLOCK_ASSERT(cond) ((cond) ? (void)0 : Assert(false, "Clock_c", __LINE__))

namespace {

// Slots of a parameter row. The absolute position has none; it is computed from the nominal one.
enum { kNominal = 0, kLower = 1, kUpper = 2 };

// The network's setting selects which of two independent sets of parameters and dependency lists
// is used. The clock must already belong to a network.
int setting_of(const clock_record* clock) { return clock->network->clock_info->setting; }

linked_list* dependents(const clock_edge* edge, int setting) { return edge->clock->dependents[edge->transition][setting]; }

bool depends(const clock_edge* edge, const clock_edge* other, int setting) {
  bool found = false;
  list_generator* gen = list_gen_start(dependents(edge, setting));
  void* data = nullptr;
  while (!found && list_gen_next(gen, &data) == 0) found = data == other;
  list_gen_free(gen);
  return found;
}

bool remove_dependent(const clock_edge* edge, const clock_edge* other, int setting) {
  list_generator* gen = list_gen_start(dependents(edge, setting));
  void* data = nullptr;
  bool found = false;
  while (list_gen_next(gen, &data) == 0) {
    if (data == other) {
      list_gen_delete_prev(gen, &data);
      found = true;
      break;
    }
  }
  list_gen_free(gen);
  return found;
}

// Returns a snapshot, so callers can add to or delete from the lists while they loop over the
// result.
std::vector<clock_edge*> dependents_of(const clock_edge* edge, int setting) {
  std::vector<clock_edge*> edges;
  list_generator* gen = list_gen_start(dependents(edge, setting));
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) edges.push_back(static_cast<clock_edge*>(data));
  list_gen_free(gen);
  return edges;
}

// Takes each edge out of the other's list.
void unlink_dependency(const clock_edge* edge, const clock_edge* other, int setting) {
  // Both removals run before the results are compared, so a link present on one side only is taken
  // out too.
  bool one = remove_dependent(edge, other, setting);
  bool two = remove_dependent(other, edge, setting);
  if (one != two) sink_fail("SERIOUS ERROR: asymmetric dependency lists\\n");
}

}  // namespace

clock_record* clock_new(const char* name) {
  auto* clock = static_cast<clock_record*>(mem_alloc_array(1, sizeof(clock_record)));
  clock->name = save_string(name);
  for (int t = 0; t < 2; ++t) {
    // Each edge points back to its own clock, so a clock record must not be moved or copied as a
    // whole.
    clock->edges[t] = {clock, t};
    for (int s = 0; s < 2; ++s) {
      clock->dependents[t][s] = list_create();
      // -1.0 stands for a value that has not been set.
      for (double& p : clock->parameters[t][s]) p = -1.0;
    }
  }
  return clock;
}

// Frees this clock's own lists but leaves its edges in the lists of others. Unlink them first, as
// network_delete_clock does, unless all clocks go together.
void clock_free(clock_record* clock) {
  if (!clock) return;
  mem_release(clock->name);
  for (auto& by_transition : clock->dependents)
    for (linked_list* list : by_transition) list_free(list);
  mem_release(clock);
}

int network_add_clock(network_record* network, clock_record* clock) {
  // Names are unique within a network. On 0 the clock was not taken over and stays with the
  // caller.
  if (network_clock_by_name(network, clock->name)) return 0;
  list_append(network->clock_info->clocks, clock, &clock->handle);
  clock->network = network;
  return 1;
}

clock_record* network_clock_by_name(const network_record* network, const char* name) {
  clock_record* found = nullptr;
  list_generator* gen = list_gen_start(network->clock_info->clocks);
  void* data = nullptr;
  while (!found && list_gen_next(gen, &data) == 0) {
    auto* clock = static_cast<clock_record*>(data);
    // A nil name matches nothing, so unnamed clocks never count as duplicates.
    if (name && clock->name && std::strcmp(clock->name, name) == 0) found = clock;
  }
  list_gen_free(gen);
  return found;
}

const char* clock_get_name(const clock_record* clock) { return clock->name; }

int network_delete_clock(network_record* network, clock_record* clock) {
  if (clock->network != network) {
    error_buffer_append("Clock is not part of network\\n");
    return 0;
  }
  // Links exist separately under both settings, and both must go, or other clocks would keep
  // pointers into the freed record.
  for (int s = 0; s < 2; ++s)
    for (clock_edge& edge : clock->edges)
      for (clock_edge* other : dependents_of(&edge, s)) unlink_dependency(&edge, other, s);
  void* data = nullptr;
  CLOCK_ASSERT(list_remove_item(clock->handle, &data) == 0 && data == clock);
  clock_free(clock);
  return 1;
}

void network_free_clocks(network_record* network) {
  clock_block* block = network->clock_info;
  if (!block) return;
  list_generator* gen = list_gen_start(block->clocks);
  // No unlinking is needed, since every clock in the list is freed and no list is read afterwards.
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) clock_free(static_cast<clock_record*>(data));
  list_gen_free(gen);
  list_free(block->clocks);
  mem_release(block);
  network->clock_info = nullptr;
}

void network_copy_clocks(const network_record* from, network_record* to) {
  clock_block* source = from->clock_info;
  to->clock_info->setting = source->setting;
  to->clock_info->cycle_time[0] = source->cycle_time[0];
  to->clock_info->cycle_time[1] = source->cycle_time[1];
  // Two passes are needed: a clock may depend on one later in the list, so all copies must exist
  // before dependencies are mapped.
  std::vector<std::pair<clock_record*, clock_record*>> pairs;
  list_generator* gen = list_gen_start(source->clocks);
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) {
    auto* clock = static_cast<clock_record*>(data);
    clock_record* copy = clock_new(clock->name);
    // Covers both settings at once. The edges are left as clock_new made them, since they must
    // point to the copy.
    std::memcpy(copy->parameters, clock->parameters, sizeof(copy->parameters));
    network_add_clock(to, copy);
    pairs.push_back({clock, copy});
  }
  list_gen_free(gen);
  auto copy_of = [&](const clock_edge* edge) {
    for (auto& [old_clock, new_clock] : pairs)
      if (old_clock == edge->clock) return &new_clock->edges[edge->transition];
    // An edge whose clock is not among the copied ones maps to nil, and that dependency is left
    // out.
    return static_cast<clock_edge*>(nullptr);
  };
  for (auto& [old_clock, new_clock] : pairs)
    for (int t = 0; t < 2; ++t)
      for (int s = 0; s < 2; ++s)
        for (clock_edge* other : dependents_of(&old_clock->edges[t], s))
          if (clock_edge* mapped = copy_of(other)) list_append(new_clock->dependents[t][s], mapped);
}

// The setting must be 0 or 1, as it indexes two-element arrays. Changing it switches what the
// cycle time, parameter and dependency calls work on, and alters no stored value.
void network_set_clock_setting(network_record* network, int setting) {
  network->clock_info->setting = static_cast<unsigned char>(setting);
}
int network_get_clock_setting(const network_record* network) { return network->clock_info->setting; }

void network_set_cycle_time(network_record* network, double value) {
  network->clock_info->cycle_time[network->clock_info->setting] = value;
}
double network_get_cycle_time(const network_record* network) {
  return network->clock_info->cycle_time[network->clock_info->setting];
}

int clock_set_parameter(clock_edge* edge, int parameter, double value) {
  if (!edge->clock->network) {
    error_buffer_append("Clock not part of network\\n");
    return 0;
  }
  int s = setting_of(edge->clock);
  double* slot = edge->clock->parameters[edge->transition][s];
  switch (parameter) {
    case CLOCK_NOMINAL_POSITION:
      slot[kNominal] = value;
      // Linked edges share one nominal position. Groups are closed, so the direct dependents are
      // the whole group. The bounds below stay private to the edge.
      for (clock_edge* other : dependents_of(edge, s)) other->clock->parameters[other->transition][s][kNominal] = value;
      break;
    case CLOCK_LOWER_BOUND: slot[kLower] = value; break;
    case CLOCK_UPPER_BOUND: slot[kUpper] = value; break;
    default: sink_fail("bad enum value in clock_set_parameter"); break;
  }
  return 1;
}

double clock_get_parameter(const clock_edge* edge, int parameter) {
  if (!edge->clock->network) {
    sink_fail("Clock not part of a network\\n");
    return -1.0;
  }
  int s = setting_of(edge->clock);
  const double* slot = edge->clock->parameters[edge->transition][s];
  switch (parameter) {
    case CLOCK_NOMINAL_POSITION: return slot[kNominal];
    case CLOCK_LOWER_BOUND: return slot[kLower];
    case CLOCK_UPPER_BOUND: return slot[kUpper];
    case CLOCK_ABSOLUTE_POSITION: {
      double cycle = network_get_cycle_time(edge->clock->network);
      // The nominal position is a percentage of the cycle: a cycle of 20 and a position of 25 give
      // 5. An unset cycle time gives -1.0.
      return cycle == -1.0 ? -1.0 : cycle * slot[kNominal] / 100.0;
    }
  }
  sink_fail("bad enum value in clock_get_parameter");
  return 0.0;
}

int clock_link_edges(clock_edge* edge1, clock_edge* edge2) {
  if (edge1->clock->network != edge2->clock->network || !edge1->clock->network) return 0;
  // An edge counts as linked to itself but is never entered in its own list.
  if (edge1 == edge2) return 1;
  int s = setting_of(edge1->clock);
  double nominal1 = edge1->clock->parameters[edge1->transition][s][kNominal];
  double nominal2 = edge2->clock->parameters[edge2->transition][s][kNominal];
  // Only edges at the same nominal position can be linked; the tolerance absorbs rounding. Two
  // unset positions, both -1.0, pass.
  if (std::fabs(nominal1 - nominal2) > 1e-12) return 0;
  if (depends(edge1, edge2, s)) return 1;
  // Dependency sets stay closed: the two groups become one.
  std::vector<clock_edge*> group{edge1};
  for (clock_edge* e : dependents_of(edge1, s)) group.push_back(e);
  group.push_back(edge2);
  for (clock_edge* e : dependents_of(edge2, s))
    if (std::find(group.begin(), group.end(), e) == group.end()) group.push_back(e);
  // If edge1 was linked to a and edge2 to b, the group is edge1, a, edge2, b, and each member ends
  // with the other three. Links that already exist are skipped, so no list gets duplicates.
  for (clock_edge* member : group)
    for (clock_edge* other : group)
      if (other != member && !depends(member, other, s)) list_append(dependents(member, s), other);
  return 1;
}

list_generator* clock_dependents_gen_start(const clock_edge* edge) {
  if (!edge->clock->network) {
    sink_fail("Edge not part of network\\n");
    return nullptr;
  }
  // The caller frees this generator when done; it covers the links of the current setting.
  return list_gen_start(dependents(edge, setting_of(edge->clock)));
}

list_generator* network_clocks_gen_start(const network_record* network) {
  return list_gen_start(network->clock_info->clocks);
}

bool network_clocks_gen_next(list_generator* gen, clock_record** clock) {
  void* data = nullptr;
  if (list_gen_next(gen, &data) != 0) {
    // The generator is freed at the end of the list, so a caller that gets false must not use or
    // free it again. One that stops earlier has to free it.
    list_gen_free(gen);
    return false;
  }
  *clock = static_cast<clock_record*>(data);
  return true;
}
