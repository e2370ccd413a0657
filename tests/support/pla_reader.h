#pragma once
// A small test-only reader of PLA files (.i, .o, cube lines; '1' or '4'
// on-set, '-' or '2' don't care, '0', '~' or '3' nothing). It sets a layout
// of n binary inputs and one output part and returns the on-set and
// don't-care covers. Header-only and free of the test framework, so the
// benchmarks use it too.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "optimise/Cube_set_c.h"

struct TestPla {
  int inputs = 0, outputs = 0;
  sf_family* on = nullptr;
  sf_family* dc = nullptr;
  bool ok = false;
};

inline void test_pla_layout(int n, int outputs) {
  cube_size_release();
  cube_layout.num_vars = n + 1;
  cube_layout.num_binary_vars = n;
  cube_layout.part_size = static_cast<int*>(mem_alloc_array(std::size_t(n) + 1, sizeof(int)));
  cube_layout.part_size[n] = outputs;
  cube_layout_setup();
}

inline TestPla read_test_pla(const std::string& path) {
  TestPla pla;
  std::ifstream in(path);
  if (!in) return pla;
  std::string line;
  std::vector<std::pair<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char& ch : line)
      if (ch == '|') ch = ' ';
    std::istringstream words(line);
    std::string a, b;
    if (!(words >> a)) continue;
    if (a == ".i") words >> pla.inputs;
    else if (a == ".o") words >> pla.outputs;
    else if (a[0] == '.' || a[0] == '#') continue;
    else if (words >> b) rows.emplace_back(a, b);
  }
  if (pla.inputs <= 0 || pla.outputs <= 0) return pla;
  test_pla_layout(pla.inputs, pla.outputs);
  pla.on = sf_alloc(int(rows.size()), cube_layout.size);
  pla.dc = sf_alloc(int(rows.size()), cube_layout.size);
  word_set c = set_alloc_empty(cube_layout.size);
  int n = pla.inputs;
  for (auto& [i, o] : rows) {
    for (sf_family* target : {pla.on, pla.dc}) {
      set_make_empty(c, cube_layout.size);
      bool any = false;
      for (int j = 0; j < pla.outputs && j < int(o.size()); j++) {
        bool hit = target == pla.on ? (o[j] == '1' || o[j] == '4') : (o[j] == '-' || o[j] == '2');
        if (hit) {
          set_bit_on(c, 2 * n + j);
          any = true;
        }
      }
      if (!any) continue;
      for (int v = 0; v < n && v < int(i.size()); v++) {
        if (i[v] == '0' || i[v] == '-') set_bit_on(c, 2 * v);
        if (i[v] == '1' || i[v] == '-') set_bit_on(c, 2 * v + 1);
      }
      sf_push_set(target, c);
    }
  }
  set_release(c);
  pla.ok = true;
  return pla;
}
