// The window host's one OpenGL include and the GLSL version line that goes with it: a 3.3 core
// context on the desktop, OpenGL ES 3.0 (WebGL2) in the browser. The renderer and the UI painter
// use only what both have, so the shader bodies and the GL calls are the same on every platform.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace tintbox::window {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = "#version 300 es";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
#endif

}  // namespace tintbox::window
