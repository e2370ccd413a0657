#include "frame/VirtualFile.h"

#include <algorithm>
#include <cstring>

#include "frame/MemManage.h"

namespace {

int g_trace_calls = 0;

// End of the used bytes of a block.
char* used_end(const virtual_file_type* f, vfile_block* b) {
  return b == f->last_block ? f->write_pos : b->data + VFILE_BLOCK_SIZE;
}

// Appends n raw bytes, adding blocks as they fill.
void append_bytes(virtual_file_type* f, const char* bytes, std::size_t n) {
  while (n) {
    // the last block is full (bytes used = capacity, for a file that owns its blocks)
    if (!f->last_block || f->write_pos == f->last_block->data + VFILE_BLOCK_SIZE) vfile_add_block(f);
    std::size_t room = static_cast<std::size_t>(f->last_block->data + VFILE_BLOCK_SIZE - f->write_pos);
    std::size_t k = std::min(room, n);
    std::memcpy(f->write_pos, bytes, k);
    f->write_pos += k;
    f->bytes_used += static_cast<std::int32_t>(k);
    bytes += k;
    n -= k;
  }
}

// A reading position: block and pointer into it, nil block at the end.
struct cursor {
  vfile_block* block;
  char* pos;
};

// The read position of the file, moved off the end of a full block; nil
// block when nothing is left to read.
cursor read_cursor(const virtual_file_type* f) {
  if (!f->first_block) return {nullptr, nullptr};
  cursor c{f->read_block ? f->read_block : f->first_block, f->read_pos};
  if (!c.pos) c.pos = c.block->data;
  if (c.pos == f->write_pos) return {nullptr, nullptr};
  if (c.pos == c.block->data + VFILE_BLOCK_SIZE) {
    c.block = c.block->next;
    c.pos = c.block->data;
  }
  return c;
}

// Length of the line at c (up to its terminator or the end of the text).
std::size_t line_length(const virtual_file_type* f, cursor c) {
  std::size_t n = 0;
  for (;;) {
    char* end = used_end(f, c.block);
    if (const void* nul = std::memchr(c.pos, 0, static_cast<std::size_t>(end - c.pos)))
      return n + static_cast<std::size_t>(static_cast<const char*>(nul) - c.pos);
    n += static_cast<std::size_t>(end - c.pos);
    if (c.block == f->last_block) return n;
    c.block = c.block->next;
    c.pos = c.block->data;
  }
}

// Copies the line at c into out (length bytes, then NUL) and returns the
// position after its terminator.
cursor copy_line(const virtual_file_type* f, cursor c, std::size_t length, char* out) {
  while (length) {
    char* end = used_end(f, c.block);
    if (c.pos == end) {
      c.block = c.block->next;
      c.pos = c.block->data;
      continue;
    }
    std::size_t k = std::min(length, static_cast<std::size_t>(end - c.pos));
    std::memcpy(out, c.pos, k);
    out += k;
    c.pos += k;
    length -= k;
  }
  *out = '\0';
  // step over the terminator when there is one
  if (c.pos == used_end(f, c.block) && c.block != f->last_block) {
    c.block = c.block->next;
    c.pos = c.block->data;
  }
  if (c.pos != f->write_pos) ++c.pos;
  return c;
}

void set_read(virtual_file_type* f, cursor c) {
  f->read_block = c.block;
  f->read_pos = c.pos;
}

void free_blocks(virtual_file_type* f) {
  for (vfile_block* b = f->first_block; b;) {
    vfile_block* next = b->next;
    mem_release(b);
    b = next;
  }
}

}  // namespace

virtual_file_type* vfile_create() {
  return static_cast<virtual_file_type*>(mem_alloc_array(1, sizeof(virtual_file_type)));
}

void vfile_add_block(virtual_file_type* f) {
  vfile_block* b = static_cast<vfile_block*>(mem_alloc_array(1, sizeof(vfile_block)));
  if (!f->first_block) {
    f->first_block = b;
    f->bytes_used = 0;
  } else {
    f->last_block->next = b;
  }
  f->last_block = b;
  f->capacity += VFILE_BLOCK_SIZE;
  f->write_pos = b->data;
}

void vfile_append(virtual_file_type* f, const char* text, int end) {
  if (!text) text = "";
  if (text[0] == ' ' && f->line_ended) ++text;
  append_bytes(f, text, std::strlen(text) + (end == 1 ? 1 : 0));
  f->line_ended = end;
}

int vfile_read_line(virtual_file_type* f, char** buffer, int* length, int* capacity) {
  if (!*buffer) *capacity = 0;
  if (!f) return -1;
  cursor c = read_cursor(f);
  if (!c.block) return -1;
  std::size_t n = line_length(f, c);
  int needed = static_cast<int>(n) + 1;
  if (*capacity < needed) {
    while (*capacity < needed) *capacity += 256;
    *buffer = static_cast<char*>(mem_realloc_array(static_cast<std::size_t>(*capacity), *buffer, 1));
  }
  set_read(f, copy_line(f, c, n, *buffer));
  *length = needed;
  return 0;
}

int vfile_get_line(virtual_file_type* f, char** buffer, int* capacity) {
  int length = 0;
  return vfile_read_line(f, buffer, &length, capacity);
}

int vfile_get_line(virtual_file_type* f, std::string& line) {
  line.clear();
  if (!f) return -1;
  cursor c = read_cursor(f);
  if (!c.block) return -1;
  std::size_t n = line_length(f, c);
  line.resize(n);
  set_read(f, copy_line(f, c, n, line.data()));  // writes the NUL at line[n]
  return 0;
}

virtual_file_type* vfile_concat(virtual_file_type* first, virtual_file_type* second) {
  if (!first) return second;
  if (!second) return first;
  if (first->bytes_used == 0) {
    second->has_dc |= first->has_dc;
    vfile_free(first);
    return second;
  }
  if (second->bytes_used == 0) {
    first->has_dc |= second->has_dc;
    vfile_free(second);
    return first;
  }
  for (vfile_block* b = second->first_block; b; b = b->next)
    append_bytes(first, b->data, static_cast<std::size_t>(used_end(second, b) - b->data));
  first->line_ended = second->line_ended;
  first->has_dc |= second->has_dc;
  vfile_free(second);
  return first;
}

virtual_file_type* vfile_dup(virtual_file_type* f) {
  if (!f) return nullptr;
  virtual_file_type* c = vfile_create();
  for (vfile_block* b = f->first_block; b; b = b->next) {
    vfile_block* copy = static_cast<vfile_block*>(mem_alloc_array(1, sizeof(vfile_block)));
    std::memcpy(copy->data, b->data, VFILE_BLOCK_SIZE);
    if (c->last_block)
      c->last_block->next = copy;
    else
      c->first_block = copy;
    c->last_block = copy;
    c->capacity += VFILE_BLOCK_SIZE;  // the copy owns its blocks
  }
  if (c->last_block) c->write_pos = c->last_block->data + (f->write_pos - f->last_block->data);
  c->bytes_used = f->bytes_used;
  c->line_ended = f->line_ended;
  c->has_dc = f->has_dc;
  return c;
}

void vfile_free(virtual_file_type* f) {
  if (!f || f->capacity < 0) return;
  free_blocks(f);
  mem_release(f);
}

int vfile_has_dc(virtual_file_type* f) { return f->has_dc; }
void vfile_set_has_dc(virtual_file_type* f, int has_dc) { f->has_dc = has_dc; }

namespace {

// Walks the stored bytes one by one across block boundaries.
class byte_walk {
 public:
  explicit byte_walk(const virtual_file_type* f) : f_(f), b_(f->first_block), p_(b_ ? b_->data : nullptr) { settle(); }
  bool done() const { return !b_; }
  bool at_block_start() const { return p_ == b_->data; }
  char get() const { return *p_; }
  void advance() {
    ++p_;
    settle();
  }
  // Moves past the next terminator (or to the end).
  void skip_line() {
    while (b_) {
      const char* end = used_end(f_, b_);
      if (const void* nul = std::memchr(p_, 0, static_cast<std::size_t>(end - p_))) {
        p_ = static_cast<const char*>(nul);
        advance();
        return;
      }
      p_ = end;
      settle();
    }
  }

 private:
  void settle() {
    while (b_ && p_ == used_end(f_, b_)) {
      b_ = b_ == f_->last_block ? nullptr : b_->next;
      p_ = b_ ? b_->data : nullptr;
    }
  }
  const virtual_file_type* f_;
  vfile_block* b_;
  const char* p_;
};

}  // namespace

// A line counts only when it begins after a terminator inside the same block
// (so neither the first line nor a line at a block start counts): a cube line
// ("-", "0", "1") counts 1, a ".m", ".p" or ".s" line counts its "=" signs.
int vfile_term_count(virtual_file_type* f) {
  if (!f || !f->first_block) return 0;
  int count = 0;
  for (byte_walk w(f); !w.done();) {
    bool counted = !w.at_block_start();
    char first = w.get();
    if (counted && (first == '-' || first == '0' || first == '1')) {
      ++count;
    } else if (counted && first == '.') {
      w.advance();
      if (!w.done() && (w.get() == 'm' || w.get() == 'p' || w.get() == 's')) {
        for (; !w.done() && w.get() != '\0'; w.advance())
          if (w.get() == '=') ++count;
      }
      if (w.done()) break;
      if (w.get() == '\0') {
        w.advance();
        continue;
      }
    }
    w.skip_line();
  }
  return count;
}

int vfile_is_lone_buffer(virtual_file_type* f) {
  f->read_pos = nullptr;
  f->read_block = nullptr;
  std::string lines[3];
  int read = 0;
  while (read < 3 && vfile_get_line(f, lines[read]) == 0) ++read;
  f->read_pos = nullptr;
  f->read_block = nullptr;
  return read == 3 && lines[0][0] == '.' && lines[1][0] == '.' && lines[2] == "1 1";
}

void vfile_trace(virtual_file_type*) { ++g_trace_calls; }
void vfile_trace_tagged(virtual_file_type*, const char*) { ++g_trace_calls; }

void dump_vfile(virtual_file_type* f, std::FILE* out) {
  std::fprintf(out, "dump_vfile %d", f ? f->bytes_used : 0);
  std::fprintf(out, " has_dc %d\n", f ? f->has_dc : 0);
  if (!f || f->bytes_used == 0) {
    std::fputs("========empty vfile=========\n", out);
    return;
  }
  std::fputs("============================\n", out);
  virtual_file_type view = *f;  // reads without moving the file's own position
  view.read_pos = nullptr;
  view.read_block = nullptr;
  std::string line;
  while (vfile_get_line(&view, line) == 0) {
    for (std::size_t at = 0;; at += 80) {
      bool last = at + 80 >= line.size();
      std::fprintf(out, last ? "%s\n" : "%s\n    ", line.substr(at, 80).c_str());
      if (last) break;
    }
  }
}
