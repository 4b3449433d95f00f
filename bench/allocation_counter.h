#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made so far by every thread of the process (malloc, calloc, realloc and, through
// them, operator new), counted by the benchmark binary's own allocator entry points.
std::uint64_t AllocationCount();

}  // namespace bench
