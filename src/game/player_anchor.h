#pragma once
// The player's controller as the parts around it see it: which object is the player. The brush
// group and the income effects find the player through it, so they need not include the player.
#include "platform/core/component.h"

class PlayerAnchor : public engine::Component {};
