#pragma once
// Node names: generated long and short names, display names for messages
// and writers.
#include <cstdint>
#include <string>

#include "network/Nodeutil_c.h"

const char* node_get_name(const node_record* node);
void node_make_default_name(node_record* node);
void node_make_short_name(node_record* node);
// Valid until the next call of node_display_name or node_decorate_name.
const char* node_display_name(node_record* node);
const char* node_decorate_name(node_record* node, const char* name);
// True, with the number, for a name of the form "[<decimal>]".
bool parse_default_name(const char* name, int32_t* number);

// Display names use short names while this mode is on (off throughout a run).
void node_set_short_name_mode(bool on);
bool node_short_name_mode();

// Text of the generated names for counter value k, and the next values of
// the library-wide counters.
std::string default_name_text(int64_t k);
std::string short_name_text(int64_t k);
char* next_default_name();
char* next_short_name();
