#pragma once
// Clean-up of one process's versioned statements before they are written:
// the if statements give up their branches and merges, only assignments,
// register statements and operator instances stay, values are evaluated
// and constant operators folded.
struct syntax_node;

syntax_node* clean_statements(syntax_node* statements);
// The assignments of the outputs of a constant operator instance (taken);
// an instance whose operands or result need more than 31 bits comes back
// as it is.
syntax_node* clean_eval(syntax_node* instance);
