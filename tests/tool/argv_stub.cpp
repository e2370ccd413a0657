// argv_stub: a stand-in for a vendor program. Appends one line per start to
// the file named by ARGV_STUB_RECORD: its working directory, then each
// argument, separated by tabs. Exits with ARGV_STUB_EXIT (0 when unset).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("ARGV_STUB_RECORD");
  if (!record) return 2;
  std::FILE* f = std::fopen(record, "a");
  if (!f) return 2;
  char cwd[4096];
  std::string line = getcwd(cwd, sizeof cwd) ? cwd : "?";
  for (int i = 0; i < argc; ++i) line += std::string("\t") + argv[i];
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
  const char* status = std::getenv("ARGV_STUB_EXIT");
  return status ? std::atoi(status) : 0;
}
