#pragma once
// The order in which runs of digits compare as numbers ("R2" before "R10"),
// and the enabled test of the styled controls.
#include <string_view>

class TControl;

// -1, 0 or +1. When both texts hold a digit, blanks are removed and the texts
// compare chunk by chunk (runs of digits or of other characters), a digit run
// as its last eight digits right-aligned with "0"; otherwise CompareText.
int CompareAlphaNumeric(std::string_view a, std::string_view b);

// The control and every parent up to the top are enabled.
bool ControlAndParentsEnabled(const TControl& control);
