// The writers' text layer: wrapping, formatting, names written and cover lines.
#include <random>

#include "NetlistTestKit.h"
#include "frame/syTermination.h"
#include "netlist/wr_util_c.h"

namespace {

using nltest::capture;
using nltest::net;
using nltest::node;

// The wrapping is set for the text layer as a whole, not for one stream, so TearDown turns it off
// again before another test writes.
struct Wrapping : ::testing::Test {
  void SetUp() override { text_set_wrapping("\\\n", 78); }
  void TearDown() override { text_set_wrapping(nullptr, 32000); }
};

// Text that ends in CRLF gives no empty last line, and a last piece without CRLF is kept:
// "a\r\nb\r\n" and "a\r\nb" both give a, b.
std::vector<std::string> split_crlf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST_F(Wrapping, RandomNamesBreakBeforeTheNameThatWouldPassColumn78) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> names;
    int count = 1 + int(rng() % 60);
    for (int i = 0; i < count; ++i) {
      // Mostly short names, now and then one longer than a line.
      int length = rng() % 10 == 0 ? 70 + int(rng() % 40) : 1 + int(rng() % 12);
      std::string name;
      for (int k = 0; k < length; ++k) name += char('a' + rng() % 26);
      names.push_back(name);
    }
    text_set_wrapping("\\\n", 78);
    std::string text = capture([&](std::FILE* f) {
      text_put_wrapped(f, ".inputs");
      for (auto& name : names) {
        // The blank goes out as a piece of its own, so a break can fall between it and the name;
        // that is why it ends the broken line.
        text_putc_wrapped(f, ' ');
        text_put_wrapped(f, name.c_str());
      }
      text_putc_wrapped(f, '\n');
    });
    std::vector<std::string> lines = split_crlf(text);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      bool continued = i + 1 < lines.size();
      if (continued) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\\') << line;
        line.pop_back();
        // The blank before a name stays at the end of the broken line.
        EXPECT_EQ(line.back(), ' ');
      }
      // The names reach column 78 at most; the blank and the backslash of a
      // break come after them. Only a piece that alone is longer passes it.
      std::string names = continued ? line.substr(0, line.size() - 1) : line;
      // Offset 8 steps over ".inputs " on the first line; a continuation starts with a name, so
      // its offset is 0. One name of 100 letters passes, two names with a blank between them do
      // not.
      if (names.size() > 78) {
        std::string body = names.substr(i > 0 ? 0 : 8);
        EXPECT_EQ(body.find(' '), std::string::npos) << line;
      }
      if (i > 0) {
        EXPECT_NE(line[0], ' ') << "continuation begins with the name";
      }
      joined += line;
    }
    // With the backslashes popped and the CRLFs split off, the lines must join to the plain text:
    // no character lost, doubled or moved.
    std::string expected = ".inputs";
    for (auto& name : names) expected += " " + name;
    EXPECT_EQ(joined, expected);
  }
}

// The formatted piece is measured with its leading blank: 70 + 3001 passes 78, so the break comes
// before the blank and the blank opens the next line. The column is then 3001, so the short "y7"
// is broken off as well.
TEST_F(Wrapping, TheTestCoversTheWholePieceAndLongPiecesAreWrittenWhole) {
  std::string long_name(3000, 'x');
  std::string text = capture([&](std::FILE* f) {
    text_put_wrapped(f, std::string(70, 'a').c_str());
    text_printf_wrapped(f, " %s", long_name.c_str());  // one piece, longer than any buffer
    text_printf_line(f, "%s%d", "y", 7);
  });
  EXPECT_EQ(text, std::string(70, 'a') + "\\\r\n " + long_name + "\\\r\ny7\r\n");
}

// 5000 pieces of 11 characters make 55000 on one line, past the 32000 handed over, yet a null
// continuation text must give no break. The exact size also shows that nothing else was put in.
TEST(WrapOff, NoContinuationIsEverWritten) {
  text_set_wrapping(nullptr, 32000);
  std::string text = capture([](std::FILE* f) {
    for (int i = 0; i < 5000; ++i) text_put_wrapped(f, "abcdefghij ");
  });
  EXPECT_EQ(text.find('\\'), std::string::npos);
  EXPECT_EQ(text.size(), 5000u * 11u);
}

TEST(VirtualFile, PiecesFormLinesAndLongLinesAreNeverBroken) {
  virtual_file_type* vf = vfile_create();
  text_set_wrapping("\\\n", 20);
  text_set_virtual_file(vf);
  text_put_wrapped(nullptr, ".names");
  // The line grows to 6 + 30 * 5 = 156 characters, far over the limit of 20, and must still come
  // back as one.
  for (int i = 0; i < 30; ++i) {
    text_putc_wrapped(nullptr, ' ');
    text_put_wrapped(nullptr, "name");
  }
  text_putc_wrapped(nullptr, '\n');
  text_put_wrapped(nullptr, "a\nb\n");
  std::vector<std::string> lines = nltest::vfile_lines(vf);
  std::string names = ".names";
  for (int i = 0; i < 30; ++i) names += " name";
  EXPECT_EQ(lines, (std::vector<std::string>{names, "a", "b"}));
  // Unhook vf before it is freed, or the text layer would go on holding a pointer to freed memory.
  text_set_virtual_file(nullptr);
  text_set_wrapping(nullptr, 32000);
  vfile_free(vf);
}

TEST(DiskFull, AFailingWriteEndsTheRunWithMessage34) {
  // /dev/full opens like a normal device but fails each write with a no-space error.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  kit::SinkCapture sink;
  text_set_wrapping(nullptr, 32000);
  int code = -1;
  try {
    // Small pieces stay in the stream's buffer: the flush shows the error.
    text_put_wrapped(full, ".model x\n");
    text_flush(full);
  } catch (const ELongJmpException& e) {
    code = e.ExitCode;
  }
  std::fclose(full);
  EXPECT_EQ(code, 1);
  std::string all;
  for (auto& line : sink.lines) all += line;
  EXPECT_NE(all.find("Disk is full"), std::string::npos) << all;
}

// ---- Names and cover lines ----

const char* kPorts = R"(.model m
.inputs a b c
.outputs only shared1 shared2 direct1 twice1
.names a b only
11 1
.names a c shared1
1- 1
-1 1
.names b c t
10 1
.names t shared2
1 1
.names c direct1
1 1
.names a twice1
1 1
.latch shared1 q re a 2
.end
)";

TEST(NodeNames, OutputNamesAndCoverLinesFollowTheTrueOutputsDriven) {
  auto n = net(kPorts);
  network_record* network = n.get();
  // "only": internal node driving exactly one port is written under its name.
  node_record* only = node(network, "only");
  EXPECT_STREQ(node_output_name(only->fanin[0], 0), "only");
  // The driver takes the port's name, so its own cover line already defines "only"; a line for the
  // port would define it twice.
  EXPECT_TRUE(node_needs_names_line(only->fanin[0]));
  EXPECT_FALSE(node_needs_names_line(only));
  // A driver of a port and a latch input: still one true output.
  node_record* shared1 = node(network, "shared1");
  EXPECT_STREQ(node_output_name(shared1->fanin[0], 0), "shared1");
  // The latch input counts as an output here: 2 fanouts less 1 latch input leave 1 true output,
  // and the pointer must name the port, not the latch terminal.
  EXPECT_EQ(node_num_po_fanout(shared1->fanin[0], nullptr), 2);
  EXPECT_EQ(node_num_latch_po_fanout(shared1->fanin[0], nullptr), 1);
  node_record* first = nullptr;
  EXPECT_EQ(node_num_true_po_fanout(shared1->fanin[0], &first), 1);
  EXPECT_EQ(first, shared1);
  // A port driven by a true input is a buffer.
  node_record* direct = node(network, "direct1");
  node_record* c = node(network, "c");
  node_record* buffer = direct->fanin[0];
  // Move the port to c first: deleting the buffer while it is still the port's fanin would leave
  // the port on a deleted node. An input keeps its own name, so direct1 now needs a line that
  // copies c.
  node_patch_fanin(direct, buffer, c);
  network_delete_node(network, buffer);
  EXPECT_TRUE(node_needs_names_line(direct));
  EXPECT_STREQ(node_output_name(direct->fanin[0], 0), "c");
  // The latch input terminal is written under its driver's (port) name.
  latch_record* latch = kit::latches_of(network)[0];
  EXPECT_STREQ(node_output_name(latch->input, 0), "shared1");
  EXPECT_FALSE(node_needs_names_line(latch->input));
  EXPECT_FALSE(node_needs_names_line(latch->output));
  // Short names follow the same rule.
  EXPECT_STREQ(node_output_name(only->fanin[0], 1), only->short_name);
}

TEST(NodeNames, ADriverOfTwoPortsKeepsItsNameAndEachPortIsABuffer) {
  auto n = net(".model m\n.inputs a\n.outputs x y\n.names a t\n0 1\n.names t x\n1 1\n.names t y\n1 1\n.end\n");
  network_record* network = n.get();
  // The kit gives both ports their own buffer node; tie y to x's driver.
  node_record* x = node(network, "x");
  node_record* y = node(network, "y");
  node_record* t = x->fanin[0]->fanin[0];
  node_patch_fanin(x, x->fanin[0], t);
  node_patch_fanin(y, y->fanin[0], t);
  EXPECT_TRUE(node_needs_names_line(x));
  EXPECT_TRUE(node_needs_names_line(y));
  EXPECT_STREQ(node_output_name(t, 0), "t");
  std::string text = capture([&](std::FILE* f) {
    node_write_cover(f, x, 0);
    node_write_cover(f, t, 0);
  });
  // t cannot stand for both x and y, so it keeps its name; x gets the copying row 1 1, while t
  // keeps its inverting row 0 1.
  EXPECT_EQ(text, ".names t x\r\n1 1\r\n.names a t\r\n0 1\r\n");
}

TEST(NodeNames, APortDrivenByAnInputThatDrivesTwoPortsIsABufferEachTime) {
  auto n = net(".model m\n.inputs a\n.outputs x y\n.names a x\n1 1\n.names a y\n1 1\n.end\n");
  network_record* network = n.get();
  node_record* x = node(network, "x");
  node_record* a = node(network, "a");
  node_record* y = node(network, "y");
  node_patch_fanin(x, x->fanin[0], a);
  node_patch_fanin(y, y->fanin[0], a);
  EXPECT_TRUE(node_needs_names_line(x));
  EXPECT_TRUE(node_needs_names_line(y));
  EXPECT_STREQ(node_output_name(a, 0), "a");
}

TEST(CoverRows, RowsPerCubeAndAnEmptyCoverWritesOnlyTheLine) {
  auto n = net(".model m\n.inputs a b c\n.outputs f z k\n.names a b c f\n1-0 1\n011 1\n.names z\n.names k\n1\n.end\n");
  network_record* network = n.get();
  text_set_wrapping(nullptr, 32000);
  std::string text = capture([&](std::FILE* f) {
    node_write_cover(f, node(network, "f")->fanin[0], 0);
    node_write_cover(f, node(network, "z")->fanin[0], 0);
    node_write_cover(f, node(network, "k")->fanin[0], 0);
    // Here the node is the port, not its driver: its row is the buffer's 1 1, without a .names
    // line.
    node_write_cover_rows(f, node(network, "f"));
  });
  // z has no cubes and so no row, which is constant 0. k has one cube with no inputs, so its row
  // is the separating blank and the 1.
  EXPECT_EQ(text, nltest::crlf(".names a b c f\n1-0 1\n011 1\n.names z\n.names k\n 1\n1 1\n"));
}

}  // namespace
