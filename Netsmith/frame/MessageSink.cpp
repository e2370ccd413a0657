#include "frame/MessageSink.h"

#include <cstring>
#include <string>

#include "frame/MemManage.h"

// ---- Error buffer ---------------------------------------------------------

error_buffer_type error_buffer{};

void error_buffer_init() {
  error_buffer_free();
  error_buffer.capacity = 100;
  error_buffer.text = static_cast<char*>(mem_alloc_array(error_buffer.capacity, 1));
}

void error_buffer_append(const char* text) {
  if (!text) return;
  if (!error_buffer.text) error_buffer_init();
  std::size_t n = std::strlen(text);
  if (error_buffer.length + n + 1 > error_buffer.capacity) {
    error_buffer.capacity = 2 * (error_buffer.length + n);
    error_buffer.text = static_cast<char*>(mem_realloc_array(error_buffer.capacity, error_buffer.text, 1));
  }
  std::memcpy(error_buffer.text + error_buffer.length, text, n + 1);
  error_buffer.length += n;
}

const char* error_buffer_text() { return error_buffer.text ? error_buffer.text : ""; }

void error_buffer_free() {
  mem_release(error_buffer.text);
  error_buffer = error_buffer_type{};
}

// ---- Message sink ---------------------------------------------------------

TMessageSink* message_sink = nullptr;

void sink_write(const char* text) {
  if (message_sink && text) message_sink->AddLine(text);
}
void sink_fail(const char* text) { sink_write(text); }
void sink_warn(const char* text) { sink_write(text); }
void sink_write_stream(int, const char* text) { sink_write(text); }
void sink_write_stream2(int, const char* text) { sink_write(text); }
void sink_numbered(const char* text, int number) {
  if (!message_sink) return;
  std::string line = std::to_string(number) + " " + (text ? text : "");
  message_sink->AddLine(line.c_str());
}
