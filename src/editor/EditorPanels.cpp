// The level editor's ImGui panels, written over the live builder (no copies), and painting with
// the mouse in the 3D view.
//
// Index:
//   [SECTION] Frame: panels, mouse, keys
//   [SECTION] File and level fields
//   [SECTION] Palette
//   [SECTION] Actions and solver
//   [SECTION] Closing
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "editor/Editor.h"
#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/board/LevelBuilder.h"
#include "game/board/MaterialConfig.h"
#include "game/board/Polish.h"

namespace tintbox::editor {

namespace {

// Draws the editor's panels and turns clicks, keys and mouse strokes into calls on Editor. DrawUI
// drives a frame: it takes a finished solve, lays out the panels, then handles the close prompt,
// keys and mouse in that order. Field widgets write into the live LevelBuilder and call Commit
// afterwards, which makes the change an undo step; buttons call the public actions. Errors from
// those calls go to status_, shown by the file panel. Closing and play-testing are only flagged
// here, through closeConfirmed_ and playRequested_, for the caller to act on.
ImVec4 Rgba(float r, float g, float b, float a = 1.0f) { return ImVec4(r, g, b, a); }

// The authoring tool's colours for its two main actions.
constexpr float kPurple[3] = {0.45f, 0.20f, 0.65f};
constexpr float kDarkGreen[3] = {0.05f, 0.38f, 0.12f};

// Derives the hover and pressed shades from one base colour. The added 0.05 lets dark channels
// brighten visibly: kDarkGreen's red goes from 0.05 to 0.1125 on hover, where scaling alone would
// give 0.0625. Pressed takes 0.8 of the base.
bool ColouredButton(const char* label, const float rgb[3], ImVec2 size = ImVec2(0, 0)) {
  ImGui::PushStyleColor(ImGuiCol_Button, Rgba(rgb[0], rgb[1], rgb[2]));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Rgba(rgb[0] * 1.25f + 0.05f, rgb[1] * 1.25f + 0.05f,
                                                     rgb[2] * 1.25f + 0.05f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, Rgba(rgb[0] * 0.8f, rgb[1] * 0.8f, rgb[2] * 0.8f));
  bool pressed = ImGui::Button(label, size);
  // Must match the three pushes above, or the colours leak into the widgets drawn next.
  ImGui::PopStyleColor(3);
  return pressed;
}

std::string Stem(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// The file stem doubles as the key the palette combo compares with to mark the current entry, so
// both sides must go through Stem.
std::string AssetName(const void* asset) {
  if (!asset) return "(none)";
  const std::string* f = engine::content::Content::Get().FileOfAsset(asset);
  return f ? Stem(*f) : "(unsaved asset)";
}

// Returns the whole file name, not the stem, because the template combos compare it with entries
// of templateFiles_ to mark the current one.
std::string TemplateName(const engine::SceneObject* t) {
  if (!t) return "(none)";
  const std::string* f = engine::content::Content::Get().FileOfTemplate(t);
  return f ? *f : t->name + " (in this file)";
}

// Builds the path from the leaf upwards, putting each parent's name in front: a Holder under Board
// under the root gives "Board/Holder". The root's own name is left out, so the root itself comes
// back as ".".
std::string PathWithin(const engine::SceneObject* root, const engine::Transform* t) {
  if (!t) return "(none)";
  std::string path;
  for (const engine::Transform* p = t; p && p->Owner() != root; p = p->Parent())
    path = p->Owner()->name + (path.empty() ? "" : "/" + path);
  return path.empty() ? "." : path;
}

// Depth first, a parent before its children. The starting transform is included, so the root can
// be chosen as gridHolder too.
void CollectTransforms(engine::Transform& t, std::vector<engine::Transform*>& out) {
  out.push_back(&t);
  for (engine::Transform* c : t.Children()) CollectTransforms(*c, out);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Frame: panels, mouse, keys

bool Editor::WidgetRect(const std::string& label, glm::vec4& out) const {
  auto it = rects_.find(label);
  if (it == rects_.end()) return false;
  out = it->second;
  return true;
}

// Reads the rectangle of the last item submitted to ImGui, so it has to be called straight after
// the button it names, before SameLine is followed by another widget.
void Editor::Remember(const char* label) {
  ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  rects_[label] = glm::vec4(a.x, a.y, b.x, b.y);
}

// Reading clears the flag, so one press of Play starts one play-test.
bool Editor::TakePlayRequest() {
  bool r = playRequested_;
  playRequested_ = false;
  return r;
}

void Editor::DrawUI() {
  // Comes first so that the panels below already show a result that finished since the previous
  // frame.
  PollSolve();
  ImGuiIO& io = ImGui::GetIO();
  // Without a document there is no builder or board to work on, so this branch shows the load
  // error and returns before the panels and input handling. Close confirms directly, since nothing
  // can be unsaved.
  if (!IsOpen()) {
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.4f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(640.0f, io.DisplaySize.x - 20.0f), 0));
    ImGui::Begin("The level did not open", nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove);
    ImGui::TextWrapped("%s", loadError_.empty() ? "no file given" : loadError_.c_str());
    ImGui::Spacing();
    if (ImGui::Button("Close")) closeConfirmed_ = true;
    Remember("Close");
    ImGui::End();
    return;
  }

  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kPanelWidth, 0), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(kPanelWidth, io.DisplaySize.y), ImGuiCond_Always);
  ImGui::Begin("Level editor", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoTitleBar);
  ImGui::PushItemWidth(-175.0f);  // room for the field names
  DrawFilePanel();
  DrawActionsPanel();
  DrawPalettePanel();
  DrawSolverPanel();
  DrawLevelPanel();
  ImGui::PopItemWidth();
  ImGui::End();

  // Input follows the panels: Undo or Grid may just have changed the board, and HandleMouse then
  // picks against the board as it is now. It also refreshes hovered_ before the marker below uses
  // it as a piece index.
  DrawClosePrompt();
  HandleKeys();
  HandleMouse();

  // The piece under the mouse, so a designer sees what a click paints.
  glm::vec2 p;
  if (hovered_ >= 0 && PieceScreenPoint(hovered_, p)) {
    ImU32 col = IM_COL32(20, 20, 30, 200);
    if (const MaterialConfig* m = LevelBuilder::CurrentMaterial) {
      const engine::Color& c = m->PrimaryMaterial.color;
      col = ImGui::ColorConvertFloat4ToU32(Rgba(c.r, c.g, c.b, 1.0f));
    }
    // PieceScreenPoint counts y from the bottom and ImGui from the top, hence the flip. The
    // background list lies behind the ImGui windows, so the panel covers the ring where they
    // overlap.
    ImGui::GetBackgroundDrawList()->AddCircle(ImVec2(p.x, io.DisplaySize.y - p.y), 14.0f, col, 24,
                                              3.0f);
  }
}

void Editor::HandleMouse() {
  ImGuiIO& io = ImGui::GetIO();
  // ImGui reports an absent mouse as -FLT_MAX on both axes; using that as a position would make
  // the path length below meaningless.
  bool valid = io.MousePos.x > -1e30f && io.MousePos.y > -1e30f;
  glm::vec2 mouse(io.MousePos.x, io.MousePos.y);
  // Picking wants y from the bottom: in a display 800 high, ImGui's y of 100 becomes 700.
  auto screenOf = [&](glm::vec2 m) { return glm::vec2(m.x, io.DisplaySize.y - m.y); };
  // Governs hovering and starting a stroke. A stroke already under way goes on without it, so
  // dragging across a panel does not cut it in two.
  bool free = valid && !io.WantCaptureMouse && !closeAsked_;
  hovered_ = free ? PieceAt(screenOf(mouse)) : -1;
  if (free && ImGui::IsMouseClicked(0)) {
    // Begins even when the press hits no piece, so a drag can start beside the board and paint
    // once it reaches it.
    BeginStroke();
    if (hovered_ >= 0) StrokeOver(hovered_);
    lastMouse_ = mouse;
  } else if (stroking_ && io.MouseDown[0] && valid) {
    // Every piece under the path since last frame, not only where the mouse is now.
    float len = glm::length(mouse - lastMouse_);
    // Tests points at most 4 pixels apart: a 10 pixel move gives ceil(2.5) = 3 steps, at one
    // third, two thirds and the full way. The starting point is skipped because an earlier frame
    // tested it. The minimum of 1 keeps the division valid when the mouse has not moved.
    int steps = std::max(1, static_cast<int>(std::ceil(len / 4.0f)));
    for (int i = 1; i <= steps; ++i) {
      glm::vec2 m = lastMouse_ + (mouse - lastMouse_) * (static_cast<float>(i) / steps);
      int piece = PieceAt(screenOf(m));
      if (piece >= 0) StrokeOver(piece);
    }
    lastMouse_ = mouse;
  }
  // Depends on the button alone, so letting go over a panel or outside the window still closes the
  // undo step. A press and release seen in the same frame begins and ends its stroke here.
  if (stroking_ && !io.MouseDown[0]) EndStroke();
}

void Editor::HandleKeys() {
  ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput) return;  // a text field keeps its own undo
  bool command = io.KeyCtrl || io.KeySuper;
  if (!command) return;
  // The false turns off key repeat: holding the keys down undoes one step, not a run of them. With
  // Shift it redoes, the same as Y below.
  if (ImGui::IsKeyPressed(SDL_SCANCODE_Z, false)) {
    if (io.KeyShift)
      Redo();
    else
      Undo();
  }
  if (ImGui::IsKeyPressed(SDL_SCANCODE_Y, false)) Redo();
  if (ImGui::IsKeyPressed(SDL_SCANCODE_S, false)) {
    std::string err;
    if (!Save(err)) status_ = "not saved: " + err;
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] File and level fields

void Editor::DrawFilePanel() {
  // File names and messages are passed as arguments to "%s", since ImGui's text calls take a
  // printf format and a percent sign in the text would be read as one.
  ImGui::Text("%s%s", file_.c_str(), Dirty() ? "  * unsaved changes" : "");
  std::vector<std::string> missing = MissingFields();
  if (!missing.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, Rgba(0.95f, 0.6f, 0.1f));
    ImGui::TextWrapped("The template lacks what some actions need:");
    for (const std::string& m : missing) ImGui::BulletText("%s", m.c_str());
    ImGui::PopStyleColor();
  }
  // Always one line, so the buttons below do not move when a message comes.
  ImGui::TextWrapped("%s", status_.empty() ? " " : status_.c_str());
  ImGui::Separator();
}

void Editor::DrawLevelPanel() {
  LevelBuilder* b = Builder();
  if (!b || !ImGui::CollapsingHeader("Level builder", ImGuiTreeNodeFlags_DefaultOpen)) return;
  auto& content = engine::content::Content::Get();

  // Takes the builder's pointer by reference, so a choice changes the live field at once. A
  // template that fails to load leaves the field as it was and puts the error in the status line.
  auto templateCombo = [&](const char* label, engine::SceneObject*& field) {
    std::string preview = TemplateName(field);
    if (ImGui::BeginCombo(label, preview.c_str())) {
      for (const std::string& f : templateFiles_) {
        if (ImGui::Selectable(f.c_str(), preview == f)) {
          std::string err;
          const engine::SceneObject* t = content.Template(f, err);
          if (t) {
            // Cached template roots are read-only to the game; the field's type is the loader's.
            field = const_cast<engine::SceneObject*>(t);
            Commit();
          } else {
            status_ = err;
          }
        }
      }
      ImGui::EndCombo();
    }
  };
  templateCombo("itemTemplate", b->itemTemplate);
  templateCombo("borderTemplate", b->borderTemplate);

  std::string holder = PathWithin(root_, b->gridHolder);
  if (ImGui::BeginCombo("gridHolder", holder.c_str())) {
    std::vector<engine::Transform*> all;
    CollectTransforms(root_->transform(), all);
    for (engine::Transform* t : all) {
      // Pieces are the holder's children, never holders themselves.
      const engine::SceneObject& o = *t->Owner();
      if (LevelBuilder::IsSlot(o) || LevelBuilder::IsBorder(o)) continue;
      std::string path = PathWithin(root_, t);
      if (ImGui::Selectable(path.c_str(), t == b->gridHolder)) {
        b->gridHolder = t;
        Commit();
      }
    }
    ImGui::EndCombo();
  }

  // Within what a phone shows; a slip of the keyboard does not lay out a million pieces.
  constexpr float kMaxSide = 40.0f;
  // Each change is clamped as it is made, but Commit waits until the field is left, so typing a
  // number makes one undo step instead of one per keystroke.
  if (ImGui::InputFloat("width", &b->width, 1.0f, 1.0f, "%.2f"))
    b->width = std::clamp(b->width, 0.0f, kMaxSide);
  if (ImGui::IsItemDeactivatedAfterEdit()) Commit();
  if (ImGui::InputFloat("height", &b->height, 1.0f, 1.0f, "%.0f"))
    b->height = std::clamp(b->height, 0.0f, kMaxSide);
  if (ImGui::IsItemDeactivatedAfterEdit()) Commit();
  // Edited in a copy so the builder never receives a value below 1 from this field: entering 0
  // stores 1.
  int moves = b->recommendedMoves;
  if (ImGui::InputInt("recommendedMoves", &moves)) b->recommendedMoves = std::max(1, moves);
  if (ImGui::IsItemDeactivatedAfterEdit()) Commit();
  ImGui::TextDisabled("%zu pieces, %zu colours stored, %zu bottles", b->items.size(),
                      b->levelMaterials.size(), b->polishSet.size());

  std::vector<Polish*> bottles = root_->GetComponentsInChildren<Polish>(true);
  // The separate "bottles" id keeps the node open when the count in its label changes.
  if (ImGui::TreeNode("bottles", "Authored bottles (%zu)", bottles.size())) {
    for (size_t i = 0; i < bottles.size(); ++i) {
      engine::Transform& t = bottles[i]->GetTransform();
      // Bottles may share a name, and the name is the widget's label; the index keeps their ImGui
      // ids apart.
      ImGui::PushID(static_cast<int>(i));
      // Passes the address of x as an array of three floats, so x, y and z must stay adjacent
      // floats in localPosition.
      ImGui::DragFloat3(t.Owner()->name.c_str(), &t.localPosition.x, 0.05f);
      if (ImGui::IsItemDeactivatedAfterEdit()) Commit();
      ImGui::PopID();
    }
    ImGui::TreePop();
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Palette

void Editor::DrawPalettePanel() {
  LevelBuilder* b = Builder();
  if (!b || !ImGui::CollapsingHeader("Palette", ImGuiTreeNodeFlags_DefaultOpen)) return;
  auto& content = engine::content::Content::Get();
  int selected = Selected();
  // Removal is put off until the loop has ended; erasing inside it would shift the entries and
  // leave the reference d pointing at the wrong one or past the end.
  int remove = -1;
  for (size_t i = 0; i < b->materials.size(); ++i) {
    LevelBuilder::MaterialData& d = b->materials[i];
    ImGui::PushID(static_cast<int>(i));
    engine::Color c = d.Material ? d.Material->PrimaryMaterial.color : engine::Color{};
    ImGui::ColorButton("##swatch", Rgba(c.r, c.g, c.b, 1.0f), ImGuiColorEditFlags_NoTooltip,
                       ImVec2(28, 28));
    ImGui::SameLine();
    // Fixed before the button is drawn, so the style push and pop agree even when the press
    // changes the selection.
    bool isSelected = selected == static_cast<int>(i);
    if (isSelected) ImGui::PushStyleColor(ImGuiCol_Button, Rgba(0.2f, 0.45f, 0.8f));
    if (ImGui::Button(isSelected ? "Selected" : "Select", ImVec2(80, 28)))
      Select(static_cast<int>(i));
    if (isSelected) ImGui::PopStyleColor();
    // Keyed by index, because the visible text switches between "Select" and "Selected". Entry 0
    // is found as "Select 0" in both states.
    rects_["Select " + std::to_string(i)] =
        glm::vec4(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                  ImGui::GetItemRectMax().y);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150);
    std::string name = AssetName(d.Material);
    if (ImGui::BeginCombo("##material", name.c_str())) {
      for (const std::string& f : materialFiles_) {
        if (ImGui::Selectable(Stem(f).c_str(), Stem(f) == name)) {
          std::string err;
          const MaterialConfig* m = content.Asset<MaterialConfig>(f, err);
          if (m) {
            // A selected entry is selected again after its material changes, so that painting
            // follows the new colour and not the one it replaced.
            bool wasSelected = isSelected;
            d.Material = m;
            if (wasSelected) d.Select();
            Commit();
          } else {
            status_ = err;
          }
        }
      }
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("remove")) remove = static_cast<int>(i);
    ImGui::PopID();
  }
  if (remove >= 0) {
    // CurrentMaterial is static and outlives the entry; clearing it stops clicks from painting
    // with a colour that has left the palette. This has to use the index from before the erase.
    if (selected == remove) LevelBuilder::CurrentMaterial = nullptr;
    b->materials.erase(b->materials.begin() + remove);
    Commit();
  }
  ImGui::SetNextItemWidth(200);
  if (ImGui::BeginCombo("##add", "add a colour...")) {
    for (const std::string& f : materialFiles_) {
      if (ImGui::Selectable(Stem(f).c_str())) {
        std::string err;
        if (const MaterialConfig* m = content.Asset<MaterialConfig>(f, err)) {
          LevelBuilder::MaterialData d;
          d.Material = m;
          b->materials.push_back(d);
          Commit();
        } else {
          status_ = err;
        }
      }
    }
    ImGui::EndCombo();
  }
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextWrapped("Click a piece to paint it with the selected colour; drag to paint a path.");
  ImGui::PopStyleColor();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Actions and solver

void Editor::DrawActionsPanel() {
  LevelBuilder* b = Builder();
  // Grid needs both templates and a holder. The button is greyed out until they are set, and a
  // null builder counts as not ready.
  bool canGrid = b && b->itemTemplate && b->borderTemplate && b->gridHolder;
  ImGui::BeginDisabled(!canGrid);
  if (ColouredButton("Grid", kPurple, ImVec2(90, 32))) {
    std::string err;
    if (!Grid(err)) status_ = err;
  }
  Remember("Grid");
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ColouredButton("Save", kDarkGreen, ImVec2(90, 32))) {
    std::string err;
    if (!Save(err)) status_ = "not saved: " + err;
  }
  Remember("Save");
  ImGui::SameLine();
  ImGui::BeginDisabled(!CanUndo());
  if (ImGui::Button("Undo", ImVec2(60, 32))) Undo();
  Remember("Undo");
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!CanRedo());
  if (ImGui::Button("Redo", ImVec2(60, 32))) Redo();
  Remember("Redo");
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button("Play", ImVec2(60, 32))) {
    // Takes in field edits that are not committed yet, because the hand-over to the game drops the
    // scene and keeps only the document's text.
    Commit();
    playRequested_ = true;
  }
  Remember("Play");
  ImGui::Separator();
}

void Editor::DrawSolverPanel() {
  LevelBuilder* b = Builder();
  if (!b || !ImGui::CollapsingHeader("Solver", ImGuiTreeNodeFlags_DefaultOpen)) return;
  const SolverState& s = solver_;
  // The order sets the priority: a running solve hides the last result, and an error hides the
  // move count. The blank second line here matches the two lines of a result, so the controls
  // below stay in place.
  if (s.running) {
    ImGui::Text("solving...");
    ImGui::TextDisabled(" ");
  } else if (!s.error.empty()) {
    ImGui::TextWrapped("%s", s.error.c_str());
  } else if (s.moves >= 0) {
    ImGui::Text("fewest moves: %d (%s)%s", s.moves, s.proven ? "proven" : "best found, not proven",
                s.stale ? " - for an earlier board" : "");
    ImGui::TextDisabled("lower bound %d, %.2f s", s.lowerBound, s.seconds);
  } else {
    ImGui::TextDisabled("not solved yet");
  }
  ImGui::Text("recommendedMoves: %d", b->recommendedMoves);
  ImGui::SetNextItemWidth(100);
  ImGui::InputInt("leniency", &leniency_);
  leniency_ = std::max(0, leniency_);
  ImGui::BeginDisabled(!s.valid);
  char label[64];
  // The text after ### is the button's id, which stays the same while the number changes. With 12
  // moves found and a leniency of 2 it reads "Set recommendedMoves to 14"; without a valid result
  // it shows 0 and is disabled.
  std::snprintf(label, sizeof label, "Set recommendedMoves to %d###budget",
                s.valid ? s.moves + leniency_ : 0);
  if (ImGui::Button(label)) {
    std::string err;
    if (!ApplyBudget(leniency_, err)) status_ = err;
  }
  Remember("Set budget");
  ImGui::EndDisabled();
  // SliderFloat edits a float while the option is a double, so a copy is edited and written back
  // on change.
  float limit = static_cast<float>(opts_.solverSeconds);
  ImGui::SetNextItemWidth(160);
  if (ImGui::SliderFloat("time limit (s)", &limit, 0.5f, 60.0f, "%.1f"))
    opts_.solverSeconds = limit;
  ImGui::SameLine();
  ImGui::BeginDisabled(s.running);
  if (ImGui::Button("Solve")) StartSolve();
  Remember("Solve");
  ImGui::EndDisabled();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Closing

void Editor::RequestClose() {
  EndStroke();
  if (IsOpen()) Commit();
  if (!IsOpen() || !Dirty())
    closeConfirmed_ = true;
  else
    closeAsked_ = true;
}

void Editor::DrawClosePrompt() {
  // closeAsked_ is the real state and the popup follows it: while the flag is set, a popup closed
  // by other means is opened again. Each button must therefore clear the flag as well as close the
  // popup.
  if (closeAsked_ && !ImGui::IsPopupOpen("Unsaved changes")) ImGui::OpenPopup("Unsaved changes");
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::Text("%s has changes that are not saved.", file_.c_str());
    if (ColouredButton("Save and close", kDarkGreen)) {
      std::string err;
      if (Save(err)) {
        closeConfirmed_ = true;
      } else {
        // A failed save cancels the close: closeConfirmed_ stays unset, the prompt goes away and
        // the editor remains open with the reason in the status line.
        status_ = "not saved: " + err;
      }
      closeAsked_ = false;
      ImGui::CloseCurrentPopup();
    }
    Remember("Save and close");
    ImGui::SameLine();
    if (ImGui::Button("Close without saving")) {
      closeConfirmed_ = true;
      closeAsked_ = false;
      ImGui::CloseCurrentPopup();
    }
    Remember("Close without saving");
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
      closeAsked_ = false;
      ImGui::CloseCurrentPopup();
    }
    Remember("Cancel");
    ImGui::EndPopup();
  }
}

}  // namespace tintbox::editor
