#pragma once
// SDL2, loaded when a window is first opened rather than linked: the
// full-screen program and the command line start without SDL2 and the X11
// libraries behind it, and a machine without SDL2 still runs everything but
// the window. SDL's headers give the types; the functions come from the
// shared object.
#include <SDL.h>

namespace cl50 {

struct SdlFunctions {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_Quit) Quit = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
  decltype(&SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&SDL_GetWindowID) GetWindowID = nullptr;
  decltype(&SDL_RaiseWindow) RaiseWindow = nullptr;
  decltype(&SDL_GetWindowSurface) GetWindowSurface = nullptr;
  decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
  decltype(&SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom = nullptr;
  decltype(&SDL_SetPaletteColors) SetPaletteColors = nullptr;
  decltype(&SDL_ConvertSurface) ConvertSurface = nullptr;
  decltype(&SDL_ConvertSurfaceFormat) ConvertSurfaceFormat = nullptr;
  decltype(&SDL_FreeSurface) FreeSurface = nullptr;
  decltype(&SDL_FillRect) FillRect = nullptr;
  decltype(&SDL_MapRGB) MapRGB = nullptr;
  decltype(&SDL_UpperBlit) BlitSurface = nullptr;        // SDL_BlitSurface
  decltype(&SDL_UpperBlitScaled) BlitScaled = nullptr;   // SDL_BlitScaled
  decltype(&SDL_LockSurface) LockSurface = nullptr;
  decltype(&SDL_UnlockSurface) UnlockSurface = nullptr;
  decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
  decltype(&SDL_PumpEvents) PumpEvents = nullptr;
  decltype(&SDL_FlushEvents) FlushEvents = nullptr;
  decltype(&SDL_PushEvent) PushEvent = nullptr;
};

// The SDL2 shared object the window display loads.
constexpr const char* SdlLibraryName = "libSDL2-2.0.so.0";

// Loads SDL2 on the first call and gives its functions; nullptr when it
// cannot be loaded (the window's notice names the package to install).
const SdlFunctions* LoadSdl();

// Makes X protocol errors harmless (a window gone while a request for it
// was under way, such as the wake-up SDL sends to a window it has just
// destroyed): Xlib's default handler ends the program. Called before SDL's
// video starts, so that SDL's own handler, which passes errors on to the
// one it found, and the one it puts back when its video stops, are this
// one; and again after.
void IgnoreX11Errors();

}  // namespace cl50
