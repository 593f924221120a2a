// Values chosen when the game is built (CMake cache entries of the same names),
// so that shipping builds can change them without touching the code.
#pragma once

#ifndef GAPFILL_CHEAT_ACCESS_CODE
#define GAPFILL_CHEAT_ACCESS_CODE "246135"
#endif
#ifndef GAPFILL_PRIVACY_POLICY_URL
#define GAPFILL_PRIVACY_POLICY_URL "https://gapfill.example.org/privacy"
#endif

namespace build_settings {
// Typed into the settings popup's hidden box, it opens the cheat panel.
inline constexpr const char* cheatAccessCode = GAPFILL_CHEAT_ACCESS_CODE;
inline constexpr const char* privacyPolicyUrl = GAPFILL_PRIVACY_POLICY_URL;
}  // namespace build_settings
