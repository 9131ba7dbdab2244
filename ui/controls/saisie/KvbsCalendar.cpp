/*
 * Draws a month as 42 day cells under a header with a month list and a year field, and decides
 * which days may be chosen. Header choices and clicks on cells go through SetDate, which clamps to
 * the bounds and collects the marks again. Painting stores the cell sizes that the click test
 * later reads, so both use the same geometry. The popup variant adds a rounded outline, and the
 * date edit keeps its own bounds and weekdays, copies them to its popup and checks typed text
 * against both.
 */
#include "ui/controls/saisie/KvbsCalendar.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

constexpr int KHauteurEntete = 29;

// The text of an ICU string array entry, empty when out of range.
std::u16string Nom(const icu::UnicodeString* ANoms, int32_t ANombre, int AIndex) {
  if (ANoms == nullptr || AIndex < 0 || AIndex >= ANombre) return {};
  const icu::UnicodeString& n = ANoms[AIndex];
  // The length is passed because an ICU buffer need not end with a null character.
  return std::u16string(reinterpret_cast<const char16_t*>(n.getBuffer()), size_t(n.length()));
}

// Built on the first call with the default locale of that moment and kept for the whole run. On
// failure the null is kept too, and the month and day names come out empty.
const icu::DateFormatSymbols* Symboles() {
  static const icu::DateFormatSymbols* symboles = [] {
    UErrorCode etat = U_ZERO_ERROR;
    auto* s = new icu::DateFormatSymbols(icu::Locale::getDefault(), etat);
    if (U_FAILURE(etat)) {
      delete s;
      return static_cast<icu::DateFormatSymbols*>(nullptr);
    }
    return s;
  }();
  return symboles;
}

int Annee(double ADate) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  return a;
}

// The time part is dropped, which lets the result be compared with the entries of FMois.
double PremierDuMois(double ADate) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  return EncodeDate(a, m, 1);
}

// ADate moved by a number of months, its day kept unless the target month is shorter; the time
// part is kept.
double DeplacerMois(double ADate, int AMois) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  // Months are counted from year 0, so one division gives back year and month; the clamp keeps the
  // result between January of year 1 and December 9999. For 31 January 2023 plus 1: 2023 * 12 + 0
  // + 1 = 24277, which is year 2023, remainder 1, so February, and the day falls to 28.
  const int total = std::clamp(a * 12 + (m - 1) + AMois, 12, 9999 * 12 + 11);
  a = total / 12;
  m = total % 12 + 1;
  return EncodeDate(a, m, std::min(j, JoursDuMois(a, m))) + (ADate - std::floor(ADate));
}

// The rectangles of the hand-drawn rings around (0, 0): the common part, then the selection ring's
// closing part and the today ring's open stroke.
struct TMorceau {
  // Offsets from the centre of a cell. R and B are exclusive, in FillRect as in the grid loops
  // below.
  int L, T, R, B;
};
constexpr TMorceau KAnneau[] = {{2, -6, 8, -4},   {7, -5, 11, -3},  {11, -4, 13, -3}, {11, -3, 14, -2}, {12, -2, 14, 3},
                                {10, 3, 13, 4},   {6, 4, 11, 6},    {-10, 5, 7, 7},   {-12, 4, -9, 6},  {-14, 3, -12, 5},
                                {-15, 2, -13, 3}, {-16, 1, -14, 2}, {-15, 0, -13, 1}, {-14, -2, -12, 0}, {-12, -3, -10, -1}};
constexpr TMorceau KFermetureSelection[] = {{-10, -4, -7, -2}, {-7, -5, -5, -4}, {-5, -6, 2, -5}};
constexpr TMorceau KTraitAujourdhui[] = {{-10, -4, -8, -2}, {-16, -7, 3, -5}};

template <size_t N>
void Remplir(TCanvas& C, const TMorceau (&AMorceaux)[N], int CX, int CY) {
  for (const TMorceau& m : AMorceaux) C.FillRect(Rect(CX + m.L, CY + m.T, CX + m.R, CY + m.B));
}

// The inside of the closed selection ring, as runs of rectangles around (0, 0): what a flood fill
// from (-11, +1) up to the ring reaches.
const std::vector<TMorceau>& InterieurSelection() {
  static const std::vector<TMorceau> interieur = [] {
    // The grid covers x from -17 to 15 and y from -8 to 7, which leaves at least one free cell
    // around the rings. Marking does not check bounds, so a rectangle added to the tables must fit
    // in this area, or the grid must grow.
    constexpr int X0 = -17, Y0 = -8, L = 33, H = 16;
    std::vector<uint8_t> grille(size_t(L * H), 0);  // 0 free, 1 ring, 2 inside
    auto marquer = [&](const TMorceau& m) {
      for (int y = m.T; y < m.B; ++y)
        for (int x = m.L; x < m.R; ++x) grille[size_t((y - Y0) * L + (x - X0))] = 1;
    };
    for (const TMorceau& m : KAnneau) marquer(m);
    for (const TMorceau& m : KFermetureSelection) marquer(m);
    std::queue<TPoint> file;
    file.push({-11 - X0, 1 - Y0});
    while (!file.empty()) {
      const TPoint p = file.front();
      file.pop();
      // Neighbours are queued unchecked and sorted out here: cells off the grid, on the ring or
      // already reached are dropped. A cell may be queued several times but is spread from once,
      // so the loop ends.
      if (p.X < 0 || p.Y < 0 || p.X >= L || p.Y >= H || grille[size_t(p.Y * L + p.X)] != 0) continue;
      grille[size_t(p.Y * L + p.X)] = 2;
      file.push({p.X + 1, p.Y});
      file.push({p.X - 1, p.Y});
      file.push({p.X, p.Y + 1});
      file.push({p.X, p.Y - 1});
    }
    std::vector<TMorceau> runs;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < L;) {
        if (grille[size_t(y * L + x)] != 2) {
          ++x;
          continue;
        }
        // A run of reached cells becomes one rectangle a pixel high, moved back to offsets from
        // the centre. Columns 6 to 8 of row 9 would give {-11, 1, -8, 2}.
        const int debut = x;
        while (x < L && grille[size_t(y * L + x)] == 2) ++x;
        runs.push_back({debut + X0, y + Y0, x + X0, y + Y0 + 1});
      }
    return runs;
  }();
  return interieur;
}

// Digits are taken from the right and put in front: 31 gives "1", then "31". Zero or a negative
// value gives an empty text; the callers pass days and years.
std::u16string EnChiffres(int AValeur) {
  std::u16string texte;
  for (int v = AValeur; v > 0; v /= 10) texte.insert(texte.begin(), char16_t(u'0' + v % 10));
  return texte;
}

}  // namespace

std::u16string NomMois(int AMois) {
  int32_t nombre = 0;
  // Without symbols the count stays 0 and the pointer null, which Nom turns into an empty name.
  const icu::UnicodeString* noms = Symboles() != nullptr ? Symboles()->getMonths(nombre) : nullptr;
  return Nom(noms, nombre, AMois - 1);
}

std::u16string NomCourtJour(int AJour) {
  int32_t nombre = 0;
  const icu::UnicodeString* noms = Symboles() != nullptr ? Symboles()->getShortWeekdays(nombre) : nullptr;
  // ICU counts Sunday 1 ... Saturday 7.
  return Nom(noms, nombre, AJour + 1);
}

// Relies on FDates being sorted, which Ajouter maintains. The comparison is exact, so callers pass
// whole days.
bool TypeEnsembleDateTime::Contient(double ADate) const { return std::binary_search(FDates.begin(), FDates.end(), ADate); }

bool TypeEnsembleDateTime::Ajouter(double ADate) {
  // The position found serves both to detect a duplicate, which is refused with false, and to
  // insert without breaking the order.
  const auto position = std::lower_bound(FDates.begin(), FDates.end(), ADate);
  if (position != FDates.end() && *position == ADate) return false;
  FDates.insert(position, ADate);
  return true;
}

TKvbsSkinMonthCalendar::TKvbsSkinMonthCalendar(TWinControl* AParent)
    : TbsSkinMonthCalendar(AParent),
      FKvSkinnable(std::make_unique<TKvBSCustomSkinnable>(this)),
      FJeu(JeuCouleursPredefini(jpSouris)) {
  FSkinDataName = u"KvCalendar";
  TodayDefault = true;
  FirstDayOfWeek = Mon;
  // Posseder takes over the ownership of the header and its two fields; the raw pointers kept here
  // only give access to them.
  auto entete = std::make_unique<TKvPanelArrondi>(this);
  FEntete = entete.get();
  Posseder(std::move(entete));
  FEntete->Arrondi().SetRayonCourbure(8);
  FEntete->Arrondi().SetCoinsArrondis(Coin(akBasGauche) | Coin(akBasDroit));
  FEntete->Arrondi().SetParentRayonCourbure(false);
  FEntete->Arrondi().SetParentCoinsArrondis(false);
  auto combo = std::make_unique<TKvbsSkinComboBox>(FEntete);
  FComboMois = combo.get();
  FEntete->Posseder(std::move(combo));
  FComboMois->SetBounds(0, 0, 100, 17);
  FComboMois->DropDownCount = 12;
  FComboMois->OnChange = [this](TWinControl*) { MoisChoisi(); };
  auto annee = std::make_unique<TKvbsSkinSpinEdit>(FEntete);
  FEditAnnee = annee.get();
  FEntete->Posseder(std::move(annee));
  FEditAnnee->SetBounds(0, 0, 60, 17);
  FEditAnnee->ValueType = TValueType::vtInteger;
  FEditAnnee->MaxLength = 4;
  FEditAnnee->OnChange = [this](TWinControl*) { AnneeChoisie(); };
  // The three header controls must exist by now, since a change of size reaches DisposerEntete,
  // which places them all.
  SetBounds(Left(), Top(), 200, 150);
  // Set directly, before the header is filled, because MettreAJourEntete reads the year and month
  // from FDate.
  FDate = Aujourdhui();
  DisposerEntete();
  MettreAJourEntete();
}

TKvbsSkinMonthCalendar::~TKvbsSkinMonthCalendar() = default;

// The time is cut off to match the lookup in EstDateInterdite. There is no repaint here, so the
// bulk methods repaint once at their end.
bool TKvbsSkinMonthCalendar::AjouterDateInterdite(double ADate) { return FDatesInterdites.Ajouter(std::floor(ADate)); }

void TKvbsSkinMonthCalendar::AjouterPeriodeInterdite(double ADebut, double AFin) {
  // Both ends are included: from 10.5 to 12 the days 10, 11 and 12 are added. An end before the
  // first day adds nothing.
  for (double jour = std::floor(ADebut); jour <= AFin; jour += 1) AjouterDateInterdite(jour);
  Invalidate();
}

void TKvbsSkinMonthCalendar::AjouterDatesInterdites(const std::vector<double>& ADates) {
  for (double date : ADates) AjouterDateInterdite(date);
  Invalidate();
}

void TKvbsSkinMonthCalendar::AjouterJourInterdit(int AJour) {
  // Days run from 0 for Sunday to Sat; other values are ignored.
  if (AJour < 0 || AJour > Sat) return;
  SetJoursInterdits(FJoursInterdits | JourSemaine(TbsDaysOfWeek(AJour)));
}

void TKvbsSkinMonthCalendar::SetJoursInterdits(TbsDaysOfWeeks AJours) {
  FJoursInterdits = AJours;
  Invalidate();
}

bool TKvbsSkinMonthCalendar::EstDateInterdite(double ADate) const {
  // A bound of 0 means no limit. The bounds are compared with the time part included, while the
  // lookup of single dates uses the whole day.
  if (FDateMin != 0 && ADate < FDateMin) return true;
  if (FDateMax != 0 && ADate > FDateMax) return true;
  if (FJoursInterdits & JourSemaine(TbsDaysOfWeek(JourDeSemaine(ADate)))) return true;
  return FDatesInterdites.Contient(std::floor(ADate));
}

void TKvbsSkinMonthCalendar::SetDate(double AValue) {
  // Only the bounds are applied here; forbidden weekdays and dates are tested by the callers that
  // need it.
  if (FDateMin != 0 && AValue < FDateMin) AValue = FDateMin;
  if (FDateMax != 0 && AValue > FDateMax) AValue = FDateMax;
  if (AValue == FDate) {
    // The date may be unchanged because a header choice was clamped back to it. The list and the
    // year field then still show the refused choice and must be reset.
    MettreAJourEntete();
  } else {
    TbsSkinMonthCalendar::SetDate(AValue);
  }
  MarquerDates();
}

void TKvbsSkinMonthCalendar::SetPersonnalisation(Ref<IPersonnalisationCalendrier> APersonnalisation) {
  FPersonnalisation = std::move(APersonnalisation);
  // Needed for a null APersonnalisation, since MarquerDates then returns at once and the old marks
  // would stay.
  FMarques.clear();
  MarquerDates();
  Invalidate();
}

void TKvbsSkinMonthCalendar::MarquerDates() {
  if (!FPersonnalisation) return;
  FMarques.clear();
  const TypeStyleDateMarquees defaut{0, FJeu.CouleurFoncee, FJeu.CouleurFoncee, 1};
  // The span passed is that of the 42 cells shown, so days of the neighbouring months can be
  // marked too. It follows FDate, which is why SetDate calls this method again.
  FPersonnalisation->MarquerDates(FMarques, defaut, DateCellule(0), DateCellule(41));
  Invalidate();
}

void TKvbsSkinMonthCalendar::SetDateMin(double ADate) {
  if (ADate == FDateMin) return;
  FDateMin = ADate;
  // Passing the current date again makes SetDate clamp it, so the new bound must already be
  // stored.
  if (FDateMin != 0 && FDate < FDateMin) SetDate(FDate);
  if (FDateMin != 0) FEditAnnee->MinValue = Annee(FDateMin);
  DisposerEntete();
  MettreAJourEntete();
}

void TKvbsSkinMonthCalendar::SetDateMax(double ADate) {
  if (ADate == FDateMax) return;
  FDateMax = ADate;
  // Works like SetDateMin: SetDate pulls the current date back to the bound just stored.
  if (FDateMax != 0 && FDate > FDateMax) SetDate(FDate);
  if (FDateMax != 0) FEditAnnee->MaxValue = Annee(FDateMax);
  DisposerEntete();
  MettreAJourEntete();
}

void TKvbsSkinMonthCalendar::SetModeAffichageMois(TypeModeAffichageMois AMode) {
  if (AMode == FMode) return;
  FMode = AMode;
  DisposerEntete();
  MettreAJourEntete();
}

void TKvbsSkinMonthCalendar::DisposerEntete() {
  FEntete->SetBounds(1, 1, Width() - 1, KHauteurEntete);
  const bool tous = TousLesMois();
  // When all months are listed, each entry carries its year, so the list is wider and the year
  // field is hidden. Otherwise the list covers x from 8 to 108 and the year starts at 116.
  const int largeur = tous ? 150 : 100;
  FComboMois->SetBounds(8, KHauteurEntete / 2 - FComboMois->Height() / 2, largeur, FComboMois->Height());
  FEditAnnee->SetBounds(8 + largeur + 8, KHauteurEntete / 2 - FEditAnnee->Height() / 2, FEditAnnee->Width(),
                        FEditAnnee->Height());
  FEditAnnee->SetVisible(!tous);
}

void TKvbsSkinMonthCalendar::Resize() {
  TbsSkinMonthCalendar::Resize();
  if (FEntete != nullptr) DisposerEntete();
}

// Lists either every month between the two bounds, with its year, or the months of ADate's year
// that the bounds allow. FMois holds the first day of each entry at the same index as its text in
// the list. Returns false, leaving the list untouched, when nothing has changed.
bool TKvbsSkinMonthCalendar::RemplirListeMois(double ADate) {
  std::vector<double> mois;
  std::vector<std::u16string> legendes;
  if (TousLesMois()) {
    for (double m = PremierDuMois(FDateMin); m <= FDateMax; m = DeplacerMois(m, 1)) {
      int a, mm, j;
      DecodeDate(m, a, mm, j);
      mois.push_back(m);
      legendes.push_back(NomMois(mm) + u" " + EnChiffres(a));
      // DeplacerMois cannot go past December 9999 and would return the same month forever, so the
      // loop must stop here.
      if (a == 9999 && mm == 12) break;
    }
  } else {
    const int annee = Annee(ADate);
    int premier = 1, dernier = 12, a, m, j;
    // A bound narrows the list only in its own year: with a minimum of 10 March 2024, 2024 starts
    // at March and 2025 at January.
    if (FDateMin != 0 && Annee(FDateMin) == annee) DecodeDate(FDateMin, a, premier, j);
    if (FDateMax != 0 && Annee(FDateMax) == annee) DecodeDate(FDateMax, a, dernier, j);
    for (m = premier; m <= dernier; ++m) {
      mois.push_back(EncodeDate(annee, m, 1));
      legendes.push_back(NomMois(m));
    }
  }
  if (mois == FMois && legendes == FComboMois->Items()) return false;
  FMois = mois;
  FComboMois->Vider();
  for (const std::u16string& l : legendes) FComboMois->AddItem(l);
  return true;
}

void TKvbsSkinMonthCalendar::MettreAJourEntete() {
  if (FEditAnnee == nullptr) return;
  // Filling the fields can fire their OnChange. With the flag up, MoisChoisi and AnneeChoisie
  // return at once instead of changing the date.
  FMiseAJour = true;
  FEditAnnee->SetValue(Annee(FDate));
  RemplirListeMois(FDate);
  const double premier = PremierDuMois(FDate);
  int indice = int(std::find(FMois.begin(), FMois.end(), premier) - FMois.begin());
  // The listed months follow each other without gaps, so a month that is not found lies before the
  // first or after the last; the nearer end is selected.
  if (indice == int(FMois.size())) indice = FMois.empty() || premier < FMois.front() ? 0 : int(FMois.size()) - 1;
  FComboMois->SetItemIndex(FMois.empty() ? -1 : indice);
  FMiseAJour = false;
  Invalidate();
}

void TKvbsSkinMonthCalendar::MoisChoisi() {
  if (FMiseAJour) return;
  const int indice = FComboMois->ItemIndex();
  if (indice < 0 || indice >= int(FMois.size())) return;
  int a, m, j, ac, mc, jc;
  DecodeDate(FMois[size_t(indice)], a, m, j);
  DecodeDate(FDate, ac, mc, jc);
  // The move is counted in months so that the day is kept where possible. From 15 November 2024 to
  // February 2025: 12 + (2 - 11) = 3 months, giving 15 February 2025.
  if (a != ac || m != mc) SetDate(DeplacerMois(FDate, (a - ac) * 12 + (m - mc)));
  if (OnClick) OnClick(this);
}

void TKvbsSkinMonthCalendar::AnneeChoisie() {
  if (FMiseAJour) return;
  const double valeur = FEditAnnee->Value();
  // Half-typed years such as 202 are ignored until the value falls in the range.
  if (valeur < 1761 || valeur > 9999) return;
  const int annee = int(std::lround(valeur));
  // Moving by whole years uses the same day rule: 29 February 2024 moved to 2025 becomes 28
  // February.
  if (annee != Annee(FDate)) SetDate(DeplacerMois(FDate, (annee - Annee(FDate)) * 12));
  if (OnClick) OnClick(this);
}

void TKvbsSkinMonthCalendar::SetSkinData(TbsSkinData* AValue) {
  TbsSkinMonthCalendar::SetSkinData(AValue);
  FComboMois->SetSkinData(AValue);
  FEditAnnee->SetSkinData(AValue);
  // Another kind of skin, or none, leaves the present colour set in place.
  if (auto* skin = dynamic_cast<TKvbsSkinData*>(AValue)) {
    FJeu = skin->SkinJeuxCouleurs();
    SetColor(FJeu.CouleurLight);
    FEntete->SetColor(FJeu.CouleurFoncee);
  }
  Invalidate();
}

void TKvbsSkinMonthCalendar::Loaded() {
  TbsSkinMonthCalendar::Loaded();
  // Goes through SetDate, so today is clamped to the bounds like any other date.
  if (TodayDefault) SetDate(Aujourdhui());
}

TRect TKvbsSkinMonthCalendar::Cellule(int K) const {
  // Also covers a cell width that is not positive: the empty rectangle then matches no click.
  if (K < 0 || K > 41 || FLargeurCellule <= 0) return TRect{};
  const TRect client = ClientRect();
  // Cells are numbered row by row, seven to a row. Cell 9 is row 1, column 2: with cells 28 wide
  // and rows 18 high, it starts 58 pixels from the left edge and ends 39 below the separator.
  const int bas = FLigneSeparation + FHauteurLigne + 3 + (K / 7) * FHauteurLigne;
  return Rect(client.Left + 2 + (K % 7) * FLargeurCellule, bas - FHauteurLigne, client.Left + 2 + (K % 7 + 1) * FLargeurCellule, bas);
}

double TKvbsSkinMonthCalendar::DateCellule(int K) const {
  const double premier = PremierDuMois(FDate);
  // Sunday 1 ... Saturday 7, as the first cell's rule counts.
  const int b = (JourDeSemaine(premier) + 1 - int(FirstDayOfWeek) + 7) % 7;
  // numero is a day number in the month, where 0 is the last day of the month before. With weeks
  // starting on Monday and a 1st on a Wednesday, b is 3 and cell 0 gets -1, the Monday two days
  // earlier. For a 1st on a Sunday, b is 0 and cell 0 gets -5, six days earlier.
  const int numero = (b == 0 ? -5 : 2 - b) + K;
  return premier + numero - 1;
}

void TKvbsSkinMonthCalendar::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_ERASEBKGND:
    case WM_PAINT:
      if (!FKvSkinnable->IsInitialized()) FKvSkinnable->Init();
      break;
    case WM_LBUTTONUP: {
      // The cell under the mouse, by the geometry of the last paint; forbidden ones do nothing.
      const TPoint p{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
      if (!Enabled() || !ClientRect().Contient(p)) return;
      for (int k = 0; k < 42; ++k) {
        TRect r = Cellule(k);
        // The click area sits one pixel to the left of the drawn cell. All cells shift alike, so
        // neighbours in a row still meet without gap or overlap.
        r.Left -= 1;
        r.Right -= 1;
        if (!r.Contient(p)) continue;
        const double date = DateCellule(k);
        if (EstDateInterdite(date)) return;
        // The date is set before the event fires, so the handler already reads the new one.
        SetDate(date);
        if (OnNumberClick) OnNumberClick(this);
        return;
      }
      return;
    }
    default: break;
  }
  TbsSkinMonthCalendar::WndProc(AMessage);
}

// Paints the whole calendar into B from top to bottom. The cell width, separator line and row
// height are computed on the way and kept in fields; Cellule needs all three, so they must be set
// before the loop over the days.
void TKvbsSkinMonthCalendar::DessinerCalendrier(TBitmap& B) {
  const TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  TCanvas& c = B.Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(client);
  c.Font = DefaultFont;
  c.Brush.Style = TBrushStyle::bsClear;
  FLargeurCellule = (client.Width() - 4) / 7;
  // Day names.
  const int yNoms = KHauteurEntete + client.Top + 8;
  const int hauteurTexte = c.TextHeight(u"Wq");
  for (int i = 0; i < 7; ++i) {
    const int jour = (int(FirstDayOfWeek) + i) % 7;
    c.Font.Style = 0;
    c.Font.Color = (FJoursInterdits & JourSemaine(TbsDaysOfWeek(jour))) ? FJeu.CouleurLegere : clBlack;
    TRect r = Rect(client.Left + 2 + i * FLargeurCellule, yNoms, client.Left + 2 + (i + 1) * FLargeurCellule, yNoms + hauteurTexte);
    DrawText(c, NomCourtJour(jour), r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  FLigneSeparation = hauteurTexte + yNoms + 1;
  c.Pen = TPen{};
  c.Pen.Color = FJeu.CouleurFoncee;
  c.MoveTo(client.Left + 1, FLigneSeparation);
  c.LineTo(client.Right - 1, FLigneSeparation);
  // Six rows always share the height, enough for a month of 31 days that starts in the last
  // column.
  FHauteurLigne = (client.Bottom - FLigneSeparation - 4) / 6;
  int a, m, j;
  DecodeDate(FDate, a, m, j);
  const double aujourdhui = Aujourdhui();
  for (int k = 0; k < 42; ++k) {
    const double date = DateCellule(k);
    const TRect r = Cellule(k);
    const int cx = r.Left + FLargeurCellule / 2, cy = r.Bottom - FHauteurLigne / 2;
    int ca, cm, cj;
    DecodeDate(date, ca, cm, cj);
    const bool interdite = EstDateInterdite(date);
    // A forbidden day is not drawn as selected, even when it is the current date.
    const bool choisie = std::floor(date) == std::floor(FDate) && !interdite;
    const auto marque = FMarques.find(std::floor(date));
    const bool marquee = marque != FMarques.end() && !interdite;
    c.Font.Style = BoldDays ? unsigned(fsBold) : 0u;
    // The first case that applies sets the text style: forbidden, then marked, then a day of the
    // current month, then a day of a neighbouring month.
    if (interdite) {
      c.Font.Style |= fsItalic;
      c.Font.Color = FJeu.CouleurClaire;
    } else if (marquee) {
      c.Font.Style |= marque->second.FontStyles;
      c.Font.Color = marque->second.FontCouleur;
    } else if (cm == m) {
      c.Font.Color = FJeu.CouleurFoncee;
    } else {
      c.Font.Style |= fsItalic;
      c.Font.Color = FJeu.CouleurMoyen2;
    }
    if (choisie) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = clHighlight;
      if (FMarques.empty()) {
        Remplir(c, KAnneau, cx, cy);
        Remplir(c, KFermetureSelection, cx, cy);
        for (const TMorceau& m : InterieurSelection()) c.FillRect(Rect(cx + m.L, cy + m.T, cx + m.R, cy + m.B));
      } else {
        // The ring would cross the marks' frames.
        c.FillRect(Rect(cx - 9, cy - 9, cx + 9, cy + 9));
      }
      // Replaces the colour chosen above, so that the number stands out on the highlight.
      c.Font.Color = clWhite;
    }
    // With a clear brush, the number and the mark's frame do not cover what is already painted in
    // the cell.
    c.Brush.Style = TBrushStyle::bsClear;
    const std::u16string texte = EnChiffres(cj);
    const int largeur = c.TextWidth(texte);
    c.TextOut(cx - largeur / 2, cy - hauteurTexte / 2, texte);
    if (marquee) {
      c.Pen = TPen{marque->second.CouleurBordure, int(marque->second.LargeurBordure)};
      c.Rectangle(cx - 10, cy - 10, cx + 10, cy + 10);
      c.Pen = TPen{};
    }
    // Drawn after the number and the frame, so today's ring lies on top; it also appears on
    // selected or forbidden days.
    if (std::floor(date) == aujourdhui) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = FJeu.CouleurFoncee;
      Remplir(c, KAnneau, cx, cy);
      Remplir(c, KTraitAujourdhui, cx, cy);
      c.Brush.Style = TBrushStyle::bsClear;
    }
  }
  B.LibererCanvas();
}

TKvbsSkinPopupMonthCalendar::TKvbsSkinPopupMonthCalendar()
    : TKvbsSkinMonthCalendar(nullptr), FArrondi(std::make_unique<TKvCustomArrondi>(this)) {
  FSkinDataName = u"Calendar";
  FArrondi->SetRayonCourbure(8);
  FArrondi->SetCoinsArrondis(Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  FArrondi->SetParentRayonCourbure(false);
  FArrondi->SetParentCoinsArrondis(false);
  FArrondi->SetBordure(true);
  FArrondi->SetLargeurBordure(1);
  FArrondi->SetMAJRegion(true);
  RendreFlottant();
}

TKvbsSkinPopupMonthCalendar::~TKvbsSkinPopupMonthCalendar() = default;

void TKvbsSkinPopupMonthCalendar::SetSkinData(TbsSkinData* AValue) {
  TKvbsSkinMonthCalendar::SetSkinData(AValue);
  if (FArrondi != nullptr && dynamic_cast<TKvbsSkinData*>(AValue) != nullptr) {
    // Jeu() already returns the new skin's colours, because the base class has stored them just
    // above.
    FArrondi->GetCouleurBordure()->CouleurActive = Jeu().CouleurFoncee;
    FArrondi->GetCouleurBordure()->CouleurInactive = Jeu().CouleurFoncee;
  }
}

void TKvbsSkinPopupMonthCalendar::WndProc(TMessage& AMessage) {
  // The outline follows the client area, so it is flagged for renewal before the base class
  // handles the new size.
  if (AMessage.Msg == WM_SIZE) FArrondi->SetMAJRegion(true);
  TKvbsSkinMonthCalendar::WndProc(AMessage);
}

void TKvbsSkinPopupMonthCalendar::DessinerCalendrier(TBitmap& B) {
  TKvbsSkinMonthCalendar::DessinerCalendrier(B);
  // Must follow the base drawing, which fills the whole client area and would cover the outline.
  FArrondi->AppliquerArrondis(false, B.Canvas(), FRegion, ClientRect(), true);
  B.LibererCanvas();
}

TKvbsSkinDateEdit::TKvbsSkinDateEdit(TWinControl* AParent)
    : TbsSkinDateEdit(AParent), FKvSkinnable(std::make_unique<TKvBSCustomSkinnable>(this)) {
  SetBounds(Left(), Top(), Width(), 17);
}

TKvbsSkinDateEdit::~TKvbsSkinDateEdit() = default;

std::unique_ptr<TbsSkinMonthCalendar> TKvbsSkinDateEdit::CreatePopupCalendar() {
  auto calendrier = std::make_unique<TKvbsSkinPopupMonthCalendar>();
  // The new popup starts with the rules the edit has kept. Single forbidden dates are not among
  // them, since the edit stores them only in the calendar.
  calendrier->SetJoursInterdits(FJoursInterdits);
  calendrier->SetDateMin(FMinDate);
  calendrier->SetDateMax(FMaxDate);
  return calendrier;
}

// The cast holds because CreatePopupCalendar creates a calendar derived from
// TKvbsSkinMonthCalendar; an override must keep to that.
TKvbsSkinMonthCalendar* TKvbsSkinDateEdit::Calendrier() { return static_cast<TKvbsSkinMonthCalendar*>(PopupCalendar()); }

bool TKvbsSkinDateEdit::AjouterDateInterdite(double ADate) { return Calendrier()->AjouterDateInterdite(ADate); }
void TKvbsSkinDateEdit::AjouterPeriodeInterdite(double ADebut, double AFin) { Calendrier()->AjouterPeriodeInterdite(ADebut, AFin); }
void TKvbsSkinDateEdit::AjouterDatesInterdites(const std::vector<double>& ADates) { Calendrier()->AjouterDatesInterdites(ADates); }

void TKvbsSkinDateEdit::SetDateMin(double ADate) {
  // Kept here as well as in the calendar: EstDateInterdite tests this copy first, and
  // CreatePopupCalendar hands it to a new popup.
  FMinDate = ADate;
  Calendrier()->SetDateMin(ADate);
}

void TKvbsSkinDateEdit::SetDateMax(double ADate) {
  FMaxDate = ADate;
  Calendrier()->SetDateMax(ADate);
}

void TKvbsSkinDateEdit::SetModeAffichageMois(TypeModeAffichageMois AMode) { Calendrier()->SetModeAffichageMois(AMode); }

void TKvbsSkinDateEdit::AjouterJourInterdit(int AJour) {
  if (AJour < 0 || AJour > Sat) return;
  // The edit and the calendar each hold the set of weekdays, so both must be changed together.
  FJoursInterdits |= JourSemaine(TbsDaysOfWeek(AJour));
  Calendrier()->AjouterJourInterdit(AJour);
}

void TKvbsSkinDateEdit::SetJoursInterdits(TbsDaysOfWeeks AJours) {
  FJoursInterdits = AJours;
  Calendrier()->SetJoursInterdits(AJours);
}

bool TKvbsSkinDateEdit::EstDateInterdite(double ADate) const {
  if (FMinDate != 0 && ADate < FMinDate) return true;
  if (FMaxDate != 0 && ADate > FMaxDate) return true;
  if (FJoursInterdits & JourSemaine(TbsDaysOfWeek(JourDeSemaine(ADate)))) return true;
  // The forbidden dates live in the drop-down calendar.
  auto* moi = const_cast<TKvbsSkinDateEdit*>(this);
  return moi->Calendrier()->EstDateInterdite(ADate);
}

bool TKvbsSkinDateEdit::VerifierTexte(const std::u16string& ATexte) const {
  if (!TbsSkinDateEdit::VerifierTexte(ATexte)) return false;
  // Parts start at -1, and a text whose day, month or year is not yet positive is accepted so that
  // typing can go on, except for a year of 0. Once all three are there, 31 February 2024 is
  // refused because that month has 29 days; this test comes first, so EncodeDate is not called
  // with such a day.
  int jour = -1, mois = -1, annee = -1;
  Parties(ATexte, jour, mois, annee);
  if (annee == 0) return false;
  // A complete text must be a real date that is not forbidden.
  if (jour > 0 && mois > 0 && annee > 0) return jour <= JoursDuMois(annee, mois) && !EstDateInterdite(EncodeDate(annee, mois, jour));
  return true;
}

void TKvbsSkinDateEdit::WndProc(TMessage& AMessage) {
  if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_PAINT) && !FKvSkinnable->IsInitialized()) FKvSkinnable->Init();
  TbsSkinDateEdit::WndProc(AMessage);
}
