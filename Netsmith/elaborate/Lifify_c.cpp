#include "elaborate/Lifify_c.h"

#include <cstring>
#include <string>

#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "netlist/RD_blif_c.h"

namespace {

const char* after_last(const char* name, const char* separators) {
  const char* local = name;
  for (const char* p = name; *p; ++p)
    if (std::strchr(separators, *p)) local = p + 1;
  return local;
}

const char* without_star(const char* name) { return *name == '*' ? name + 1 : name; }

}  // namespace

const char* hier_local_name(const char* name) {
  if (!name) return nullptr;
  return without_star(after_last(name, "/"));
}

const char* hier_file_name(const char* name) {
  if (!name) return nullptr;
  return without_star(after_last(name, "/\\"));
}

void check_read_blif(int32_t result, const char* what, const TLogicNetwork* network, const source_position* position) {
  const char* reader_text = error_buffer_text();
  bool has_text = reader_text && *reader_text;
  if (result == READ_BLIF_NOTHING) msg_internal_error((std::string(what ? what : "") + " : unexpected EOF").c_str(), position);
  if (result != READ_BLIF_OK) {
    std::string text = has_text ? reader_text : what ? what : "";
    error_buffer_free();
    msg_internal_error(text.c_str(), position);
  }
  if (!network) {
    std::string text = has_text ? reader_text : "Unknown, and fatal network error";
    error_buffer_free();
    msg_internal_error(text.c_str(), position);
  }
}
