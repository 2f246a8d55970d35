#include "platform/console_ncurses.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/cp850.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/shell.h"
#include "platform/termination.h"

namespace cl50 {

namespace {

volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t RedrawPending = 0;  // continued after a stop from outside
volatile sig_atomic_t StopPending = 0;    // SIGTSTP from outside (kill -TSTP)
volatile sig_atomic_t TerminationSignal = 0;

void OnResize(int) { ResizePending = 1; }
void OnContinue(int) { RedrawPending = 1; }
void OnStop(int) { StopPending = 1; }
void OnTermination(int sig) { TerminationSignal = sig; }

// What a signal handler needs to give the terminal back: the modes found at
// start-up and the bytes that leave the program's screen (colours reset,
// cursor shown in its own shape, main screen back). Filled in by Start
// before `ready` is set, emptied by Stop.
struct TerminalRestoreRecord {
  int in = -1, out = -1;
  termios modes{};
  char bytes[256] = {};
  size_t length = 0;
  volatile sig_atomic_t ready = 0;
};
TerminalRestoreRecord TerminalRestore;

// Async-signal-safe: write and tcsetattr only.
void RestoreTerminalNow() {
  if (!TerminalRestore.ready) return;
  ssize_t ignored = write(TerminalRestore.out, TerminalRestore.bytes, TerminalRestore.length);
  (void)ignored;
  tcsetattr(TerminalRestore.in, TCSANOW, &TerminalRestore.modes);
}

// A signal that ends the program at once (a crash, or one the program does
// not wait for): the terminal and the children first, then the signal's own
// ending (a core dump where it makes one).
void OnEndingSignal(int sig) {
  EndChildrenWithProgram();
  RestoreTerminalNow();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns
}

// A string capability of the current terminal description; nullptr when
// the description lacks it or cancels it.
const char* TerminalString(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value != reinterpret_cast<char*>(-1) ? value : nullptr;
}

// The bytes that leave the program's screen, from the terminal's own
// description (ANSI forms where it has none).
void PrepareTerminalRestore(int in, int out) {
  std::string bytes;
  for (const char* name : {"sgr0", "cnorm", "Se", "rmcup"}) {
    if (const char* value = TerminalString(name)) bytes += value;
  }
  if (bytes.empty()) bytes = "\033[0m\033[?25h";
  TerminalRestore.in = in;
  TerminalRestore.out = out;
  TerminalRestore.length = std::min(bytes.size(), sizeof TerminalRestore.bytes);
  memcpy(TerminalRestore.bytes, bytes.data(), TerminalRestore.length);
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// The byte of Ctrl-Z in raw mode, where the terminal sends no SIGTSTP.
constexpr char SuspendByte = 0x1A;

// DOS colour numbers run blue, green, cyan, red; ANSI red, green, yellow, blue.
constexpr short AnsiOfDos[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr int IdleTimeoutMs = 100;  // how often the key loop looks at the signal flags
constexpr int EscDelayMs = 25;      // how long an Esc waits for the rest of a sequence

}  // namespace

bool TerminationPending() { return TerminationSignal != 0; }

void InstallConsoleSignalHandlers() {
  SetHandler(SIGWINCH, OnResize);
  SetHandler(SIGCONT, OnContinue);
  SetHandler(SIGTSTP, OnStop);
  // Noticed by the key loop, which ends the run in order.
  SetHandler(SIGTERM, OnTermination);
  SetHandler(SIGHUP, OnTermination);
  SetHandler(SIGINT, OnTermination);
  // Every other signal that ends a program, and the crashes.
  for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                  SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
    SetHandler(sig, OnEndingSignal);
}

struct NcursesConsole::Impl {
  FILE* out = nullptr;
  FILE* in = nullptr;
  const char* terminalType = nullptr;
  SCREEN* screen = nullptr;
  bool running = false;
  bool suspended = false;
  bool colours = false;
  bool richColours = false;
  bool pairReady[257] = {};
  bool haveShown = false;
  ScreenGrid shown{};
  ScreenGrid last{};
  int lastRow = 1, lastColumn = 1;
  CursorLook lastLook = CursorLook::Hidden;
  CursorLook shownLook = CursorLook::Hidden;
  bool lookKnown = false;
  std::string pending;  // bytes read but not yet decoded
  std::string refusal;  // why Start failed

  bool TooSmall() const { return LINES < ScreenRows || COLS < ScreenColumns; }

  short PairOf(uint8_t attr, attr_t& extra) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
    extra = 0;
    if (!colours) {
      // No colours at all (vt100 and the like): the highlight of menus and
      // lists, the field being edited and the red messages, whose
      // backgrounds are lighter than the blue and black of the rest, show
      // reversed, so that the user still sees where the highlight is.
      if (bg >= 2) extra |= A_REVERSE;
      if (fg & 8) extra |= A_BOLD;
      return 0;
    }
    short pair;
    short fgColour, bgColour;
    if (richColours) {
      pair = static_cast<short>(attr + 1);
      fgColour = static_cast<short>(AnsiOfDos[fg & 7] + (fg & 8));
      bgColour = static_cast<short>(AnsiOfDos[bg & 7] + (bg & 8));
    } else {
      // Fewer than 16 colours: bright foregrounds become bold.
      pair = static_cast<short>((bg & 7) * 8 + (fg & 7) + 1);
      fgColour = AnsiOfDos[fg & 7];
      bgColour = AnsiOfDos[bg & 7];
      if (fg & 8) extra = A_BOLD;
    }
    if (!pairReady[pair]) {
      init_pair(pair, fgColour, bgColour);
      pairReady[pair] = true;
    }
    return pair;
  }

  void DrawCell(int row, int column, ScreenCell cell) {
    attr_t extra;
    short pair = PairOf(cell.attr, extra);
    wchar_t text[2] = {static_cast<wchar_t>(Cp850ToUnicode(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, extra, pair, nullptr);
    int top = (LINES - ScreenRows) / 2, left = (COLS - ScreenColumns) / 2;
    mvadd_wch(top + row, left + column, &cc);
  }

  void ShowEnlargeRequest() {
    // A terminal that shrinks keeps the lines around its cursor, not always
    // the top ones that ncurses believes it kept: clear it whole.
    clearok(curscr, TRUE);
    erase();
    std::string line1 = "Fenêtre trop petite : " + std::to_string(COLS) + " × " + std::to_string(LINES);
    std::string line2 = "Agrandissez-la à 80 colonnes × 25 lignes au moins.";
    int row = LINES / 2 - 1;
    if (row < 0) row = 0;
    mvaddnstr(row, 0, line1.c_str(), -1);
    if (row + 1 < LINES) mvaddnstr(row + 1, 0, line2.c_str(), -1);
    curs_set(0);
    refresh();
  }

  void SendCursorShape(CursorLook look) {
    if (lookKnown && look == shownLook) return;
    const char* ss = TerminalString("Ss");
    bool decscusr = ss != nullptr;
    if (look == CursorLook::Hidden) {
      curs_set(0);
    } else if (decscusr) {
      curs_set(1);
      // After the refresh, straight to the terminal's stream: putp would
      // write to the process's stdout, which need not be the terminal.
      SendRaw(tiparm(ss, look == CursorLook::Block ? 2 : 4));
    } else {
      curs_set(look == CursorLook::Block ? 2 : 1);
    }
    shownLook = look;
    lookKnown = true;
  }

  void Redraw(bool everything) {
    if (TooSmall()) {
      ShowEnlargeRequest();
      haveShown = false;
      return;
    }
    if (everything || !haveShown) {
      erase();
      clearok(stdscr, TRUE);
      for (int r = 0; r < ScreenRows; ++r)
        for (int c = 0; c < ScreenColumns; ++c) DrawCell(r, c, last.cells[r][c]);
    } else {
      for (int r = 0; r < ScreenRows; ++r)
        for (int c = 0; c < ScreenColumns; ++c) {
          const ScreenCell& now = last.cells[r][c];
          const ScreenCell& was = shown.cells[r][c];
          if (now.ch != was.ch || now.attr != was.attr) DrawCell(r, c, now);
        }
    }
    shown = last;
    haveShown = true;
    int top = (LINES - ScreenRows) / 2, left = (COLS - ScreenColumns) / 2;
    move(top + lastRow - 1, left + lastColumn - 1);
    refresh();
    SendCursorShape(lastLook);
  }

  void FollowResize() {
    ResizePending = 0;
    struct winsize size;
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resize_term(size.ws_row, size.ws_col);
    lookKnown = false;
    Redraw(true);
  }

  void LeaveOnSignal() {
    int sig = TerminationSignal;
    if (sig == 0) return;
    Close();
    EndChildrenWithProgram();
    signal(sig, SIG_DFL);
    raise(sig);
  }

  void Close() {
    if (!running) return;
    if (!suspended) {
      ResetCursorShape();
      endwin();
    }
    TerminalRestore.ready = 0;
    delscreen(screen);
    screen = nullptr;
    running = false;
  }

  // Gives the terminal back and stops the program as a job (Ctrl-Z, or
  // SIGTSTP from outside); `fg` continues here, and the screen is drawn
  // again as it was.
  void StopAsAJob() {
    StopPending = 0;
    if (!running || suspended) return;
    ResetCursorShape();
    endwin();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    SetHandler(SIGTSTP, OnStop);
    suspended = true;
    TakeTerminalBack();
  }

  // After the terminal was handed over: the modes again (the other program
  // may have changed them), the size it has now, and every cell redrawn.
  void TakeTerminalBack() {
    suspended = false;
    RedrawPending = 0;
    reset_prog_mode();
    raw();
    noecho();
    nonl();
    clearok(curscr, TRUE);
    lookKnown = false;
    haveShown = false;
    struct winsize size;
    ResizePending = 0;
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS))
      resize_term(size.ws_row, size.ws_col);
    Redraw(true);
  }

  // The flags the signal handlers set, in the order they matter.
  void FollowSignals() {
    LeaveOnSignal();
    if (StopPending) StopAsAJob();
    if (ResizePending) FollowResize();
    if (RedrawPending) {
      RedrawPending = 0;
      lookKnown = false;
      Redraw(true);
    }
  }

  void SendRaw(const char* sequence) {
    if (sequence == nullptr) return;
    std::fputs(sequence, out);
    std::fflush(out);
  }

  void ResetCursorShape() {
    if (const char* se = TerminalString("Se")) SendRaw(se);
    curs_set(1);
    lookKnown = false;
  }

  // One byte from the terminal, waiting at most `timeoutMs` (-1: the idle loop).
  int NextByte(int timeoutMs) {
    while (true) {
      FollowSignals();
      timeout(timeoutMs < 0 ? IdleTimeoutMs : timeoutMs);
      int ch = getch();
      if (ch != ERR && ch != KEY_RESIZE) return ch & 0xFF;
      if (ch == KEY_RESIZE) {
        ResizePending = 1;
        continue;
      }
      if (timeoutMs >= 0) return -1;
      if (InputEnded()) TerminationSignal = SIGHUP;  // the terminal went away
    }
  }

  // After an idle read that timed out: true when the input has ended (a
  // closed terminal that sent no SIGHUP), so that the loop does not spin.
  // A hung-up terminal polls as POLLHUP; an input at its end polls as
  // readable with nothing waiting to be read.
  bool InputEnded() {
    struct pollfd p = {fileno(in), POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    int waiting = 0;
    return ioctl(fileno(in), FIONREAD, &waiting) == 0 && waiting == 0;
  }
};

NcursesConsole::NcursesConsole() : impl_(std::make_unique<Impl>()) {
  impl_->out = stdout;
  impl_->in = stdin;
}

NcursesConsole::NcursesConsole(FILE* out, FILE* in, const char* terminalType)
    : impl_(std::make_unique<Impl>()) {
  impl_->out = out;
  impl_->in = in;
  impl_->terminalType = terminalType;
}

NcursesConsole::~NcursesConsole() { Stop(); }

namespace {

// Why the terminal named `term` cannot show the screens, or "" when it can:
// they need a terminal description and cursor addressing. Read before the
// screen is touched.
std::string TerminalRefusal(const char* term, int fd) {
  const std::string need = "\nIl faut un terminal qui sait placer le curseur : xterm, tmux, screen...";
  if (term == nullptr || term[0] == '\0') return "la variable TERM n'est pas définie." + need;
  const std::string named = "le terminal TERM=" + std::string(term);
  int error = 0;
  if (setupterm(term, fd, &error) != OK) return named + " est inconnu (pas de terminfo)." + need;
  const bool addressable = TerminalString("cup") != nullptr &&
                           tigetflag(const_cast<char*>("hc")) <= 0 &&
                           tigetflag(const_cast<char*>("gn")) <= 0;
  del_curterm(cur_term);
  if (!addressable) return named + " ne sait pas placer le curseur." + need;
  return "";
}

}  // namespace

bool NcursesConsole::Start() {
  Impl& m = *impl_;
  if (m.terminalType == nullptr && (!isatty(fileno(m.in)) || !isatty(fileno(m.out)))) {
    m.refusal = "un terminal est nécessaire.";
    return false;
  }
  setlocale(LC_ALL, "");
  // Today's terminals expect UTF-8; a server without a locale gets C.UTF-8.
  if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  m.refusal = TerminalRefusal(m.terminalType ? m.terminalType : std::getenv("TERM"), fileno(m.out));
  if (!m.refusal.empty()) return false;
  const bool modesKnown = tcgetattr(fileno(m.in), &TerminalRestore.modes) == 0;
  m.screen = newterm(m.terminalType, m.out, m.in);
  if (m.screen == nullptr) {
    m.refusal = "un terminal est nécessaire.";
    return false;
  }
  set_term(m.screen);
  m.running = true;
  PrepareTerminalRestore(fileno(m.in), fileno(m.out));
  TerminalRestore.ready = modesKnown;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // sequences go through our own table
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  m.colours = has_colors();
  if (m.colours) {
    start_color();
    m.richColours = COLORS >= 16 && COLOR_PAIRS >= 257;
  }
  curs_set(0);
  return true;
}

const std::string& NcursesConsole::Refusal() const { return impl_->refusal; }

void NcursesConsole::Stop() { impl_->Close(); }

void NcursesConsole::Present(const ScreenGrid& grid, int cursorRow, int cursorColumn,
                             CursorLook look) {
  if (!impl_->running || impl_->suspended) return;
  impl_->last = grid;
  impl_->lastRow = cursorRow;
  impl_->lastColumn = cursorColumn;
  impl_->lastLook = look;
  impl_->Redraw(false);
}

KeyEvent NcursesConsole::ReadKey() {
  Impl& m = *impl_;
  while (true) {
    if (m.pending.empty()) {
      int b = m.NextByte(-1);
      m.pending += static_cast<char>(b);
    }
    KeyDecoding d = DecodeKey(m.pending, true);
    while (d.outcome == KeyDecoding::NeedMore) {
      int b = m.NextByte(EscDelayMs);
      if (b < 0) {
        d = DecodeKey(m.pending, false);
        break;
      }
      m.pending += static_cast<char>(b);
      d = DecodeKey(m.pending, true);
    }
    m.pending.erase(0, d.used);
    if (d.outcome != KeyDecoding::Key) continue;
    if (d.key == CharacterKey(SuspendByte)) {
      m.StopAsAJob();
      continue;
    }
    // While the window is too small, keys are not for the program.
    if (!m.TooSmall()) return d.key;
  }
}

bool NcursesConsole::KeyWaiting() {
  Impl& m = *impl_;
  if (m.pending.empty()) {
    int b = m.NextByte(0);
    if (b < 0) return false;
    m.pending += static_cast<char>(b);
  }
  // Ctrl-Z is no key of the program's: it stops the program now.
  if (m.pending[0] == SuspendByte) {
    m.pending.erase(0, 1);
    m.StopAsAJob();
    return false;
  }
  return true;
}

void NcursesConsole::Bell() {
  if (impl_->running && !impl_->suspended) beep();
}

void NcursesConsole::Suspend() {
  Impl& m = *impl_;
  if (!m.running || m.suspended) return;
  m.ResetCursorShape();
  endwin();
  m.suspended = true;
}

void NcursesConsole::Resume() {
  Impl& m = *impl_;
  if (!m.running || !m.suspended) return;
  m.TakeTerminalBack();
}

void NcursesConsole::ShowLineWhileSuspended(std::string_view cp850) {
  if (!impl_->suspended) return;
  // Home and clear the screen (the grid is not shown now), then the line.
  impl_->SendRaw(("\033[H\033[2J" + Cp850ToUtf8(cp850) + "\r\n").c_str());
}

}  // namespace cl50
