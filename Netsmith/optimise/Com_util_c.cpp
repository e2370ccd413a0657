#include "optimise/Com_util_c.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "optimise/Addcom_c.h"

namespace {

constexpr const char* library_dir_name = "no_default_lib";

void push_all(dyn_array* nodes, linked_list* list) {
  list_generator* gen = list_gen_start(list);
  node_record* node = nullptr;
  while (list_gen_next(gen, &node) == 0) array_push(nodes, node);
  list_gen_free(gen);
}

void push_output_drivers(dyn_array* nodes, network_record* network) {
  list_generator* gen = list_gen_start(network->outputs);
  node_record* output = nullptr;
  while (list_gen_next(gen, &output) == 0) array_push(nodes, output->fanin[0]);
  list_gen_free(gen);
}

// The node of that name, an output standing for its driver; reported and
// nil when unknown.
node_record* named_node(network_record* network, const std::string& name) {
  node_record* node = network_node_by_name(network, name.c_str());
  if (!node) {
    sink_fail(("'" + name + "' not found").c_str());
    return nullptr;
  }
  if (node->type == NODE_PRIMARY_OUTPUT) return node->fanin[0];
  return node;
}

// The name inside "i(...)" or "o(...)": after the "(", without the word's
// last character; "i(" alone gives the empty name.
std::string bracketed_name(const char* word) {
  std::string inside(word + 2);
  if (!inside.empty()) inside.pop_back();
  return inside;
}

void push_fanins(dyn_array* nodes, network_record* network, const std::string& name) {
  node_record* node = named_node(network, name);
  for (int32_t i = 0; node && i < node->fanin_count; ++i) array_push(nodes, node->fanin[i]);
}

void push_fanouts(dyn_array* nodes, network_record* network, const std::string& name) {
  node_record* node = named_node(network, name);
  if (!node) return;
  fanout_walk* walk = fanout_loop_start(node);
  node_record* fanout = nullptr;
  while (fanout_loop_next(walk, &fanout)) array_push(nodes, fanout);
}

void push_word(dyn_array* nodes, network_record* network, const char* word) {
  if (std::strcmp(word, "*") == 0) return push_all(nodes, network->nodes);
  bool inputs = std::strncmp(word, "i(", 2) == 0, outputs = std::strncmp(word, "o(", 2) == 0;
  if (!inputs && !outputs) {
    if (node_record* node = named_node(network, word)) array_push(nodes, node);
    return;
  }
  std::string name = bracketed_name(word);
  if (inputs) return name.empty() ? push_all(nodes, network->inputs) : push_fanins(nodes, network, name);
  return name.empty() ? push_output_drivers(nodes, network) : push_fanouts(nodes, network, name);
}

// Only regular files: a folder fails on its first read and a pipe or a
// device could block the run.
bool readable(const char* name) {
  struct stat info {};
  if (stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return access(name, R_OK) == 0;
}

// Writable without touching what is there: an existing file must be a
// writable non-directory; a new one is created and removed again.
bool writable(const char* name) {
  struct stat info {};
  if (stat(name, &info) == 0) return !S_ISDIR(info.st_mode) && access(name, W_OK) == 0;
  int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  close(fd);
  unlink(name);
  return true;
}

}  // namespace

dyn_array* com_nodes_from_args(network_record* network, int32_t argc, char** argv) {
  dyn_array* nodes = array_create(sizeof(node_record*), 32);
  if (argc <= 1) {
    push_all(nodes, network->nodes);
    return nodes;
  }
  for (int32_t i = 1; i < argc; ++i) push_word(nodes, network, argv[i]);
  return nodes;
}

std::vector<node_record*> com_node_vector(network_record* network, int32_t argc, char** argv) {
  dyn_array* array = com_nodes_from_args(network, argc, argv);
  std::vector<node_record*> nodes;
  for (int32_t i = 0; i < array_count(array); ++i) nodes.push_back(array_get<node_record*>(array, i));
  array_destroy(array);
  return nodes;
}

bool check_file(const char* name, const char* mode) {
  if (!name || !mode) return false;
  bool reading = mode[0] == 'r' || mode[0] == 'x';
  return reading ? readable(name) : writable(name);
}

char* util_file_search(const char* name, const char* path, const char* mode) {
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  while (true) {
    std::size_t colon = std::min(dirs.find(':', start), dirs.size());
    std::string candidate(dirs, start, colon - start);
    if (candidate.empty() || candidate == ".")
      candidate.clear();
    else
      candidate += '/';
    candidate += name;
    if (check_file(candidate.c_str(), mode)) return save_string(candidate.c_str());
    if (colon == dirs.size()) return nullptr;
    start = colon + 1;
  }
}

char* util_tilde_expand(const char* path) { return save_string(path); }

std::FILE* com_open_file(const char* name, const char* mode, char** used_name, bool silent) {
  bool writing = std::strcmp(mode, "r") != 0;
  std::FILE* file = nullptr;
  char* real_name = nullptr;
  if (std::strcmp(name, "-") == 0) {
    bool to_stdout = std::strcmp(mode, "w") == 0;
    file = to_stdout ? stdout : stdin;
    real_name = save_string(to_stdout ? "stdout" : "stdin");
  } else {
    const char* open_path = writing ? nullptr : com_flag_lookup("open_path");
    if (open_path) {
      std::string path = std::string(open_path) + ":" + library_dir_name;
      real_name = util_file_search(name, path.c_str(), "r");
    }
    if (!real_name) real_name = util_tilde_expand(name);
    if (writing || readable(real_name)) file = std::fopen(real_name, writing ? "w" : "r");
  }
  if (!file && !silent) sink_fail(real_name);
  if (used_name && file) {
    *used_name = real_name;
  } else {
    mem_release(real_name);
    if (used_name) *used_name = nullptr;
  }
  return file;
}

bool com_parse_integer(const char* text, int32_t* value) {
  bool negative = *text == '-';
  const char* digits = text + (negative ? 1 : 0);
  if (!*digits) return false;
  int64_t magnitude = 0;
  for (const char* c = digits; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    magnitude = std::min<int64_t>(magnitude * 10 + (*c - '0'), int64_t(INT32_MAX) + 1);
  }
  *value = int32_t(std::clamp<int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX));
  return true;
}
