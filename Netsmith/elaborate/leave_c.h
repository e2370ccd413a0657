#pragma once
// Exits of unrolled loops: the statements an exit or next skips become the
// else branch of an if on the exit's condition, so the process is a tree of
// ifs and assignments only.
struct syntax_node;
struct vhdl_symbol;

// Rewrites the list in place; returns the exits that leave beyond the
// statement labelled label (nil: the process), each with its guard list,
// or nil when none does.
syntax_node* leave_loops(vhdl_symbol* label, syntax_node** list);
