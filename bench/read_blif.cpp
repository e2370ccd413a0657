// The BLIF reader: a generated file of 10^5 nodes and of twice as many
// (goal: 50 MB/s or more, doubling the file costs at most 2.3x), the same
// text from the in-memory form, a 10^5-deep chain of nested models, and the
// largest public bench files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "frame/MessageSink.h"
#include "frame/VirtualFile.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/syLogicNetwork.h"

namespace {

// A combinational network: 1000 inputs, then nodes of 2 to 4 fanins drawn
// from the last few thousand signals, each with two or three cover rows.
std::string generated_text(int nodes) {
  std::mt19937 rng(21);
  std::string text = ".model gen\n.inputs";
  const int inputs = 1000;
  for (int i = 0; i < inputs; ++i) text += " i" + std::to_string(i);
  text += "\n.outputs";
  for (int i = nodes - 100; i < nodes; ++i) text += " n" + std::to_string(i);
  text += "\n";
  auto signal = [&](int before) {
    int pool = inputs + before;
    int pick = pool - 1 - int(rng() % unsigned(std::min(pool, 4000)));
    return pick < inputs ? "i" + std::to_string(pick) : "n" + std::to_string(pick - inputs);
  };
  for (int n = 0; n < nodes; ++n) {
    int fanins = 2 + int(rng() % 3);
    text += ".names";
    for (int f = 0; f < fanins; ++f) text += " " + signal(n);
    text += " n" + std::to_string(n) + "\n";
    int rows = 2 + int(rng() % 2);
    for (int r = 0; r < rows; ++r) {
      for (int f = 0; f < fanins; ++f) text += "01-"[rng() % 3];
      text += " 1\n";
    }
  }
  return text + ".end\n";
}

std::string temp_file(const std::string& text, const char* name) {
  std::string path = std::string("/tmp/") + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Reads the file (nil: the in-memory input); the network is freed
// outside the timing when a state is given.
void read_once(const std::string& path, benchmark::State* state) {
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  TLogicNetwork* network = nullptr;
  read_set_source_name(path.empty() ? nullptr : path.c_str());
  int32_t status = read_blif_network(file, &network);
  if (file) std::fclose(file);
  if (state) state->PauseTiming();
  if (status != READ_BLIF_OK) std::fprintf(stderr, "read failed: %s\n", error_buffer_text());
  if (network) network->Release();
  error_buffer_free();
  if (state) state->ResumeTiming();
}

void read_file_once(const std::string& path) { read_once(path, nullptr); }

const std::string& text_of(int nodes) {
  static std::string small = generated_text(100000), large = generated_text(200000);
  return nodes == 100000 ? small : large;
}

void BM_ReadGeneratedFile(benchmark::State& state) {
  int nodes = int(state.range(0));
  const std::string& text = text_of(nodes);
  std::string path = temp_file(text, "h21_read_blif_bench.blif");
  for (auto _ : state) read_once(path, &state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * nodes);
  state.counters["MB/s"] = benchmark::Counter(double(text.size()) * 1e-6 * double(state.iterations()),
                                              benchmark::Counter::kIsRate);
  state.counters["nodes/s"] = benchmark::Counter(double(nodes) * double(state.iterations()), benchmark::Counter::kIsRate);
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadGeneratedFile)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Both sizes in one run, alternating, so that the ratio is measured on the
// same machine state: time(2N) / time(N), goal at most 2.3.
void BM_ReadDoublingRatio(benchmark::State& state) {
  std::string small = temp_file(text_of(100000), "h21_read_small.blif");
  std::string large = temp_file(text_of(200000), "h21_read_large.blif");
  double t_small = 0, t_large = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    read_file_once(small);
    auto t1 = std::chrono::steady_clock::now();
    read_file_once(large);
    auto t2 = std::chrono::steady_clock::now();
    t_small += std::chrono::duration<double>(t1 - t0).count();
    t_large += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = t_large / t_small;
  std::remove(small.c_str());
  std::remove(large.c_str());
}
BENCHMARK(BM_ReadDoublingRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ReadGeneratedInMemory(benchmark::State& state) {
  const std::string& text = text_of(100000);
  virtual_file_type* stored = vfile_create();
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) vfile_append(stored, line.c_str(), 1);
  for (auto _ : state) {
    state.PauseTiming();
    virtual_file_type* copy = vfile_dup(stored);
    read_set_input_text(copy);
    state.ResumeTiming();
    read_once("", &state);
    state.PauseTiming();
    read_set_input_text(nullptr);
    vfile_free(copy);
    state.ResumeTiming();
  }
  vfile_free(stored);
  state.counters["MB/s"] = benchmark::Counter(double(text.size()) * 1e-6 * double(state.iterations()),
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadGeneratedInMemory)->Unit(benchmark::kMillisecond);

// A chain of nested models, each holding one instance of the next: the
// hierarchy must resolve in time linear in the depth (10^5 levels once took
// 80 s, one pass over every model per level).
std::string chain_text(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += ".model m" + std::to_string(i) + "\n.inputs a\n.outputs y\n.subckt m" + std::to_string(i + 1) +
            " a=a y=y\n.end\n";
  return text + ".model m" + std::to_string(depth) + "\n.inputs a\n.outputs y\n.names a y\n0 1\n.end\n";
}

void BM_ReadSubcktChain(benchmark::State& state) {
  int depth = int(state.range(0));
  std::string path = temp_file(chain_text(depth), "h46_read_chain.blif");
  for (auto _ : state) read_once(path, &state);
  state.counters["levels/s"] = benchmark::Counter(double(depth) * double(state.iterations()), benchmark::Counter::kIsRate);
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadSubcktChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadBenchFile(benchmark::State& state, const char* name) {
  std::string path = std::string(BENCH_CIRCUITS_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  for (auto _ : state) read_once(path, &state);
  state.counters["MB/s"] = benchmark::Counter(double(s.str().size()) * 1e-6 * double(state.iterations()),
                                              benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ReadBenchFile, C499, "blif-comb/C499.blif")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadBenchFile, s820, "blif-seq/s820.blif")->Unit(benchmark::kMicrosecond);

}  // namespace
