#include "frame/Files.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/syTermination.h"

std::string module_file_name() {
  Dl_info info{};
  const char* name = "/proc/self/exe";  // when linked into a program
  if (dladdr(reinterpret_cast<void*>(&module_file_name), &info) && info.dli_fname && *info.dli_fname)
    name = info.dli_fname;
  std::string path = name;
  if (char* full = realpath(name, nullptr)) {
    path = full;
    std::free(full);
  }
  return path;
}

// ---- Files ----------------------------------------------------------------

std::FILE* file_open_text(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  // Close-on-exec ("e"): a program the run starts must not hold its files.
  return std::fopen(name, mode[0] == 'r' ? "rbe" : "wbe");
}

std::FILE* file_open_regular(const char* name, bool& not_regular) {
  not_regular = false;
  if (!name) return nullptr;
  // Non-blocking, or opening a FIFO would wait for a writer.
  int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    not_regular = true;
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}

std::FILE* file_open_binary(const char* name, const char* mode) {
  std::FILE* f = name && mode ? std::fopen(name, mode[0] == 'r' ? "rbe" : "wbe") : nullptr;
  if (!f) throw EInOutError(std::string("cannot open file '") + (name ? name : "") + "'");
  return f;
}

void file_close(std::FILE* file) {
  if (file && std::fclose(file) != 0) throw EInOutError("file close failed");
}

void file_close_binary(std::FILE* file) { file_close(file); }

std::size_t file_read_blocks(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  if (!file || size == 0) return 0;
  return std::fread(buffer, size, count, file);
}

std::FILE* open_output_file(const char* name) {
  std::FILE* f = file_open_text(name, "w");
  if (!f) {
    msg_print_s("ERROR unable to open output file '%s'.\n", name ? name : "");
    terminate_run(1);
  }
  return f;
}

namespace {

struct side_file {
  std::string name;
  std::FILE* file;  // nil once closed
};
std::vector<side_file> g_side_files;

}  // namespace

std::FILE* open_side_file(const char* name) {
  std::FILE* f = open_output_file(name);
  record_side_file(name, f);
  return f;
}

void record_side_file(const char* name, std::FILE* file) { g_side_files.push_back({name ? name : "", file}); }

void close_side_file(std::FILE* file) {
  if (!file) return;
  for (side_file& s : g_side_files)
    if (s.file == file) s.file = nullptr;
  bool written = std::fflush(file) == 0;
  if (std::fclose(file) != 0 || !written) msg_disk_full();
}

void keep_side_files() { g_side_files.clear(); }

void remove_side_files() {
  std::vector<side_file> files;
  files.swap(g_side_files);
  for (side_file& s : files) {
    if (s.file) std::fclose(s.file);
    // Only a file the run wrote goes, as with the output.
    struct stat info {};
    if (::lstat(s.name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(s.name.c_str());
  }
}

namespace {

void put_or_disk_full(std::FILE* file, const char* data, std::size_t n) {
  if (n && std::fwrite(data, 1, n, file) != n) msg_disk_full();
}

}  // namespace

void file_write_text(std::FILE* file, const char* text) {
  if (!file || !text) return;
  const char* start = text;
  for (const char* p = text; *p; ++p) {
    if (*p != '\n') continue;
    put_or_disk_full(file, start, std::size_t(p - start));
    put_or_disk_full(file, "\r\n", 2);
    start = p + 1;
  }
  put_or_disk_full(file, start, std::strlen(start));
}

void write_text_lines(std::FILE* file, const char* text) {
  if (!file || !text) return;
  const char* start = text;
  while (const char* pair = std::strstr(start, "\\n")) {
    put_or_disk_full(file, start, std::size_t(pair - start));
    put_or_disk_full(file, "\r\n", 2);
    start = pair + 2;
  }
  put_or_disk_full(file, start, std::strlen(start));
  if (std::fflush(file) != 0) msg_disk_full();
}

char* temp_file_name() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/qzXXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  close(fd);
  return save_string(name.data());
}
