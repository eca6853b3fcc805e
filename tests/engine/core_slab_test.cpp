// The components' block allocator under the address sanitizer: a block given back is poisoned, so
// a write through a stale pointer is reported; a block handed out again is whole and writable.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Slab.h"

namespace {

using Blocks = engine::Slab<48, 8>;

TEST(Slab, AReleasedBlockIsPoisonedAndAReusedOneIsNot) {
#ifndef TINTBOX_SLAB_ASAN
  GTEST_SKIP() << "only the address sanitizer sees a write after release";
#else
  void* a = Blocks::Allocate();
  void* b = Blocks::Allocate();
  std::memset(a, 1, 48);
  Blocks::Release(a);
  EXPECT_DEATH(static_cast<volatile char*>(a)[40] = 2, "use-after-poison");
  // The most recently released block comes back first, whole.
  void* again = Blocks::Allocate();
  EXPECT_EQ(again, a);
  std::memset(again, 3, 48);
  Blocks::Release(again);
  Blocks::Release(b);
#endif
}

}  // namespace
