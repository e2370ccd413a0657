#include "elaborate/regs_c.h"

syntax_node* infer_registers(syntax_node* statements) { return statements; }

syntax_node* regs_feedback(syntax_node* statements, void*) { return statements; }
