#include "engine/platform/LargePages.hpp"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The address sanitizer keeps a heap of its own, which this cannot advise.
#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define ESGABUS_ADVISE_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

#if ESGABUS_ADVISE_HEAP
// The system's setting for transparent huge pages: "always", "madvise" or "never" (or empty
// where the kernel has none).
std::string HugePageMode() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(file, line);
    const size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return line.substr(open + 1, close - open - 1);
}

bool Advise() {
    const std::string mode = HugePageMode();
    if (mode == "always") return true;
    if (mode != "madvise") return false;
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    // Keep blocks of up to a megabyte on the heap, grow it by the whole reach at the next
    // growth, and never give its top back: the advice holds for this one piece of it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TOP_PAD, static_cast<int>(kLargePageReach));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargePageReach));
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // Take blocks until the heap grows (what is free at its top may cover the first ones).
    std::vector<void*> blocks;
    uintptr_t after = before;
    while (after == before && blocks.size() < 64) {
        blocks.push_back(malloc(size_t{256} << 10));
        after = reinterpret_cast<uintptr_t>(sbrk(0));
    }
    for (void* block : blocks) free(block);
    const uintptr_t start = (before + kLargePage - 1) & ~(kLargePage - 1);
    if (after <= start + kLargePage) return false;
    return madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE) == 0;
}
#endif

}  // namespace

bool UseLargePagesForHeap() {
#if ESGABUS_ADVISE_HEAP
    static const bool advised = Advise();
    return advised;
#else
    return false;
#endif
}

}  // namespace engine
