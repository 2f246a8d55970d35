// The graph's window under X, closed as a window manager's close button
// closes it: a WM_DELETE_WINDOW message, sent by a small X client of the
// test's own to the real program running in tmux.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/test_support.h"
#include "tests/tmux_session.h"
#include "tests/x_display.h"

// Last: Xlib's macros (None, Bool, Status ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace cl50 {

namespace {

// A connection to the test's X server that finds the program's window and
// asks it to close.
class WindowCloser {
 public:
  explicit WindowCloser(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // The window may be gone when the message reaches the server: that error
    // is the server's answer, not the test's end.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (display_) {
      protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
      deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    }
  }
  ~WindowCloser() {
    if (display_) XCloseDisplay(display_);
  }
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;

  bool Connected() const { return display_ != nullptr; }

  // The mapped top-level window named "cl50", or 0.
  Window ProgramWindow() const {
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XSync(display_, False);
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      XWindowAttributes attributes;
      XTextProperty name{};
      if (XGetWindowAttributes(display_, children[i], &attributes) &&
          attributes.map_state == IsViewable && XGetWMName(display_, children[i], &name) &&
          name.value != nullptr) {
        // The name's bytes, whatever its encoding (SDL writes UTF-8).
        if (std::string(reinterpret_cast<char*>(name.value), name.nitems) == "cl50") found = children[i];
      }
      if (name.value) XFree(name.value);
    }
    if (children) XFree(children);
    return found;
  }

  // What a window manager sends when its close button is pressed.
  void AskToClose(Window window) const {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = protocols_;
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(deleteWindow_);
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &message);
    XFlush(display_);
  }

 private:
  Display* display_;
  Atom protocols_ = 0;
  Atom deleteWindow_ = 0;
};

// The rows of the data listing as the pane shows it.
std::string Listing(const TmuxSession& t) {
  std::string screen = t.Capture();
  return screen.substr(0, screen.rfind("I-imprime"));
}

TEST(GraphWindow, AHundredClosesReturnToTheMenuWithTheCurvesIntact) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  XDisplay x;
  if (!x.Start()) GTEST_SKIP() << "no X display and no Xvfb";
  WindowCloser closer(XDisplay::Name());
  ASSERT_TRUE(closer.Connected());
  ScratchDirectory dir;
  TmuxSession t("window");
  t.Start(100, 30, "tmux-256color", dir.path, "DISPLAY=" + XDisplay::Name() + " CL50_GRAPHICS=window");
  ASSERT_NO_FATAL_FAILURE(ReadTheExamples(t, dir.path));
  t.Keys("e");
  ASSERT_TRUE(t.WaitFor("I-imprime")) << t.Capture();
  const std::string before = Listing(t);

  t.Keys("Escape g");
  ASSERT_TRUE(t.WaitFor("Trace le graphique à l'écran")) << t.Capture();
  t.Keys("Enter");
  for (int close = 1; close <= 100; ++close) {
    Window window = 0;
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return (window = closer.ProgramWindow()) != 0; }))
        << "close " << close << "\n" << t.Capture();
    closer.AskToClose(window);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return closer.ProgramWindow() == 0; }))
        << "close " << close;
    ASSERT_TRUE(t.WaitFor("Trace le graphique à l'écran")) << "close " << close << "\n" << t.Capture();
    ASSERT_GT(t.ProgramPid(), 0) << "close " << close << ", exit " << t.ExitCode() << "\n" << t.Capture();
    t.Keys("Enter");  // "Trace" again, the remembered item
  }
  // The last one is closed by a key in the terminal.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return closer.ProgramWindow() != 0; }));
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Trace le graphique à l'écran")) << t.Capture();

  t.Keys("Escape e");
  ASSERT_TRUE(t.WaitFor("I-imprime")) << t.Capture();
  EXPECT_EQ(Listing(t), before);
  t.Keys("Escape q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

// The program starts without SDL2 and the X11 libraries: they are loaded
// when a window is first opened.
TEST(GraphWindow, TheProgramStartsWithoutTheWindowLibraries) {
  const std::string libraries = TmuxSession::Output(std::string("ldd ") + CL50_BINARY);
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libSDL2"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libX11"), std::string::npos) << libraries;
}

// Without SDL2 (here a broken copy found first), the window cannot open
// and the user is told what to install; the program goes on.
TEST(GraphWindow, WithoutSdl2TheMessageSaysWhatToInstall) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  ScratchDirectory dir;
  ScratchDirectory libraries;
  { std::ofstream(libraries.path + "/libSDL2-2.0.so.0") << "not a library"; }
  TmuxSession t("nosdl");
  t.Start(100, 30, "tmux-256color", dir.path,
          "DISPLAY=:99 CL50_GRAPHICS=window LD_LIBRARY_PATH=" + libraries.path);
  ASSERT_NO_FATAL_FAILURE(ReadTheExamples(t, dir.path));
  t.Keys("g");
  ASSERT_TRUE(t.WaitFor("Trace le graphique à l'écran")) << t.Capture();
  t.Keys("Enter");
  EXPECT_TRUE(t.WaitFor("Pas de fenêtre graphique : installez libsdl2-2.0-0 !")) << t.Capture();
  t.Keys("Space");
  ASSERT_TRUE(t.WaitFor("Trace le graphique à l'écran")) << t.Capture();
  t.Keys("Escape q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

}  // namespace

}  // namespace cl50
