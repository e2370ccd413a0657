#pragma once
// The BLIF reader: the keyword grammar into a table of models, the model
// hierarchy (black boxes kept as instances, models with a network flattened
// into the models that use them), and the design records' constructors,
// deep copy and release.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "netlist/Ph_network.h"

struct dyn_array;
struct hash_table;
class TLogicNetwork;

// Results of a read.
enum : int32_t { READ_BLIF_FAILED = 0, READ_BLIF_OK = 1, READ_BLIF_NOTHING = -1 };

// Reads BLIF text from the file (nil: the in-memory input text, see
// read_set_input_text) and returns the flat top network through *network.
// 1 success, 0 error (messages in the error buffer), -1 nothing read; on
// anything but 1 *network is nil and nothing is left allocated.
int32_t read_blif_network(std::FILE* file, TLogicNetwork** network);
// With flatten: the top network with the black-box models and their
// instances. Without: every model as read, completed and swept. name_swap
// moves driver names onto instance connections. Results as above; *design
// is nil unless 1.
int32_t read_blif_models(std::FILE* file, Ph_network_t** design, int flatten, int name_swap);
// A process block: read_blif_models with flatten, the don't-care network
// bound to the latch inputs before the sweep (as read_blif_network binds
// it), so that a latch's data meets its don't cares. A binding that fails
// fails the read.
int32_t read_blif_block(std::FILE* file, Ph_network_t** design);

// ---- Design records ----

// The models of a model table, in the table's order.
std::vector<blif_model*> blif_models_in(hash_table* models);

blif_attribute* blif_attribute_new(const char* name, int32_t kind, const char* value);
// Deep copy of an array of blif_attribute* (nil for nil).
dyn_array* blif_attributes_copy(dyn_array* attributes);
void blif_attributes_free(dyn_array* attributes);
blif_instance* blif_instance_new();
void blif_instance_free(blif_instance* instance);
blif_model* blif_model_new(const char* name);
// Frees the model with everything it owns (its network too).
void blif_model_free(blif_model* model);
// A design with no models and no top network.
Ph_network_t* ph_network_create();
Ph_network_t* ph_network_copy(Ph_network_t* design);
void ph_network_free(Ph_network_t* design);
