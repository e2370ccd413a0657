/*
 * Stores the host's pump and returns progress values unchanged, without recording or showing them.
 */
#include "frame/syMessagePump.h"

MessagePumpProc message_pump_proc = nullptr;

void set_message_pump(MessagePumpProc pump) { message_pump_proc = pump; }

int progress_begin(int scale) { return scale; }
int progress_set_position(int position) { return position; }
void progress_step(int) {}
