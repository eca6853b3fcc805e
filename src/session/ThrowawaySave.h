// A save of a run's own, in a fresh temporary folder that goes with the run: a headless run and
// --demo play from level 1 and leave the player's save as it was.
//
//   ThrowawaySave scratch;                    // makes /tmp/tintbox-run-XXXXXX
//   if (scratch.Made()) o.save = scratch.Path();
//   ...                                       // the session closes its store first
//   // the folder and everything the store put in it go when `scratch` does
#pragma once

#include <string>

namespace tintbox::session {

class ThrowawaySave {
 public:
  ThrowawaySave();
  ~ThrowawaySave();
  ThrowawaySave(const ThrowawaySave&) = delete;
  ThrowawaySave& operator=(const ThrowawaySave&) = delete;

  // False when no temporary folder could be made (Error() says why).
  bool Made() const { return !folder_.empty(); }
  // The save file inside the folder (empty when none was made).
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  std::string folder_, path_, error_;
};

}  // namespace tintbox::session
