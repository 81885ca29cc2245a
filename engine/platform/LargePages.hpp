#pragma once
// Large pages for the heap. A big scene is thousands of small objects spread over tens of
// megabytes, and a frame visits most of them: with 4 KiB pages that is more pages than the
// processor keeps translations for, and each one it lacks costs a walk of the page tables.
// Where Linux hands out 2 MiB pages on request (transparent huge pages in "madvise" mode), the
// heap asks for them: it is grown now in one step of kLargePageReach bytes (address space only;
// memory comes as it is touched) and that step is marked for large pages. What the process
// allocates beyond it, and on other threads, keeps small pages.
#include <cstddef>

namespace engine {

inline constexpr size_t kLargePageReach = size_t{256} << 20;

// Call once at start-up, before the scene is built; later calls do nothing more. Returns
// whether the heap now gets large pages as it is touched: true where the system gives them to
// every process anyway, false where it gives none or the request failed.
bool UseLargePagesForHeap();

}  // namespace engine
