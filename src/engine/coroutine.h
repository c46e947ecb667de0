// The coroutine types the routines are built on, from whichever header the
// standard library has: libstdc++ and newer libc++ ship <coroutine>, libc++ 14
// (the web build's) only <experimental/coroutine>. Code names them tq::coro::.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace tq::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tq::coro
#else
#include <experimental/coroutine>
namespace tq::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tq::coro
#endif
