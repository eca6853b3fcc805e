// The property the content fuzzer checks, shared with the test that replays found inputs: any text
// either fails to load with a message, or loads into objects that write back, read again and write
// the same text again.
#pragma once

#include <string>
#include <string_view>

#include "engine/content/Content.h"
#include "engine/content/Writer.h"

namespace content_fuzz {

enum class Outcome { Rejected, RoundTripped, Broken };

// `why` says what broke (for the crash report) or why the text was rejected.
inline Outcome CheckText(engine::content::Content& content, std::string_view text,
                         std::string& why) {
  using namespace engine;
  using namespace engine::content;
  // As a scene file.
  {
    Scene scene("fuzz");
    if (content.LoadSceneText(text, "scenes/fuzz.json", scene, why)) {
      // The templates the scene only names are read too, as the game reads them on first use.
      content.LoadDeferredTemplates();
      Json doc;
      if (!SceneToJson(scene, doc, why, content)) return Outcome::Broken;
      std::string first = DumpJson(doc);
      Scene again("again");
      if (!content.LoadSceneText(first, "scenes/fuzz.json", again, why)) {
        why = "written scene does not read back: " + why;
        return Outcome::Broken;
      }
      if (!SceneToJson(again, doc, why, content)) return Outcome::Broken;
      if (DumpJson(doc) != first) {
        why = "scene read back differs";
        return Outcome::Broken;
      }
      return Outcome::RoundTripped;
    }
    if (!scene.Objects().empty()) {
      why = "a failed scene load left objects behind";
      return Outcome::Broken;
    }
  }
  // As a template file.
  Scene scene("fuzz");
  SceneObject* root = content.LoadTemplateText(text, "templates/fuzz.json", scene, why);
  if (!root) {
    if (!scene.Objects().empty()) {
      why = "a failed template load left objects behind";
      return Outcome::Broken;
    }
    return Outcome::Rejected;
  }
  Json doc;
  if (!TemplateToJson(*root, doc, why, content)) return Outcome::Broken;
  std::string first = DumpJson(doc);
  Scene again("again");
  SceneObject* back = content.LoadTemplateText(first, "templates/fuzz.json", again, why);
  if (!back) {
    why = "written template does not read back: " + why;
    return Outcome::Broken;
  }
  if (!TemplateToJson(*back, doc, why, content)) return Outcome::Broken;
  if (DumpJson(doc) != first) {
    why = "template read back differs";
    return Outcome::Broken;
  }
  return Outcome::RoundTripped;
}

}  // namespace content_fuzz
