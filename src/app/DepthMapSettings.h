#pragma once
// The depth map's choices kept across runs, in the settings section
// "DepthMap": the order, the tide file and the sound speed last used.

#include "platform/DepthMapChoices.h"

// The stored choices; a stored order or sound speed that cannot be used is
// replaced by the default (1a, the instrument's sound speed).
DepthMapChoices LoadDepthMapChoices();
void StoreDepthMapChoices(const DepthMapChoices& choices);
