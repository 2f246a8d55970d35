#pragma once
// A function of a library loaded at run time (dlopen): SDL2 for the window,
// cairo and pango for the figures.
#include <dlfcn.h>

namespace cl50 {

// Points `function` at the symbol `name` of `handle`; false when the
// library has no such symbol.
template <typename Function>
bool BindSymbol(void* handle, Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace cl50
