#pragma once
// KISS2 text of a state-transition graph.
#include <cstdio>

struct graph_record;

// Header lines (.i .o .p .s .r), then one line per transition: input pattern,
// present state, next state, output pattern. Written straight to the file
// (CR LF line ends), outside the wrapping layer. False, with a message to the
// sink and nothing written, when there is no graph.
bool write_kiss(std::FILE* file, graph_record* stg);
