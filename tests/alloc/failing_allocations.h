#pragma once

// Makes one allocation of the calling thread fail: the global operator new
// (throwing std::bad_alloc, or null for the nothrow forms) and, on POSIX,
// libxml2's allocations (null), which are routed through the same count.
// Windows: MSXML allocates inside its own DLL, out of reach of the count.
// Only the program that links failing_allocations.cpp has this operator new.

#include <cstddef>

namespace pw::test::alloc {

// Counts the thread's allocations from now on; the nth fails (n from 1), or
// none when n is 0.
void FailNth(std::size_t n);
// Stops counting.
void Disarm();
// Allocations counted since FailNth, the bytes they asked for, and whether
// the chosen one came.
std::size_t Counted();
std::size_t CountedBytes();
bool Failed();

// Allocations made while one lives are neither counted nor failed: the test's
// own bookkeeping inside a callback of the code under test.
class Uncounted {
 public:
  Uncounted();
  ~Uncounted();
  Uncounted(const Uncounted&) = delete;
  Uncounted& operator=(const Uncounted&) = delete;
};

}  // namespace pw::test::alloc
