#pragma once
// Helpers of the reader tests: BLIF text read from memory or from a file,
// with the reader's messages and results.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/MessageSink.h"
#include "frame/VirtualFile.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/syLogicNetwork.h"

namespace rk {

inline std::string bench_dir() { return std::string(SHARED_BENCH_DIR) + "/"; }

// Every public combinational and sequential BLIF file, sorted.
inline std::vector<std::string> bench_files() {
  std::vector<std::string> files;
  for (const char* dir : {"blif-comb", "blif-seq"})
    for (auto& entry : std::filesystem::directory_iterator(bench_dir() + dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A temporary file holding the text; removed with the object.
// A folder of this process's own under the test temp folder, removed at exit.
inline const std::string& scratch_dir() {
  struct Dir {
    std::string path;
    Dir() {
      std::string pattern = std::string(::testing::TempDir()) + "rk_XXXXXX";
      path = mkdtemp(pattern.data()) ? pattern + "/" : std::string(::testing::TempDir());
    }
    ~Dir() {
      std::error_code ignored;
      if (path != ::testing::TempDir()) std::filesystem::remove_all(path, ignored);
    }
  };
  static Dir dir;
  return dir.path;
}

class TempFile {
 public:
  // Files live in this process's own folder: test programs of both
  // configurations may run at once.
  explicit TempFile(const std::string& text, const std::string& name = "") {
    path_ = scratch_dir() + (name.empty() ? "rk_" + std::to_string(counter()++) + ".blif" : name);
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::string path_;
};

struct Read {
  int status = 0;
  TLogicNetwork* network = nullptr;
  Ph_network_t* design = nullptr;
  std::string errors;
  Read() = default;
  Read(const Read&) = delete;
  Read(Read&& o) noexcept : status(o.status), network(o.network), design(o.design), errors(std::move(o.errors)) {
    o.network = nullptr;
    o.design = nullptr;
  }
  ~Read() {
    if (network) network->Release();
    ph_network_free(design);
  }
  network_record* net() const { return network ? network->GetNetwork() : design ? design->top->GetNetwork() : nullptr; }
};

enum class Mode { Network, Flat, Models };

// Reads the text through a file (file = true) or the in-memory input.
inline Read read_text(const std::string& text, Mode mode = Mode::Network, const char* source = "t.blif",
                      bool file = false, int name_swap = 0) {
  error_buffer_free();
  Read r;
  virtual_file_type* vfile = nullptr;
  std::FILE* in = nullptr;
  std::unique_ptr<TempFile> temp;
  if (file) {
    temp = std::make_unique<TempFile>(text);
    in = std::fopen(temp->path().c_str(), "rb");
  } else {
    vfile = vfile_create();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) vfile_append(vfile, line.c_str(), 1);
    read_set_input_text(vfile);
  }
  read_set_source_name(source);
  if (mode == Mode::Network)
    r.status = read_blif_network(in, &r.network);
  else
    r.status = read_blif_models(in, &r.design, mode == Mode::Flat ? 1 : 0, name_swap);
  r.errors = error_buffer_text();
  error_buffer_free();
  if (in) std::fclose(in);
  read_set_input_text(nullptr);
  vfile_free(vfile);
  return r;
}

}  // namespace rk
