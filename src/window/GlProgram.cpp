#include "window/GlProgram.h"

namespace tintbox::window {

unsigned CompileShader(GLenum type, const char* body, std::string& error) {
  unsigned s = glCreateShader(type);
  const char* parts[2] = {kGlslVersion, body};  // each body opens with a newline
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned LinkProgram(const char* vertex, const char* fragment, std::string& error) {
  unsigned vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  unsigned fs = CompileShader(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  unsigned p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader still attached is only marked for deletion and keeps its compiled form for as long
  // as the program lives; the linked program needs neither.
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace tintbox::window
