#pragma once
// Helpers of the reader tests: BLIF text read from memory or from a file,
// with the reader's messages and results.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/syLogicNetwork.h"

namespace rk {

inline std::string bench_dir() { return "/work/shared/bench/"; }

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A temporary file holding the text; removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& text, const std::string& name = "") {
    path_ = std::string(::testing::TempDir()) + (name.empty() ? "rk_" + std::to_string(counter()++) + ".blif" : name);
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
