#pragma once
// The look-up-table mapping command package.

void xln_commands_init();
