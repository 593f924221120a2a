// Base for plain (non-component) services: one T, made on first use and kept
// for the whole run.
#pragma once

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!singleton) singleton = new T();  // lives until the process ends, by design
    return singleton;
  }
  static T* instance() { return Instance(); }

 protected:
  Singleton() = default;

 private:
  static inline T* singleton = nullptr;
};
