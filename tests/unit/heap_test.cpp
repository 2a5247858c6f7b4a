#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "rtl/Heap.h"

namespace {

// The process's resident anonymous memory in KiB, from the kernel's own count.
long ResidentAnonymousKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const auto match = QRegularExpression(QStringLiteral("RssAnon:\\s+(\\d+)"))
                         .match(QString::fromLatin1(status.readAll()));
  return match.hasMatch() ? match.captured(1).toLong() : -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGlibcHeap = false;  // the sanitizer's allocator keeps its own pages
#elif defined(__GLIBC__)
constexpr bool kGlibcHeap = true;
#else
constexpr bool kGlibcHeap = false;
#endif

TEST(HeapTest, FreedBlocksInsideTheHeapGoBackToTheSystem) {
  if (!kGlibcHeap) GTEST_SKIP() << "only glibc's heap keeps freed pages mapped";
  // Blocks small enough to come from the heap, not from mappings of their own; the last one is
  // kept, so that the heap cannot simply shrink from its end when the others are freed.
  constexpr int kBlocks = 2048;
  constexpr size_t kBlock = 8 * 1024;
  std::vector<char*> blocks;
  for (int i = 0; i <= kBlocks; ++i) {
    blocks.push_back(static_cast<char*>(malloc(kBlock)));
    memset(blocks.back(), 1, kBlock);
  }
  const std::unique_ptr<char, decltype(&free)> kept(blocks.back(), &free);
  blocks.pop_back();
  for (char* block : blocks) free(block);
  const long before = ResidentAnonymousKib();

  ReturnFreedMemory();

  const long after = ResidentAnonymousKib();
  ASSERT_GT(before, 0);
  EXPECT_LT(after, before - 12 * 1024)
      << "resident anonymous KiB before " << before << ", after " << after;
}

}  // namespace
