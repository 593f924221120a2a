// Makes the game's art known to the engine: every painted sprite's size in
// the SpriteLibrary and every skeleton in the SkeletonLibrary. Cheap (nothing
// is painted), so headless runs register it too and see the same sizes.
#pragma once

namespace content {
void RegisterGameArt();
}
