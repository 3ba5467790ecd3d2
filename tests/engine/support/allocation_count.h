#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocation hooks (its public interface; the header is not always there).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*,
                                                                            size_t),
                                                         void (*onFree)(const volatile void*));
#define GW_CAN_COUNT_ALLOCATIONS 1
#endif

namespace engine::testing_support {

// Heap allocations made between start() and stop(). The sanitizer builds the tests run in
// report every allocation to a hook; elsewhere nothing is counted (available() is false).
class AllocationCount {
  public:
    static bool available() {
#ifdef GW_CAN_COUNT_ALLOCATIONS
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(&onAllocate, &onFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    void start() {
        count() = 0;
        counting() = available();
    }
    uint64_t stop() {
        counting() = false;
        return count();
    }

  private:
    static uint64_t& count() {
        static uint64_t n = 0;
        return n;
    }
    static bool& counting() {
        static bool on = false;
        return on;
    }
    static void onAllocate(const volatile void*, size_t) {
        if (counting()) ++count();
    }
    static void onFree(const volatile void*) {}
};

}  // namespace engine::testing_support
