#include "platform/figure_library.h"

#include "platform/library_symbols.h"

namespace cl50 {

namespace {

struct FigureLibraryRecord {
  bool tried = false;
  void* handle = nullptr;
  FigureFunctions functions;
};
FigureLibraryRecord Library;

bool BindAll(void* handle, FigureFunctions& f) {
  bool all = true;
#define CL50_BIND(name) all = BindSymbol(handle, f.name, #name) && all;
  CL50_FIGURE_FUNCTIONS(CL50_BIND)
#undef CL50_BIND
  return all;
}

}  // namespace

const FigureFunctions* LoadFigureLibrary() {
  if (Library.tried) return Library.handle != nullptr ? &Library.functions : nullptr;
  Library.tried = true;
  // The symbols of cairo and glib are found through the libraries this one
  // needs.
  Library.handle = OpenLibrary(FigureLibraryName, Library.functions, BindAll);
  return Library.handle != nullptr ? &Library.functions : nullptr;
}

const FigureFunctions& FigureLibrary() { return Library.functions; }

}  // namespace cl50
