// The registration of the content tests' types (TestTypes.h).
#include "TestTypes.h"

#include "engine/content/Registry.h"

namespace ctest {

// Binds the names used in content JSON to C++ members through member pointers, so a scene's
// "type": "Holder" with a "prefab" field reaches Holder::prefab; the DeferredTemplates fixture
// calls it in SetUp, before any scene is loaded.
void RegisterTestTypes() {
  auto& r = content::Registry::Get();
  r.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}, {"Lost", Mood::Lost}});
  // The fallback field points to another Paint, so the asset type refers to itself.
  r.Asset<Paint>("Paint")
      .Field("color", &Paint::color)
      .Field("gloss", &Paint::gloss)
      .Field("fallback", &Paint::fallback);
  // Holder keeps this record by value, singly and in a list; the template release test names
  // templates/card.json through the prefab key here.
  r.Record<Pick>("Pick")
      .Field("key", &Pick::key)
      .Field("count", &Pick::count)
      .Field("object", &Pick::object)
      .Field("prefab", &Pick::prefab);
  // The calls list is not registered as a field: the operations append to it, which leaves a
  // record of what ran and with which arguments.
  r.Component<Target>("Target")
      .Field("value", &Target::value)
      .Op("Ping", &Target::Ping)
      .Op("SetInt", &Target::SetInt)
      .Op("SetFloat", &Target::SetFloat)
      .Op("SetFlag", &Target::SetFlag)
      .Op("Say", &Target::Say)
      .Op("Pair", &Target::Pair);
  // These strings must match the keys in the tests' JSON and in expected error paths such as
  // /root/components/0/fields/count.
  r.Component<Holder>("Holder")
      .Field("count", &Holder::count)
      .Field("speed", &Holder::speed)
      .Field("on", &Holder::on)
      .Field("label", &Holder::label)
      .Field("size", &Holder::size)
      .Field("offset", &Holder::offset)
      .Field("box", &Holder::box)
      .Field("cell", &Holder::cell)
      .Field("turn", &Holder::turn)
      .Field("tint", &Holder::tint)
      .Field("ease", &Holder::ease)
      .Field("mood", &Holder::mood)
      .Field("numbers", &Holder::numbers)
      .Field("weights", &Holder::weights)
      .Field("flags", &Holder::flags)
      .Field("points", &Holder::points)
      .Field("other", &Holder::other)
      .Field("prefab", &Holder::prefab)
      .Field("anchor", &Holder::anchor)
      .Field("target", &Holder::target)
      .Field("paint", &Holder::paint)
      .Field("pick", &Holder::pick)
      .Field("picks", &Holder::picks)
      .Field("targets", &Holder::targets)
      .Field("onFire", &Holder::onFire);
}

}  // namespace ctest
