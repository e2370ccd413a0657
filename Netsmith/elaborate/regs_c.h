#pragma once
// Register, latch and tristate inference over the versioned statements of
// one process. Not built yet: the statements pass through unchanged, so
// every process is written as combinational logic.
struct syntax_node;

syntax_node* infer_registers(syntax_node* statements);
// pending: the versions that leave the process.
syntax_node* regs_feedback(syntax_node* statements, void* pending);
