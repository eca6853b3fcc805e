// ImGui draw-list painting of the engine's UI.
//
// Index:
//   [SECTION] Set-up and fonts
//   [SECTION] Frames
//   [SECTION] Images (shapes, fills, sprites)
//   [SECTION] Text
#include "window/UIPainter.h"
#include "window/Symbols.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "window/GlApi.h"
#include "window/GlProgram.h"
#include "engine/core/Engine.h"

namespace tintbox::window {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSmallBake = 22.0f;
constexpr float kLargeBake = 56.0f;

// ASCII and the few symbols the game's texts use (degree, times, dashes, bullet, ellipsis, euro,
// star, tick): every glyph baked costs start-up time and atlas memory.
const ImWchar kGlyphRanges[] = {0x0020, 0x007E, 0x00B0, 0x00B0, 0x00D7, 0x00D7, 0x2013,
                                0x2014, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC,
                                0x2605, 0x2606, 0x2713, 0x2713, 0};

bool FileExists(const std::string& p) {
  if (p.empty()) return false;
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

ImU32 ToU32(const glm::vec4& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// A filled fan of triangles from `centre` through `rim` (in order), without anti-aliased seams
// between its triangles (a one-pixel outline smooths concave shapes' edges afterwards).
void FanFill(ImDrawList* dl, ImVec2 centre, const std::vector<ImVec2>& rim, ImU32 col,
             bool closed) {
  if (rim.size() < 2) return;
  int n = static_cast<int>(rim.size());
  int tris = n - (closed ? 0 : 1);
  ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  dl->PrimReserve(tris * 3, n + 1);
  auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  dl->PrimWriteVtx(centre, uv, col);
  for (const ImVec2& p : rim) dl->PrimWriteVtx(p, uv, col);
  for (int i = 0; i < tris; ++i) {
    int a = i, b = (i + 1) % n;
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + a));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + b));
  }
}

// An element's own square: (0, 0) its bottom-left corner, (1, 1) its top-right, mapped onto its
// (possibly turned) quad in painter pixels.
struct Frame {
  glm::vec2 origin, u, v;
  explicit Frame(const UIQuad& q) : origin(q[0]), u(q[3] - q[0]), v(q[1] - q[0]) {}
  ImVec2 Map(glm::vec2 p) const {
    glm::vec2 r = origin + u * p.x + v * p.y;
    return ImVec2(r.x, r.y);
  }
  float Width() const { return glm::length(u); }
  float Height() const { return glm::length(v); }
};

// The outline of a convex shape in the element's square, counter-clockwise, into `out`.
void Outline(ImageShape shape, float rx, float ry, std::vector<glm::vec2>& out) {
  out.clear();
  if (shape == ImageShape::Circle) {
    for (int i = 0; i < 48; ++i) {
      float a = 2.0f * kPi * static_cast<float>(i) / 48.0f;
      out.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
  } else if (shape == ImageShape::RoundedRect && rx > 0.0f && ry > 0.0f) {
    rx = std::min(rx, 0.5f);
    ry = std::min(ry, 0.5f);
    const glm::vec2 centres[4] = {{1 - rx, 1 - ry}, {rx, 1 - ry}, {rx, ry}, {1 - rx, ry}};
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= 8; ++i) {
        float a = kPi * 0.5f * (static_cast<float>(c) + static_cast<float>(i) / 8.0f);
        out.push_back({centres[c].x + rx * std::cos(a), centres[c].y + ry * std::sin(a)});
      }
  } else {
    out.insert(out.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  }
}

// Keeps the part of a convex polygon where dot(p, n) <= d, into `out`.
void ClipHalfPlane(const std::vector<glm::vec2>& poly, glm::vec2 n, float d,
                   std::vector<glm::vec2>& out) {
  out.clear();
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    float da = glm::dot(a, n) - d, db = glm::dot(b, n) - d;
    if (da <= 0) out.push_back(a);
    if ((da < 0) != (db < 0) && da != db) out.push_back(a + (b - a) * (da / (da - db)));
  }
}

// Sides for a circle of `radius` pixels whose flats stay within 0.15 pixels of the true curve, a
// multiple of 4 (each quarter alike) from 12 to 48.
int CircleSegments(float radius) {
  constexpr float kMaxError = 0.15f;
  if (radius <= kMaxError) return 12;
  int n = static_cast<int>(std::ceil(kPi / std::acos(1.0f - kMaxError / radius)));
  return std::clamp((n + 3) / 4 * 4, 12, 48);
}

// Where a ray from the square's centre at `angle` (0 = up, growing clockwise) leaves the shape.
glm::vec2 RimPoint(float angle, bool circle) {
  glm::vec2 d(std::sin(angle), std::cos(angle));
  if (circle) return glm::vec2(0.5f) + d * 0.5f;
  float tx = std::fabs(d.x) > 1e-6f ? 0.5f / std::fabs(d.x) : FLT_MAX;
  float ty = std::fabs(d.y) > 1e-6f ? 0.5f / std::fabs(d.y) : FLT_MAX;
  return glm::vec2(0.5f) + d * std::min(tx, ty);
}

// Drawn with full colour and not partly filled: nothing under it shows through.
bool OpaqueAndWhole(const UIImage& img) {
  return img.color.a >= 1.0f && (img.fill == FillMethod::None || img.fillAmount >= 1.0f);
}

// The same shape in the same place, drawn opaque and whole: `top` hides every pixel of `below`.
// (Its anti-aliased edge no longer blends over a copy of itself, which made that edge darker.)
bool Hides(const UIImage& top, const UIImage& below) {
  if (!OpaqueAndWhole(top)) return false;
  if (top.shape != below.shape || top.cornerRadius != below.cornerRadius) return false;
  if (top.shape == ImageShape::Sprite && top.sprite != below.sprite) return false;
  for (size_t k = 0; k < top.corners.size(); ++k)
    if (glm::any(glm::greaterThan(glm::abs(top.corners[k] - below.corners[k]), glm::vec2(0.01f))))
      return false;
  return true;
}

// Whether one of the few images just after item `i` hides it (a star drawn grey, then gold).
bool CoveredNext(const std::vector<UIItem>& items, size_t i) {
  for (size_t j = i + 1; j < items.size() && j <= i + 4; ++j)
    if (items[j].kind == UIItem::Kind::Image && Hides(items[j].image, items[i].image)) return true;
  return false;
}

// An element's frame as a circle: its centre and radius in pixels, if it is one (square, unturned
// or turned, not sheared).
bool AsCircle(const UIImage& img, glm::vec2& centre, float& radius) {
  if (img.shape != ImageShape::Circle) return false;
  glm::vec2 u = img.corners[3] - img.corners[0], v = img.corners[1] - img.corners[0];
  float w = glm::length(u), h = glm::length(v);
  if (w < 0.5f || std::fabs(w - h) > 0.01f || std::fabs(glm::dot(u, v)) > 1e-3f * w * h)
    return false;
  centre = img.corners[0] + 0.5f * (u + v);
  radius = 0.5f * w;
  return true;
}

// How far around item `i`'s centre one of the few opaque, whole circles just after it hides it
// (a palette button: its shadow, the white disc, the colour on top), with a pixel to spare
// beyond the half pixel of edge ramp; 0 when none does. What is drawn between the two lies under
// the top circle too, so leaving that middle out of item `i` changes nothing on screen.
float HiddenCore(const std::vector<UIItem>& items, size_t i) {
  glm::vec2 centre;
  float radius = 0.0f, hidden = 0.0f;
  if (items[i].kind != UIItem::Kind::Image || !AsCircle(items[i].image, centre, radius)) return 0;
  for (size_t j = i + 1; j < items.size() && j <= i + 4; ++j) {
    const UIImage& top = items[j].image;
    glm::vec2 c;
    float r = 0.0f;
    if (items[j].kind != UIItem::Kind::Image || !OpaqueAndWhole(top) || !AsCircle(top, c, r))
      continue;
    hidden = std::max(hidden, r - glm::length(c - centre) - 1.0f);
  }
  return hidden;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Set-up and fonts

UIPainter::UIPainter() = default;
UIPainter::~UIPainter() { Shutdown(); }

std::string UIPainter::FindFont(const std::string& contentDir) {
  // The game ships its own font (scripts/make-fonts), so every platform draws the same text: the
  // content folder's, else (a host given none, as tests are) the source tree's content folder.
  std::vector<std::string> candidates{(contentDir.empty() ? std::string("content") : contentDir) +
                                      "/fonts/DejaVuSans.ttf"};
#ifdef TINTBOX_SOURCE_DIR
  candidates.push_back(std::string(TINTBOX_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf");
#endif
  for (const std::string& c : candidates)
    if (FileExists(c)) return c;
  return {};
}

// Runs before the ImGui context exists (ImGui's allocator counts into the current context), on
// the baker thread or in Init.
void UIPainter::BakeFonts() {
  atlas_ = IM_NEW(ImFontAtlas)();
  if (FileExists(fontPath_)) {
    // The bold face sits beside the regular one in every DejaVu install; regular stands in when
    // it is missing.
    std::string boldPath = fontPath_;
    size_t dot = boldPath.rfind(".ttf");
    if (dot != std::string::npos) boldPath.insert(dot, "-Bold");
    if (!FileExists(boldPath)) boldPath = fontPath_;
    ImFontConfig smallCfg;
    smallCfg.OversampleH = 1;
    smallCfg.OversampleV = 1;
    ImFontConfig largeCfg;
    largeCfg.OversampleH = 1;
    largeCfg.OversampleV = 1;
    small_ = atlas_->AddFontFromFileTTF(fontPath_.c_str(), kSmallBake, &smallCfg, kGlyphRanges);
    large_ = atlas_->AddFontFromFileTTF(fontPath_.c_str(), kLargeBake, &largeCfg, kGlyphRanges);
    smallBold_ = atlas_->AddFontFromFileTTF(boldPath.c_str(), kSmallBake, &smallCfg, kGlyphRanges);
    largeBold_ = atlas_->AddFontFromFileTTF(boldPath.c_str(), kLargeBake, &largeCfg, kGlyphRanges);
  }
  fontFallback_ = !small_ || !large_ || !smallBold_ || !largeBold_;
  if (fontFallback_) {
    atlas_->Clear();
    small_ = large_ = smallBold_ = largeBold_ = atlas_->AddFontDefault();
  }
  // The texels the backend uploads: the glyphs' coverage, one byte each.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas_->GetTexDataAsAlpha8(&pixels, &w, &h);
}

void UIPainter::StartFontBake(const std::string& fontPath) {
  if (ready_ || atlas_ || baker_.joinable()) return;
  fontPath_ = fontPath.empty() ? FindFont({}) : fontPath;
#ifdef __EMSCRIPTEN__
  BakeFonts();  // the browser build has no threads
#else
  baker_ = std::thread([this] { BakeFonts(); });
#endif
}

void UIPainter::FinishFontBake() {
  if (baker_.joinable()) baker_.join();
}

bool UIPainter::Init(const std::string& fontPath, std::string& error) {
  if (ready_) return true;
  FinishFontBake();
  if (!atlas_) {
    fontPath_ = fontPath.empty() ? FindFont({}) : fontPath;
    BakeFonts();
  }
  if (fontFallback_) {
    engine::LogError("ui: no TTF font found (tried %s); using the built-in bitmap font",
                     fontPath_.empty() ? "DejaVuSans.ttf" : fontPath_.c_str());
    fontPath_.clear();
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext(atlas_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  io.BackendRendererName = "tintbox";
  if (!CreateDrawObjects(error)) {
    ImGui::DestroyContext();
    IM_DELETE(atlas_);
    atlas_ = nullptr;
    small_ = large_ = smallBold_ = largeBold_ = nullptr;
    return false;
  }
  UploadFontAtlas();
  CreateShapeProgram();
  ready_ = true;
  return true;
}

// The atlas goes up as one channel of coverage, which the lists' program reads as white with that
// alpha (it is the only texture ImGui draws with here; OpenGL ES and WebGL2 have no swizzle to do
// it in the texture): a quarter of the memory of white texels with the coverage as alpha, and no
// four-byte copy of the atlas on the way. The CPU copy goes once the texture is made.
void UIPainter::UploadFontAtlas() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  fontTexture_ = tex;
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)));
  io.Fonts->ClearTexData();
  // The glyphs are baked: the font files the atlas read (about 3 MB for four faces) go too.
  io.Fonts->ClearInputData();
}

void UIPainter::Shutdown() {
  FinishFontBake();
  if (!ready_) {
    if (atlas_) IM_DELETE(atlas_);  // baked, never taken by Init
    atlas_ = nullptr;
    small_ = large_ = smallBold_ = largeBold_ = nullptr;
    return;
  }
  if (shapeProgram_) glDeleteProgram(shapeProgram_);
  shapeProgram_ = 0;
  DeleteDrawObjects();
  ImGui::DestroyContext();
  IM_DELETE(atlas_);
  atlas_ = nullptr;
  ready_ = false;
  small_ = large_ = smallBold_ = largeBold_ = nullptr;
}

ImFont* UIPainter::FontFor(float size, bool bold) const {
  if (size <= kSmallBake + 4.0f) return bold ? smallBold_ : small_;
  return bold ? largeBold_ : large_;
}

glm::vec2 UIPainter::MeasureText(const std::string& text, float fontSize) const {
  ImFont* f = FontFor(fontSize, false);
  if (!f) return {};
  ImVec2 s = f->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
  return {s.x, s.y};
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Frames
//
// Each switch between ImGui's program and the shape program is a draw call of its own, and the
// HUD alternates between the two (a disc, its number, the next disc). An item may be painted
// earlier than the scene says, past items whose pixels it cannot touch: blending order matters
// only where two items overlap, so the picture is the same. Each item joins the latest run of
// its own program that no item between it and that run overlaps.

namespace {

// Painter pixels an item may touch: its quad or box, with room for the edge ramp, a shape's
// octagon around its circle, and text that runs past its box.
glm::vec4 Reach(const UIItem& item, ImFont* font) {
  glm::vec2 lo, hi;
  float room = 2.0f;
  if (item.kind == UIItem::Kind::Image) {
    const UIQuad& q = item.image.corners;
    lo = glm::min(glm::min(q[0], q[1]), glm::min(q[2], q[3]));
    hi = glm::max(glm::max(q[0], q[1]), glm::max(q[2], q[3]));
    room += 0.1f * std::max(hi.x - lo.x, hi.y - lo.y);
  } else {
    const UIText& t = item.text;
    lo = t.min;
    hi = t.max;
    float w = font ? font->CalcTextSizeA(t.fontSize, FLT_MAX, 0.0f, t.text.c_str(),
                                         t.text.c_str() + t.text.size())
                         .x
                   : 0.0f;
    lo -= glm::vec2(w, t.fontSize);
    hi += glm::vec2(w, t.fontSize);
  }
  return {lo.x - room, lo.y - room, hi.x + room, hi.y + room};
}

bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

}  // namespace

void UIPainter::Order(const std::vector<UIItem>& items) {
  order_.clear();
  size_t used = 0;  // runs_ keeps its vectors' storage from frame to frame
  for (size_t i = 0; i < items.size(); ++i) {
    const UIItem& item = items[i];
    bool shape = false;
    if (item.kind == UIItem::Kind::Image) {
      const UIImage& img = item.image;
      const bool whole = img.fill == FillMethod::None || img.fillAmount >= 1.0f;
      shape = whole && ShapeRadius(img) >= 0.0f;
    }
    glm::vec4 reach =
        Reach(item, item.kind == UIItem::Kind::Text ? FontFor(item.text.fontSize, item.text.bold)
                                                    : nullptr);
    size_t into = used;
    if (batching_)
      for (size_t r = used; r-- > 0;) {
        if (runs_[r].shape == shape) {
          into = r;
          break;
        }
        bool blocked = false;
        for (const glm::vec4& b : runs_[r].reach) blocked = blocked || Overlap(b, reach);
        if (blocked) break;
      }
    if (into == used) {
      if (used == runs_.size()) runs_.emplace_back();
      runs_[used].shape = shape;
      runs_[used].items.clear();
      runs_[used].reach.clear();
      ++used;
    }
    runs_[into].items.push_back(static_cast<std::uint32_t>(i));
    runs_[into].reach.push_back(reach);
  }
  for (size_t r = 0; r < used; ++r)
    order_.insert(order_.end(), runs_[r].items.begin(), runs_[r].items.end());
}

void UIPainter::BeginFrame(int width, int height, float dt) {
  if (!ready_) return;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
  ImGui::NewFrame();
  shapeMode_ = false;
  inFrame_ = true;
}

void UIPainter::Paint(const SceneUI& ui) {
  if (!inFrame_) return;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  Order(ui.items);
  for (std::uint32_t i : order_) {
    const UIItem& item = ui.items[i];
    if (item.kind == UIItem::Kind::Image) {
      if (!CoveredNext(ui.items, i)) PaintImage(dl, item.image, HiddenCore(ui.items, i));
    } else {
      PaintText(dl, item.text);
    }
  }
  // The lists drawn after this one (the debug overlay's windows) get the backend's own state.
  UseShapes(dl, false);
}

void UIPainter::UseShapes(ImDrawList* dl, bool shapes) {
  if (shapes == shapeMode_) return;
  shapeMode_ = shapes;
  if (shapes)
    dl->AddCallback(&UIPainter::UseShapeProgram, this);
  else
    dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void UIPainter::EndFrame() {
  if (!inFrame_) return;
  ImGui::Render();
  const ImDrawData* dd = ImGui::GetDrawData();
  lastTriangles_ = dd->TotalIdxCount / 3;
  lastDrawCalls_ = 0;
  for (int i = 0; i < dd->CmdListsCount; ++i)
    for (const ImDrawCmd& c : dd->CmdLists[i]->CmdBuffer)
      if (!c.UserCallback && c.ElemCount > 0) ++lastDrawCalls_;
  RenderDrawData(*dd);
  inFrame_ = false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Drawing ImGui's lists
//
// ImGui's own OpenGL backend reads back some twenty pieces of GL state before it draws and sets
// them again after. In a browser every such read is a synchronous call out of WebAssembly into
// WebGL, and it held the page's main thread for most of each frame. The state around the UI is
// known instead: the renderer leaves the defaults behind (no blend, depth, cull or scissor, no
// program or vertex array), so the UI sets what it needs and leaves those defaults again.

namespace {

const char* const kListVertex = R"(
precision highp float;
uniform mat4 ProjMtx;
layout (location = 0) in vec2 Position;
layout (location = 1) in vec2 UV;
layout (location = 2) in vec4 Color;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
  Frag_UV = UV;
  Frag_Color = Color;
  gl_Position = ProjMtx * vec4(Position.xy, 0.0, 1.0);
}
)";

const char* const kListFragment = R"(
precision mediump float;
uniform sampler2D Texture;
in vec2 Frag_UV;
in vec4 Frag_Color;
layout (location = 0) out vec4 Out_Color;
void main() { Out_Color = Frag_Color * vec4(1.0, 1.0, 1.0, texture(Texture, Frag_UV.st).r); }
)";

// Draw-data pixels to clip space, y down, as column-major floats.
void Ortho(const ImDrawData& dd, float out[16]) {
  float l = dd.DisplayPos.x, r = l + dd.DisplaySize.x;
  float t = dd.DisplayPos.y, b = t + dd.DisplaySize.y;
  const float m[16] = {
      2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
      0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
      0.0f,           1.0f};
  for (int i = 0; i < 16; ++i) out[i] = m[i];
}

}  // namespace

bool UIPainter::CreateDrawObjects(std::string& error) {
  std::string log;
  GLuint prog = LinkProgram(kListVertex, kListFragment, log);
  if (!prog) {
    error = "ui: the UI program did not build: " + log;
    return false;
  }
  listProgram_ = prog;
  listProjection_ = glGetUniformLocation(prog, "ProjMtx");
  glUseProgram(prog);
  glUniform1i(glGetUniformLocation(prog, "Texture"), 0);
  glUseProgram(0);
  GLuint buffers[2] = {0, 0};
  glGenBuffers(2, buffers);
  listVertices_ = buffers[0];
  listIndices_ = buffers[1];
  return true;
}

// A vertex array is not shared between contexts (the programs may be built in another one), so it
// is made in the context that draws, on its first frame.
void UIPainter::MakeVertexArray() {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  listVao_ = vao;
  // One vertex layout for ImGui's program and the shape program: the element buffer is part of the
  // vertex array's state, the attribute pointers read the vertex buffer bound here.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, listVertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, listIndices_);
  const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void UIPainter::DeleteDrawObjects() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  if (listVao_) glDeleteVertexArrays(1, &listVao_);
  GLuint buffers[2] = {listVertices_, listIndices_};
  if (buffers[0] || buffers[1]) glDeleteBuffers(2, buffers);
  if (listProgram_) glDeleteProgram(listProgram_);
  fontTexture_ = listVao_ = listVertices_ = listIndices_ = listProgram_ = 0;
  if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
}

void UIPainter::SetListState(const ImDrawData& dd, int fbWidth, int fbHeight) const {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, fbWidth, fbHeight);
  float ortho[16];
  Ortho(dd, ortho);
  glUseProgram(listProgram_);
  glUniformMatrix4fv(listProjection_, 1, GL_FALSE, ortho);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(listVao_);
  glBindBuffer(GL_ARRAY_BUFFER, listVertices_);
}

void UIPainter::RenderDrawData(const ImDrawData& dd) {
  const int fbWidth = static_cast<int>(dd.DisplaySize.x * dd.FramebufferScale.x);
  const int fbHeight = static_cast<int>(dd.DisplaySize.y * dd.FramebufferScale.y);
  if (fbWidth <= 0 || fbHeight <= 0 || !listProgram_) return;
  if (!listVao_) MakeVertexArray();
  SetListState(dd, fbWidth, fbHeight);
  const ImVec2 off = dd.DisplayPos, scale = dd.FramebufferScale;
  GLuint bound = 0;
  for (int n = 0; n < dd.CmdListsCount; ++n) {
    const ImDrawList* list = dd.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
          SetListState(dd, fbWidth, fbHeight);
        else
          cmd.UserCallback(list, &cmd);
        continue;
      }
      float x0 = (cmd.ClipRect.x - off.x) * scale.x, y0 = (cmd.ClipRect.y - off.y) * scale.y;
      float x1 = (cmd.ClipRect.z - off.x) * scale.x, y1 = (cmd.ClipRect.w - off.y) * scale.y;
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      glScissor(static_cast<int>(x0), static_cast<int>(fbHeight - y1), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0));
      auto tex = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
      if (tex != bound) {
        glBindTexture(GL_TEXTURE_2D, tex);
        bound = tex;
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  // The defaults the renderer expects at the start of its next frame.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The shape program
//
// ImGui fills a shape as a fan of triangles with a one-pixel fringe of thin triangles around it:
// a 48-sided circle is 142 triangles, and most of the UI's cost in a software rasteriser and on
// a phone's tiler is in those slivers. The shape program draws a circle or rounded rectangle as
// four quads (nine vertices) and works out each pixel's coverage from its distance to the edge,
// with the same one-pixel ramp as ImGui's fringe: 1 at half a pixel inside, 0 at half a pixel
// outside. Text, lines and the other shapes stay with ImGui's program (texture times colour);
// the list switches between the two only where consecutive items need the other one.
//
// A shape vertex's UV is the point's place relative to the centre of its corner's arc, in units
// of the corner radius, positive outwards on both axes. Within each quadrant the place is
// linear, and the mirror images meet along the shape's middle lines.

namespace {

// Below this corner radius (in pixels) a rounded rectangle is drawn as a polygon.
constexpr float kMinShapeRadius = 2.0f;
// A circle's hidden middle smaller than this (in pixels) is drawn anyway.
constexpr float kMinHiddenRadius = 4.0f;

// Drawn with the lists' vertex shader (kListVertex): a shape vertex's UV carries its coordinates.
const char* const kShapeFragment = R"(
precision highp float;
in vec2 Frag_UV;  // the shape coordinates, in radius units
in vec4 Frag_Color;
layout (location = 0) out vec4 Out_Color;
void main() {
  // Radius units per pixel (both axes scale alike; a derivative is taken within one triangle).
  vec2 q = Frag_UV;
  float unit = length(vec2(dFdx(q.x), dFdy(q.x)));
  float d = (length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 1.0) / max(unit, 1e-6);
  Out_Color = vec4(Frag_Color.rgb, Frag_Color.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

}  // namespace

void UIPainter::CreateShapeProgram() {
  std::string log;
  GLuint prog = LinkProgram(kListVertex, kShapeFragment, log);
  if (!prog) {
    // ImGui's polygons draw every shape instead, as before.
    engine::LogError("ui: the shape program did not build (%s); shapes are drawn as polygons",
                     log.c_str());
    return;
  }
  shapeProjection_ = glGetUniformLocation(prog, "ProjMtx");
  shapeProgram_ = prog;
}

void UIPainter::UseShapeProgram(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto* self = static_cast<const UIPainter*>(cmd->UserCallbackData);
  const ImDrawData* dd = ImGui::GetDrawData();
  // The backend's projection: draw-data pixels to clip space, y down.
  float l = dd->DisplayPos.x, r = l + dd->DisplaySize.x;
  float t = dd->DisplayPos.y, b = t + dd->DisplaySize.y;
  const float ortho[16] = {
      2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
      0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
      0.0f,           1.0f};
  // The list's vertex array is bound, with the same attribute layout as ImGui's program.
  glUseProgram(self->shapeProgram_);
  glUniformMatrix4fv(self->shapeProjection_, 1, GL_FALSE, ortho);
}

// The radius the shape program draws a whole image's corners with, or a negative number when the
// image is not one it draws (sheared, an ellipse, corners too small or elliptical, another shape).
float UIPainter::ShapeRadius(const UIImage& img) const {
  if (!PerPixelShapes()) return -1.0f;
  Frame f(img.corners);
  float w = f.Width(), h = f.Height();
  glm::vec2 eu = f.u / w, ev = f.v / h;
  if (std::fabs(glm::dot(eu, ev)) > 1e-3f) return -1.0f;  // sheared: not a rounded rectangle
  float hx = 0.5f * w, hy = 0.5f * h;
  if (img.shape == ImageShape::Circle) return std::fabs(w - h) > 0.01f ? -1.0f : hx;
  if (img.shape != ImageShape::RoundedRect) return -1.0f;
  // A radius past half the shorter side makes elliptical corners (see Outline).
  float radius = img.cornerRadius;
  if (radius < kMinShapeRadius || radius > std::min(hx, hy) + 1e-3f) return -1.0f;
  return std::min(radius, std::min(hx, hy));
}

bool UIPainter::PaintShape(ImDrawList* dl, const UIImage& img, unsigned col, float hiddenRadius) {
  const float radius = ShapeRadius(img);
  if (radius < 0.0f) return false;
  Frame f(img.corners);
  float w = f.Width(), h = f.Height();
  glm::vec2 eu = f.u / w, ev = f.v / h;
  float hx = 0.5f * w, hy = 0.5f * h;
  glm::vec2 centre = f.origin + 0.5f * (f.u + f.v);
  if (img.shape == ImageShape::Circle) {
    // An octagon around the circle and the pixel beyond it, a sixth smaller than the square; the
    // middle that an opaque circle drawn later hides is left open.
    const float outer = (radius + 1.0f) / std::cos(kPi / 8.0f);
    if (hiddenRadius >= outer) return true;  // wholly hidden
    bool ring = hiddenRadius >= kMinHiddenRadius;
    UseShapes(dl, true);
    dl->PrimReserve(ring ? 48 : 24, ring ? 16 : 9);
    auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    auto corner = [&](int k, float at) {
      float c = std::cos(kPi * 0.25f * static_cast<float>(k));
      float sn = std::sin(kPi * 0.25f * static_cast<float>(k));
      glm::vec2 p = centre + (eu * c + ev * sn) * at;
      dl->PrimWriteVtx(ImVec2(p.x, p.y),
                       ImVec2(std::fabs(c) * at / radius, std::fabs(sn) * at / radius), col);
    };
    for (int k = 0; k < 8; ++k) corner(k, outer);
    if (ring)
      for (int k = 0; k < 8; ++k) corner(k, hiddenRadius);
    else
      dl->PrimWriteVtx(ImVec2(centre.x, centre.y), ImVec2(0.0f, 0.0f), col);
    // Each triangle lies within one quadrant, where the place's mapping is linear.
    for (int k = 0; k < 8; ++k) {
      auto o0 = static_cast<ImDrawIdx>(base + k), o1 = static_cast<ImDrawIdx>(base + (k + 1) % 8);
      if (ring) {
        auto i0 = static_cast<ImDrawIdx>(o0 + 8), i1 = static_cast<ImDrawIdx>(o1 + 8);
        for (ImDrawIdx v : {i0, o0, o1, i0, o1, i1}) dl->PrimWriteIdx(v);
      } else {
        for (ImDrawIdx v : {static_cast<ImDrawIdx>(base + 8), o0, o1}) dl->PrimWriteIdx(v);
      }
    }
    return true;
  }
  UseShapes(dl, true);
  // One pixel beyond the edge holds the outer half of the ramp.
  const float reach[3] = {-1.0f, 0.0f, 1.0f};
  glm::vec2 edgeU = eu * (hx + 1.0f), edgeV = ev * (hy + 1.0f);
  ImVec2 uvEdge((radius + 1.0f) / radius, (radius + 1.0f) / radius);
  ImVec2 uvMiddle(-(hx - radius) / radius, -(hy - radius) / radius);
  dl->PrimReserve(24, 9);
  auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      glm::vec2 p = centre + edgeU * reach[i] + edgeV * reach[j];
      dl->PrimWriteVtx(ImVec2(p.x, p.y),
                       ImVec2(i == 1 ? uvMiddle.x : uvEdge.x, j == 1 ? uvMiddle.y : uvEdge.y), col);
    }
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      auto a = static_cast<ImDrawIdx>(base + j * 3 + i);
      const ImDrawIdx quad[6] = {a, static_cast<ImDrawIdx>(a + 1), static_cast<ImDrawIdx>(a + 4),
                                 a, static_cast<ImDrawIdx>(a + 4), static_cast<ImDrawIdx>(a + 3)};
      for (ImDrawIdx k : quad) dl->PrimWriteIdx(k);
    }
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Images (shapes, fills, sprites)

void UIPainter::PaintImage(ImDrawList* dl, const UIImage& img, float hiddenRadius) {
  if (img.color.a <= 0.001f) return;
  Frame f(img.corners);
  float w = f.Width(), h = f.Height();
  if (w < 0.5f || h < 0.5f) return;
  float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (img.fill != FillMethod::None && fill <= 0.0f) return;
  ImU32 col = ToU32(img.color);
  bool partial = fill < 1.0f && img.fill != FillMethod::None;
  if (!partial && PaintShape(dl, img, col, hiddenRadius)) return;
  UseShapes(dl, false);
  auto mapAll = [&](const std::vector<glm::vec2>& pts) {
    points_.clear();
    for (glm::vec2 p : pts) points_.push_back(f.Map(p));
  };

  if (img.fill == FillMethod::Radial360 && fill < 1.0f) {
    // A pie from the origin side, clipped to a rectangle or the inscribed ellipse.
    const float starts[4] = {kPi, kPi * 0.5f, 0.0f, kPi * 1.5f};
    float a0 = starts[std::clamp(img.fillOrigin, 0, 3)];
    float sweep = fill * 2.0f * kPi * (img.fillClockwise ? 1.0f : -1.0f);
    int steps = std::max(2, static_cast<int>(std::ceil(fill * 64.0f)));
    outline_.clear();
    for (int i = 0; i <= steps; ++i)
      outline_.push_back(RimPoint(a0 + sweep * static_cast<float>(i) / static_cast<float>(steps),
                                  img.shape == ImageShape::Circle));
    mapAll(outline_);
    FanFill(dl, f.Map({0.5f, 0.5f}), points_, col, false);
    return;
  }

  if (img.shape == ImageShape::Sprite) {
    PaintSprite(dl, img, col);
    return;
  }

  Outline(img.shape, img.cornerRadius / w, img.cornerRadius / h, outline_);
  const std::vector<glm::vec2>* poly = &outline_;
  if (fill < 1.0f && img.fill == FillMethod::Horizontal) {
    img.fillOrigin == 1 ? ClipHalfPlane(outline_, {-1, 0}, -(1.0f - fill), clipped_)
                        : ClipHalfPlane(outline_, {1, 0}, fill, clipped_);
    poly = &clipped_;
  }
  if (fill < 1.0f && img.fill == FillMethod::Vertical) {
    img.fillOrigin == 1 ? ClipHalfPlane(outline_, {0, -1}, -(1.0f - fill), clipped_)
                        : ClipHalfPlane(outline_, {0, 1}, fill, clipped_);
    poly = &clipped_;
  }
  if (poly->size() < 3) return;
  mapAll(*poly);
  // ImGui wants clockwise points on screen for its anti-aliased fringe to face outwards.
  std::reverse(points_.begin(), points_.end());
  dl->AddConvexPolyFilled(points_.data(), static_cast<int>(points_.size()), col);
}

void UIPainter::PaintSprite(ImDrawList* dl, const UIImage& img, unsigned col) {
  Frame f(img.corners);
  auto map = [&](float x, float y) { return f.Map({x, y}); };
  std::vector<ImVec2>& rim = points_;
  rim.clear();
  // The names of engine::SpriteNames(), which the loader holds content to.
  const std::string& name = img.sprite;
  const int symbol = name.rfind("symbol.", 0) == 0 ? SymbolIndex(name.substr(7)) : -1;
  if (symbol >= 0) {
    // The colour-blind mode's symbol, the same shape the pieces carry. Its triangles share
    // edges, so they are filled without the anti-aliased fringe that would show the seams.
    const ImDrawListFlags flags = dl->Flags;
    dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (const SymbolTriangle& t : SymbolShape(symbol)) {
      ImVec2 pts[3] = {map(0.5f + t.a.x, 0.5f + t.a.y), map(0.5f + t.c.x, 0.5f + t.c.y),
                       map(0.5f + t.b.x, 0.5f + t.b.y)};
      dl->AddConvexPolyFilled(pts, 3, col);
    }
    dl->Flags = flags;
  } else if (name == "star") {
    for (int i = 0; i < 10; ++i) {
      float a = kPi * static_cast<float>(i) / 5.0f;
      float r = (i % 2 == 0) ? 0.5f : 0.21f;
      rim.push_back(map(0.5f + std::sin(a) * r, 0.47f + std::cos(a) * r * 1.05f));
    }
    FanFill(dl, map(0.5f, 0.47f), rim, col, true);
    dl->AddPolyline(rim.data(), static_cast<int>(rim.size()), col, ImDrawFlags_Closed, 1.0f);
  } else if (name == "heart") {
    for (int i = 0; i < 48; ++i) {
      float t = 2.0f * kPi * static_cast<float>(i) / 48.0f;
      float x = 16.0f * std::pow(std::sin(t), 3.0f);
      float y =
          13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
      rim.push_back(map(0.5f + x / 34.0f, 0.5f + (y + 2.0f) / 32.0f));
    }
    FanFill(dl, map(0.5f, 0.5f), rim, col, true);
    dl->AddPolyline(rim.data(), static_cast<int>(rim.size()), col, ImDrawFlags_Closed, 1.0f);
  } else if (name == "arrow") {
    // Points right: a shaft and a head.
    ImVec2 head[3] = {map(0.55f, 0.05f), map(1.0f, 0.5f), map(0.55f, 0.95f)};
    dl->AddConvexPolyFilled(head, 3, col);
    ImVec2 shaft[4] = {map(0.0f, 0.35f), map(0.0f, 0.65f), map(0.6f, 0.65f), map(0.6f, 0.35f)};
    dl->AddConvexPolyFilled(shaft, 4, col);
  } else if (name == "check" || name == "tick") {
    ImVec2 pts[3] = {map(0.12f, 0.5f), map(0.4f, 0.2f), map(0.9f, 0.82f)};
    dl->AddPolyline(pts, 3, col, 0, std::max(2.0f, std::min(f.Width(), f.Height()) * 0.16f));
  } else if (name == "ring") {
    float thickness = std::min(f.Width(), f.Height()) * 0.14f;
    int n = CircleSegments(0.42f * std::max(f.Width(), f.Height()) + thickness * 0.5f);
    for (int i = 0; i <= n; ++i) {
      float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
      rim.push_back(map(0.5f + 0.42f * std::cos(a), 0.5f + 0.42f * std::sin(a)));
    }
    dl->AddPolyline(rim.data(), static_cast<int>(rim.size()), col, 0, thickness);
  } else {
    // An unknown sprite still shows where it stands.
    Outline(ImageShape::RoundedRect, 0.25f, 0.25f, outline_);
    for (auto it = outline_.rbegin(); it != outline_.rend(); ++it) rim.push_back(f.Map(*it));
    dl->AddConvexPolyFilled(rim.data(), static_cast<int>(rim.size()), col);
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Text

void UIPainter::PaintText(ImDrawList* dl, const UIText& t) {
  if (t.text.empty() || t.color.a <= 0.001f || t.fontSize <= 0.5f) return;
  ImFont* font = FontFor(t.fontSize, t.bold);
  if (!font) return;
  UseShapes(dl, false);
  float size = t.fontSize;
  float scale = size / font->FontSize;
  float width = t.max.x - t.min.x, height = t.max.y - t.min.y;

  // Calls `line(begin, end, width)` for each line: broken at newlines and, when wrapping, at word
  // boundaries within the width. Walked twice (to count, then to draw) rather than kept.
  auto forEachLine = [&](auto&& line) {
    const char* s = t.text.c_str();
    const char* end = s + t.text.size();
    for (;;) {
      const char* nl = s;
      while (nl < end && *nl != '\n') ++nl;
      const char* p = s;
      do {
        const char* e = nl;
        if (t.wrap && width > 1.0f) {
          e = font->CalcWordWrapPositionA(scale, p, nl, width);
          if (e == p && p < nl) ++e;  // a word wider than the box still advances
        }
        const char* trimmed = e;
        while (trimmed > p && trimmed[-1] == ' ') --trimmed;
        line(p, trimmed);
        p = e;
        while (p < nl && *p == ' ') ++p;
      } while (p < nl);
      if (nl >= end) break;
      s = nl + 1;
    }
  };
  int count = 0;
  forEachLine([&](const char*, const char*) { ++count; });

  float totalH = size * static_cast<float>(count);
  int col = static_cast<int>(t.align) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(t.align) / 3;  // 0 upper, 1 middle, 2 lower
  float y = t.min.y;
  if (row == 1) y = t.min.y + (height - totalH) * 0.5f;
  if (row == 2) y = t.max.y - totalH;
  ImU32 c = ToU32(t.color);
  forEachLine([&](const char* b, const char* e) {
    float x = t.min.x;
    if (col != 0) {
      float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, b, e).x;
      x = col == 1 ? t.min.x + (width - w) * 0.5f : t.max.x - w;
    }
    if (e > b) dl->AddText(font, size, ImVec2(std::floor(x), std::floor(y)), c, b, e);
    y += size;
  });
}

}  // namespace tintbox::window
