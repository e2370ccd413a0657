#include "frame/Processes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Win32.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/syMessagePump.h"

extern char** environ;

std::uint32_t tick_time_ms() { return GetTickCount(); }
std::uint32_t process_time_ms() { return GetTickCount(); }

namespace {

// The seconds of SOURCE_DATE_EPOCH; false when it is not set to a whole
// number that a calendar time can hold.
bool source_date_epoch(std::time_t* seconds) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return false;
  long long value = 0;
  auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
  if (error != std::errc() || *end || value < 0) return false;
  *seconds = std::time_t(value);
  return std::time_t(value) == value;
}

std::string two_digits(int value) { return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10); }

std::string time_of_day_text(const run_clock_time& t) {
  return two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second);
}

}  // namespace

run_clock_time run_now() {
  std::time_t seconds = 0;
  std::tm utc{};
  if (source_date_epoch(&seconds) && gmtime_r(&seconds, &utc))
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

std::string run_now_time_text() { return time_of_day_text(run_now()); }

std::string run_now_date_time_text() {
  run_clock_time now = run_now();
  return std::to_string(now.year) + "-" + two_digits(now.month) + "-" + two_digits(now.day) + " " +
         time_of_day_text(now);
}

const char* format_duration(std::uint32_t milliseconds) {
  static char text[48];
  std::uint32_t seconds = std::uint32_t((std::uint64_t(milliseconds) + 500) / 1000);
  if (seconds <= 60)
    std::snprintf(text, sizeof text, "%u sec", seconds);
  else
    std::snprintf(text, sizeof text, "%u min %u sec", seconds / 60, seconds % 60);
  return text;
}

char* get_env_var(const char* name) {
  if (!name) return nullptr;
  std::vector<char> buffer(256);
  DWORD n = GetEnvironmentVariableA(name, buffer.data(), DWORD(buffer.size()));
  if (n == 0) {
    // Set but empty, or not set at all.
    if (!std::getenv(name)) return nullptr;
    return static_cast<char*>(mem_alloc_array(1024, 1));
  }
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetEnvironmentVariableA(name, buffer.data(), DWORD(buffer.size()));
    if (n == 0 || n >= buffer.size()) return nullptr;
  }
  // Callers may extend the value in place within the customary 1024 bytes.
  char* value = static_cast<char*>(mem_alloc_array(std::max<std::size_t>(1024, n + 1), 1));
  std::memcpy(value, buffer.data(), n);
  return value;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0, n = line.size();
  while (true) {
    while (i < n && line[i] == ' ') ++i;
    if (i >= n) break;
    if (line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = n;
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close < n ? close + 1 : n;
    } else {
      std::size_t end = line.find(' ', i);
      if (end == std::string::npos) end = n;
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program file a command word names: the word itself when it holds a
// slash, else the first executable of that name in PATH; empty when none.
// Looked up here, so that the started child need not.
std::string program_file(const std::string& word) {
  if (word.empty()) return "";
  if (word.find('/') != std::string::npos) return word;
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(start, colon - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + word;
    if (is_executable_file(candidate)) return candidate;
    start = colon + 1;
  }
  return "";
}

pid_t wait_for(pid_t pid, int* status) {
  pid_t r;
  do r = waitpid(pid, status, 0);
  while (r < 0 && errno == EINTR);
  return r;
}

// Starts the program; between fork and exec only calls that are safe in the
// child of a threaded host. A failed exec sends its error through a
// close-on-exec pipe, so a program that does not start is told from one
// that ends at once. Detached, the program is the child of a child that
// ends at once and is reaped here: nothing is left to wait for and no
// zombie stays behind. The pid of the program, 0 when detached, -1 when it
// did not start.
pid_t start_program(const char* file, char* const* argv, bool detached, const char* directory = nullptr) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (child == 0) {
    close(report[0]);
    if (detached) {
      pid_t program = fork();
      if (program > 0) _exit(0);
      if (program < 0) {
        int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
      }
    }
    if (directory && chdir(directory) != 0) {
      int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    execve(file, argv, environ);
    int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t n;
  do n = read(report[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (detached || n > 0) wait_for(child, nullptr);
  if (n > 0) return -1;
  return detached ? 0 : child;
}


// Starts the words of the line as a program; the pid of the program, 0 when
// detached, -1 when it did not start.
pid_t start_words(const std::string& line, bool detached) {
  std::vector<std::string> words = split_words(line);
  std::string file = words.empty() ? "" : program_file(words[0]);
  if (file.empty()) return -1;
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return start_program(file.c_str(), argv.data(), detached);
}

// Exit status of the program once it has ended; -1 when it was killed or
// cannot be waited for. Polls so that the host's window stays responsive:
// short programs are seen at once, long ones every 100 ms.
int wait_for_program(pid_t pid) {
  int status = 0;
  useconds_t pause = 1000;
  while (true) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return -1;
    message_pump();
    usleep(pause);
    pause = std::min<useconds_t>(pause * 2, 100 * 1000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int run_command_line(const char* command_line, bool wait, const char* window_title) {
  (void)window_title;
  std::string line = command_line ? command_line : "";
  pid_t pid = start_words(line, !wait);
  if (pid < 0) {
    msg_print_s("%s Failed!\\n", line.c_str());
    return -1;
  }
  if (!wait) return 0;
  return wait_for_program(pid);
}

bool run_program(const char* command_line, int* exit_status) {
  pid_t pid = start_words(command_line ? command_line : "", false);
  if (pid < 0) return false;
  *exit_status = wait_for_program(pid);
  return true;
}

bool run_program_in(const std::vector<std::string>& argv, const char* directory, int* exit_status) {
  if (argv.empty() || argv[0].find('/') == std::string::npos) return false;
  std::vector<std::string> words = argv;
  std::vector<char*> vector;
  for (auto& w : words) vector.push_back(w.data());
  vector.push_back(nullptr);
  pid_t pid = start_program(words[0].c_str(), vector.data(), false, directory && *directory ? directory : nullptr);
  if (pid < 0) return false;
  *exit_status = wait_for_program(pid);
  return true;
}

bool is_windows_nt() { return false; }
