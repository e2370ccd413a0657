#pragma once
// The clipboard of the form model: a text that cut and copy put there and
// paste takes. It belongs to this module; nothing outside the process sees
// it.
#include <string>

class TClipboard {
 public:
  const std::string& AsText() const { return text_; }
  void SetAsText(const std::string& text) { text_ = text; }

 private:
  std::string text_;
};

TClipboard& Clipboard();
