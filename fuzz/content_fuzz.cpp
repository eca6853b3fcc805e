// libFuzzer front end of the content loader: any bytes, read as a scene or a template against a
// small registry (the engine's types and the content tests' types), must give a clean error or
// objects that write back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../tests/content/TestTypes.h"
#include "RoundTrip.h"
#include "engine/content/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static engine::content::Content* content = [] {
    engine::content::RegisterEngineTypes();
    ctest::RegisterTestTypes();
    auto* c = new engine::content::Content();
    c->SetRoot(std::string(TINTBOX_SOURCE_DIR) + "/tests/content/fuzz-root");
    return c;
  }();
  std::string why;
  auto outcome = content_fuzz::CheckText(
      *content, std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (outcome == content_fuzz::Outcome::Broken) {
    std::fprintf(stderr, "content fuzz: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
