// The C library allocator's setting: large blocks keep their own mappings after large frees.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include "foundation/support/AllocateurSysteme.h"

namespace {

TEST(AllocateurSysteme, LargeBlocksKeepTheirOwnMappingsAfterLargeFrees) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#endif
#endif
  FixerSeuilAllocationSysteme();
  // A large block freed: left alone, the library would serve blocks up to its size from the heap.
  auto* grand = static_cast<volatile char*>(std::malloc(8u << 20));
  ASSERT_NE(grand, nullptr);
  grand[0] = 1;
  std::free(const_cast<char*>(grand));
  const auto avant = mallinfo2().hblks;
  void* bloc = std::malloc(256u << 10);
  ASSERT_NE(bloc, nullptr);
  EXPECT_EQ(mallinfo2().hblks, avant + 1);
  std::free(bloc);
}

}  // namespace
