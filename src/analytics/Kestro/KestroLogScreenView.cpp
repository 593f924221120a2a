/*
 * Links two events through the store: showing a screen saves its name and class, and the later
 * event reads them back and sends them again. Both set the last_screen user property while
 * building their parameters, so GetParameters is more than a getter.
 */
#include "analytics/Kestro/KestroLogScreenView.h"

#include "engine/storage/KeyValueStore.h"

namespace Kestro {

// Written without a flush: the next flush of the store takes them along.
std::string KestroLogScreenView::LastScreen() {
  return engine::KeyValueStore::Current().GetString(kLastScreenKey);
}
void KestroLogScreenView::SetLastScreen(const std::string& value) {
  engine::KeyValueStore::Current().SetString(kLastScreenKey, value);
}
std::string KestroLogScreenView::LastScreenClass() {
  return engine::KeyValueStore::Current().GetString(kLastScreenClassKey);
}
void KestroLogScreenView::SetLastScreenClass(const std::string& value) {
  engine::KeyValueStore::Current().SetString(kLastScreenClassKey, value);
}

std::vector<sdk::Parameter> KestroLogScreenView::GetParameters() {
  // Without saving, the stored screen stays the earlier one, though the user property below still
  // changes.
  if (saveLastScreen) {
    SetLastScreen(screen_name);
    SetLastScreenClass(screen_class);
  }
  SetUserProperty(UserPropertyName::last_screen, screen_name);
  std::vector<sdk::Parameter> list = {Text(ParameterEnum::screen_name, screen_name)};
  AddIfSet(list, ParameterEnum::screen_class, screen_class);
  return list;
}

std::vector<sdk::Parameter> KestroLogLastScreenView::GetParameters() {
  // Read once, so the user property and the parameter carry the same name.
  std::string screen = LastScreen();
  SetUserProperty(UserPropertyName::last_screen, screen);
  std::vector<sdk::Parameter> list = {Text(ParameterEnum::screen_name, screen)};
  AddIfSet(list, ParameterEnum::screen_class, LastScreenClass());
  return list;
}

}  // namespace Kestro
