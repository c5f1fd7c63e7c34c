// The coroutine handles routines are made of. A standard library without <coroutine> (the web
// build's) has them under <experimental/coroutine>; both name the same machinery of the compiler.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace tf::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace tf::coro
#else
#include <experimental/coroutine>
namespace tf::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace tf::coro
#endif
