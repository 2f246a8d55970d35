#pragma once
// Pictures through tmux. tmux keeps the sequences of terminal pictures to
// itself unless they come wrapped for passthrough ("ESC P tmux; ... ESC \")
// and its allow-passthrough option lets them through; they then reach the
// terminal tmux runs in, which draws them at its own cursor, so they carry
// the pane's place on that terminal with them.
#include <string>
#include <string_view>

namespace cl50 {

// What tmux says of the pane the program runs in.
struct TmuxPane {
  bool inside = false;       // TMUX is set: the program runs in a tmux pane
  bool passthrough = false;  // allow-passthrough is on (or "all")
  int top = 0;               // the pane's first row and column on the
  int left = 0;              //   outer terminal, from 0
  std::string outerTerminal;  // what tmux learnt the outer terminal is ("" when unknown)
};

// The sequence wrapped for passthrough: every ESC inside doubled.
std::string WrapForTmux(std::string_view sequence);
// The sequence as the program sends it for the outer terminal: wrapped
// inside tmux, as it is outside.
std::string ForOuterTerminal(const TmuxPane& pane, std::string_view sequence);

// The sequence as the outer terminal must get it to draw in the pane at
// `row`, `column` (1-based, in the pane): the cursor saved, moved to the
// place on the outer terminal, the sequence, the cursor restored; all of it
// wrapped.
std::string PassThroughAt(const TmuxPane& pane, int row, int column, std::string_view sequence);

// The format asked of tmux and the reading of its answer, one line:
// allow-passthrough|pane_top|pane_left|status|status-position|client_termtype.
extern const char TmuxPaneFormat[];
TmuxPane ParseTmuxPaneAnswer(std::string_view answer);

// Asks the tmux server of the pane (the tmux program with $TMUX and
// $TMUX_PANE, at most a second); outside tmux, `inside` is false.
TmuxPane AskTmuxPane();

}  // namespace cl50
