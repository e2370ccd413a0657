#pragma once
// Fixtures of the front-end unit tests: a fresh front-end state and message
// counters per test, and the text of an internal error that ends a run.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "vhdl/Front_state_h.h"

namespace fronttest {

struct Sink : TMessageSink {
  std::string text;
  Sink() { message_sink = this; }
  ~Sink() override { message_sink = nullptr; }
  void AddLine(const char* line) override { text += line; }
};

class FrontState : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_reports();
    vhdl_state_release();
  }
  void TearDown() override {
    vhdl_state_release();
    reset_reports();
  }
  // Report counts start at 0, also after a whole run left its environment.
  static void reset_reports() {
    msg_run_start();
    if (run_environment) run_environment->report_counter = run_environment->stop_on_report = 0;
  }
  // Runs f, which must end the run; returns what the run printed.
  std::string run_end_text(const std::function<void()>& f) {
    sink_.text.clear();
    try {
      f();
    } catch (const ELongJmpException&) {
      return sink_.text;
    }
    ADD_FAILURE() << "the run did not end";
    return sink_.text;
  }
  Sink sink_;
};

}  // namespace fronttest
