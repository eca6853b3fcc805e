// tintbox: reads the command line once and hands the session's options to the front end they ask
// for: the headless one for --headless and --autoplay, the editor for --edit, else the window (when
// this build has it).
#include <cstdio>

#include "headless/Headless.h"
#include "session/Options.h"
#ifdef TINTBOX_WITH_DESKTOP
#include "desktop/DesktopApp.h"
#include "editor/Editor.h"
#include "window/DesktopHost.h"
#endif

int main(int argc, char** argv) {
#ifdef TINTBOX_WITH_DESKTOP
  tintbox::window::DesktopHost::MarkProcessStart();
#endif
  tintbox::session::Options o;
  std::string err;
  if (!tintbox::session::ParseOptions(argc, argv, o, err) ||
      (!o.help && !tintbox::session::CheckOptionsForRun(o, err))) {
    std::fprintf(stderr, "tintbox: %s\n%s", err.c_str(), tintbox::session::UsageText());
    return 2;
  }
  if (o.help) {
    std::fputs(tintbox::session::UsageText(), stdout);
    return 0;
  }
#ifdef TINTBOX_WITH_DESKTOP
  if (!o.headless && o.autoplay < 0) {
    if (!o.edit.empty()) return tintbox::editor::RunEditor(o, o.width, o.height);
    return tintbox::desktop::RunDesktop(o);
  }
#else
  if (!o.headless && o.autoplay < 0) {
    std::fprintf(stderr, "tintbox: this build has no window; use --headless or --autoplay\n");
    return 2;
  }
#endif
  return tintbox::headless::RunHeadless(o);
}
