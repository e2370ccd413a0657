#pragma once
// The blocks of one kind of front-end record, linked into one store through
// a header in front of each. Records have their owners and are freed by
// them; the store lets the release of the front end's state free the blocks
// that no owner took: what a builder or a check held when a report ended
// the run inside it.
#include <cstddef>

#include "frame/MemManage.h"

class block_store {
 public:
  // A new zero-filled block of the given size.
  void* allocate(std::size_t bytes) {
    auto* link = static_cast<store_link*>(mem_alloc_array(1, sizeof(store_link) + bytes));
    link->prev = head_.prev;
    link->next = &head_;
    head_.prev->next = link;
    head_.prev = link;
    return link + 1;
  }

  void release(void* block) {
    store_link* link = static_cast<store_link*>(block) - 1;
    link->prev->next = link->next;
    link->next->prev = link->prev;
    mem_release(link);
  }

  // The oldest block still held, or nil.
  void* first() const { return head_.next == &head_ ? nullptr : head_.next + 1; }

 private:
  struct store_link {
    store_link* prev;
    store_link* next;
  };
  store_link head_{&head_, &head_};
};
