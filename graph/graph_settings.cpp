#include "graph/graph_settings.h"

#include "model/number_format.h"
#include "platform/cp850.h"
#include "tui/form.h"
#include "tui/screen.h"
#include "tui/selection_list.h"

namespace cl50 {

GraphSettingsRecord GraphSettings;
GraphSelectionRecord GraphSelection;

void ResetGraphSettings() {
  GraphSettings = GraphSettingsRecord{};
  GraphSelection = GraphSelectionRecord{};
}

const ChoiceList& GridList() {
  static const ChoiceList list{"Choix du type de grille",
                               {"Pas de grille", "Horizontale  ", "Verticale    ", "Quadrillage  "}};
  return list;
}

const ChoiceList& AspectList() {
  static const ChoiceList list{"Aspect des courbes",
                               {"Points expérimentaux seuls   "_cp, "Courbe expérimentale seule   "_cp,
                                "Courbe calculée seule        "_cp, "Points + courbe expérimentale"_cp,
                                "Points + courbe calculée     "_cp}};
  return list;
}

namespace {

void DrawDialogBox(int top, int bottom, int left, int right) {
  DrawFrame("", top, bottom, left, right, SingleLine, true);
}

}  // namespace

void FrameSizeDialog() {
  GraphSettingsRecord& s = GraphSettings;
  FormField fields[2];
  InitIntegerField(fields[0], 6, 18, "Largeur du cadre en % du maximum", 0, 70,
                   static_cast<int16_t>(s.frameRight - s.frameLeft), NumberFormat);
  InitIntegerField(fields[1], 8, 18, "Hauteur du cadre en % du maximum", 0, 70,
                   static_cast<int16_t>(s.frameBottom - s.frameTop), NumberFormat);
  DrawDialogBox(5, 9, 10, 71);
  FormKey key;
  RunForm(2, fields, key);
  // Taken whatever ended the form: a size accepted before Esc counts. The
  // frame keeps its left and top edges and grows right and down.
  s.frameRight = static_cast<int16_t>(s.frameLeft + fields[0].intValue);
  s.frameBottom = static_cast<int16_t>(s.frameTop + fields[1].intValue);
}

void GridDialog() {
  const ChoiceList& list = GridList();
  int chosen = GraphSettings.grid + 1;
  bool escaped;
  ChooseOne(list.items, 6, 4, list.title, chosen, escaped);
  if (!escaped) GraphSettings.grid = static_cast<GridKind>(chosen - 1);
}

void AspectDialog() {
  const ChoiceList& list = AspectList();
  int chosen = GraphSettings.aspect;
  bool escaped;
  ChooseOne(list.items, 6, 1, list.title, chosen, escaped);
  if (escaped) return;
  GraphSettings.aspect = static_cast<CurveAspect>(chosen);
  if (!DrawsFittedCurves(GraphSettings.aspect)) return;
  // Under the list, in a box of its own. Esc here keeps the aspect just
  // chosen and the band as it was.
  DrawDialogBox(12, 14, 8, 73);
  const bool band = AskYesNo(13, 10, "Limites de confiance autour des courbes calculées ?"_cp,
                             GraphSettings.confidenceBand, escaped);
  if (!escaped) GraphSettings.confidenceBand = band;
}

namespace {

struct TitleGroup {
  std::string* text;
  TextSize* size;
};

// Text, width and height of one title, the group g = 0, 1, 2 at rows 8 + 6g.
void InitTitleFields(FormField* fields, int g, const TitleGroup& group) {
  int row = 8 + 6 * g;
  // Titles are shown as typed: no upper-case conversion.
  InitTextField(fields[0], row, 8, "Légende"_cp, false, 56, *group.text);
  fields[0].capacity = GraphTitleLength;  // what the graph keeps
  InitIntegerField(fields[1], row + 2, 8, "Largeur des caractères"_cp, 0, 500, group.size->width,
                   NumberFormat);
  InitIntegerField(fields[2], row + 2, 51, "Hauteur", 0, 300, group.size->height, NumberFormat);
}

void StoreTitleFields(const FormField* fields, const TitleGroup& group) {
  *group.text = fields[0].text.substr(0, GraphTitleLength);
  group.size->width = fields[1].intValue;
  group.size->height = fields[2].intValue;
}

}  // namespace

void TitlesDialog() {
  GraphSettingsRecord& s = GraphSettings;
  const TitleGroup groups[3] = {{&s.graphTitle, &s.graphTitleSize},
                                {&s.xTitle, &s.xTitleSize},
                                {&s.yTitle, &s.yTitleSize}};
  FormField fields[9];
  for (int g = 0; g < 3; ++g) InitTitleFields(fields + 3 * g, g, groups[g]);
  DrawDialogBox(5, 23, 5, 76);
  WriteCentred("******* Graphique ********", 6, 0x1B);
  WriteCentred("***** Axe horizontal *****", 12, 0x1B);
  WriteCentred("****** Axe vertical ******", 18, 0x1B);
  FormKey key;
  RunForm(9, fields, key);
  // Whatever ended the form, the fields as they stand are kept.
  for (int g = 0; g < 3; ++g) StoreTitleFields(fields + 3 * g, groups[g]);
}

}  // namespace cl50
