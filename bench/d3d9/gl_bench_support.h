#pragma once
// What the layer-against-GL benchmarks share: SDL video (offscreen when no
// display), a hidden window with its own GL context for the hand-written
// path, a linked program, and a run of interleaved repetitions.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "ratio_reporter.h"

namespace bench {

inline void initVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
}

// A 1 x 1 hidden window and a GL context made current on it.
inline bool openHiddenContext(SDL_Window*& window, SDL_GLContext& context) {
  window = SDL_CreateWindow("direct", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (!context) return false;
  SDL_GL_MakeCurrent(window, context);
  return true;
}

inline GLuint compileShader(GLenum type, const char* text) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// Links the two stages into a program and makes it current.
inline GLuint linkProgram(const char* vertex, const char* fragment) {
  GLuint program = glCreateProgram();
  GLuint vs = compileShader(GL_VERTEX_SHADER, vertex), fs = compileShader(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  glUseProgram(program);
  return program;
}

// Runs the registered benchmarks with their repetitions interleaved, so that
// load from other processes falls on both paths alike.
inline void runInterleaved(int argc, char** argv, RatioReporter& reporter) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.push_back(interleave.data());
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace bench
