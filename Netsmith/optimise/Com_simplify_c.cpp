#include "optimise/Com_simplify_c.h"

// The simplify commands are not registered yet.
void simplify_commands_init() {}
void simplify_commands_end() {}
