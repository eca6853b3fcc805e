// The level editor (`tintbox --edit LEVEL.json`): a level template opened in the window, its board
// drawn in the 3D view as the game shows it, and ImGui panels written straight over the live
// objects (the builder's designer fields, the palette, the authoring actions, the solver).
//
// Guide:
//   Editor ed({.content = "content"});
//   if (!ed.Open("templates/levels/level05.json")) ed.LoadError();   // nothing opens on error
//   ed.Select(1); ed.Grid(err); ed.Paint(3); ed.Save(err);          // what the buttons call
//   // each frame (RunEditor does this): ed.Read3D(frame.scene, w, h); ed.DrawUI();
//
// The template is loaded into a dormant scene (no game code runs on it); the engine's live scene
// holds only the editor's camera and light. Picking casts the camera's ray against each piece's
// box (its collider, or its body where it has none) with the engine's ray-box test.
//
// Undo: the document is its template text. Every committed edit (a paint stroke, a field edit,
// Grid, Save) pushes the text it replaced; undo and redo load a text back. Unsaved changes are
// the difference between the current text and the one last written or opened.
//
// Does not: run the game (RunEditor's play-test boots it beside the editor), or write anything
// but the opened file (and its .bak).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "window/RenderData.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine
namespace tintbox::session {
struct Options;
}
namespace tintbox::window {
class DesktopHost;
class EditorInput;
}  // namespace tintbox::window
class LevelBuilder;

namespace tintbox::editor {

class Editor;

// `tintbox --edit LEVEL.json`: returns the process exit code. width x height: the window; the
// phone-shaped default of the game (540 x 960) becomes a wider editor window.
int RunEditor(const session::Options& options, int width, int height);
// The editor's window wiring (events, camera, the 3D view, the panels), as RunEditor sets it.
void AttachEditor(window::DesktopHost& host, Editor& editor, window::EditorInput& input);
// The play-test: runs the edited level in the game scene, then hands the window back to the
// editor (re-attached). False when the window was closed meanwhile. `eachFrame` runs after every
// frame of play (tests drive the game through it).
bool PlayTest(window::DesktopHost& host, Editor& editor, window::EditorInput& input,
              const session::Options& options, std::string& status,
              const std::function<void()>& eachFrame = {});

class Editor {
 public:
  struct Options {
    std::string content = "content";
    double solverSeconds = 5.0;  // time limit of each solver run
    bool autoSolve = true;       // solve again after each change
  };
  struct SolverState {
    bool running = false;
    bool valid = false;   // a result for the board as it stands
    bool stale = false;   // a result exists, for an earlier board
    int moves = -1;       // fewest taps found (-1: none)
    bool proven = false;  // no shorter way exists
    int lowerBound = 0;
    double seconds = 0.0;
    std::string error;  // why the board cannot be solved (unpainted pieces, ...)
  };

  Editor() : Editor(Options{}) {}
  explicit Editor(Options options);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // [SECTION] The document
  // `file`: under the content folder ("templates/levels/level05.json"), or a path to a file
  // inside it. On failure nothing is open and LoadError() holds the content error.
  bool Open(const std::string& file);
  bool IsOpen() const { return root_ != nullptr; }
  const std::string& File() const { return file_; }
  std::string FilePath() const;  // on disk
  const std::string& LoadError() const { return loadError_; }
  // What the actions need and the template lacks ("itemTemplate (Grid)", ...); empty when all set.
  std::vector<std::string> MissingFields() const;
  engine::SceneObject* Root() const { return root_; }
  LevelBuilder* Builder() const;
  bool Dirty() const { return current_ != saved_; }
  const std::string& Status() const { return status_; }
  void SetStatus(std::string s) { status_ = std::move(s); }

  // [SECTION] Authoring actions (what the buttons do)
  bool Select(int paletteIndex);  // LevelBuilder::MaterialData::Select
  int Selected() const;           // the palette entry of the authoring colour, -1 when none
  bool Grid(std::string& error);  // LevelBuilder::Grid, one undo step
  bool Paint(int piece);          // Item::EditorSwap on one piece (items order), one undo step
  // A drag: every piece it passes is painted; the whole stroke is one undo step.
  void BeginStroke();
  bool StrokeOver(int piece);
  void EndStroke();
  bool Stroking() const { return stroking_; }
  // Stores the colours (LevelBuilder::Save), then writes the file through the content writer:
  // atomically, the previous file kept as .bak.
  bool Save(std::string& error);
  // After changes made in place on the live objects (the field panels): one undo step when the
  // template differs from the last committed one.
  void Commit();
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  // [SECTION] Solver
  void StartSolve();
  void PollSolve();  // takes a finished run's result (each frame)
  void WaitSolve();  // blocks until the running solve ends
  const SolverState& Solver() const { return solver_; }
  // recommendedMoves = the solver's fewest moves + leniency; one undo step.
  bool ApplyBudget(int leniency, std::string& error);
  // The template as the game would load it: the colours stored (Save) in a copy, the file as it
  // stands untouched. Empty with an error when a piece has no authoring colour.
  std::string PlayTemplateText(std::string& error) const;

  // [SECTION] The 3D view
  // Frames the board in the part of a width x height drawable left of the panels.
  void FrameCamera(int width, int height, float panelWidth);
  void Read3D(window::Scene3D& out, int width, int height) const;
  int PieceAt(glm::vec2 screen) const;  // engine screen pixels (origin bottom-left); -1: none
  bool PieceScreenPoint(int piece, glm::vec2& out) const;
  int PieceCount() const;

  // [SECTION] Panels
  static constexpr float kPanelWidth = 420.0f;
  // The ImGui windows, and painting with the mouse where they do not take it. Between the
  // painter's BeginFrame and EndFrame.
  void DrawUI();
  // Where a button was drawn last frame, in ImGui pixels (origin top-left): min and max corner.
  bool WidgetRect(const std::string& label, glm::vec4& out) const;
  // Window close or Escape: closes at once when nothing is unsaved, else asks.
  void RequestClose();
  bool CloseConfirmed() const { return closeConfirmed_; }
  // The play button was pressed: RunEditor runs PlayTemplateText() in the game, then Resume().
  bool TakePlayRequest();
  int PlayLeniency() const { return leniency_; }

  // [SECTION] Play-test hand-over
  // Drops the scene and the engine (the game boots its own), keeping the document's text.
  void Suspend();
  bool Resume();

 private:
  bool LoadText(const std::string& text, std::string& error);
  std::string Serialize() const;
  bool Reload(const std::string& text);
  void ClearScene();
  void EnsureEngine();
  void Changed();
  void Remember(const char* label);
  void DrawFilePanel();
  void DrawLevelPanel();
  void DrawPalettePanel();
  void DrawActionsPanel();
  void DrawSolverPanel();
  void DrawClosePrompt();
  void HandleMouse();
  void HandleKeys();

  Options opts_;
  std::unique_ptr<engine::Engine> engine_;
  engine::SceneObject* camera_ = nullptr;
  std::unique_ptr<engine::Scene> scene_;
  engine::SceneObject* root_ = nullptr;
  std::string file_;
  std::string loadError_;
  std::string status_;

  std::string current_;  // the template text of the last committed state
  std::string saved_;    // as last written or opened
  std::vector<std::string> undo_, redo_;
  bool stroking_ = false;
  std::vector<int> strokePainted_;
  glm::vec2 lastMouse_{-1.0f};

  // Solver runs on a worker; the main thread takes its result.
  SolverState solver_;
  std::thread worker_;
  std::mutex solveMutex_;
  std::atomic<bool> workerDone_{false};
  SolverState workerResult_;
  std::string solvedText_;  // the template text the running / last solve was for
  std::string resultText_;  // the one the shown result is for

  int leniency_ = 2;
  bool closeAsked_ = false;
  bool closeConfirmed_ = false;
  bool playRequested_ = false;
  int hovered_ = -1;
  std::map<std::string, glm::vec4> rects_;
  std::vector<std::string> materialFiles_, templateFiles_;
};

}  // namespace tintbox::editor
