// Depth-first traversals. The visit keeps its own stack, so a long chain
// cannot overflow the machine stack; the order is that of the plain
// recursive visit.
#include "network/DFS_c.h"

#include <cstdint>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "network/Node_func_c.h"

namespace {

constexpr int32_t kUnlimited = 1 << 30;

enum Direction { kFanins, kFanouts };

struct Frame {
  node_record* node;
  int32_t limit;
  int32_t next_fanin;       // fanin walk position
  list_generator* fanouts;  // fanout walk
};

// Marks by node: 1 on the current path, 0 finished. Open addressing on the
// node address, key and mark side by side so a probe touches one line; a
// walk only ever adds marks.
class MarkTable {
 public:
  // Nil when the node has no mark.
  int* find(const node_record* node) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = slot(node);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].key == node) return &slots_[i].mark;
      if (!slots_[i].key) return nullptr;
    }
  }
  void set(const node_record* node, int mark) {
    if (int* found = find(node)) {
      *found = mark;
      return;
    }
    add(node, mark);
  }
  // Starts fetching the slot where the node's mark would be.
  void prefetch(const node_record* node) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[slot(node)]);
  }
  // Room for n marks without growing.
  void reserve(std::size_t n) {
    std::size_t size = 64;
    while (size < 2 * n) size *= 2;
    if (size > slots_.size()) regrow(size);
  }
  // For a node known to have no mark.
  void add(const node_record* node, int mark) {
    if (2 * (count_ + 1) > slots_.size()) regrow(slots_.empty() ? 64 : slots_.size() * 2);
    std::size_t i = slot(node);
    while (slots_[i].key) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {node, mark};
    ++count_;
  }

 private:
  struct Slot {
    const node_record* key;
    int mark;
  };
  std::size_t slot(const node_record* node) const {
    return (reinterpret_cast<std::uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >> shift_;
  }
  void regrow(std::size_t size) {
    std::vector<Slot> old = std::move(slots_);
    shift_ = 64 - __builtin_ctzll(size);
    slots_.assign(size, Slot{nullptr, 0});
    count_ = 0;
    for (const Slot& s : old)
      if (s.key) add(s.key, s.mark);
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;
};

class Visitor {
 public:
  Visitor(Direction direction, dyn_array* result) : direction_(direction), result_(result) {}
  // A whole-network walk marks every node once.
  void expect(int nodes) { marks_.reserve(std::size_t(nodes)); }

  // False when a cycle was met.
  bool visit(node_record* root, int32_t limit) {
    if (!enter(root, limit)) return true;
    bool ok = true;
    while (!stack_.empty()) {
      Frame& frame = stack_.back();
      node_record* child = next_child(frame);
      if (!child) {
        finish(frame);
        stack_.pop_back();
        continue;
      }
      int32_t child_limit = frame.limit - 1;
      if (child_limit <= 0) continue;
      if (int* mark = marks_.find(child)) {
        if (*mark == 1) {
          ok = false;
          break;
        }
        continue;
      }
      enter(child, child_limit);
    }
    for (Frame& frame : stack_)
      if (frame.fanouts) list_gen_free(frame.fanouts);
    stack_.clear();
    return ok;
  }

 private:
  // Steps 1-3 of the visit; false when the node needs no frame.
  bool enter(node_record* node, int32_t limit) {
    if (limit <= 0) return false;
    if (marks_.find(node)) return false;  // roots are never on a path
    marks_.add(node, 1);
    Frame frame{node, limit, 0, nullptr};
    if (limit > 1) {
      if (direction_ == kFanins) {
        node->flags &= ~NODE_FANIN_CHANGED;
        // The fanins are looked at next: fetch them and their marks early.
        for (int32_t i = 0; i < node->fanin_count; ++i) {
          __builtin_prefetch(node->fanin[i]);
          marks_.prefetch(node->fanin[i]);
        }
      } else {
        frame.fanouts = list_gen_start(node->fanouts);
      }
    } else {
      frame.next_fanin = node->fanin_count;  // no children below the limit
    }
    stack_.push_back(frame);
    return true;
  }

  node_record* next_child(Frame& frame) {
    if (direction_ == kFanins) {
      if (frame.limit > 1 && (frame.node->flags & NODE_FANIN_CHANGED)) node_report_error(4);
      if (frame.next_fanin >= frame.node->fanin_count) return nullptr;
      return frame.node->fanin[frame.next_fanin++];
    }
    if (!frame.fanouts) return nullptr;
    void* data = nullptr;
    if (list_gen_next(frame.fanouts, &data, nullptr) != 0) {
      list_gen_free(frame.fanouts);
      frame.fanouts = nullptr;
      return nullptr;
    }
    return static_cast<fanout_entry*>(data)->fanout;
  }

  void finish(const Frame& frame) {
    marks_.set(frame.node, 0);
    array_push(result_, frame.node);
  }

  Direction direction_;
  dyn_array* result_;
  std::vector<Frame> stack_;
  MarkTable marks_;
};

template <class Fn>
void for_each_in(linked_list* list, Fn fn) {
  list_generator* gen = list_gen_start(list);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) fn(static_cast<node_record*>(data));
  list_gen_free(gen);
}

dyn_array* new_order() { return array_create(sizeof(node_record*), 0); }

}  // namespace

dyn_array* network_dfs(network_record* network) {
  dyn_array* result = new_order();
  Visitor visitor(kFanins, result);
  visitor.expect(list_length(network->nodes));
  bool ok = true;
  for_each_in(network->outputs, [&](node_record* node) {
    if (ok) ok = visitor.visit(node, kUnlimited);
  });
  for_each_in(network->nodes, [&](node_record* node) {
    if (ok && node->type != NODE_PRIMARY_OUTPUT && list_length(node->fanouts) == 0) ok = visitor.visit(node, kUnlimited);
  });
  if (!ok) sink_fail("network_dfs: network contains a cycle\\n");
  return result;
}

dyn_array* network_dfs_from_input(network_record* network) {
  dyn_array* result = new_order();
  Visitor visitor(kFanouts, result);
  visitor.expect(list_length(network->nodes));
  bool ok = true;
  for_each_in(network->inputs, [&](node_record* node) {
    if (ok) ok = visitor.visit(node, kUnlimited);
  });
  for_each_in(network->nodes, [&](node_record* node) {
    if (ok && node->type != NODE_PRIMARY_INPUT && node->fanin_count == 0) ok = visitor.visit(node, kUnlimited);
  });
  if (!ok) sink_fail("network_dfs_from_input: network contains a cycle\\n");
  return result;
}

dyn_array* network_tfi(node_record* node, int32_t limit) {
  dyn_array* result = new_order();
  Visitor visitor(kFanins, result);
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    if (!visitor.visit(node->fanin[i], limit)) {
      sink_fail("network_tfi: network contains a cycle\\n");
      break;
    }
  }
  return result;
}

dyn_array* network_tfo(node_record* node, int32_t limit) {
  dyn_array* result = new_order();
  Visitor visitor(kFanouts, result);
  bool ok = true;
  list_generator* gen = list_gen_start(node->fanouts);
  void* data = nullptr;
  while (ok && list_gen_next(gen, &data, nullptr) == 0) ok = visitor.visit(static_cast<fanout_entry*>(data)->fanout, limit);
  list_gen_free(gen);
  if (!ok) sink_fail("network_tfo: network contains a cycle\\n");
  return result;
}

node_record* dfs_node_at(dyn_array* order, int32_t index) { return array_get<node_record*>(order, index); }
