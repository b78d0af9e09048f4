#include "platform/d3d9/gl_context.h"

#include <cstdio>

#include <epoxy/gl.h>

namespace qxd3d9 {

namespace {

// Starts SDL video; without a display, falls back to the offscreen driver.
bool startVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  std::fprintf(stderr, "d3d9: cannot start SDL video: %s\n", SDL_GetError());
  return false;
}

}  // namespace

std::shared_ptr<GLContext> GLContext::create(SDL_Window* window) {
  if (!startVideo()) return nullptr;
  std::shared_ptr<GLContext> c(new GLContext);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (!window) {
    window = SDL_CreateWindow("qx", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      std::fprintf(stderr, "d3d9: cannot create a window: %s\n", SDL_GetError());
      return nullptr;
    }
    c->ownsWindow_ = true;
  }
  c->window_ = window;
  c->context_ = SDL_GL_CreateContext(window);
  if (!c->context_) {
    std::fprintf(stderr, "d3d9: cannot create an OpenGL 3.3 core context: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, c->context_);
  int version = epoxy_gl_version();
  c->clipControl_ = version >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  c->anisotropy_ = version >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  c->mirrorClamp_ = version >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
  return c;
}

GLContext::~GLContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
}

void GLContext::makeCurrent() {
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

void GLContext::drawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

}  // namespace qxd3d9
