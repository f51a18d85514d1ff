#include "MemoryBlock.h"

#include <cstdlib>

namespace tq {
namespace {

// Countdown of the failure seam: 0 = off; otherwise the number of requests until the one that
// fails. Per thread, so tests running side by side can't disturb each other.
thread_local int t_nFailCountdown = 0;

bool InjectedFailure() noexcept {
    if (t_nFailCountdown == 0) {
        return false;
    }
    return --t_nFailCountdown == 0;
}

} // namespace

void* AllocMemoryBlock(std::size_t size) noexcept {
    if (InjectedFailure() || size == 0 || size > kMaxMemoryBlock) {
        return nullptr;
    }
    // calloc: the system hands large blocks over as untouched zero pages, so a block that is
    // never filled costs no memory, and nothing stale ever shows through.
    return std::calloc(size, 1);
}

void FreeMemoryBlock(void* block) noexcept {
    std::free(block);
}

MemoryBlockFailure::MemoryBlockFailure(int nth) noexcept : m_nPrevious(t_nFailCountdown) {
    t_nFailCountdown = nth > 0 ? nth : 0;
}

MemoryBlockFailure::~MemoryBlockFailure() {
    t_nFailCountdown = m_nPrevious;
}

} // namespace tq
