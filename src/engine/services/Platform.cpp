// Platform names, the build target's platform and the platform slot.
#include "engine/services/Platform.h"

#include <strings.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/services/Slot.h"

namespace engine::services {

namespace {
constexpr RuntimePlatform kAll[] = {RuntimePlatform::Desktop, RuntimePlatform::Editor,
                                    RuntimePlatform::Android, RuntimePlatform::IPhone,
                                    RuntimePlatform::WebGL};
}  // namespace

Platform& Platform::Get() { return SlotGet<Platform, BuiltInPlatform>(); }

void Platform::Set(std::unique_ptr<Platform> platform) { SlotSet<Platform>(std::move(platform)); }

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Desktop:
      return "Desktop";
    case RuntimePlatform::Editor:
      return "Editor";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhone:
      return "IPhone";
    case RuntimePlatform::WebGL:
      return "WebGL";
  }
  return "Unknown";
}

bool ParseRuntimePlatform(const std::string& name, RuntimePlatform& out) {
  for (RuntimePlatform p : kAll)
    if (strcasecmp(name.c_str(), RuntimePlatformName(p)) == 0) {
      out = p;
      return true;
    }
  return false;
}

RuntimePlatform BuiltInPlatform::Current() const {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
  return RuntimePlatform::WebGL;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return RuntimePlatform::IPhone;
#else
  return RuntimePlatform::Desktop;
#endif
}

}  // namespace engine::services
