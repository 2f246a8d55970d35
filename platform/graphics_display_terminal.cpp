#include "platform/graphics_display_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/graphics_display_braille.h"
#include "platform/graphics_display_iterm.h"
#include "platform/graphics_display_sixel.h"
#include "platform/png_writer.h"
#include "platform/tmux_passthrough.h"

namespace cl50 {

namespace {

// The terminal while a picture is shown: where keys come from and where the
// picture goes, and the modes to give back.
struct TerminalLink {
  int in = -1;
  int out = -1;
  bool ownsFd = false;
  termios saved{};
};

constexpr const char* EnterPictureScreen = "\x1b[?1049h\x1b[?25l";
constexpr const char* LeavePictureScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr const char* ClearPictureScreen = "\x1b[0;40m\x1b[2J";
constexpr int KeyPollMs = 200;       // how often a resized terminal is noticed
constexpr int SequenceGapMs = 40;    // bytes closer than this belong to one key
constexpr int AttributesWaitMs = 300;
// Through tmux the kitty answer comes from the outer terminal, after tmux
// has given its own attributes.
constexpr int OuterAnswerWaitMs = 300;
// A cell's pixels when the terminal does not tell them: a VGA text cell.
constexpr int GuessedCellWidth = 8;
constexpr int GuessedCellHeight = 16;

bool OpenTerminal(TerminalLink& t) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    t.in = t.out = fd;
    t.ownsFd = true;
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    t.in = STDIN_FILENO;
    t.out = STDOUT_FILENO;
  } else {
    return false;
  }
  if (tcgetattr(t.in, &t.saved) != 0) {
    if (t.ownsFd) close(fd);
    return false;
  }
  // Raw input, one byte at a time without echo; output processing stays.
  termios raw = t.saved;
  raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(t.in, TCSANOW, &raw);
  return true;
}

void CloseTerminal(TerminalLink& t) {
  tcsetattr(t.in, TCSADRAIN, &t.saved);
  if (t.ownsFd) close(t.in);
}

// Sends bytes to the terminal; false when it cannot take them (it is gone),
// and then no picture can be seen and no key can come.
bool Send(const TerminalLink& t, std::string_view bytes) {
  return WriteAll(t.out, bytes.data(), bytes.size()) == 0;
}

// The termination signals (whose handlers only set a flag that the console
// reads between keys) are held back while the picture is shown and let
// through only inside the waits for input, so that one sent at any moment
// ends the wait instead of waiting for a key. A resize stays held back until
// the picture is gone; the picture follows the terminal's size by asking it.
struct SignalGate {
  sigset_t saved;    // the mask before the picture
  sigset_t waiting;  // the mask inside a wait: the saved one, resizes held
  bool interrupted = false;
};

void CloseGate(SignalGate& g) {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGWINCH}) sigaddset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &g.saved);
  g.waiting = g.saved;
  sigaddset(&g.waiting, SIGWINCH);
}

void OpenGate(const SignalGate& g) { pthread_sigmask(SIG_SETMASK, &g.saved, nullptr); }

// Waits up to `ms` for input; true when there is some. A signal let through
// marks the gate interrupted, and every later wait returns at once.
bool WaitForInput(int fd, int ms, SignalGate& gate) {
  if (gate.interrupted) return false;
  pollfd p{fd, POLLIN, 0};
  timespec limit{ms / 1000, (ms % 1000) * 1000000L};
  int r = ppoll(&p, 1, &limit, &gate.waiting);
  if (r < 0 && errno == EINTR) gate.interrupted = true;
  return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

using Clock = std::chrono::steady_clock;

// Reads what the terminal sends until `done` says the answers are in or the
// deadline passes.
template <class Done>
void ReadUntil(const TerminalLink& t, SignalGate& gate, Clock::time_point deadline,
               std::string& answer, Done done) {
  while (!done(answer)) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !WaitForInput(t.in, static_cast<int>(left), gate)) return;
    char buf[256];
    ssize_t n = read(t.in, buf, sizeof buf);
    if (n <= 0) return;
    answer.append(buf, static_cast<size_t>(n));
  }
}

// Asks the terminal what it draws (and its size, when `askSize`), up to
// the answer to the device attributes that closes the questions, or until
// it is clearly not coming.
TerminalAnswers AskTerminal(const TerminalLink& t, SignalGate& gate, bool askKitty, bool askSize,
                            const TmuxPane& tmux) {
  if (!Send(t, TerminalQuestions(askKitty, askSize, tmux))) return {};
  std::string bytes;
  const auto start = Clock::now();
  ReadUntil(t, gate, start + std::chrono::milliseconds(AttributesWaitMs), bytes,
            [](const std::string& b) { return ParseTerminalAnswers(b).attributes; });
  if (askKitty && tmux.inside) {
    ReadUntil(t, gate, Clock::now() + std::chrono::milliseconds(OuterAnswerWaitMs), bytes,
              [](const std::string& b) { return ParseTerminalAnswers(b).kitty; });
  }
  return ParseTerminalAnswers(bytes);
}

TerminalSize SizeOf(const TerminalLink& t) {
  winsize ws{};
  if (ioctl(t.out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
  return {};
}

bool PixelsKnown(const TerminalSize& size) { return size.width > 0 && size.height > 0; }

// The terminal's size with its pixels, from the system or else from what
// the terminal told of them (its cells keep the size they had then).
struct ToldSize {
  TerminalSize cells;         // the size in cells when it told
  int width = 0, height = 0;  // its pixels then; 0 when it did not tell
};

TerminalSize CurrentSize(const TerminalLink& t, const ToldSize& told) {
  TerminalSize size = SizeOf(t);
  if (!PixelsKnown(size) && told.width > 0) {
    size.width =
        static_cast<int>(static_cast<long>(told.width) * size.columns / told.cells.columns);
    size.height = static_cast<int>(static_cast<long>(told.height) * size.rows / told.cells.rows);
  }
  return size;
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The picture's sequence at its place: through tmux wrapped with the
// pane's place on the outer terminal.
std::string AtPlace(const TmuxPane& tmux, const PicturePlacement& place, std::string_view image) {
  if (tmux.inside) return PassThroughAt(tmux, place.row, place.column, image);
  return CursorTo(place.row, place.column) + std::string(image);
}

// What the terminal is sent to show the picture at its size: the screen
// cleared, then the picture (a kitty picture replacing the one shown).
std::string PictureScreen(const GraphicsPicture& picture, TerminalPictureKind kind,
                          const TerminalSize& size, const TmuxPane& tmux) {
  const bool scales = kind == TerminalPictureKind::Kitty || kind == TerminalPictureKind::Iterm;
  const PicturePlacement place = PlaceTerminalPicture(size, scales);
  switch (kind) {
    case TerminalPictureKind::Kitty: {
      const std::string png = PicturePng(picture, place.width, place.height);
      return ForOuterTerminal(tmux, KittyDeleteImage()) + ClearPictureScreen + AtPlace(tmux, place, EncodeKittyImage(png, place.box));
    }
    case TerminalPictureKind::Iterm: {
      const std::string png = PicturePng(picture, place.width, place.height);
      return ClearPictureScreen +
             AtPlace(tmux, place, EncodeItermImage(png, place.width, place.height, place.box));
    }
    case TerminalPictureKind::Sixel:
      return ClearPictureScreen + CursorTo(place.row, place.column) +
             EncodeSixel(picture, place.width, place.height);
    default:
      return ClearPictureScreen + EncodeBrailleScreen(picture, size.columns, size.rows);
  }
}

// Reads one key: its first byte, the rest of an escape sequence or of a
// UTF-8 character dropped. -1 when no key came yet, or when what came was
// only answers of the terminal (to questions asked before).
int ReadKey(const TerminalLink& t, SignalGate& gate) {
  char buf[256];
  ssize_t n = read(t.in, buf, sizeof buf);
  if (n < 0) return errno == EINTR || errno == EAGAIN ? -1 : 27;
  if (n == 0) return 27;  // the terminal is gone: stop waiting
  std::string bytes(buf, static_cast<size_t>(n));
  for (int i = 0; i < 50 && WaitForInput(t.in, SequenceGapMs, gate); ++i) {
    ssize_t more = read(t.in, buf, sizeof buf);
    if (more <= 0) break;
    bytes.append(buf, static_cast<size_t>(more));
  }
  std::string_view rest = bytes;
  while (std::size_t answer = TerminalAnswerLength(rest)) rest.remove_prefix(answer);
  return rest.empty() ? -1 : static_cast<unsigned char>(rest[0]);
}

// The terminal's answers are kept for the run: it does not change.
bool NeedsQuestions(TerminalPictureKind requested, const TerminalSize& size, const TmuxPane& tmux) {
  if (requested == TerminalPictureKind::Braille) return false;
  if (requested == TerminalPictureKind::AskTerminal || !PixelsKnown(size)) return true;
  // A named kind that tmux keeps back gives way to the next one the
  // terminal draws.
  return tmux.inside && !tmux.passthrough && requested != TerminalPictureKind::Sixel;
}

}  // namespace

bool TerminalDisplayAvailable() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

PicturePlacement PlaceTerminalPicture(const TerminalSize& size, bool terminalScales) {
  PicturePlacement place;
  const int columns = std::max(1, size.columns);
  const int usableRows = std::max(1, size.rows - 1);
  const bool known = PixelsKnown(size);
  const double cellWidth = known ? static_cast<double>(size.width) / columns : GuessedCellWidth;
  const double cellHeight =
      known ? static_cast<double>(size.height) / std::max(1, size.rows) : GuessedCellHeight;
  const double areaWidth = columns * cellWidth, areaHeight = usableRows * cellHeight;
  double scale = std::min(areaWidth / GraphWidth, areaHeight / GraphHeight);
  // Enlarged by whole multiples only, so that every line stays as sharp.
  if (scale >= 1) scale = known && terminalScales ? std::floor(scale) : 1;
  const int width = std::max(1, static_cast<int>(GraphWidth * scale));
  const int height = std::max(1, static_cast<int>(GraphHeight * scale));
  place.columns = std::clamp(static_cast<int>(std::ceil(width / cellWidth - 1e-9)), 1, columns);
  place.rows = std::clamp(static_cast<int>(std::ceil(height / cellHeight - 1e-9)), 1, usableRows);
  if (!known && terminalScales) {
    // The terminal fits the whole picture into the cells, at any scale.
    const double fill = std::min(areaWidth / GraphWidth, areaHeight / GraphHeight);
    place.columns = std::clamp(static_cast<int>(GraphWidth * fill / cellWidth), 1, columns);
    place.rows = std::clamp(static_cast<int>(GraphHeight * fill / cellHeight), 1, usableRows);
    place.box = {place.columns, place.rows};
  } else {
    place.width = width;
    place.height = height;
  }
  place.column = 1 + (columns - place.columns) / 2;
  place.row = 1 + (usableRows - place.rows) / 2;
  return place;
}

int TerminalDisplayShow(const GraphicsPicture& picture, TerminalPictureKind requested,
                        GraphicsShownHook shown, TerminalPictureKind& drawn) {
  drawn = TerminalPictureKind::Braille;
  TerminalLink t;
  if (!OpenTerminal(t)) return 0;
  SignalGate gate;
  CloseGate(gate);
  TerminalSize size = SizeOf(t);
  const TmuxPane tmux = requested == TerminalPictureKind::Braille ? TmuxPane{} : AskTmuxPane();
  TerminalAnswers answers;
  if (NeedsQuestions(requested, size, tmux)) {
    const bool askKitty = requested == TerminalPictureKind::AskTerminal &&
                          (!tmux.inside || tmux.passthrough);
    answers = AskTerminal(t, gate, askKitty, !PixelsKnown(size), tmux);
  }
  drawn = ChooseTerminalPicture(requested, answers, TerminalHintsFromEnvironment(), tmux);
  const ToldSize told{size, answers.width, answers.height};
  size = CurrentSize(t, told);
  bool seen = Send(t, EnterPictureScreen) && Send(t, PictureScreen(picture, drawn, size, tmux));
  if (seen && shown) shown();
  int key = -1;
  while (seen && key < 0 && !gate.interrupted) {
    if (WaitForInput(t.in, KeyPollMs, gate)) {
      key = ReadKey(t, gate);
    } else if (!gate.interrupted) {
      // A resized terminal gets the picture at its new size.
      if (const TerminalSize now = CurrentSize(t, told); now != size) {
        size = now;
        seen = Send(t, PictureScreen(picture, drawn, size, tmux));
      }
    }
  }
  if (drawn == TerminalPictureKind::Kitty)
    Send(t, ForOuterTerminal(tmux, KittyDeleteImage()));
  Send(t, LeavePictureScreen);
  CloseTerminal(t);
  OpenGate(gate);
  return key < 0 ? 27 : key;
}

}  // namespace cl50
