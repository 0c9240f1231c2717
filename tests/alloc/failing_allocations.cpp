#include "failing_allocations.h"

#include <cstdlib>
#include <cstring>
#include <new>

#ifndef _WIN32
#include <libxml/xmlmemory.h>
#endif

namespace pw::test::alloc {

namespace {

// Per thread, so that a thread of the runtime or of Wine is never failed.
thread_local bool armed = false;
thread_local int paused = 0;
thread_local std::size_t counted = 0;
thread_local std::size_t countedBytes = 0;
thread_local std::size_t failAt = 0;
thread_local bool failed = false;

// Apart, so that a debugger can stop at the refusal.
[[gnu::noinline]] bool Refused() {
  failed = true;
  return true;
}

bool Refuse(std::size_t size) {
  if (!armed || paused > 0) return false;
  countedBytes += size;
  return ++counted == failAt && Refused();
}

#ifndef _WIN32
void* CountedMalloc(std::size_t size) { return Refuse(size) ? nullptr : std::malloc(size); }
void* CountedRealloc(void* block, std::size_t size) { return Refuse(size) ? nullptr : std::realloc(block, size); }
char* CountedStrdup(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  if (Refuse(size)) return nullptr;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// Before any test runs: every block libxml2 allocates comes from malloc
// either way, so blocks from before and after the switch mix safely.
[[maybe_unused]] const bool kLibxmlRouted = xmlMemSetup(std::free, CountedMalloc, CountedRealloc, CountedStrdup) == 0;
#endif

}  // namespace

void FailNth(std::size_t n) {
  counted = 0;
  countedBytes = 0;
  failAt = n;
  failed = false;
  armed = true;
}

void Disarm() { armed = false; }
std::size_t Counted() { return counted; }
std::size_t CountedBytes() { return countedBytes; }
bool Failed() { return failed; }

Uncounted::Uncounted() { ++paused; }
Uncounted::~Uncounted() { --paused; }

}  // namespace pw::test::alloc

// Replaced for the whole program; every form frees with free() so that a
// sanitizer's own new and delete never meet these blocks.
void* operator new(std::size_t size) {
  if (pw::test::alloc::Refuse(size)) throw std::bad_alloc();
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return pw::test::alloc::Refuse(size) ? nullptr : std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
