#pragma once
// Consistency checks of nodes and networks; findings go to the error buffer.
#include "network/Network_util_c.h"

// 1 when consistent (always for nodes that are not internal), else 0 after
// appending one finding.
int node_check(node_record* node);
// 1 when every check passes, else 0 after the first finding.
int network_check(network_record* network);
