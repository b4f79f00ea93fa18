#pragma once
// Replaces the global operator new/delete with counting ones, for measuring the peak heap use of
// a piece of code. Include in exactly one source file of a program.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace counting_new {

inline std::atomic<size_t> g_current{0};
inline std::atomic<size_t> g_peak{0};

inline void Note(void* p) {
    if (!p) return;
    size_t now = g_current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
inline void Forget(void* p) {
    if (p) g_current.fetch_sub(malloc_usable_size(p));
}
inline void* Allocate(size_t n, size_t align = 0) {
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Note(p);
    return p;
}
inline void Release(void* p) {
    Forget(p);
    std::free(p);
}

// Heap bytes in use now, and the most in use since the last ResetPeak.
inline size_t Current() { return g_current.load(); }
inline size_t Peak() { return g_peak.load(); }
inline void ResetPeak() { g_peak.store(g_current.load()); }

}  // namespace counting_new

void* operator new(size_t n) { return counting_new::Allocate(n); }
void* operator new[](size_t n) { return counting_new::Allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return counting_new::Allocate(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return counting_new::Allocate(n, size_t(a)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return counting_new::Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return counting_new::Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { counting_new::Release(p); }
void operator delete[](void* p) noexcept { counting_new::Release(p); }
void operator delete(void* p, size_t) noexcept { counting_new::Release(p); }
void operator delete[](void* p, size_t) noexcept { counting_new::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { counting_new::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counting_new::Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { counting_new::Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { counting_new::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counting_new::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counting_new::Release(p); }
