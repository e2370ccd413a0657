#pragma once
// Where the procedural units' texts go: the error buffer that collects a
// run's error text, and the message sink that receives every line the units
// and the diagnostics write.
#include <cstddef>

// ---- Error buffer ---------------------------------------------------------

struct error_buffer_type {
  char* text;
  std::size_t length;
  std::size_t capacity;
};
extern error_buffer_type error_buffer;
void error_buffer_init();
void error_buffer_append(const char* text);
// The text so far ("" when never started).
const char* error_buffer_text();
void error_buffer_free();

// ---- Message sink ---------------------------------------------------------

// Receiver of the fail, warning and listing texts of the procedural units
// and of every text the diagnostics write. Nothing attaches one in a run;
// tests do.
class TMessageSink {
 public:
  virtual ~TMessageSink() = default;
  virtual void AddLine(const char* text) = 0;
};
extern TMessageSink* message_sink;

void sink_write(const char* text);
void sink_fail(const char* text);
void sink_warn(const char* text);
void sink_write_stream(int stream, const char* text);
void sink_write_stream2(int stream, const char* text);
void sink_numbered(const char* text, int number);
