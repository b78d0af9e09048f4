#pragma once
// The SDL window and OpenGL context a device draws with. With a window the
// context is made on it; without one a hidden 1x1 window carries the
// context and everything is drawn into framebuffer objects.

#include <memory>

#include <SDL2/SDL.h>

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

class GLContext {
 public:
  // Null when no GL 3.3 core context can be made (the reason goes to stderr).
  static std::shared_ptr<GLContext> create(SDL_Window* window);
  ~GLContext();

  void makeCurrent();
  SDL_Window* window() const { return window_; }
  bool headless() const { return ownsWindow_; }
  bool hasClipControl() const { return clipControl_; }
  bool hasAnisotropy() const { return anisotropy_; }
  bool hasMirrorClamp() const { return mirrorClamp_; }
  // Size of the window's drawable in pixels.
  void drawableSize(int* width, int* height) const;

 private:
  GLContext() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool ownsWindow_ = false;
  bool clipControl_ = false;
  bool anisotropy_ = false;
  bool mirrorClamp_ = false;
};

}  // namespace qxd3d9
