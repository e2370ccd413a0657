#pragma once
// Latch records: a latch joins a primary output (its input) to a primary
// input (its output) and names its control, init and clock-enable nodes.
#include <cstdint>

#include "network/Nodeutil_c.h"

// Latch kinds (synch_type_code).
enum : unsigned char {
  LATCH_ACTIVE_HIGH = 0,
  LATCH_ACTIVE_LOW = 1,
  LATCH_RISING_EDGE = 2,
  LATCH_FALLING_EDGE = 3,
  LATCH_CO = 4,
  LATCH_ASYNCH = 5,
  LATCH_UNKNOWN = 6,
  LATCH_TRISTATE_HIGH = 7,
  LATCH_TRISTATE_LOW = 8,
  LATCH_KE = 9,
};

// Initial values (initial_value_code).
enum : int32_t {
  LATCH_INIT_0 = 0,
  LATCH_INIT_1 = 1,
  LATCH_INIT_DONT_CARE = 2,
  LATCH_INIT_UNDEFINED = 3,
  LATCH_INIT_ASYNC_CLEAR = 4,
  LATCH_INIT_ASYNC_PRESET = 5,
  LATCH_INIT_ASYNC_BOTH = 6,
};

struct latch_record {
  node_record* input;      // primary output feeding the latch
  node_record* output;     // primary input presenting its value
  int32_t initial_value;
  int32_t present_value;
  int32_t clatch;          // nonzero: written as ".clatch"
  unsigned char kind;
  void* library_gate;      // never set here; only copied
  node_record* control;
  node_record* init;
  node_record* init2;
  node_record* clock_enable;
  char* source_file;       // owned
  int32_t source_line;
  char* signal_name;       // owned; nil: the output node's name
  void* attributes;        // dyn_array of blif_attribute*, owned (copied with the network)
  void* further;           // not copied with the network
};

latch_record* latch_alloc();
void latch_free(latch_record* latch);

node_record* latch_get_input(const latch_record* latch);
void latch_put_input(latch_record* latch, node_record* node);
node_record* latch_get_output(const latch_record* latch);
void latch_put_output(latch_record* latch, node_record* node);
int32_t latch_initial_value(const latch_record* latch);
void latch_put_initial_value(latch_record* latch, int32_t value);
int32_t latch_present_value(const latch_record* latch);
void latch_put_present_value(latch_record* latch, int32_t value);
unsigned char latch_synch_type(const latch_record* latch);
void latch_put_synch_type(latch_record* latch, unsigned char kind);
void* latch_library_gate(const latch_record* latch);
void latch_put_library_gate(latch_record* latch, void* gate);
int32_t latch_is_clatch(const latch_record* latch);
void latch_put_clatch(latch_record* latch, int32_t flag);
const char* latch_source_file(const latch_record* latch);
void latch_put_source_file(latch_record* latch, const char* file);
int32_t latch_source_line(const latch_record* latch);
void latch_put_source_line(latch_record* latch, int32_t line);
const char* latch_signal_name(const latch_record* latch);
void latch_put_signal_name(latch_record* latch, const char* name);
node_record* latch_get_control(const latch_record* latch);
node_record* latch_get_init(const latch_record* latch);
node_record* latch_get_init2(const latch_record* latch);
node_record* Latch_Get_Clkena(const latch_record* latch);

// A non-nil node must be in a network; it is entered in that network's latch
// table with no latch.
void latch_set_control(latch_record* latch, node_record* node);
void latch_set_init(latch_record* latch, node_record* node);
void latch_set_init2(latch_record* latch, node_record* node);
void latch_set_clkena(latch_record* latch, node_record* node);

latch_record* latch_from_node(const node_record* node);
node_record* latch_end(const node_record* node);
