#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made by this program so far (every operator new is counted).
uint64_t allocations();

}  // namespace bench
