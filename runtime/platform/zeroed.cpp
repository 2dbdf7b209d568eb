#include "runtime/platform/zeroed.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t mapped_length(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* zeroed_allocate(std::size_t bytes) noexcept {
  if (bytes < kHugeBlock) return std::calloc(bytes > 0 ? bytes : 1, 1);
  const std::size_t len = mapped_length(bytes);
  // Map a huge page more than asked and give back what lies outside the
  // aligned block.
  void* raw = mmap(nullptr, len + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto a = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t b = (a + kHugePage - 1) / kHugePage * kHugePage;
  if (b > a) munmap(raw, b - a);
  if (a + kHugePage > b) munmap(reinterpret_cast<void*>(b + len), a + kHugePage - b);
  void* p = reinterpret_cast<void*>(b);
  madvise(p, len, MADV_HUGEPAGE);  // advice only: without it the block is ordinary pages
  return p;
}

void zeroed_free(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kHugeBlock)
    std::free(p);
  else
    munmap(p, mapped_length(bytes));
}

}  // namespace platform
