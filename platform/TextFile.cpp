/*
 * Writes binary-mode stdio files and turns each reported failure into an EInOutError. Assign names
 * the file, Rewrite opens it, and Close is where buffered data that could not be written comes to
 * light.
 */
#include "TextFile.h"

#include <cerrno>
#include <cstring>

namespace {

[[noreturn]] void raise_errno(const std::string& name) {
  // Read errno first: building the message may change it.
  int code = errno;
  throw EInOutError(code, name + ": " + std::strerror(code));
}

}  // namespace

TTextFile::~TTextFile() {
  if (file_) std::fclose(file_);
}

void TTextFile::Assign(const std::string& path) {
  if (file_) throw EInOutError(5, "file is open: " + name_);  // closing it here could lose its end
  name_ = path;
  assigned_ = true;
}

void TTextFile::Rewrite() {
  if (!assigned_) throw EInOutError(102, "File not assigned");
  if (file_) Close();
  errno = 0;
  file_ = std::fopen(name_.c_str(), "wb");
  if (!file_) raise_errno(name_);
}

void TTextFile::Write(std::string_view text) {
  if (!file_) throw EInOutError(103, "File not open");
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) raise_errno(name_);
}

void TTextFile::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TTextFile::Close() {
  if (!file_) throw EInOutError(103, "File not open");
  // The member is cleared before anything can raise, so the destructor never closes the same FILE
  // twice.
  std::FILE* f = file_;
  file_ = nullptr;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  // Saved because fclose may overwrite the errno of the failed flush.
  int code = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    errno = code ? code : EIO;
    raise_errno(name_);
  }
}
