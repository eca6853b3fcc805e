// Paints the engine's UI (already laid out in screen pixels, see RenderData.h) with Dear ImGui draw
// lists over the 3D view: images with colour, shape and fill amount, and text in DejaVu Sans.
// Owns the ImGui context and its OpenGL backend; the debug overlay draws ImGui windows between
// BeginFrame and EndFrame.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "window/RenderData.h"

struct ImFont;
struct ImFontAtlas;
struct ImDrawList;
struct ImVec2;
struct ImDrawCmd;
struct ImDrawData;

namespace tintbox::window {

class UIPainter {
 public:
  UIPainter();
  ~UIPainter();
  UIPainter(const UIPainter&) = delete;
  UIPainter& operator=(const UIPainter&) = delete;

  // Bakes the glyph atlas (CPU only) on a worker thread, so that it overlaps the opening of the
  // window and its GL context; Init takes the result. Without it, Init bakes.
  void StartFontBake(const std::string& fontPath);
  // Needs a current GL context. `fontPath` empty: the first of FontCandidates() that exists
  // (ignored when a bake was started: that one's path holds).
  bool Init(const std::string& fontPath, std::string& error);
  void Shutdown();

  // The game's own DejaVu Sans under the content folder ("fonts/DejaVuSans.ttf"), or empty.
  static std::string FindFont(const std::string& contentDir);
  const std::string& FontPath() const { return fontPath_; }

  void BeginFrame(int width, int height, float dt);
  void Paint(const SceneUI& ui);
  // Renders what was painted (and any ImGui windows) into the current framebuffer.
  void EndFrame();

  // Circles and rounded rectangles with a per-pixel edge (on when the program built), or all as
  // ImGui polygons (what the per-pixel edge is checked against).
  void SetPerPixelShapes(bool on) { perPixelShapes_ = on; }
  bool PerPixelShapes() const { return perPixelShapes_ && shapeProgram_ != 0; }
  // Items painted in runs of one program where no item between them overlaps (on by default);
  // false paints them in the scene's order, which the pixels must never tell apart.
  void SetBatching(bool on) { batching_ = on; }
  // What the last EndFrame drew, all lists together.
  int LastTriangles() const { return lastTriangles_; }
  int LastDrawCalls() const { return lastDrawCalls_; }

  // Size of a text run at a pixel size (for layout checks).
  glm::vec2 MeasureText(const std::string& text, float fontSize) const;

 private:
  // `hiddenRadius`: how far around its centre a circle is hidden by one drawn later.
  void PaintImage(ImDrawList* dl, const UIImage& img, float hiddenRadius);
  // A circle or rounded rectangle whose edge the shape program computes per pixel: a rounded
  // rectangle as four quads, a circle as an octagon (a ring of them around a hidden middle).
  // False when the shape program is off or the shape is not one it draws.
  bool PaintShape(ImDrawList* dl, const UIImage& img, unsigned col, float hiddenRadius);
  float ShapeRadius(const UIImage& img) const;
  // The order to paint `items` in, into order_ (see the .cpp's Frames section).
  void Order(const std::vector<UIItem>& items);
  void CreateShapeProgram();
  // Switches what the list draws next with: the shape program, or ImGui's own.
  void UseShapes(ImDrawList* dl, bool shapes);
  // Draw-list callback: switches the background list to the shape program.
  static void UseShapeProgram(const ImDrawList* list, const ImDrawCmd* cmd);
  void PaintSprite(ImDrawList* dl, const UIImage& img, unsigned col);
  void PaintText(ImDrawList* dl, const UIText& t);
  ImFont* FontFor(float size, bool bold) const;
  void UploadFontAtlas();
  // ImGui's draw lists drawn with the painter's own program and buffers (see the .cpp's section).
  bool CreateDrawObjects(std::string& error);
  void MakeVertexArray();
  void DeleteDrawObjects();
  void SetListState(const ImDrawData& dd, int fbWidth, int fbHeight) const;
  void RenderDrawData(const ImDrawData& dd);
  void BakeFonts();
  void FinishFontBake();

  bool ready_ = false;
  bool inFrame_ = false;
  std::string fontPath_;
  ImFontAtlas* atlas_ = nullptr;  // the ImGui context's fonts, owned here (baked before it exists)
  std::thread baker_;
  bool fontFallback_ = false;  // no TTF font: the built-in bitmap font stands in
  ImFont* small_ = nullptr;    // baked small for crisp small labels
  ImFont* large_ = nullptr;    // baked large, scaled down for everything else
  ImFont* smallBold_ = nullptr;
  ImFont* largeBold_ = nullptr;
  unsigned listProgram_ = 0, listVao_ = 0, listVertices_ = 0, listIndices_ = 0, fontTexture_ = 0;
  int listProjection_ = -1;
  // The program that draws circles and rounded rectangles with a per-pixel edge.
  unsigned shapeProgram_ = 0;
  int shapeProjection_ = -1;
  bool perPixelShapes_ = true;
  bool shapeMode_ = false;  // the list's next draw uses the shape program
  bool batching_ = true;
  struct Run {
    bool shape = false;
    std::vector<std::uint32_t> items;
    std::vector<glm::vec4> reach;  // each item's painter pixels, x0 y0 x1 y1
  };
  std::vector<Run> runs_;  // kept between frames, like the scratch outlines
  std::vector<std::uint32_t> order_;
  // Scratch outlines, kept between items and frames.
  std::vector<glm::vec2> outline_, clipped_;
  std::vector<ImVec2> points_;
  int lastTriangles_ = 0;
  int lastDrawCalls_ = 0;
};

}  // namespace tintbox::window
