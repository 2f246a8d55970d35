#include "platform/graphics_display_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/png_writer.h"
#include "platform/sdl_library.h"

namespace cl50 {

namespace {

struct WindowDisplayState {
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Surface* picture = nullptr;  // in the window surface's pixel format
};

WindowDisplayState Window;

// SDL2's functions once it has been loaded (when a window is first opened).
const SdlFunctions* Sdl = nullptr;
// Why no window could be opened, kept until the graph tells the user.
std::string WindowNotice;

// The picture as a surface of the window's own format, so that scaling it
// is a plain blit.
SDL_Surface* MakePictureSurface(const GraphicsPicture& picture, const SDL_PixelFormat* format) {
  SDL_Surface* indexed = Sdl->CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(&picture.pixels[0][0]), GraphWidth, GraphHeight, 8, GraphWidth,
      SDL_PIXELFORMAT_INDEX8);
  if (!indexed) return nullptr;
  SDL_Color colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = {EgaPalette[i].red, EgaPalette[i].green, EgaPalette[i].blue, 255};
  Sdl->SetPaletteColors(indexed->format->palette, colours, 0, 16);
  SDL_Surface* converted = Sdl->ConvertSurface(indexed, format, 0);
  Sdl->FreeSurface(indexed);
  return converted;
}

// Draws the picture as large as the window allows with its 4:3 shape kept,
// on black.
void Present() {
  SDL_Surface* target = Sdl->GetWindowSurface(Window.window);
  if (!target) return;
  if (!Window.picture || Window.picture->format->format != target->format->format) return;
  Sdl->FillRect(target, nullptr, Sdl->MapRGB(target->format, 0, 0, 0));
  double scale = std::min(target->w * 1.0 / GraphWidth, target->h * 1.0 / GraphHeight);
  SDL_Rect dst{0, 0, std::max(1, static_cast<int>(GraphWidth * scale)),
               std::max(1, static_cast<int>(GraphHeight * scale))};
  dst.x = (target->w - dst.w) / 2;
  dst.y = (target->h - dst.h) / 2;
  if (dst.w == GraphWidth && dst.h == GraphHeight)
    Sdl->BlitSurface(Window.picture, nullptr, target, &dst);
  else
    Sdl->BlitScaled(Window.picture, nullptr, target, &dst);
  Sdl->UpdateWindowSurface(Window.window);
}

bool IsModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_MODE:
      return true;
    default:
      return false;
  }
}

int KeyCode(SDL_Keycode key) { return key > 0 && key < 128 ? static_cast<int>(key) : 0; }

// Waits for a key in the window or in the terminal; -1 while none came.
int PollKey() {
  SDL_Event event;
  while (Sdl->WaitEventTimeout(&event, 30)) {
    switch (event.type) {
      case SDL_QUIT:
        return 27;
      case SDL_KEYDOWN:
        if (!IsModifierKey(event.key.keysym.sym)) return KeyCode(event.key.keysym.sym);
        break;
      case SDL_WINDOWEVENT:
        // Closed by its close button, the window manager or anything else:
        // back to the menu, as Esc.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return 27;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_EXPOSED)
          Present();
        break;
      default:
        break;
    }
  }
  if (KeyIsWaiting()) return CharacterOf(ReadKey());
  return -1;
}

void CloseWindow() {
  if (Window.picture) Sdl->FreeSurface(Window.picture);
  if (Window.window) Sdl->DestroyWindow(Window.window);
  Window.picture = nullptr;
  Window.window = nullptr;
}

// A window needs an X11 or Wayland session. SDL would otherwise fall back
// to its offscreen driver, where a window opens that nobody sees (and the
// Wayland library complains on the terminal when there is no Wayland).
// SDL_VIDEODRIVER, when the user sets it, still wins.
const char* SessionVideoDrivers() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland && *wayland ? "wayland,x11" : "x11";
}

}  // namespace

bool WindowDisplayOpen() {
  if (Window.videoStarted) return true;
  if ((Sdl = LoadSdl()) == nullptr) {
    WindowNotice = "Pas de fenêtre graphique : installez libsdl2-2.0-0"_cp;
    return false;
  }
  // The console owns the termination signals. The picture is a plain
  // surface: no OpenGL renderer (and its threads) behind it.
  Sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Sdl->SetHint(SDL_HINT_VIDEODRIVER, SessionVideoDrivers());
  IgnoreX11Errors();
  if (Sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Sdl->Quit();
    return false;
  }
  IgnoreX11Errors();
  Window.videoStarted = true;
  return true;
}

std::string TakeWindowDisplayNotice() { return std::exchange(WindowNotice, std::string()); }

int WindowDisplayShow(const GraphicsPicture& picture, GraphicsShownHook shown) {
  if (!Window.videoStarted) return -1;
  Window.window = Sdl->CreateWindow("cl50", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   GraphWidth, GraphHeight, SDL_WINDOW_RESIZABLE);
  if (!Window.window) return -1;
  SDL_Surface* target = Sdl->GetWindowSurface(Window.window);
  Window.picture = target ? MakePictureSurface(picture, target->format) : nullptr;
  if (!Window.picture) {
    CloseWindow();
    return -1;
  }
  Sdl->RaiseWindow(Window.window);
  // Keys pressed before the window opened are not for it (a close that
  // came as soon as it was shown is).
  Sdl->PumpEvents();
  Sdl->FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  Present();
  if (shown) shown();
  int key;
  while ((key = PollKey()) < 0) {
  }
  CloseWindow();
  return key;
}

void WindowDisplayClose() {
  CloseWindow();
  if (Window.videoStarted) {
    Sdl->QuitSubSystem(SDL_INIT_VIDEO);
    Sdl->Quit();
  }
  Window.videoStarted = false;
}

bool WindowDisplayShowing() { return Window.window != nullptr; }

bool WindowDisplayCapture(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!Window.window) return false;
  SDL_Surface* target = Sdl->GetWindowSurface(Window.window);
  if (!target) return false;
  SDL_Surface* rgb = Sdl->ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGB888, 0);
  if (!rgb) return false;
  width = rgb->w;
  height = rgb->h;
  pixels.resize(static_cast<size_t>(width) * height);
  Sdl->LockSurface(rgb);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = row[x] & 0xFFFFFF;
  }
  Sdl->UnlockSurface(rgb);
  Sdl->FreeSurface(rgb);
  return true;
}

void WindowDisplayPressKey(char key) {
  if (!Window.window) return;
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.windowID = Sdl->GetWindowID(Window.window);
  press.key.keysym.sym = static_cast<SDL_Keycode>(key);
  Sdl->PushEvent(&press);
}

}  // namespace cl50
