// ThreadSanitizer only. QProcess starts a program with clone(CLONE_VM |
// CLONE_VFORK): the child runs in the parent's memory until it execs. The
// sanitizer's clone interceptor treats every clone as a fork and does its
// after-fork bookkeeping in the child, which here is the parent's own state,
// so from then on the sanitizer no longer sees the starting thread's locks
// and reports races that are none. This clone, which the test executables
// put before the sanitizer's, hands such a call straight to the C library;
// every other clone still goes through the sanitizer.
#if defined(__SANITIZE_THREAD__)
#define IMAGOREEL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define IMAGOREEL_TSAN 1
#endif
#endif

#ifdef IMAGOREEL_TSAN

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto libc =
        reinterpret_cast<Clone>(dlsym(dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD), "clone"));
    static const auto sanitizer = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return (flags & CLONE_VM ? libc : sanitizer)(fn, stack, flags, arg, parentTid, tls, childTid);
}

#endif
