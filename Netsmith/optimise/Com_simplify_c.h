#pragma once
// The simplify command package.

void simplify_commands_init();
void simplify_commands_end();
