#pragma once
// A text file of the class library: assigned a name, then opened for
// writing; line ends are CR LF. Errors raise EInOutError with the run time's
// code (102: never assigned, 103: not open, 5: assigned while open) or the
// system's errno.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "PlatformApi.h"

class PLATFORM_API EInOutError : public std::runtime_error {
 public:
  EInOutError(int code, const std::string& message) : std::runtime_error(message), ErrorCode(code) {}
  int ErrorCode;
};

class PLATFORM_API TTextFile {
 public:
  TTextFile() = default;
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  ~TTextFile();  // closes without raising

  void Assign(const std::string& path);
  bool Assigned() const { return assigned_; }
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return file_ != nullptr; }

  // Creates the file or empties it, and opens it for writing.
  void Rewrite();
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  // Writes what is buffered and closes; a failed write (a full disk) raises.
  void Close();

 private:
  std::string name_;
  bool assigned_ = false;
  std::FILE* file_ = nullptr;
};
