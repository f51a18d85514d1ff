// The memory blocks that hold a bitmap: a fixed address while held, a plain failure (null) when
// a block can't be had, and a request of 0 bytes counted as a failure. Never throws.
#pragma once

#include <cstddef>

namespace tq {

// Largest block handed out: 1 GiB. Larger requests, such as a length that wrapped around below
// 0, fail as they would on a platform with a 32-bit address space.
inline constexpr std::size_t kMaxMemoryBlock = std::size_t{1} << 30;

// A block of `size` bytes, all 0; null for 0 bytes, above kMaxMemoryBlock or when memory is out.
void* AllocMemoryBlock(std::size_t size) noexcept;
// Releases a block by its address; null is ignored.
void FreeMemoryBlock(void* block) noexcept;

// Test seam: while an object of this type lives, the Nth block requested on this thread from
// its construction on (1 = the next one) fails as if memory were out. Requests of 0 bytes and
// oversized ones are counted too.
class MemoryBlockFailure {
public:
    explicit MemoryBlockFailure(int nth) noexcept;
    ~MemoryBlockFailure();
    MemoryBlockFailure(const MemoryBlockFailure&) = delete;
    MemoryBlockFailure& operator=(const MemoryBlockFailure&) = delete;

private:
    int m_nPrevious;
};

} // namespace tq
