// The skeletons of the three characters ("dog", "grandma", "mario") and of
// the bee ("bee"), built from the painted parts. A character stands with its
// feet half a unit below its object's position, faces right, and has every
// animation its theme plays: idle idle2 idle3 idle_rush move move_rush lose
// lose2 lose_loop win win2. The bee has "BeeIdle" and "BeeAttack": give the
// bee's object a SkeletonAnimation of "bee" beside its Animator, and the
// window shows whichever state the animator is in.
#pragma once
#include <vector>

#include "engine/render/SkeletonData.h"

namespace content {

std::vector<engine::SkeletonData> GameSkeletons();

}  // namespace content
