#pragma once

// What the WebAssembly build's standard library (emscripten 3.1.6's libc++)
// lacks of C++20 and the core uses, given under the standard's names. The
// build includes this header into every translation unit of the browser
// edition and into nothing on the desktop.
#if defined(__cplusplus) && defined(__EMSCRIPTEN__)

#include "web/core/FloatCharconv.h"

#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {

// A default-initialised object, as std::make_unique_for_overwrite makes it.
template <typename T>
    requires(!is_array_v<T>)
unique_ptr<T> make_unique_for_overwrite()
{
    return unique_ptr<T>(new T);
}

} // namespace std
#endif

#endif
