// The level editor in an offscreen window, driven through ImGui's mouse and keys (io.MousePos,
// io.MouseDown, io.KeysDown): the file it writes matches tintbox-author's for the same edits;
// undo and redo; the solver's budget; closing with unsaved changes; files that do not load and
// templates that lack fields; the play-test hands the window to the game and back.
#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestPaths.h"
#include "window/DesktopHost.h"
#include "editor/Editor.h"
#include "window/EditorInput.h"
#include "engine/core/Time.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/MaterialConfig.h"
#include "game/progress/LevelData.h"
#include "session/GameProbe.h"
#include "session/Session.h"

namespace {

namespace fs = std::filesystem;
using tintbox::editor::Editor;
using tintbox::window::DesktopHost;
using tintbox::window::EditorInput;
using tintbox::window::HostOptions;

const std::string kLevel = "templates/levels/level05.json";

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int Shell(const std::string& cmd) {
  int status = std::system((cmd + " > /dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A copy of the game's content to write into.
fs::path CopyContent(const std::string& name) {
  fs::path d =
      fs::temp_directory_path() / ("tintbox-editor-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  fs::copy(fs::path(TINTBOX_SOURCE_DIR) / "content", d, fs::copy_options::recursive);
  return d;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostOptions o;
    o.width = 1280;
    o.height = 800;
    o.vsync = false;
    o.pace = false;
    o.fixedStep = 1.0f / 60.0f;
    std::string err;
    ASSERT_TRUE(host_.Open(o, err)) << err;
    engine::Screen::width = host_.Width();
    engine::Screen::height = host_.Height();
  }
  void TearDown() override {
    editor_.reset();
    host_.SetFrameHook(nullptr);
    host_.SetOverlay(nullptr);
    host_.SetEventHook(nullptr);
    host_.SetBeforeFrameHook(nullptr);
    host_.Close();
    for (const fs::path& d : dirs_) fs::remove_all(d);
  }

  Editor& OpenEditor(const fs::path& content, const std::string& file, bool autoSolve = true) {
    editor_ = std::make_unique<Editor>(
        Editor::Options{.content = content.string(), .autoSolve = autoSolve});
    opened_ = editor_->Open(file);
    tintbox::editor::AttachEditor(host_, *editor_, input_);
    host_.Frame();  // lays the panels out
    host_.Frame();
    return *editor_;
  }
  fs::path Content(const std::string& name) {
    dirs_.push_back(CopyContent(name));
    return dirs_.back();
  }

  // One frame with the mouse at an ImGui point (origin top-left).
  void Mouse(glm::vec2 p, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(p.x, p.y);
    io.MouseDown[0] = down;
    host_.Frame();
  }
  void Click(glm::vec2 p) {
    Mouse(p, false);
    Mouse(p, true);
    Mouse(p, false);
  }
  // Hovers the widget until the panels stop moving (a status line may have appeared), then
  // clicks it.
  void ClickWidget(const std::string& label) {
    glm::vec4 r, now;
    ASSERT_TRUE(editor_->WidgetRect(label, r)) << label;
    for (int i = 0; i < 5; ++i) {
      Mouse({(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f}, false);
      ASSERT_TRUE(editor_->WidgetRect(label, now)) << label;
      if (now == r) break;
      r = now;
    }
    glm::vec2 c((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
    Mouse(c, true);
    Mouse(c, false);
  }
  glm::vec2 PiecePoint(int piece) {
    glm::vec2 s;
    EXPECT_TRUE(editor_->PieceScreenPoint(piece, s)) << piece;
    return {s.x, static_cast<float>(host_.Height()) - s.y};
  }
  void Keys(int scancode, bool shift = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    io.KeyShift = shift;
    io.KeysDown[scancode] = true;
    host_.Frame();
    io.KeysDown[scancode] = false;
    io.KeyCtrl = io.KeyShift = false;
    host_.Frame();
  }
  const MaterialConfig* PieceColour(int piece) {
    LevelBuilder* b = editor_->Builder();
    return b->items[static_cast<size_t>(piece)]->GetComponent<Item>()->EditorMaterialReference;
  }
  const MaterialConfig* Palette(int k) {
    return editor_->Builder()->materials[static_cast<size_t>(k)].Material;
  }

  DesktopHost host_;
  EditorInput input_;
  std::unique_ptr<Editor> editor_;
  bool opened_ = false;
  std::vector<fs::path> dirs_;
};

TEST_F(EditorTest, ClicksInTheWindowWriteWhatTheAuthoringToolWrites) {
  fs::path mine = Content("window"), theirs = Content("author");
  Editor& ed = OpenEditor(mine, kLevel);
  ASSERT_TRUE(opened_) << ed.LoadError();
  EXPECT_TRUE(ed.MissingFields().empty());

  ClickWidget("Select 2");
  EXPECT_EQ(ed.Selected(), 2);
  ClickWidget("Grid");
  int pieces = ed.PieceCount();
  ASSERT_EQ(pieces, 25 + 2 * 5 + 2 * 5);
  for (int i = 0; i < pieces; ++i) ASSERT_EQ(PieceColour(i), Palette(2)) << i;
  EXPECT_TRUE(ed.Dirty());

  ClickWidget("Select 0");
  Click(PiecePoint(6));
  // A drag from the bottom to the top of the middle column, in one jump of the mouse: the pieces
  // between are painted too.
  Mouse(PiecePoint(10), false);
  Mouse(PiecePoint(10), true);
  Mouse(PiecePoint(14), true);
  Mouse(PiecePoint(14), false);
  ClickWidget("Select 1");
  Click(PiecePoint(0));
  for (int i : {6, 10, 11, 12, 13, 14}) EXPECT_EQ(PieceColour(i), Palette(0)) << i;
  EXPECT_EQ(PieceColour(0), Palette(1));
  EXPECT_EQ(PieceColour(5), Palette(2));
  EXPECT_EQ(PieceColour(15), Palette(2));

  ed.WaitSolve();
  host_.Frame();
  ASSERT_TRUE(ed.Solver().valid) << ed.Solver().error;
  EXPECT_TRUE(ed.Solver().proven);
  ClickWidget("Set budget");  // the default leniency is 2
  EXPECT_EQ(ed.Builder()->recommendedMoves, ed.Solver().moves + 2);
  std::string before = ReadFile(mine / kLevel);
  ClickWidget("Save");
  EXPECT_FALSE(ed.Dirty()) << ed.Status();
  EXPECT_EQ(ReadFile(mine / (kLevel + ".bak")), before);

  std::string author = std::string(TINTBOX_BINARY_DIR) + "/src/tools/author/tintbox-author";
  ASSERT_EQ(
      Shell(
          author + " --content " + theirs.string() +
          " --force --colour 2 --grid --paint 6:0,10:0,11:0,12:0,13:0,14:0,0:1 --save --solve 2 " +
          kLevel),
      0);
  std::string a = ReadFile(mine / kLevel), b = ReadFile(theirs / kLevel);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // Both write the pieces as instances of the colour templates, not whole copies.
  EXPECT_NE(a.find(R"({"template": "templates/board/slot-)"), std::string::npos);
  EXPECT_EQ(a.find(R"("name": "Render")"), std::string::npos);
}

// The window's own events: a click whose press and release arrive between two frames (as a fast
// click or a touchpad tap does) still presses the button; a click on the board paints.
TEST_F(EditorTest, SdlClicksWithinOneFrameReachTheButtonsAndTheBoard) {
  fs::path mine = Content("sdl");
  Editor& ed = OpenEditor(mine, kLevel, false);
  ASSERT_TRUE(opened_);
  Uint32 id = SDL_GetWindowID(host_.Window());
  auto click = [&](glm::vec2 p) {
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = id;
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = static_cast<int>(p.y);
      } else {
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
      }
      SDL_PushEvent(&e);
    }
    host_.Frame();
    host_.Frame();
  };
  glm::vec4 r;
  ASSERT_TRUE(ed.WidgetRect("Select 1", r));
  click({(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f});
  EXPECT_EQ(ed.Selected(), 1);
  click(PiecePoint(7));
  EXPECT_EQ(PieceColour(7), Palette(1));
}

TEST_F(EditorTest, UndoAndRedoOfPaintAndFieldsByKeyboard) {
  fs::path mine = Content("undo");
  Editor& ed = OpenEditor(mine, kLevel, false);
  ASSERT_TRUE(opened_) << ed.LoadError();
  const MaterialConfig* was = PieceColour(3);
  int target = PieceColour(3) == Palette(0) ? 1 : 0;
  ClickWidget("Select " + std::to_string(target));
  Click(PiecePoint(3));
  ASSERT_EQ(PieceColour(3), Palette(target));
  EXPECT_TRUE(ed.Dirty());

  // A field edited in place is one more step.
  ed.Builder()->width = 7.0f;
  ed.Commit();

  Keys(SDL_SCANCODE_Z);
  EXPECT_EQ(ed.Builder()->width, 5.0f);
  EXPECT_EQ(PieceColour(3), Palette(target));
  Keys(SDL_SCANCODE_Z);
  EXPECT_EQ(PieceColour(3), was);
  EXPECT_FALSE(ed.Dirty());  // back to the file as opened
  EXPECT_FALSE(ed.CanUndo());

  Keys(SDL_SCANCODE_Y);
  EXPECT_EQ(PieceColour(3), Palette(target));
  Keys(SDL_SCANCODE_Z, true);  // Ctrl+Shift+Z redoes too
  EXPECT_EQ(ed.Builder()->width, 7.0f);
  EXPECT_FALSE(ed.CanRedo());

  // A new edit after an undo drops what could have been redone.
  Keys(SDL_SCANCODE_Z);
  EXPECT_TRUE(ed.CanRedo());
  // A slot the chosen colour changes (painting a piece its own colour is no edit).
  int other = 4;
  while (PieceColour(other) == Palette(target)) ++other;
  Click(PiecePoint(other));
  EXPECT_FALSE(ed.CanRedo());
}

TEST_F(EditorTest, ClosingAsksWhileChangesAreUnsaved) {
  fs::path mine = Content("close");
  Editor& ed = OpenEditor(mine, kLevel, false);
  ASSERT_TRUE(opened_);
  ed.RequestClose();
  EXPECT_TRUE(ed.CloseConfirmed());  // nothing changed: closes at once

  Editor& ed2 = OpenEditor(mine, kLevel, false);
  // A colour piece 1 does not show, so the click changes it.
  ClickWidget(Palette(0) == PieceColour(1) ? "Select 1" : "Select 0");
  Click(PiecePoint(1));
  ASSERT_TRUE(ed2.Dirty());
  std::string onDisk = ReadFile(mine / kLevel);
  ed2.RequestClose();
  EXPECT_FALSE(ed2.CloseConfirmed());
  host_.Frame();
  host_.Frame();
  ClickWidget("Cancel");
  EXPECT_FALSE(ed2.CloseConfirmed());
  ed2.RequestClose();
  host_.Frame();
  host_.Frame();
  ClickWidget("Close without saving");
  EXPECT_TRUE(ed2.CloseConfirmed());
  EXPECT_EQ(ReadFile(mine / kLevel), onDisk);
}

TEST_F(EditorTest, SaveRefusesPiecesWithoutAnAuthoringColour) {
  fs::path mine = Content("unpainted");
  Editor& ed = OpenEditor(mine, kLevel, false);
  ASSERT_TRUE(opened_);
  ASSERT_EQ(ed.Selected(), -1);
  ClickWidget("Grid");  // no colour chosen: the new pieces carry none
  std::string onDisk = ReadFile(mine / kLevel);
  ClickWidget("Save");
  EXPECT_NE(ed.Status().find("no authoring colour"), std::string::npos) << ed.Status();
  EXPECT_TRUE(ed.Dirty());
  EXPECT_EQ(ReadFile(mine / kLevel), onDisk);
  EXPECT_FALSE(fs::exists(mine / (kLevel + ".bak")));
}

TEST_F(EditorTest, AFileThatDoesNotLoadOpensNothingAndSaysWhy) {
  fs::path content = fs::path(TINTBOX_SOURCE_DIR) / "tests/content/editor";
  struct Case {
    std::string file, mention;
  } cases[] = {
      {"templates/levels/broken.json", "broken.json"},
      {"templates/levels/missing.json", "missing.json"},
      {"templates/levels/notalevel.json", "LevelBuilder"},
  };
  for (const Case& c : cases) {
    Editor& ed = OpenEditor(content, c.file, false);
    EXPECT_FALSE(opened_) << c.file;
    EXPECT_FALSE(ed.IsOpen());
    EXPECT_NE(ed.LoadError().find(c.mention), std::string::npos) << ed.LoadError();
    ClickWidget("Close");  // the error window is all there is
    EXPECT_TRUE(ed.CloseConfirmed());
  }
}

TEST_F(EditorTest, ATemplateWithoutTheNeededFieldsSaysWhichAreMissing) {
  fs::path content = fs::path(TINTBOX_SOURCE_DIR) / "tests/content/editor";
  Editor& ed = OpenEditor(content, "templates/levels/bare.json", false);
  ASSERT_TRUE(opened_) << ed.LoadError();
  std::string all;
  for (const std::string& m : ed.MissingFields()) all += m + "\n";
  for (const char* f : {"itemTemplate", "borderTemplate", "gridHolder", "materials"})
    EXPECT_NE(all.find(f), std::string::npos) << all;
  std::string err;
  EXPECT_FALSE(ed.Grid(err));
  EXPECT_NE(err.find("itemTemplate"), std::string::npos);
  EXPECT_FALSE(ed.Select(0));
}

TEST_F(EditorTest, PlayTestRunsTheEditedLevelAndComesBack) {
  fs::path mine = Content("play");
  Editor& ed = OpenEditor(mine, kLevel, false);
  ASSERT_TRUE(opened_);
  ClickWidget("Select 1");
  ClickWidget("Grid");
  ClickWidget("Select 0");
  Click(PiecePoint(12));  // unsaved: the play-test plays it anyway
  std::string onDisk = ReadFile(mine / kLevel);

  tintbox::session::Options o;
  o.content = mine.string();
  std::string status;
  int frames = 0;
  std::vector<int> colours;
  bool ok = tintbox::editor::PlayTest(host_, ed, input_, o, status, [&] {
    ++frames;
    if (frames == 150) {
      // The game's board is the edited one: one piece of colour A among colour B.
      for (int i = 0; engine::SceneObject* p = tintbox::session::PieceObject(i); ++i)
        colours.push_back(p->GetComponent<Item>()->MaterialIndex);
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_ESCAPE;
      e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      SDL_PushEvent(&e);
    }
    ASSERT_LT(frames, 400) << "the play-test did not end";
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(status.empty()) << status;
  ASSERT_EQ(colours.size(), 45u);
  int odd = 0;
  for (int c : colours) odd += c != colours[0];
  EXPECT_EQ(odd, 1);

  // Back in the editor, with the unsaved edit still there and still unsaved.
  ASSERT_TRUE(ed.IsOpen());
  EXPECT_TRUE(ed.Dirty());
  EXPECT_EQ(PieceColour(12), Palette(0));
  EXPECT_EQ(ReadFile(mine / kLevel), onDisk);
  host_.Frame();  // the window is back to its size, the camera frames the board again
  EXPECT_EQ(host_.Width(), 1280);
  Click(PiecePoint(13));
  EXPECT_EQ(PieceColour(13), Palette(0));
}

}  // namespace
