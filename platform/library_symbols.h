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

// Opens the library `name` and binds its functions with `bindAll(handle,
// functions)`; the handle, kept open for the rest of the run (the libraries
// behind SDL and pango are not made to be unloaded), or nullptr when the
// library or one of its functions is missing (nothing is then kept open).
template <typename Functions, typename BindAll>
void* OpenLibrary(const char* name, Functions& functions, BindAll bindAll) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  Functions bound;
  if (!bindAll(handle, bound)) {
    dlclose(handle);
    return nullptr;
  }
  functions = bound;
  return handle;
}

}  // namespace cl50
