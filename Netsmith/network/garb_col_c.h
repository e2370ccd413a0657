#pragma once
#include "network/bdd_h.h"

// Two-space copying collection; does nothing while collection is disabled.
void bdd_garbage_collect(bdd_manager_record* m);
// The new address of the edge's node (copied on first sight); nil stays nil.
bdd_edge bdd_forward_node(bdd_manager_record* m, bdd_edge e);
// True for an uncomplemented edge to a node the running collection has copied.
bool bdd_is_forwarded_edge(bdd_edge e);

void bdd_safeframe_start(bdd_manager_record* m, bdd_safe_frame* frame);
void bdd_safeframe_end(bdd_manager_record* m);
void bdd_safenode_link(bdd_manager_record* m, bdd_safe_node* node, bdd_edge* variable);
void bdd_safenode_declare(bdd_manager_record* m, bdd_safe_node* node);
