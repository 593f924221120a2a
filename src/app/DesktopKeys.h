// Keyboard conveniences for desktop players. Escape closes the settings popup
// when it is open and opens it, as its button does, while a level is in play;
// it does nothing while an end-of-level popup, the loading screen or an ad is
// up. The screen's buttons stay the way to do everything else.
#pragma once

class DesktopKeys {
 public:
  static void Escape();
};
