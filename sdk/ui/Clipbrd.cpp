#include "ui/Clipbrd.h"

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}
