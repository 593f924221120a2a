/*
 * Turns a text's alignment into a point of the unit square.
 */
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(Text)

Vector2 Text::AlignmentPoint() const {
  // MiddleRight is 5: column 2, row 1, giving {1, 0.5}.
  const int i = static_cast<int>(alignment);
  const int column = i % 3, row = i / 3;
  return {0.5f * static_cast<float>(column), 1 - 0.5f * static_cast<float>(row)};
}

}  // namespace engine
