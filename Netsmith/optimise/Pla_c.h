#pragma once
// The PLA of a network: one binary variable per primary input and one
// output variable with a part per primary output; its covers, labels and
// text form.
#include <cstdint>
#include <cstdio>

#include "network/Network_util_c.h"
#include "optimise/Cube_set_c.h"

struct linked_list;

struct pla_pair_record {
  int32_t count;
  int32_t* first;
  int32_t* second;
};

struct pla_record {
  sf_family* on_set;
  sf_family* dont_care;  // nil when none
  sf_family* off_set;    // nil until the caller sets it
  char* file_name;
  int32_t type;
  word_set phase;  // optional: bit j for output part j
  pla_pair_record* pair;
  char** labels;  // one per part of the cube; nil entries allowed
  linked_list* symbolic;
  linked_list* symbolic_output;
  int32_t label_count;  // entries of labels
};

// Output types of pla_write_text (bits).
enum : int32_t {
  PLA_ON_SET = 1,
  PLA_DONT_CARE_SET = 2,
  PLA_OFF_SET = 4,
  PLA_LABELLED_LISTING = 8,
  PLA_EQUATIONS = 16,
  PLA_STATE_TABLE = 128,
  PLA_NUMERIC_CONSTRAINTS = 256,
  PLA_SYMBOLIC_CONSTRAINTS = 512,
};

pla_record* pla_new();
// A labels array of cube-size nil entries.
void pla_labels_alloc(pla_record* pla);
void pla_free(pla_record* pla);

// Collapses the network (and its don't-care network) and builds its PLA;
// nil for a nil network or one without inputs or outputs. The cube format
// becomes the PLA's until pla_discard.
pla_record* pla_from_network(network_record* network);
// Frees the PLA (nil too) and restores the 20-input binary format.
void pla_discard(pla_record* pla);

// The PLA that labels are read from: the last one built, until freed.
extern pla_record* pla_current;

// Writes the PLA as text in the output type; every line ends with CR LF.
// A write error ends the run as a full disk does.
void pla_write_text(std::FILE* file, const pla_record* pla, int32_t type);
