// In-memory text files: appending and reading back 50 MB of BLIF-like lines
// (goal: 300 MB/s or more each way), and the term count over the same text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "frame/VirtualFile.h"

namespace {

const std::vector<std::string>& blif_lines() {
  static std::vector<std::string>* lines = [] {
    auto* out = new std::vector<std::string>;
    std::mt19937 rng(8);
    std::size_t total = 0;
    while (total < 50u * 1000 * 1000) {
      std::string l;
      switch (rng() % 4) {
        case 0:
          l = ".names n" + std::to_string(rng() % 1000000) + " n" + std::to_string(rng() % 1000000) + " o" +
              std::to_string(rng() % 1000000);
          break;
        case 1:
          l = "1-0 1";
          break;
        case 2:
          l = "01- 1";
          break;
        default:
          l = ".latch n" + std::to_string(rng() % 1000000) + " q" + std::to_string(rng() % 1000000) + " re clk 2";
      }
      total += l.size() + 1;
      out->push_back(std::move(l));
    }
    return out;
  }();
  return *lines;
}

std::int64_t bytes_of(const std::vector<std::string>& lines) {
  std::int64_t n = 0;
  for (const auto& l : lines) n += static_cast<std::int64_t>(l.size() + 1);
  return n;
}

virtual_file_type* build(const std::vector<std::string>& lines) {
  virtual_file_type* f = vfile_create();
  for (const auto& l : lines) vfile_append(f, l.c_str(), 1);
  return f;
}

void BM_VfileAppend(benchmark::State& state) {
  const auto& lines = blif_lines();
  for (auto _ : state) {
    virtual_file_type* f = build(lines);
    benchmark::DoNotOptimize(f->bytes_used);
    state.PauseTiming();
    vfile_free(f);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes_of(lines));
}
BENCHMARK(BM_VfileAppend)->Unit(benchmark::kMillisecond);

void BM_VfileReadLine(benchmark::State& state) {
  const auto& lines = blif_lines();
  virtual_file_type* f = build(lines);
  for (auto _ : state) {
    f->read_pos = nullptr;
    f->read_block = nullptr;
    char* buffer = nullptr;
    int capacity = 0, length = 0;
    long n = 0;
    while (vfile_read_line(f, &buffer, &length, &capacity) == 0) n += length;
    benchmark::DoNotOptimize(n);
    mem_release(buffer);
  }
  vfile_free(f);
  state.SetBytesProcessed(state.iterations() * bytes_of(lines));
}
BENCHMARK(BM_VfileReadLine)->Unit(benchmark::kMillisecond);

void BM_VfileGetLineString(benchmark::State& state) {
  const auto& lines = blif_lines();
  virtual_file_type* f = build(lines);
  for (auto _ : state) {
    f->read_pos = nullptr;
    f->read_block = nullptr;
    std::string line;
    long n = 0;
    while (vfile_get_line(f, line) == 0) n += static_cast<long>(line.size());
    benchmark::DoNotOptimize(n);
  }
  vfile_free(f);
  state.SetBytesProcessed(state.iterations() * bytes_of(lines));
}
BENCHMARK(BM_VfileGetLineString)->Unit(benchmark::kMillisecond);

void BM_VfileTermCount(benchmark::State& state) {
  const auto& lines = blif_lines();
  virtual_file_type* f = build(lines);
  for (auto _ : state) benchmark::DoNotOptimize(vfile_term_count(f));
  vfile_free(f);
  state.SetBytesProcessed(state.iterations() * bytes_of(lines));
}
BENCHMARK(BM_VfileTermCount)->Unit(benchmark::kMillisecond);

}  // namespace
