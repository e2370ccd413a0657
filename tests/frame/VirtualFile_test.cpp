// In-memory text files: lines across block boundaries, the leading-blank
// rule, exact block fills, copies, concatenation, the term count and a large
// round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "frame/VirtualFile.h"

namespace {

// Reads from the current read position, not from the start, and leaves the file at its end. A
// second full read needs read_pos and read_block set to null first.
std::vector<std::string> read_all(virtual_file_type* f) {
  std::vector<std::string> lines;
  std::string line;
  while (vfile_get_line(f, line) == 0) lines.push_back(line);
  return lines;
}

// Each string becomes one finished line. From the second on, a leading blank would be dropped, so
// callers pass lines without one.
virtual_file_type* file_of(const std::vector<std::string>& lines) {
  virtual_file_type* f = vfile_create();
  for (const std::string& l : lines) vfile_append(f, l.c_str(), 1);
  return f;
}

TEST(VirtualFile, AppendJoinsPiecesAndDropsBlankAfterLineEnd) {
  virtual_file_type* f = vfile_create();
  EXPECT_EQ(f->first_block, nullptr);
  vfile_append(f, "abc", 0);
  vfile_append(f, " def", 1);
  vfile_append(f, " x", 1);  // the line had ended: the blank goes
  vfile_append(f, "", 1);    // an empty line
  // Only one blank is dropped, so the second stays in the line.
  vfile_append(f, "  two", 1);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"abc def", "x", "", " two"}));
  EXPECT_EQ(f->bytes_used, 8 + 2 + 1 + 5);
  EXPECT_EQ(f->capacity, 1024);
  EXPECT_EQ(f->line_ended, 1);
  vfile_free(f);

  virtual_file_type* fresh = vfile_create();
  vfile_append(fresh, " lead", 1);  // nothing ended before: the blank stays
  EXPECT_EQ(read_all(fresh), std::vector<std::string>{" lead"});
  vfile_free(fresh);
}

TEST(VirtualFile, ReadLineGrowsCallersBuffer) {
  // The long line starts at byte 6 and runs through three blocks. The marked characters show up a
  // piece that was lost, repeated or shifted, which a run of equal letters would hide.
  std::string big(3000, 'q');
  big[0] = 'A';
  big[1023] = 'B';
  big[1024] = 'C';
  big[2999] = 'Z';
  virtual_file_type* f = vfile_create();
  vfile_append(f, "short", 1);
  vfile_append(f, big.c_str(), 1);
  vfile_append(f, "tail", 1);
  EXPECT_EQ(f->capacity, 3 * 1024);  // 3011 bytes: three blocks

  char* buffer = nullptr;
  int capacity = 12345;  // reset because the buffer is nil
  int length = 0;
  ASSERT_EQ(vfile_read_line(f, &buffer, &length, &capacity), 0);
  EXPECT_STREQ(buffer, "short");
  EXPECT_EQ(length, 6);
  EXPECT_EQ(capacity, 256);
  ASSERT_EQ(vfile_read_line(f, &buffer, &length, &capacity), 0);
  EXPECT_EQ(std::string(buffer), big);
  EXPECT_EQ(length, 3001);
  EXPECT_EQ(capacity, 3072);
  ASSERT_EQ(vfile_get_line(f, &buffer, &capacity), 0);
  EXPECT_STREQ(buffer, "tail");
  EXPECT_EQ(capacity, 3072);  // kept, not shrunk
  EXPECT_EQ(vfile_read_line(f, &buffer, &length, &capacity), -1);
  // The buffer was allocated by the reader but belongs to the caller, who has to release it.
  mem_release(buffer);

  // Two readers, each with its own buffer and capacity.
  f->read_pos = nullptr;
  f->read_block = nullptr;
  // The reads are interleaved on purpose: g runs a line ahead before f goes on. Both must still
  // get the long line, so the position belongs to the file and no buffer is shared between them.
  virtual_file_type* g = vfile_dup(f);
  char *a = nullptr, *b = nullptr;
  int ca = 0, cb = 0;
  ASSERT_EQ(vfile_get_line(f, &a, &ca), 0);
  ASSERT_EQ(vfile_get_line(g, &b, &cb), 0);
  ASSERT_EQ(vfile_get_line(g, &b, &cb), 0);
  ASSERT_EQ(vfile_get_line(f, &a, &ca), 0);
  EXPECT_EQ(std::string(a), big);
  EXPECT_EQ(std::string(b), big);
  EXPECT_EQ(ca, 3072);
  EXPECT_EQ(cb, 3072);
  mem_release(a);
  mem_release(b);
  vfile_free(g);
  vfile_free(f);
}

TEST(VirtualFile, EmptyAndNilFilesHaveNoLines) {
  char* buffer = nullptr;
  int capacity = 7, length = 0;
  EXPECT_EQ(vfile_read_line(nullptr, &buffer, &length, &capacity), -1);
  // The capacity drops from 7 to 0 even though there is no file to read, because the buffer is
  // null.
  EXPECT_EQ(capacity, 0);
  virtual_file_type* f = vfile_create();
  EXPECT_EQ(vfile_read_line(f, &buffer, &length, &capacity), -1);
  std::string line = "x";
  EXPECT_EQ(vfile_get_line(f, line), -1);
  EXPECT_EQ(vfile_term_count(f), 0);
  EXPECT_EQ(vfile_dup(nullptr), nullptr);
  virtual_file_type* copy = vfile_dup(f);
  EXPECT_TRUE(read_all(copy).empty());
  vfile_free(copy);
  vfile_free(f);
  vfile_free(nullptr);
}

TEST(VirtualFile, UnterminatedLastLineReadsUpToTheWritePosition) {
  virtual_file_type* f = vfile_create();
  vfile_append(f, "done", 1);
  // No NUL follows this piece, so the reader has to stop at the write position instead of
  // searching for a terminator.
  vfile_append(f, "open", 0);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"done", "open"}));
  vfile_free(f);
}

// Lines of 9 + NUL bytes: 204 of them and one of 7 + NUL fill 2048 bytes.
std::vector<std::string> two_block_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 204; ++i) lines.push_back("line" + std::to_string(10000 + i));
  lines.push_back("1234567");
  return lines;
}

TEST(VirtualFile, ExactTwoBlockFillThenCopy) {
  auto lines = two_block_lines();
  virtual_file_type* f = file_of(lines);
  ASSERT_EQ(f->bytes_used, 2048);
  EXPECT_EQ(f->capacity, 2048);
  // The write position stands one past the end of the last block. No further block is added until
  // there is something to put in it, and a copy must keep this state as it is.
  EXPECT_EQ(f->write_pos, f->last_block->data + 1024);
  f->has_dc = 1;
  virtual_file_type* c = vfile_dup(f);
  EXPECT_EQ(c->bytes_used, 2048);
  EXPECT_EQ(c->capacity, 2048);
  EXPECT_EQ(c->write_pos, c->last_block->data + 1024);
  EXPECT_EQ(c->has_dc, 1);
  EXPECT_EQ(c->line_ended, 1);
  EXPECT_EQ(read_all(c), lines);
  EXPECT_EQ(read_all(f), lines);
  // both go on growing on their own
  vfile_append(c, "more", 1);
  // The 5 bytes of "more" go to a third block of the copy, hence 3072, while f stays at two.
  lines.push_back("more");
  c->read_pos = nullptr;
  c->read_block = nullptr;
  EXPECT_EQ(read_all(c), lines);
  EXPECT_EQ(c->capacity, 3072);
  vfile_free(c);
  vfile_free(f);
}

TEST(VirtualFile, ConcatOfEmptyAndNonEmptySides) {
  // empty first: the second comes back
  virtual_file_type* empty = vfile_create();
  empty->has_dc = 1;
  virtual_file_type* second = file_of({"x", "y"});
  // The flag of the empty side has to survive although the other file is the one returned.
  virtual_file_type* r = vfile_concat(empty, second);
  EXPECT_EQ(r, second);
  EXPECT_EQ(r->has_dc, 1);
  // empty second: the first comes back
  r = vfile_concat(r, vfile_create());
  EXPECT_EQ(r, second);
  EXPECT_EQ(vfile_concat(nullptr, r), r);
  EXPECT_EQ(vfile_concat(r, nullptr), r);
  EXPECT_EQ(read_all(r), (std::vector<std::string>{"x", "y"}));
  vfile_free(r);

  // both sides, across block boundaries on either side
  auto a_lines = two_block_lines();
  // 150 lines of 10 bytes end at byte 1500, in the middle of the second block. The bytes of b
  // therefore land at other block offsets than they had before.
  a_lines.resize(150);
  std::vector<std::string> b_lines;
  for (int i = 0; i < 300; ++i) b_lines.push_back(std::string(static_cast<std::size_t>(i % 37), 'b') + std::to_string(i));
  virtual_file_type* a = file_of(a_lines);
  virtual_file_type* b = file_of(b_lines);
  // The last line is left open, and the joined file must inherit that: the later "ed" has to
  // continue it to "opened" instead of starting a new line.
  vfile_append(b, "open", 0);
  b->has_dc = 1;
  // Both sizes are taken before the join, since b is not to be touched afterwards and a grows.
  int b_bytes = b->bytes_used;
  int a_bytes = a->bytes_used;
  virtual_file_type* joined = vfile_concat(a, b);
  EXPECT_EQ(joined, a);
  EXPECT_EQ(joined->bytes_used, a_bytes + b_bytes);
  EXPECT_EQ(joined->line_ended, 0);
  EXPECT_EQ(joined->has_dc, 1);
  vfile_append(joined, "ed", 1);
  std::vector<std::string> expected = a_lines;
  expected.insert(expected.end(), b_lines.begin(), b_lines.end());
  expected.push_back("opened");
  EXPECT_EQ(read_all(joined), expected);
  vfile_free(joined);
}

// A line counts 1 if it starts with 0, 1 or -, and certain dot lines count their equal signs: 2
// for .mlatch and 3 for .subckt. "x 1" adds nothing, so the sum is 3 + 5 = 8.
TEST(VirtualFile, TermCount) {
  virtual_file_type* f = file_of({".model top", ".inputs a b", ".names a b y", "11 1", "0- 1", "-1 1", ".mlatch q=a d=b",
                                  ".subckt add a=x b=y s=z", ".start_kiss", ".end", "x 1"});
  // three cube lines, 2 + 3 signs, ".start_kiss" has none
  EXPECT_EQ(vfile_term_count(f), 8);
  vfile_free(f);

  virtual_file_type* first = file_of({"1 1", "1 1"});  // the first line never counts
  EXPECT_EQ(vfile_term_count(first), 1);
  vfile_free(first);

  // A cube line that begins exactly at a block start does not count.
  virtual_file_type* g = vfile_create();
  vfile_append(g, std::string(1022, 'x').c_str(), 1);  // bytes 0..1022
  vfile_append(g, "1", 1);                             // bytes 1023..1024: starts inside block 0
  vfile_append(g, std::string(1021, 'y').c_str(), 1);  // ends at byte 2046
  vfile_append(g, "0 1", 1);                           // begins at byte 2047, inside block 1
  vfile_append(g, std::string(1020, 'z').c_str(), 1);  // through byte 3071, the end of block 2
  vfile_append(g, "- 1", 1);                           // begins at a block start
  vfile_append(g, ".mx=y", 1);                         // counts its one sign
  // Four blocks prove that the last two lines went to the block starting at byte 3072. The total
  // of 3 is then "1", "0 1" and the sign in ".mx=y".
  ASSERT_EQ(g->capacity, 4096);
  EXPECT_EQ(vfile_term_count(g), 3);
  vfile_free(g);
}

// The answer is 1 when two .names lines are followed by "1 1", whatever comes later. Another
// second line, another cube or a missing third line gives 0.
TEST(VirtualFile, LoneBuffer) {
  struct Case {
    std::vector<std::string> lines;
    int lone;
  } cases[] = {
      {{".names a y", ".names b z", "1 1"}, 1},
      {{".names a y", ".names b z", "1 1", "more"}, 1},
      {{".names a y", "x", "1 1"}, 0},
      {{".a", ".b", "1 0"}, 0},
      {{".a", ".b"}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    virtual_file_type* f = file_of(c.lines);
    std::string line;
    // Moves the read position off the start, so the full read below succeeds only if the check has
    // set it back.
    vfile_get_line(f, line);  // the check starts from the beginning anyway
    EXPECT_EQ(vfile_is_lone_buffer(f), c.lone);
    EXPECT_EQ(read_all(f), c.lines);  // read position back at the start
    vfile_free(f);
  }
}

TEST(VirtualFile, NotOwnedFileIsLeftAlone) {
  virtual_file_type* f = file_of({"kept"});
  // A negative capacity marks a file that vfile_free must not release. Negating works only because
  // a line was written; a capacity of 0 could not carry the mark. The sign is restored before the
  // real release.
  f->capacity = -f->capacity;
  vfile_free(f);  // nothing happens
  EXPECT_EQ(read_all(f), std::vector<std::string>{"kept"});
  f->capacity = -f->capacity;
  vfile_free(f);
}

TEST(VirtualFile, DumpText) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  virtual_file_type* f = file_of({"ab", std::string(170, 'x')});
  dump_vfile(f, out);
  virtual_file_type* e = vfile_create();
  dump_vfile(e, out);
  vfile_free(e);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  std::string x80(80, 'x');
  // The size is 3 + 171 = 174 bytes with the NULs. Long lines are cut every 80 characters and
  // continued after four blanks, so 170 characters print as 80, 80 and 10.
  EXPECT_EQ(text, "dump_vfile 174 has_dc 0\n============================\nab\n" + x80 + "\n    " + x80 + "\n    xxxxxxxxxx\n" +
                      "dump_vfile 0 has_dc 0\n========empty vfile=========\n");
  EXPECT_EQ(read_all(f).size(), 2u);  // the dump did not move the read position
  vfile_free(f);
}

// Writes at least 24 MiB of mixed lines and compares each one on reading back. The vector of lines
// is the model, so the exact random text does not matter.
TEST(VirtualFile, LargeBlifLikeTextRoundTripsByteExact) {
  std::mt19937 rng(17);
  std::vector<std::string> lines;
  std::size_t total = 0;
  while (total < 24u * 1024 * 1024) {
    std::string line;
    switch (rng() % 6) {
      case 0:
        line = ".names n" + std::to_string(rng() % 100000) + " n" + std::to_string(rng() % 100000) + " y";
        break;
      case 1:
        line = std::string(rng() % 2 ? "1-" : "01") + "0 1";
        break;
      case 2:
        line = ".latch d q re clk " + std::to_string(rng() % 3);
        break;
      case 3:
        line = std::string(rng() % 5000, 'w');  // long lines across blocks
        break;
      case 4:
        line = "";
        break;
      default:
        line = ".subckt m a=b c=d";
    }
    // Counts the NUL with each line, to match bytes_used. It must come before the move, which may
    // leave line empty.
    total += line.size() + 1;
    lines.push_back(std::move(line));
  }
  virtual_file_type* f = vfile_create();
  for (const std::string& l : lines) {
    // write some lines in two pieces; a piece never starts with a blank
    std::size_t cut = l.size() > 3 && l[l.size() / 2] != ' ' ? l.size() / 2 : 0;
    if (cut) {
      vfile_append(f, l.substr(0, cut).c_str(), 0);
      vfile_append(f, l.substr(cut).c_str(), 1);
    } else {
      vfile_append(f, l.c_str(), 1);
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(f->bytes_used), total);
  char* buffer = nullptr;
  int capacity = 0, length = 0;
  std::size_t i = 0;
  bool same = true;
  while (vfile_read_line(f, &buffer, &length, &capacity) == 0) {
    // The index is tested first, so surplus lines cannot read past the vector. Differences are
    // gathered in one flag, which gives a single failure instead of one for each line.
    if (i >= lines.size() || lines[i] != buffer || static_cast<std::size_t>(length) != lines[i].size() + 1) same = false;
    ++i;
  }
  EXPECT_TRUE(same);
  // Catches a file that ends too early, which the comparison in the loop cannot notice.
  EXPECT_EQ(i, lines.size());
  mem_release(buffer);
  vfile_free(f);
}

}  // namespace
