#include "tui/io_checks.h"

#include "platform/cp850.h"
#include "platform/file_results.h"
#include "platform/printer.h"
#include "tui/screen.h"

namespace cl50 {

IoCheckState IoChecks;

void ResetIoChecks() { IoChecks = IoCheckState{}; }

std::string RangeText(const std::string& label, int16_t low, int16_t high) {
  return label.substr(0, 80) + " hors de l'intervalle [" + std::to_string(low) + ".." +
         std::to_string(high) + "]";
}

bool CheckRange(const std::string& label, int16_t value, int16_t low, int16_t high) {
  bool ok = low <= value && value <= high;
  if (!ok) ShowMessage(RangeText(label, low, high));
  return ok;
}

std::string IoErrorText(int code) {
  switch (code) {
    case 2: return "Fichier non trouvé"_cp;
    case 3: return "Chemin non trouvé"_cp;
    case 4: return "Trop de fichiers ouverts"_cp;
    case 5: return "Accès au fichier refusé"_cp;
    case 12: return "Code d'accès invalide"_cp;
    case 15: return "Nom de lecteur invalide"_cp;
    case 16: return "Impossible d'effacer le répertoire courant"_cp;
    case 17: return "Impossible de renommer sur des lecteurs différents"_cp;
    case 100: return "Lecture au-delà de la fin du fichier"_cp;
    case 101: return "Erreur d'écriture (disque plein ?)"_cp;
    case 102: return "Fichier non assigné"_cp;
    case 103: return "Fichier non ouvert"_cp;
    case 104: return "Fichier non ouvert en entrée"_cp;
    case 105: return "Fichier non ouvert en sortie"_cp;
    case 106: return "Format numérique invalide"_cp;
    case IoNotOrdinaryFile: return "Périphérique ou tube : pas un fichier de données"_cp;
    case IoPipeWithoutReader: return "Tube sans lecteur à l'autre bout"_cp;
    case IoLinkLoop: return "Boucle de liens symboliques"_cp;
    case IoInterruptedSave: return "Sauvegarde interrompue : fichier incomplet"_cp;
    case IoNotTextFile: return "Pas un fichier texte : rien n'y est ajouté"_cp;
    case IoUtf16Text: return "Texte UTF-16 : à enregistrer en UTF-8 ou CP850"_cp;
    case IoUtf32Text: return "Texte UTF-32 : à enregistrer en UTF-8 ou CP850"_cp;
    default: return "Erreur non identifiée"_cp;
  }
}

std::string PrinterFailureText(int code) {
  std::string cause;
  switch (code) {
    case PrinterCommandFailed: cause = "échec de la commande"_cp; break;
    case PrinterCommandSilent: cause = "la commande ne répond pas"_cp; break;
    default: cause = IoErrorText(code); break;
  }
  std::string text = "Impression impossible : "_cp + cause;
  if (text.size() > MessageTextRoom) text = "Impression : " + cause;
  return text.substr(0, MessageTextRoom);
}

void ShowPrinterFailure() {
  const int code = PrinterTakeError();
  if (code != 0 && code != PrinterStopped) ShowMessage(PrinterFailureText(code));
}

bool WriteCheckedLines(TextOutputFile& file, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    WriteTextLine(file, line);
    CheckIo();
    if (IoChecks.errorFlag) return false;
  }
  return true;
}

void CheckIo() {
  int code = TakeIoResult();
  IoChecks.errorFlag = code != 0;
  if (IoChecks.errorFlag) ShowMessage(IoErrorText(code));
}

}  // namespace cl50
