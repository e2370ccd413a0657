// Depth-first traversals. The visit keeps its own stack, so a long chain
// cannot overflow the machine stack; the order is that of the plain
// recursive visit.
#include "network/DFS_c.h"

#include <cstdint>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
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
// node address; a walk only ever adds marks.
class MarkTable {
 public:
  // Nil when the node has no mark.
  int* find(const node_record* node) {
    if (keys_.empty()) return nullptr;
    for (std::size_t i = slot(node);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == node) return &marks_[i];
      if (!keys_[i]) return nullptr;
    }
  }
  void set(const node_record* node, int mark) {
    if (int* found = find(node)) {
      *found = mark;
      return;
    }
    if (2 * (count_ + 1) > keys_.size()) grow();
    std::size_t i = slot(node);
    while (keys_[i]) i = (i + 1) & (keys_.size() - 1);
    keys_[i] = node;
    marks_[i] = mark;
    ++count_;
  }

 private:
  std::size_t slot(const node_record* node) const {
    return (reinterpret_cast<std::uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >> shift_;
  }
  void grow() {
    std::vector<const node_record*> keys = std::move(keys_);
    std::vector<int> marks = std::move(marks_);
    std::size_t size = keys.empty() ? 64 : keys.size() * 2;
    shift_ = 64 - __builtin_ctzll(size);
    keys_.assign(size, nullptr);
    marks_.assign(size, 0);
    count_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i]) set(keys[i], marks[i]);
  }
  std::vector<const node_record*> keys_;
  std::vector<int> marks_;
  std::size_t count_ = 0;
  int shift_ = 64;
};

class Visitor {
 public:
  Visitor(Direction direction, dyn_array* result) : direction_(direction), result_(result) {}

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
    marks_.set(node, 1);
    Frame frame{node, limit, 0, nullptr};
    if (limit > 1) {
      if (direction_ == kFanins)
        node->flags &= ~NODE_FANIN_CHANGED;
      else
        frame.fanouts = list_gen_start(node->fanouts);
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
