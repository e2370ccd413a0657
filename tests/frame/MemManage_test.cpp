// The zero-filling memory manager and the run-time shims.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "Win32.h"
#include "RunTestSupport.h"
#include "frame/Chars.h"
#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/Processes.h"
#include "frame/Stubs.h"
#include "frame/sySynthesizer.h"
#include "frame/syTermination.h"

using namespace runtest;

namespace {

// The first round dirties the block before releasing it, so the later rounds fail if a reused
// block is handed out without being cleared.
TEST(Memory, FreshBlocksAreZeroEvenAfterDirtyReuse) {
  for (std::size_t size : {1u, 7u, 64u, 4096u, 100000u}) {
    for (int round = 0; round < 3; ++round) {
      auto* block = static_cast<unsigned char*>(mem_alloc_array(size, 1));
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << "size " << size << " byte " << i;
      std::memset(block, 0xA5, size);  // the next block of this size may reuse it
      mem_release(block);
    }
  }
  EXPECT_EQ(mem_alloc_array(0, 8), nullptr);
  EXPECT_EQ(mem_alloc_array(8, 0), nullptr);
}

TEST(Memory, CountsCallsAndBytes) {
  // The counters belong to the whole process, so the test compares differences and not absolute
  // values.
  mem_counters before = mem_get_counters();
  std::size_t in_use = mem_bytes_in_use();
  void* a = mem_alloc_array(1000, 4);
  // At least 4000, since a block may take more than was asked for; after the release the total
  // must be back at exactly its starting value.
  EXPECT_GE(mem_bytes_in_use(), in_use + 4000);
  a = mem_realloc_array(2000, a, 4);
  EXPECT_GE(mem_bytes_in_use(), in_use + 8000);
  mem_release(a);
  // Releasing null is allowed and not counted, which is why frees rises by one and not by two.
  // Likewise the resize counts as a resize, not as another allocation.
  mem_release(nullptr);
  EXPECT_EQ(mem_bytes_in_use(), in_use);
  mem_counters after = mem_get_counters();
  EXPECT_EQ(after.allocs - before.allocs, 1u);
  EXPECT_EQ(after.resizes - before.resizes, 1u);
  EXPECT_EQ(after.frees - before.frees, 1u);
}

TEST(Memory, ResizesKeepContentsAcrossSmallAndLargeBlocks) {
  std::size_t in_use = mem_bytes_in_use();
  std::vector<unsigned char*> blocks;
  std::vector<std::size_t> sizes;
  // Interleaved sizes around the small-block limits, each resized up and down.
  for (std::size_t size = 1; size <= 300; size += 13) {
    auto* b = static_cast<unsigned char*>(mem_alloc_array(size, 1));
    // The pattern starts from the block's own size, so bytes copied from a neighbouring block of
    // another size would show.
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(size + i);
    blocks.push_back(b);
    sizes.push_back(size);
  }
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const std::size_t first = sizes[k];
    for (std::size_t to : {first * 3 + 5, first / 2 + 1, std::size_t(4000), first}) {
      // Only bytes that survived each earlier step can be checked. For size 14 the targets are 47,
      // 8, 4000 and 14, so keep is 14, 8, 8 and 8: growing again does not bring back what the
      // shrink to 8 cut off.
      std::size_t keep = std::min(sizes[k], to);
      blocks[k] = static_cast<unsigned char*>(mem_realloc_array(to, blocks[k], 1));
      for (std::size_t i = 0; i < keep; ++i)
        ASSERT_EQ(blocks[k][i], static_cast<unsigned char>(first + i)) << first << " -> " << to;
      sizes[k] = keep;
    }
  }
  for (unsigned char* b : blocks) mem_release(b);
  EXPECT_EQ(mem_bytes_in_use(), in_use);
  // Resizing to nothing releases the block and returns null, so the bytes in use do not change.
  EXPECT_EQ(mem_realloc_array(0, mem_alloc_array(8, 1), 1), nullptr);
  EXPECT_EQ(mem_bytes_in_use(), in_use);
}

// Many blocks of mixed sizes freed and taken again in a scattered order,
// so that pages empty, go back and serve other sizes: every live block keeps
// its own bytes, and every fresh one is zero.
TEST(Memory, MixedSizesNeverOverlapAndComeBackZero) {
  std::mt19937 rng(5);
  std::size_t in_use = mem_bytes_in_use();
  struct Live {
    unsigned char* block;
    std::size_t size;
    unsigned char tag;
  };
  std::vector<Live> live;
  auto take = [&](std::size_t size) {
    auto* b = static_cast<unsigned char*>(mem_alloc_array(size, 1));
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(b[i], 0) << "size " << size;
    // The lowest bit keeps the tag from being zero, so a block that comes back uncleared fails the
    // zero check above.
    unsigned char tag = static_cast<unsigned char>(rng() | 1);
    std::memset(b, tag, size);
    live.push_back({b, size, tag});
  };
  for (int round = 0; round < 6; ++round) {
    std::size_t top = round % 2 ? 40 : 300;  // some rounds only small sizes
    while (live.size() < 60000) take(1 + rng() % top);
    for (std::size_t k = 0; k < live.size();) {
      const Live& l = live[k];
      for (std::size_t i = 0; i < l.size; ++i) ASSERT_EQ(l.block[i], l.tag) << "round " << round;
      // The last entry moves into slot k, and k stays put so that the moved block is checked in
      // this round too. The assignment overwrites what l refers to, so the release has to come
      // first.
      if (rng() % 4 != 0) {  // free three in four
        mem_release(l.block);
        live[k] = live.back();
        live.pop_back();
      } else {
        ++k;
      }
    }
  }
  for (const Live& l : live) mem_release(l.block);
  EXPECT_EQ(mem_bytes_in_use(), in_use);
}

TEST(Memory, PeakRisesAndStaysUntilReset) {
  // A reset lowers the peak to the bytes in use at that moment, so base is the current level and
  // the 3 MiB block must lift the peak by at least its size, even once released.
  mem_reset_peak();
  std::size_t base = mem_peak_bytes();
  void* big = mem_alloc_array(3 << 20, 1);
  mem_release(big);
  EXPECT_GE(mem_peak_bytes(), base + (3u << 20));
  mem_reset_peak();
  EXPECT_EQ(mem_peak_bytes(), mem_bytes_in_use());
}

// The copy belongs to the caller and goes back through mem_release; a null string gives null.
TEST(Memory, SaveString) {
  char* copy = save_string("abc");
  EXPECT_STREQ(copy, "abc");
  mem_release(copy);
  EXPECT_EQ(save_string(nullptr), nullptr);
}

TEST(Memory, PeakReportFormat) {
  CapturingSink sink;
  // A Mbyte here is 2^20 bytes: 3 MiB plus 512 KiB is 3670016 bytes, or 3.500, and 1023 KiB is
  // 1023/1024, printed as 0.999.
  report_peak_memory((3u << 20) + (512u << 10));
  report_peak_memory(0);
  report_peak_memory(1023u << 10);
  EXPECT_EQ(sink.text,
            "peak dynamic memory allocation = 3.500 Mbyte.\n"
            "peak dynamic memory allocation = 0.000 Mbyte.\n"
            "peak dynamic memory allocation = 0.999 Mbyte.\n");
}

TEST(Time, FormatDuration) {
  // Milliseconds round to the nearest second, halves up, before they are split. Minutes appear
  // only above 60 seconds: 60499 gives "60 sec", while 60500 rounds to 61 and gives "1 min 1 sec".
  // Hours are not split off.
  struct Case {
    unsigned ms;
    const char* text;
  } cases[] = {{0, "0 sec"},         {499, "0 sec"},        {500, "1 sec"},         {59499, "59 sec"},
               {60499, "60 sec"},    {60500, "1 min 1 sec"}, {61500, "1 min 2 sec"}, {3600000, "60 min 0 sec"}};
  for (const Case& c : cases) EXPECT_STREQ(format_duration(c.ms), c.text) << c.ms;
}

TEST(Time, NowHonoursSourceDateEpochAsUtc) {
  // The local clock is pinned to a moment that no epoch case yields, so the text shows which of
  // the two sources was used.
  platform_set_fixed_time(2024, 2, 29, 7, 8, 9, 0);
  struct Case {
    const char* epoch;  // nil: unset
    const char* text;
  } cases[] = {
      {"1700000000", "2023-11-14 22:13:20"}, {"0", "1970-01-01 00:00:00"}, {"951782400", "2000-02-29 00:00:00"},
      // Not a whole number of seconds: the local clock.
      {nullptr, "2024-02-29 07:08:09"}, {"", "2024-02-29 07:08:09"}, {"12x", "2024-02-29 07:08:09"},
      {"-5", "2024-02-29 07:08:09"}, {"99999999999999999999999", "2024-02-29 07:08:09"},
  };
  for (const Case& c : cases) {
    if (c.epoch)
      setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
    else
      unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(run_now_date_time_text(), c.text) << (c.epoch ? c.epoch : "unset");
    // Skips the ten characters of the date and the blank, leaving the time alone.
    EXPECT_EQ(run_now_time_text(), std::string(c.text).substr(11)) << (c.epoch ? c.epoch : "unset");
  }
  // The environment and the fixed clock are shared by the whole process, so both are put back for
  // the tests that follow.
  unsetenv("SOURCE_DATE_EPOCH");
  platform_clear_fixed_time();
}

TEST(Environment, GetEnvVar) {
  setenv("NS_TEST_VALUE", std::string(3000, 'v').c_str(), 1);
  char* long_value = get_env_var("NS_TEST_VALUE");
  ASSERT_NE(long_value, nullptr);
  EXPECT_EQ(std::strlen(long_value), 3000u);  // longer than 1023: not cut
  mem_release(long_value);
  unsetenv("NS_TEST_VALUE");
  EXPECT_EQ(get_env_var("NS_TEST_VALUE"), nullptr);
}

TEST(Files, TempFilesAreCreatedPrivateAndDistinct) {
  TempDir dir;
  // The names must land in this folder; the variable is cleared as soon as both are made so that
  // later tests do not inherit it.
  setenv("TMPDIR", dir.path.c_str(), 1);
  char* a = temp_file_name();
  char* b = temp_file_name();
  unsetenv("TMPDIR");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STRNE(a, b);
  for (const char* name : {a, b}) {
    std::string leaf = std::filesystem::path(name).filename().string();
    EXPECT_EQ(leaf.substr(0, 2), "qz");
    EXPECT_EQ(std::filesystem::path(name).parent_path().string(), dir.path);
    struct stat st {};
    ASSERT_EQ(stat(name, &st), 0) << "the file is kept for its user";
    // The mask drops the file-type bits; what remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  mem_release(a);
  mem_release(b);
}

TEST(Files, WriteTextLines) {
  TempDir dir;
  // The doubled backslash puts the two characters backslash and n in the text. That pair becomes
  // CR LF, while a real line feed and a backslash before another letter pass through unchanged.
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"no pairs at all", "no pairs at all"},
      {"one\\ntwo\\n", "one\r\ntwo\r\n"},
      {"one\\ntwo", "one\r\ntwo"},
      {"\\n\\n", "\r\n\r\n"},
      {"a real\nline end stays", "a real\nline end stays"},
      {"back\\slash", "back\\slash"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string path = dir / "lines.txt";
    std::FILE* f = file_open_text(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    write_text_lines(f, c.text);
    file_close(f);
    EXPECT_EQ(read_file(path), c.bytes) << c.text;
  }
}

// Unlike write_text_lines, this call turns real line feeds into CR LF.
TEST(Files, WriteTextEndsLinesWithCrLf) {
  TempDir dir;
  std::string path = dir / "t.txt";
  std::FILE* f = file_open_text(path.c_str(), "w");
  file_write_text(f, "a\nb\n\nc");
  file_close(f);
  EXPECT_EQ(read_file(path), "a\r\nb\r\n\r\nc");
}

TEST(Files, OutputErrorEndsTheRunAsAFullDisk) {
  // Writes to this device fail for lack of space. Stdio would normally hold so few bytes in its
  // buffer until a flush, so write_text_lines has to bring the error out before it returns.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  CapturingSink sink;
  try {
    write_text_lines(full, "line\\nline\\n");
    FAIL() << "the run went on over lost data";
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
  }
  std::fclose(full);
  EXPECT_NE(sink.text.find("# 034: Disk is full\n"), std::string::npos) << sink.text;
}

TEST(Files, OpenOutputFileFailureEndsTheRun) {
  CapturingSink sink;
  try {
    open_output_file("/nonexistent-folder/x.edn");
    FAIL();
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
  }
  EXPECT_EQ(sink.text, "ERROR unable to open output file '/nonexistent-folder/x.edn'.\n");
}

TEST(Files, TextAndBinaryOpen) {
  // The two openers fail differently: text gives null for the caller to test, binary throws.
  // Closing null does nothing, and reading from null gives zero blocks.
  EXPECT_EQ(file_open_text("/nonexistent-folder/x", "r"), nullptr);
  EXPECT_THROW(file_open_binary("/nonexistent-folder/x", "r"), EInOutError);
  file_close(nullptr);
  EXPECT_EQ(file_read_blocks(nullptr, 1, 1, nullptr), 0u);
}

TEST(Process, StartsProgramsWithoutAShell) {
  CapturingSink sink;
  // With waiting, the result is the program's exit code; without it, 0 says only that the program
  // started. The quoted words must reach sh as one argument for the 3 to come back.
  EXPECT_EQ(run_command_line("true", true, nullptr), 0);
  EXPECT_EQ(run_command_line("sh -c \"exit 3\"", true, nullptr), 3);
  EXPECT_EQ(run_command_line("true", false, "title"), 0);
  EXPECT_TRUE(sink.text.empty());
}

// Whatever the process layer does with a program that cannot run, the
// caller is told it did not start.
TEST(Process, AProgramThatDoesNotStartIsReported) {
  TempDir dir;
  write_file(dir / "plain.txt", "not a program");
  // Without execute permission the file exists but cannot be run, a different failure from the
  // missing name and the folder in the list.
  chmod((dir / "plain.txt").c_str(), 0644);
  CapturingSink sink;
  const std::string lines[] = {
      "true; touch /tmp/should-not-exist",  // shell syntax is just words: no program "true;"
      "no-such-program-here --x",
      dir / "plain.txt",
      dir.path,
      "",
  };
  std::string expected;
  for (const std::string& line : lines) {
    for (bool wait : {true, false}) {
      EXPECT_EQ(run_command_line(line.c_str(), wait, nullptr), -1) << line << (wait ? " waited" : "");
      // The sink receives a backslash and an n here, not a line feed, so the doubled backslash is
      // needed for the texts to match.
      expected += line + " Failed!\\n";
    }
  }
  EXPECT_EQ(sink.text, expected);
  EXPECT_FALSE(file_exists("/tmp/should-not-exist"));
}

TEST(Process, ProgramsHoldNoneOfTheRunsFiles) {
  TempDir dir;
  std::FILE* text = file_open_text((dir / "t.txt").c_str(), "w");
  std::FILE* binary = file_open_binary((dir / "b.bin").c_str(), "w");
  std::FILE* output = open_output_file((dir / "o.edn").c_str());
  for (std::FILE* f : {text, binary, output}) {
    ASSERT_NE(f, nullptr);
    // The flag makes the system close the descriptor when another program is executed, so test -e
    // finds no such entry and exits with 1.
    EXPECT_TRUE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC);
    // The started program looks for the descriptor in its own table.
    std::string probe = "test -e /proc/self/fd/" + std::to_string(fileno(f));
    EXPECT_EQ(run_command_line(probe.c_str(), true, nullptr), 1) << probe;
    std::fclose(f);
  }
  // The probe does see a descriptor that is handed on.
  int inherited = open((dir / "t.txt").c_str(), O_RDONLY);
  // A plain open leaves the flag off. This control shows that the probe can find a descriptor, so
  // the 1s above do mean absence.
  ASSERT_GE(inherited, 0);
  std::string probe = "test -e /proc/self/fd/" + std::to_string(inherited);
  EXPECT_EQ(run_command_line(probe.c_str(), true, nullptr), 0);
  close(inherited);
}

// The processes whose parent is this one, running or ended and not waited for.
std::vector<int> children() {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = read_file(entry.path() / "stat");
    // The program name stands in parentheses and may itself hold blanks or a ')', so the fields
    // are read from after the last one: "12 (a) b) S 7" gives state S and parent 7.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
      found.push_back(std::stoi(name));
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Process, AProgramStartedWithoutWaitingLeavesNoChild) {
  const std::vector<int> before = children();
  for (int i = 0; i < 3; ++i) {
    // The sleep outlasts the check, so the program is normally still running when children() looks
    // and must already have another parent. Comparing with before allows for children the test
    // process had anyway.
    ASSERT_EQ(run_command_line("sleep 0.2", false, nullptr), 0);
    EXPECT_EQ(children(), before) << "start " << i;
  }
}

TEST(Chars, Classes) {
  // Comparing with a bool makes the class functions answer exactly 0 or 1, not just some nonzero
  // value.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(char_is_digit(c), c >= '0' && c <= '9');
    EXPECT_EQ(char_is_graphic(c), c >= 33 && c <= 126);
    EXPECT_EQ(char_is_space(c), c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r');
    EXPECT_EQ(char_low7(c), c & 0x7F);
  }
  EXPECT_TRUE(char_is_hex_digit('f') && char_is_hex_digit('F') && char_is_hex_digit('9'));
  EXPECT_FALSE(char_is_hex_digit('g'));
  EXPECT_EQ(char_to_upper('q'), 'Q');
  // Upper-casing leaves 0xE9 alone, whereas the util lower-casing also covers accented capitals by
  // adding 0x20: 0xC9 becomes 0xE9 and 0xDE becomes 0xFE. 0xD7 and 0xDF stay as they are.
  EXPECT_EQ(char_to_upper(0xE9), 0xE9);
  EXPECT_EQ(util_char_to_lower('Q'), 'q');
  EXPECT_EQ(util_char_to_lower(0xC9), 0xE9);  // E acute
  EXPECT_EQ(util_char_to_lower(0xD7), 0xD7);  // the multiplication sign is no letter
  EXPECT_EQ(util_char_to_lower(0xDE), 0xFE);
  EXPECT_EQ(util_char_to_lower(0xDF), 0xDF);
  EXPECT_EQ(compare_strings("abc", "abc"), 0);
  EXPECT_LT(compare_strings("abc", "abd"), 0);
  // As a signed char 0xE9 would be -23 and sort before 'z'; taken as unsigned it is 233 and sorts
  // after 122.
  EXPECT_GT(compare_strings("\xE9", "z"), 0);  // byte-wise, unsigned
}

TEST(ErrorBuffer, GrowsAndFrees) {
  error_buffer_init();
  EXPECT_STREQ(error_buffer_text(), "");
  EXPECT_EQ(error_buffer.capacity, 100u);
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    error_buffer_append("0123456789");
    expected += "0123456789";
  }
  EXPECT_EQ(error_buffer_text(), expected);
  EXPECT_EQ(error_buffer.length, 500u);
  // 500 characters and the terminator need 501 bytes, so the first 100 must have grown.
  EXPECT_GE(error_buffer.capacity, 501u);
  error_buffer_free();
  EXPECT_EQ(error_buffer.text, nullptr);
  EXPECT_EQ(error_buffer.length, 0u);
  EXPECT_EQ(error_buffer.capacity, 0u);
  // The text field is null after the free, yet the accessor still gives an empty string, so
  // callers need no null check.
  EXPECT_STREQ(error_buffer_text(), "");
}

TEST(Sink, NothingWithoutASinkAndLinesWithOne) {
  // This must run before the CapturingSink exists; "lost" is missing from the lines below.
  sink_fail("lost");  // no sink: nothing, no crash
  CapturingSink sink;
  sink_fail("fail");
  sink_warn("warn");
  sink_write_stream(1, "s1");
  sink_write_stream2(2, "s2");
  // The number is written ahead of the text, giving "42 text"; the stream numbers passed above do
  // not appear in the lines.
  sink_numbered("text", 42);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"fail", "warn", "s1", "s2", "42 text"}));
}

TEST(Stubs, ShowToDoAndDoNothing) {
  // The count starts afresh here, so the 8 checked below is one box for each of the eight calls
  // that follow.
  platform_reset_message_boxes();
  EXPECT_EQ(Fwrite("abc", 1, 3, nullptr), 0u);
  EXPECT_EQ(platform_last_message_box().text, "Fwrite");
  EXPECT_EQ(platform_last_message_box().caption, " To Do");
  win_set_cwd("/");
  EXPECT_EQ(platform_last_message_box().text, "win_set_cwd");
  show_todo_message("network_connect: node1 not a PRIMARY OUTPUT");
  EXPECT_EQ(platform_last_message_box().text, "network_connect: node1 not a PRIMARY OUTPUT");
  EXPECT_EQ(Getc(nullptr), EOF);
  EXPECT_EQ(sscanf_stub("1", "%d"), 0);
  EXPECT_EQ(Lib_Get_Library("x"), nullptr);
  EXPECT_EQ(lib_get_gate(nullptr, "x"), nullptr);
  lib_set_gate(nullptr, nullptr);
  EXPECT_EQ(platform_message_box_count(), 8);
  EXPECT_EQ(platform_last_message_box().answer, IDOK);
}

TEST(Stubs, MessageBoxAnswersWithTheDefaultButtonOrTheSetAnswer) {
  EXPECT_EQ(MessageBoxA(nullptr, "q", "t", MB_YESNO), IDYES);
  // MB_DEFBUTTON2 moves the default from Yes to No, so the answer follows the flags until one is
  // set explicitly; a set answer then wins over the default.
  EXPECT_EQ(MessageBoxA(nullptr, "q", "t", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "q", "t", MB_OKCANCEL), IDOK);
  platform_set_message_box_answer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "q", "t", MB_OKCANCEL), IDCANCEL);
  platform_set_message_box_answer(0);
  EXPECT_EQ(platform_last_message_box().type, UINT(MB_OKCANCEL));
}

TEST(Words, SplitAsTheCommandLineSplits) {
  // Quotes that open a word group it, so "b c" is one word and a bare pair is an empty word that
  // is kept. A quote inside a word, as in d"e, is an ordinary character, and an unclosed quote
  // runs to the end of the line.
  EXPECT_EQ(split_words("  a  \"b c\" \"\" d\"e"), (std::vector<std::string>{"a", "b c", "", "d\"e"}));
  EXPECT_EQ(split_words("\"unclosed"), (std::vector<std::string>{"unclosed"}));
  EXPECT_TRUE(split_words("   ").empty());
}

}  // namespace
