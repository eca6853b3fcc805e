// Building GL programs from the shader bodies the renderer and the UI painter carry.
#pragma once

#include <string>

#include "window/GlApi.h"

namespace tintbox::window {

// One shader stage from a body without its version line (kGlslVersion goes first); 0 and the
// compiler's log in `error` when it does not compile.
unsigned CompileShader(GLenum type, const char* body, std::string& error);

// A linked program of two stages; 0 and the log in `error` when either stage or the link fails.
// The stages are detached and deleted, so only the linked program stays.
unsigned LinkProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace tintbox::window
