#pragma once
// What a long run calls to keep its host responsive: the host's message
// pump, and the progress display (which shows nothing here).

// Lets the host process its pending window messages. Nothing unless the host
// installs a pump: one predictable branch.
using MessagePumpProc = void (*)();
extern MessagePumpProc message_pump_proc;
inline void message_pump() {
  if (message_pump_proc) [[unlikely]]
    message_pump_proc();
}
void set_message_pump(MessagePumpProc pump);

// Progress on a scale of 10000; nothing is shown.
int progress_begin(int scale);
int progress_set_position(int position);
void progress_step(int amount);
