// The headless front end: read the script, boot on a throwaway save (unless --save names one), play
// it (or the bot) at the fixed step.
#include "headless/Headless.h"

#include <cstdio>
#include <iostream>

#include "engine/store/SaveStore.h"
#include "session/Session.h"
#include "session/ThrowawaySave.h"

namespace tintbox::headless {

int RunHeadless(const session::Options& optsIn) {
  session::Options o = optsIn;
  if (o.script.empty() && o.autoplay < 0) {
    std::fprintf(stderr,
                 "tintbox: --headless has nothing to do: give --script F (- for standard input) "
                 "or --autoplay N\n");
    return 2;
  }
  std::vector<session::Command> cmds;
  if (!o.script.empty()) {
    std::string err;
    if (!session::ReadScript(o.script, cmds, err)) {
      std::fprintf(stderr, "tintbox: %s\n", err.c_str());
      return 2;
    }
    session::ApplyScriptHeader(cmds, o);
  }
  // A headless run is a test or a demo: it plays from level 1 on a save of its own and leaves the
  // player's as it was, unless --save names one.
  session::ThrowawaySave scratch;
  if (o.save.empty()) {
    if (!scratch.Made()) {
      std::fprintf(stderr, "tintbox: %s; --save FILE names a save to play on\n",
                   scratch.Error().c_str());
      return 1;
    }
    o.save = scratch.Path();
  }
  int code = 0;
  {
    session::Session s(o);
    std::string err;
    if (!s.Boot(err)) {
      std::fprintf(stderr, "tintbox: %s\n", err.c_str());
      return 1;
    }
    code = o.autoplay >= 0 ? RunAutoplay(s, o.autoplay, o.bot, s.GetOptions().seed, std::cout) : 0;
    if (o.autoplay < 0 && !s.RunScript(cmds, std::cout, err)) {
      std::fprintf(stderr, "tintbox: %s: %s\n", o.script.c_str(), err.c_str());
      return 3;
    }
    if (s.SceneLoadFailed() && code == 0) {
      std::fprintf(stderr, "tintbox: a scene failed to load during the run (see the log above)\n");
      return 4;
    }
  }
  // The session has made its last commit and closed the store: a run whose progress no file holds
  // must not pass for one that saved.
  const engine::SaveStore& store = engine::SaveStore::Get();
  if (store.Unsaved() && code == 0) {
    std::fprintf(stderr, "tintbox: progress of this run was not saved (%s)\n",
                 store.Notice().empty() ? "see the log above" : store.Notice().c_str());
    return 5;
  }
  return code;
}

}  // namespace tintbox::headless
