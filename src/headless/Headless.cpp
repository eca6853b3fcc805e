// The headless front end: read the script, boot, play it (or the bot) at the fixed step.
#include "headless/Headless.h"

#include <cstdio>
#include <iostream>

#include "session/Session.h"

namespace tintbox::headless {

int RunHeadless(const session::Options& optsIn) {
  session::Options o = optsIn;
  std::vector<session::Command> cmds;
  if (!o.script.empty()) {
    std::string err;
    if (!session::ReadScript(o.script, cmds, err)) {
      std::fprintf(stderr, "tintbox: %s\n", err.c_str());
      return 2;
    }
    session::ApplyScriptHeader(cmds, o);
  }
  session::Session s(o);
  std::string err;
  if (!s.Boot(err)) {
    std::fprintf(stderr, "tintbox: %s\n", err.c_str());
    return 1;
  }
  if (o.autoplay >= 0) return RunAutoplay(s, o.autoplay, std::cout);
  if (!s.RunScript(cmds, std::cout, err)) {
    std::fprintf(stderr, "tintbox: %s: %s\n", o.script.c_str(), err.c_str());
    return 3;
  }
  return 0;
}

}  // namespace tintbox::headless
