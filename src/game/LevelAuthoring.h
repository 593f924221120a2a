// The level author's check: loads a level scene, lets its pieces build from
// their patterns as they do at play time, and prints what was built (a
// picture of the gap and the blocks, then cells, hold cells in `tiles` order,
// ground pieces) without playing the level.
#pragma once
#include <iosfwd>
#include <string>

// `sceneOrPath` is a scene file, or the name of a scene in the assets' scene
// folder. The picture of the level (LevelPicture) comes first, and goes to
// `pngPath` too when one is given. Returns 0 when the level loaded, 1 when it
// did not or the picture could not be written (message on `err`).
int AuthorCommand(const std::string& sceneOrPath, const std::string& pngPath, std::ostream& out,
                  std::ostream& err);
