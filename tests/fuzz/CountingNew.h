#pragma once
// Replaces the global operator new/delete with counting ones, for measuring the peak heap use of
// a piece of code. Include in exactly one source file of a program.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace counting_new {

// Counting is on only while a Window is alive, so that timed code pays nothing for it.
inline std::atomic<bool> g_on{false};
inline std::atomic<int64_t> g_current{0};
inline std::atomic<int64_t> g_peak{0};

inline void Note(void* p) {
    if (!p || !g_on.load(std::memory_order_relaxed)) return;
    const int64_t n = int64_t(malloc_usable_size(p));
    const int64_t now = g_current.fetch_add(n) + n;
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
inline void Forget(void* p) {
    if (p && g_on.load(std::memory_order_relaxed)) g_current.fetch_sub(int64_t(malloc_usable_size(p)));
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

// The most heap the code run while it is alive held at once, beyond what was in use before.
// Blocks allocated before and freed inside count against it; windows do not nest.
class Window {
public:
    Window() {
        g_current = 0;
        g_peak = 0;
        g_on = true;
    }
    ~Window() { g_on = false; }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    size_t Peak() const { return size_t(std::max<int64_t>(0, g_peak.load())); }
};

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
