// The window front end: the session stepped by drawn frames. Play (recorded), screenshots and frame
// figures (the level editor is a program of its own, editor/Editor.h); the window's options are in
// the session's table (--size, --empty, --no-vsync, --paced, --demo).
#pragma once

#include <string>
#include <vector>

namespace tintbox::session {
struct Options;
}

namespace tintbox::desktop {

// Returns the process exit code.
int RunDesktop(const session::Options& options);

// Frame-time figures of a run: median, 95th percentile and maximum of each stage, in ms.
struct StageStats {
  double median = 0.0, p95 = 0.0, max = 0.0;
};
StageStats Summarise(std::vector<double> samples);

}  // namespace tintbox::desktop
