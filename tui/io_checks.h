#pragma once
// The standard range message and the French texts of file errors. After
// every open, create, read, write, seek and close the caller runs CheckIo; on
// IoChecks.errorFlag it closes what it opened, abandons the operation and returns.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_files.h"

namespace cl50 {

struct IoCheckState {
  // Set by CheckIo after a failure (and by the commands that refuse a file),
  // cleared by CheckIo after a success.
  bool errorFlag = false;

  bool operator==(const IoCheckState&) const = default;
};

extern IoCheckState IoChecks;

void ResetIoChecks();

// True when low <= value <= high; otherwise shows
// "<label> hors de l'intervalle [low..high] !".
bool CheckRange(const std::string& label, int16_t value, int16_t low, int16_t high);
// The text of that message, without the " !".
std::string RangeText(const std::string& label, int16_t low, int16_t high);

// Takes the pending result of the last file operation, sets IoChecks.errorFlag and
// shows the message of a failure.
void CheckIo();

// Writes the lines, each with CR LF, running CheckIo after each; false
// after the first failure (its message shown).
bool WriteCheckedLines(TextOutputFile& file, const std::vector<std::string>& lines);

// The French text of a result code ("Erreur non identifiée" for unknown codes).
std::string IoErrorText(int code);

// "Impression impossible : <why>" for a failure of the printer channel (a
// code of PrinterTakeError), within the room of a message on row 25: a reason
// too long for it keeps its words under a shorter lead.
std::string PrinterFailureText(int code);
// Takes the failure of the print job that just ended and shows its message;
// nothing for a job that went well or that the user stopped with Esc.
void ShowPrinterFailure();

}  // namespace cl50
