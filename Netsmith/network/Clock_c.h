#pragma once
// Named clocks of a network with timing parameters per edge and setting, and
// the dependencies between edges that must move together.
#include "network/Network_util_c.h"

struct clock_record;
struct linked_list;
struct list_generator;

enum : int { CLOCK_RISE = 0, CLOCK_FALL = 1 };
// Parameter codes.
enum : int { CLOCK_NOMINAL_POSITION = 0, CLOCK_ABSOLUTE_POSITION = 1, CLOCK_LOWER_BOUND = 2, CLOCK_UPPER_BOUND = 3 };

struct clock_edge {
  clock_record* clock;
  int transition;
};

struct clock_record {
  char* name;                     // owned
  list_item* handle;              // item in the network's clock list
  network_record* network;
  linked_list* dependents[2][2];  // [transition][setting]: clock_edge* of other clocks
  clock_edge edges[2];            // {this clock, transition}
  double parameters[2][2][3];     // [transition][setting]: nominal, lower, upper
};

clock_record* clock_new(const char* name);
void clock_free(clock_record* clock);
int network_add_clock(network_record* network, clock_record* clock);
clock_record* network_clock_by_name(const network_record* network, const char* name);
const char* clock_get_name(const clock_record* clock);
int network_delete_clock(network_record* network, clock_record* clock);
void network_free_clocks(network_record* network);
void network_copy_clocks(const network_record* from, network_record* to);
void network_set_clock_setting(network_record* network, int setting);
int network_get_clock_setting(const network_record* network);
void network_set_cycle_time(network_record* network, double value);
double network_get_cycle_time(const network_record* network);
int clock_set_parameter(clock_edge* edge, int parameter, double value);
double clock_get_parameter(const clock_edge* edge, int parameter);
int clock_link_edges(clock_edge* edge1, clock_edge* edge2);
list_generator* clock_dependents_gen_start(const clock_edge* edge);
list_generator* network_clocks_gen_start(const network_record* network);
bool network_clocks_gen_next(list_generator* gen, clock_record** clock);
