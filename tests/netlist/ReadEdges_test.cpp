// The reader at the edges of its input: continuations across the 64 KiB
// blocks it reads, line ends of every kind, NUL bytes, a .names line wider
// than a cube can hold, .search chains deeper than the limit or failing to
// open, and black-box instances with undirected connections in every mode.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "ReaderKit.h"
#include "frame/MessageSink.h"
#include "frame/VirtualFile.h"
#include "frame/syTermination.h"
#include "netlist/WR_blif_c.h"
#include "network_kit.h"

namespace {

std::vector<std::string> input_names(network_record* network) {
  return kit::names_of(kit::nodes_of(network->inputs));
}

// ".inputs a \" continued by "b" with its line end placed so that each of
// its characters in turn is the last byte of the first block.
TEST(ReadEdges, AContinuationReadsTheSameWhereverABlockEnds) {
  const std::size_t block = 1 << 16;
  for (const std::string line_end : {"\n", "\r\n", "\r"}) {
    for (std::size_t back = 0; back < 4; ++back) {
      std::string head = ".model m\n";
      std::string continued = ".inputs a \\" + line_end + "b\n";
      std::size_t split = head.size() + continued.find('\\') + 1 + line_end.size();
      // Comment lines fill the text up to the block's end.
      std::size_t fill = block + back - split;
      std::string text = head + "#" + std::string(fill - 2, 'c') + "\n" + continued +
                         ".outputs f\n.names a b f\n11 1\n.end\n";
      SCOPED_TRACE(std::to_string(back) + " bytes past the block, line end " + std::to_string(line_end.size()));
      rk::Read r = rk::read_text(text, rk::Mode::Network, "c.blif", true);
      ASSERT_EQ(r.status, 1) << r.errors;
      EXPECT_EQ(input_names(r.net()), (std::vector<std::string>{"a", "b"}));
      EXPECT_EQ(r.errors, "");
    }
  }
}

// Carriage returns alone end lines as line feeds do; so does a carriage
// return and line feed, counted as one line in messages.
TEST(ReadEdges, EveryKindOfLineEndEndsALine) {
  const std::string lf = ".model m\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n";
  for (const std::string line_end : {"\r", "\r\n", "\n\r"}) {
    std::string text;
    for (char c : lf) text += c == '\n' ? line_end : std::string(1, c);
    rk::Read r = rk::read_text(text, rk::Mode::Network, "e.blif", true);
    ASSERT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(input_names(r.net()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(network_count_po(r.net()), 1);
  }
  rk::Read numbered = rk::read_text(".model m\r\n.names a\r1 1\r\n", rk::Mode::Network, "n.blif", true);
  EXPECT_EQ(numbered.errors, "\"n.blif\", line 3: bad character in PLA table\n");
}

TEST(ReadEdges, ANulByteIsAReadErrorNamingItsLine) {
  std::string text = std::string(".model m\n.inputs a\0b\n.outputs f\n.names a f\n1 1\n.end\n", 50);
  rk::Read r = rk::read_text(text, rk::Mode::Network, "z.blif", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "\"z.blif\", line 2: a NUL character is not allowed in a BLIF text\n");
  // In a comment it is skipped with the comment.
  std::string comment = std::string(".model m\n# x\0y\n.inputs a\n.outputs f\n.names a f\n1 1\n.end\n", 52);
  rk::Read c = rk::read_text(comment, rk::Mode::Network, "z.blif", true);
  EXPECT_EQ(c.status, 1) << c.errors;
}

// A cube holds 16368 inputs: one more is a read error, not the end of the run.
TEST(ReadEdges, ANamesLineWiderThanACubeIsAReadError) {
  for (int inputs : {16368, 16369}) {
    std::string names;
    for (int i = 0; i < inputs; ++i) names += " i" + std::to_string(i);
    std::string text = ".model m\n.inputs" + names + "\n.outputs f\n.names" + names + " f\n" +
                       std::string(std::size_t(inputs), '1') + " 1\n.end\n";
    rk::Read r = rk::read_text(text, rk::Mode::Network, "w.blif", true);
    if (inputs == 16368) {
      EXPECT_EQ(r.status, 1) << r.errors;
      continue;
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "\"w.blif\", line 4: too many names following .names (at most 16368 inputs)\n");
  }
}

// A chain of files each searching the next.
std::vector<std::unique_ptr<rk::TempFile>> search_chain(int files) {
  std::vector<std::unique_ptr<rk::TempFile>> chain(std::size_t(files) + 1);
  chain[std::size_t(files)] = std::make_unique<rk::TempFile>(".model leaf\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n",
                                                             "chain" + std::to_string(files) + ".blif");
  for (int i = files - 1; i >= 0; --i)
    chain[std::size_t(i)] = std::make_unique<rk::TempFile>(".search " + chain[std::size_t(i) + 1]->path() + "\n",
                                                           "chain" + std::to_string(i) + ".blif");
  return chain;
}

// 200 files open at once are allowed; the 201st is refused by name.
TEST(ReadEdges, SearchChainsAreBoundedInDepth) {
  auto chain = search_chain(200);
  rk::Read r = rk::read_text(".search " + chain[1]->path() + "\n");
  EXPECT_EQ(r.status, 1) << r.errors;
  rk::Read d = rk::read_text(".search " + chain[0]->path() + "\n");
  EXPECT_EQ(d.status, 0);
  std::string expected = "line 1: search file " + chain[200]->path() + ": .search files nest deeper than 200\n";
  EXPECT_NE(d.errors.find(expected), std::string::npos) << d.errors;
}

// Out of file descriptors, a search file that exists is not "not found".
TEST(ReadEdges, ASearchFileThatCannotBeOpenedSaysWhy) {
  auto chain = search_chain(40);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Descriptors come lowest first: room for a few of the chain's files.
  int low = 0;
  while (fcntl(low, F_GETFD) != -1) ++low;
  rlimit tight = saved;
  tight.rlim_cur = rlim_t(low + 8);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  rk::Read r = rk::read_text(".search " + chain[0]->path() + "\n");
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.errors.find("cannot be read: Too many open files"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("not found"), std::string::npos) << r.errors;
}

std::string model_text(Ph_network_t* design) {
  virtual_file_type* file = vfile_create();
  blif_write_model(file, design);
  std::string text, line;
  while (vfile_get_line(file, line) == 0) text += line + "\n";
  vfile_free(file);
  return text;
}

// Connections without a direction are input pins: the sweep of a read
// keeps every node an instance names, in every mode, and the written text
// names them.
TEST(ReadEdges, ABlackBoxWithUndirectedConnectionsSurvivesEveryMode) {
  const std::string text =
      ".model top\n.inputs a b\n.outputs y\n.subckt bb u1 x=a q=w\n.names a b y\n11 1\n.end\n";
  for (rk::Mode mode : {rk::Mode::Network, rk::Mode::Flat, rk::Mode::Models}) {
    rk::Read r = rk::read_text(text, mode, "bb.blif", true);
    ASSERT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(kit::check_invariants(r.net()), "");
    if (!r.design) continue;
    // Each connection node is an output of the network named on the line.
    std::string written = model_text(r.design);
    EXPECT_NE(written.find(".subckt bb u1 x=-"), std::string::npos) << written;
    EXPECT_NE(written.find(" q=-"), std::string::npos) << written;
    rk::Read again = rk::read_text(written, rk::Mode::Flat, nullptr, false);
    EXPECT_EQ(again.status, 1) << again.errors << written;
  }
}

// A report that ends the run inside the reader, wherever it stands, leaves
// nothing behind (the leak checker of the sanitizer build sees to that) and
// the next read starts clean. A stray line's message stands in for it.
TEST(ReadEdges, ARunEndingInsideTheReaderFreesThePartialRead) {
  struct Ending : TMessageSink {
    TMessageSink* previous = message_sink;
    Ending() { message_sink = this; }
    ~Ending() override { message_sink = previous; }
    void AddLine(const char*) override { terminate_run(1); }
  };
  // A line without a leading dot outside a cover: the stray-line message.
  rk::TempFile searched(".model sub\n.inputs p\n.outputs q\nstray line\n.names p q\n1 1\n.end\n", "searched.blif");
  const std::string head = ".model top\n.inputs a b\n.outputs y\n.attrib keep 4 1\n.latch a r re b 2\n"
                           ".subckt sub p=a q=t\n.subckt bb x=a q=+u\n.names t u r y\n111 1\n";
  const std::vector<std::string> texts = {
      head + ".attrib x 1 y\nstray line\n.end\n",
      head + ".search " + searched.path() + "\n.end\n",
      head + ".exdc\n.inputs a\n.outputs y\nstray line\n.names a y\n1 1\n.end\n",
      head + ".end\n.model sub\n.inputs p\n.outputs q\nstray line\n.names p q\n1 1\n.end\n",
  };
  for (const std::string& text : texts) {
    for (rk::Mode mode : {rk::Mode::Network, rk::Mode::Flat, rk::Mode::Models}) {
      {
        Ending ending;
        EXPECT_THROW(rk::read_text(text, mode, "end.blif", true), ELongJmpException) << text;
      }
      error_buffer_free();
      rk::Read next = rk::read_text(".model m\n.inputs a\n.outputs f\n.names a f\n1 1\n.end\n");
      ASSERT_EQ(next.status, 1) << next.errors;
      EXPECT_EQ(next.errors, "");
    }
  }
}

}  // namespace
