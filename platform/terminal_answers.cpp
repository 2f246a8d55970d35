#include "platform/terminal_answers.h"

#include <cstdlib>

#include "platform/graphics_display_kitty.h"

namespace cl50 {

namespace {

constexpr std::string_view StringTerminator = "\x1b\\";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// An APC or DCS string: from its introducer to the ST that ends it.
std::size_t StringLength(std::string_view bytes) {
  const std::size_t end = bytes.find(StringTerminator, 2);
  return end == std::string_view::npos ? 0 : end + StringTerminator.size();
}

// CSI followed by `lead` (may be empty), digits and semicolons, and `final`.
std::size_t ControlLength(std::string_view bytes, std::string_view lead, char final) {
  if (!bytes.starts_with("\x1b[") || !bytes.substr(2).starts_with(lead)) return 0;
  for (std::size_t i = 2 + lead.size(); i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == final) return i + 1;
    if (!(c == ';' || (c >= '0' && c <= '9'))) return 0;
  }
  return 0;
}

// The numbers of "ESC [ 4 ; height ; width t".
void ReadPixelSize(std::string_view answer, TerminalAnswers& answers) {
  answer = answer.substr(4, answer.size() - 5);  // between "ESC [ 4 ;" and "t"
  const std::size_t semi = answer.find(';');
  if (semi == std::string_view::npos) return;
  const int height = std::atoi(std::string(answer.substr(0, semi)).c_str());
  const int width = std::atoi(std::string(answer.substr(semi + 1)).c_str());
  if (width > 0 && height > 0 && width < 100000 && height < 100000) {
    answers.width = width;
    answers.height = height;
  }
}

void ReadAnswer(std::string_view answer, TerminalAnswers& answers) {
  if (answer.starts_with("\x1b_G")) {
    // The reply to the query's picture 31: "i=31;OK", or an error text.
    const std::string_view body = answer.substr(3, answer.size() - 5);
    if (body.starts_with("i=31;") && body.substr(5) == "OK") answers.kitty = true;
  } else if (answer.starts_with("\x1bP>|")) {
    answers.version = std::string(answer.substr(4, answer.size() - 6));
  } else if (answer.starts_with("\x1b[?")) {
    answers.attributes = true;
    answers.sixel = DeviceAttributesReportSixel(answer);
  } else if (answer.starts_with("\x1b[4;")) {
    ReadPixelSize(answer, answers);
  }
}

bool NamesItermProtocol(std::string_view name) {
  return name.starts_with("iTerm2") || name.starts_with("iTerm.app") ||
         name.starts_with("WezTerm") || name.starts_with("mintty");
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string TerminalQuestions(bool askKitty, bool askSize, const TmuxPane& tmux) {
  std::string questions;
  if (askKitty) questions += ForOuterTerminal(tmux, KittyGraphicsQuery());
  // tmux answers XTVERSION for itself; what it learnt of the outer
  // terminal comes from tmux instead.
  if (!tmux.inside) questions += "\x1b[>0q";
  if (askSize) questions += "\x1b[14t";
  questions += "\x1b[c";
  return questions;
}

std::size_t TerminalAnswerLength(std::string_view bytes) {
  if (bytes.starts_with("\x1b_") || bytes.starts_with("\x1bP")) return StringLength(bytes);
  if (std::size_t n = ControlLength(bytes, "?", 'c')) return n;
  return ControlLength(bytes, "4;", 't');
}

TerminalAnswers ParseTerminalAnswers(std::string_view bytes) {
  TerminalAnswers answers;
  while (!bytes.empty()) {
    const std::size_t n = TerminalAnswerLength(bytes);
    if (n == 0) {
      bytes.remove_prefix(1);
      continue;
    }
    ReadAnswer(bytes.substr(0, n), answers);
    bytes.remove_prefix(n);
  }
  return answers;
}

bool DeviceAttributesReportSixel(std::string_view answer) {
  std::size_t start = answer.find("\x1b[?");
  if (start == std::string_view::npos) return false;
  std::size_t end = answer.find('c', start);
  if (end == std::string_view::npos) return false;
  std::string_view params = answer.substr(start + 3, end - start - 3);
  while (!params.empty()) {
    std::size_t semi = params.find(';');
    std::string_view p = params.substr(0, semi);
    if (p == "4") return true;
    if (semi == std::string_view::npos) break;
    params.remove_prefix(semi + 1);
  }
  return false;
}

TerminalHints TerminalHintsFromEnvironment() {
  return {Variable("TERM"), Variable("TERM_PROGRAM"), Variable("LC_TERMINAL")};
}

TerminalPictureKind ChooseTerminalPicture(TerminalPictureKind requested,
                                          const TerminalAnswers& answers,
                                          const TerminalHints& hints, const TmuxPane& tmux) {
  constexpr TerminalPictureKind Order[] = {TerminalPictureKind::Kitty, TerminalPictureKind::Iterm,
                                           TerminalPictureKind::Sixel,
                                           TerminalPictureKind::Braille};
  const bool passes = !tmux.inside || tmux.passthrough;
  const bool kittyNamed = Contains(hints.term, "kitty") || Contains(hints.term, "ghostty");
  const bool itermNamed = NamesItermProtocol(hints.termProgram) ||
                          NamesItermProtocol(hints.lcTerminal) ||
                          NamesItermProtocol(answers.version) ||
                          NamesItermProtocol(tmux.outerTerminal);
  bool reached = requested == TerminalPictureKind::AskTerminal;
  for (TerminalPictureKind kind : Order) {
    reached = reached || kind == requested;
    if (!reached) continue;
    const bool named = kind == requested;
    switch (kind) {
      case TerminalPictureKind::Kitty:
        if (passes && (named || answers.kitty || (!answers.attributes && kittyNamed)))
          return kind;
        break;
      case TerminalPictureKind::Iterm:
        if (passes && (named || itermNamed)) return kind;
        break;
      case TerminalPictureKind::Sixel:
        if (named || answers.sixel) return kind;
        break;
      default: return TerminalPictureKind::Braille;
    }
  }
  return TerminalPictureKind::Braille;
}

}  // namespace cl50
