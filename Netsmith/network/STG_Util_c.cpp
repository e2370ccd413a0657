// Input and output names of state-transition graphs.
#include "network/STG_Util_c.h"

#include <string>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "network/Latch_c.h"
#include "network/STG_c.h"

// A nonzero flag means inputs: a count of 3 gives IN_0, IN_1 and IN_2, or OUT_0 to OUT_2 for flag
// 0. With no names to make, the result is null, not an empty array.
dyn_array* stg_make_io_names(int flag, int32_t count) {
  if (count <= 0) return nullptr;
  dyn_array* names = array_create(sizeof(char*), count);
  for (int32_t i = 0; i < count; ++i)
    array_push(names, save_string((std::string(flag ? "IN" : "OUT") + "_" + std::to_string(i)).c_str()));
  return names;
}

namespace {

// Names already set are kept, so a repeated call changes nothing.
void name_side(network_record* network, graph_record* stg, int flag) {
  if (stg_io_names(stg, flag)) return;
  int32_t latches = network_count_latches(network);
  int32_t terminals = flag ? network_count_pi(network) : network_count_po(network);
  int32_t own = flag ? stg_input_count(stg) : stg_output_count(stg);
  // Latch terminals are counted among the network's inputs and outputs, so 5 inputs with 2 latches
  // leave 3 real ones. If none are left, the network has no names to offer and numbered ones are
  // made.
  if (terminals - latches <= 0) {
    stg_set_io_names(stg, flag, stg_make_io_names(flag, own));
    return;
  }
  Assert(own == terminals - latches, "STG_Util_c", __LINE__);
  dyn_array* names = array_create(sizeof(char*), own);
  list_generator* gen = list_gen_start(flag ? network->inputs : network->outputs);
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) {
    auto* node = static_cast<node_record*>(data);
    // Latch terminals are skipped; the rest keep the network's order, which sets each name's
    // position.
    if (!latch_from_node(node)) array_push(names, save_string(node->name));
  }
  list_gen_free(gen);
  stg_set_io_names(stg, flag, names);
}

}  // namespace

void stg_name_io_from_network(network_record* network, graph_record* stg) {
  name_side(network, stg, 0);
  name_side(network, stg, 1);
}
