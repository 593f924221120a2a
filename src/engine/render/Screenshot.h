// Saves what a renderer has drawn so far (before it is presented) as a PNG.
#pragma once
#include <SDL2/SDL.h>

#include <string>

namespace engine {

// False, with the reason logged, when the pixels cannot be read or the file
// cannot be written.
bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path);

}  // namespace engine
