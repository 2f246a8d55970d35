#include "platform/sdl_library.h"

#include <dlfcn.h>

#include "platform/library_symbols.h"

// libdbus, which SDL's video start-up loads, keeps a buffer after SDL_Quit,
// and fontconfig, which pango loads for the figures, keeps its font
// patterns for the run; the leak checker of the sanitizer build is not to
// count them as the program's. (Read by the leak checker only; no other
// build calls it.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace cl50 {

namespace {

struct SdlLibraryRecord {
  void* handle = nullptr;
  SdlFunctions functions;
};
SdlLibraryRecord Library;

bool BindAll(void* handle, SdlFunctions& f) {
  return BindSymbol(handle, f.SetHint, "SDL_SetHint") && BindSymbol(handle, f.InitSubSystem, "SDL_InitSubSystem") &&
         BindSymbol(handle, f.QuitSubSystem, "SDL_QuitSubSystem") && BindSymbol(handle, f.Quit, "SDL_Quit") &&
         BindSymbol(handle, f.GetError, "SDL_GetError") &&
         BindSymbol(handle, f.CreateWindow, "SDL_CreateWindow") &&
         BindSymbol(handle, f.DestroyWindow, "SDL_DestroyWindow") &&
         BindSymbol(handle, f.GetWindowID, "SDL_GetWindowID") &&
         BindSymbol(handle, f.RaiseWindow, "SDL_RaiseWindow") &&
         BindSymbol(handle, f.GetWindowSurface, "SDL_GetWindowSurface") &&
         BindSymbol(handle, f.UpdateWindowSurface, "SDL_UpdateWindowSurface") &&
         BindSymbol(handle, f.CreateRGBSurfaceWithFormatFrom, "SDL_CreateRGBSurfaceWithFormatFrom") &&
         BindSymbol(handle, f.SetPaletteColors, "SDL_SetPaletteColors") &&
         BindSymbol(handle, f.ConvertSurface, "SDL_ConvertSurface") &&
         BindSymbol(handle, f.ConvertSurfaceFormat, "SDL_ConvertSurfaceFormat") &&
         BindSymbol(handle, f.FreeSurface, "SDL_FreeSurface") && BindSymbol(handle, f.FillRect, "SDL_FillRect") &&
         BindSymbol(handle, f.MapRGB, "SDL_MapRGB") && BindSymbol(handle, f.BlitSurface, "SDL_UpperBlit") &&
         BindSymbol(handle, f.BlitScaled, "SDL_UpperBlitScaled") &&
         BindSymbol(handle, f.LockSurface, "SDL_LockSurface") &&
         BindSymbol(handle, f.UnlockSurface, "SDL_UnlockSurface") &&
         BindSymbol(handle, f.WaitEventTimeout, "SDL_WaitEventTimeout") &&
         BindSymbol(handle, f.PumpEvents, "SDL_PumpEvents") &&
         BindSymbol(handle, f.FlushEvents, "SDL_FlushEvents") && BindSymbol(handle, f.PushEvent, "SDL_PushEvent");
}

// An Xlib error handler (Display*, XErrorEvent*), without Xlib's headers.
int IgnoreXError(void*, void*) { return 0; }

}  // namespace

void IgnoreX11Errors() {
  // The X11 library that SDL uses (the same one, loaded once), kept loaded
  // for the run so that the handler stays.
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return;
  using ErrorHandler = int (*)(void*, void*);
  auto setHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
  if (setHandler != nullptr) setHandler(IgnoreXError);
}

const SdlFunctions* LoadSdl() {
  if (Library.handle != nullptr) return &Library.functions;
  Library.handle = OpenLibrary(SdlLibraryName, Library.functions, BindAll);
  return Library.handle != nullptr ? &Library.functions : nullptr;
}

}  // namespace cl50
