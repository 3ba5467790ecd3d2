#pragma once

#include "engine/core/scene/geometry.h"

// Design points of buttons the tests tap on their way between screens: where the title screen,
// the level map and the in-level panel (in its usual column down the left) put them. The level
// icons are the level rows' own (`levelRow(level).icon`).
inline constexpr engine::Vec2 kPlayButton{695, 367};
inline constexpr engine::Vec2 kMapHomeButton{70, 700};
inline constexpr engine::Vec2 kPanelLevelMapButton{60, 605};
