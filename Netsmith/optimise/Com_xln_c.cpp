#include "optimise/Com_xln_c.h"

// The look-up-table mapping commands are not registered yet.
void xln_commands_init() {}
