/*
 * Keeps one date, FDate, and derives the whole calendar from it: the month shown, the 42 cell
 * dates and the selected cell. Clicks and keys compute a new date and pass it to SetDate, which
 * stores it, calls MettreAJourEntete and then OnChange. Painting and hit testing share CellRect
 * and CellDate, so a click selects the day drawn under it. The date helpers convert between day
 * numbers and year, month and day through std::chrono.
 */
#include "platform/skinpack/SkinMonthCalendar.h"

#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {

constexpr int KEcartEpoque = 25569;  // 1970-01-01 as a TDateTime
constexpr int KHauteurEntete = 22;

std::u16string DeQ(const QString& S) { return std::u16string(reinterpret_cast<const char16_t*>(S.utf16()), size_t(S.size())); }

}  // namespace

double EncodeDate(int AYear, int AMonth, int ADay) {
  using namespace std::chrono;
  // AMonth must be from 1 to 12, as nothing is checked here. 1970-01-02 is day 1 of the system
  // clock, so it gives 25570.
  const sys_days jour = year{AYear} / month{unsigned(AMonth)} / day{unsigned(ADay)};
  return double(jour.time_since_epoch().count() + KEcartEpoque);
}

void DecodeDate(double ADate, int& AYear, int& AMonth, int& ADay) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps a time before day 0 in its own day: -0.25 belongs to
  // day -1.
  const year_month_day ymd{sys_days{days{int64_t(std::floor(ADate)) - KEcartEpoque}}};
  AYear = int(ymd.year());
  AMonth = int(unsigned(ymd.month()));
  ADay = int(unsigned(ymd.day()));
}

int JourDeSemaine(double ADate) {
  // 1899-12-30 was a Saturday.
  const int64_t jours = int64_t(std::floor(ADate));
  // Day 0 gives 6, Saturday. The second modulo is for dates before it, as C++ remainders can be
  // negative: -8 gives -2, then 5, a Friday.
  return int(((jours + 6) % 7 + 7) % 7);
}

int JoursDuMois(int AYear, int AMonth) {
  using namespace std::chrono;
  return int(unsigned((year{AYear} / month{unsigned(AMonth)} / last).day()));
}

double Aujourdhui() {
  const std::time_t maintenant = std::time(nullptr);
  std::tm local{};
  localtime_r(&maintenant, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

TbsSkinMonthCalendar::TbsSkinMonthCalendar(TWinControl* AParent) : TbsSkinPanel(AParent) {
  // A calendar takes the arrows: a click gives it the keyboard.
  SetFocusAuClic(true);
  FSkinDataName = u"Calendar";
  SetBounds(0, 0, 200, 150);
  SetColor(clWhite);
  // Set directly, not by SetDate, so construction raises no OnChange.
  FDate = Aujourdhui();
}

void TbsSkinMonthCalendar::Loaded() {
  TbsSkinPanel::Loaded();
  if (TodayDefault) SetDate(Aujourdhui());
}

void TbsSkinMonthCalendar::SetDate(double AValue) {
  // The time counts in this comparison, so the same day at another time is a change. FDate is
  // stored before the hook and the event, which therefore read the new date.
  if (AValue == FDate) return;
  FDate = AValue;
  MettreAJourEntete();
  if (OnChange) OnChange(this);
}

void TbsSkinMonthCalendar::MettreAJourEntete() { Invalidate(); }

TRect TbsSkinMonthCalendar::HeaderRect() const { return Rect(0, 0, ClientRect().Width(), KHauteurEntete); }
TRect TbsSkinMonthCalendar::PrevButtonRect() const { return Rect(2, 2, KHauteurEntete - 2, KHauteurEntete - 2); }
TRect TbsSkinMonthCalendar::NextButtonRect() const {
  const int largeur = ClientRect().Width();
  return Rect(largeur - KHauteurEntete + 2, 2, largeur - 2, KHauteurEntete - 2);
}

TRect TbsSkinMonthCalendar::ZoneJours() const {
  const TRect client = ClientRect();
  return Rect(2, KHauteurEntete, client.Right - 2, client.Bottom - 2);
}

TRect TbsSkinMonthCalendar::CellRect(int ACellule) const {
  if (ACellule < 0 || ACellule > 41) return TRect{};
  const TRect zone = ZoneJours();
  // A client area of 200 by 150 leaves a zone of 196 by 126, so cells are 28 by 18 and cell 8
  // starts at (30, 58). Pixels left over by the divisions stay unused at the right and bottom.
  const int largeur = zone.Width() / 7;
  // The first row of the area shows the day names.
  const int hauteur = zone.Height() / 7;
  const int colonne = ACellule % 7, ligne = ACellule / 7 + 1;
  return Bounds(zone.Left + colonne * largeur, zone.Top + ligne * hauteur, largeur, hauteur);
}

double TbsSkinMonthCalendar::CellDate(int ACellule) const {
  int a, m, j;
  DecodeDate(FDate, a, m, j);
  const double premier = EncodeDate(a, m, 1);
  // Number of cells taken by the month before. With weeks from Monday, a month that starts on a
  // Wednesday gives (3 - 1 + 7) % 7 = 2, and one that starts on a Sunday gives 6. Even 6 plus 31
  // days fits in the 42 cells. The result carries no time, so selecting a cell drops the time of
  // FDate.
  const int decalage = (JourDeSemaine(premier) - int(FirstDayOfWeek) + 7) % 7;
  return premier - decalage + ACellule;
}

int TbsSkinMonthCalendar::CellAtPos(TPoint P) const {
  for (int k = 0; k < 42; ++k)
    if (CellRect(k).Contient(P)) return k;
  return -1;
}

void TbsSkinMonthCalendar::WndProc(TMessage& AMessage) {
  auto ajouterMois = [this](int ADelta) {
    int a, m, j;
    DecodeDate(FDate, a, m, j);
    // Months are counted in one number, so a step across a year needs no special case; the limits
    // are January of year 1 and December of 9999.
    int total = a * 12 + (m - 1) + ADelta;
    if (total < 12 || total > 9999 * 12 + 11) return;
    a = total / 12;
    m = total % 12 + 1;
    // The day is cut to the length of the new month and the time is kept: 31 January 2024 plus one
    // month is 29 February, and going back from there gives 29 January.
    SetDate(EncodeDate(a, m, std::min(j, JoursDuMois(a, m))) + (FDate - std::floor(FDate)));
  };
  if (Enabled()) switch (AMessage.Msg) {
      case WM_LBUTTONUP: {
        const TPoint p{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
        if (PrevButtonRect().Contient(p)) ajouterMois(-1);
        else if (NextButtonRect().Contient(p)) ajouterMois(1);
        else if (const int cellule = CellAtPos(p); cellule >= 0) {
          SetDate(CellDate(cellule));
          // Raised even when the day was already selected and SetDate returned without raising
          // OnChange.
          if (OnNumberClick) OnNumberClick(this);
        }
        break;
      }
      case WM_KEYDOWN:
        switch (AMessage.WParam) {
          case VK_LEFT: SetDate(FDate - 1); break;
          case VK_RIGHT: SetDate(FDate + 1); break;
          case VK_UP: SetDate(FDate - 7); break;
          case VK_DOWN: SetDate(FDate + 7); break;
          case VK_PRIOR: ajouterMois(-1); break;
          case VK_NEXT: ajouterMois(1); break;
          default: break;
        }
        break;
      default: break;
    }
  TbsSkinPanel::WndProc(AMessage);
}

void TbsSkinMonthCalendar::DessinerCalendrier(TBitmap& B) {
  TCanvas& c = B.Canvas();
  const TbsSkinEntry* entree = Entry();
  const TColor texte = entree != nullptr ? entree->FontColor() : clBlack;
  c.Font = PolicePeinture();
  c.Brush.Style = TBrushStyle::bsClear;
  int a, m, j;
  DecodeDate(FDate, a, m, j);
  const QLocale locale;
  TRect entete = HeaderRect();
  c.Font.Style = fsBold;
  c.Font.Color = texte;
  DrawText(c, DeQ(locale.standaloneMonthName(m)) + u" " + DeQ(QString::number(a)), entete, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  for (const auto& [bouton, gauche] : {std::pair{PrevButtonRect(), true}, std::pair{NextButtonRect(), false}}) {
    const int cx = (bouton.Left + bouton.Right) / 2, cy = (bouton.Top + bouton.Bottom) / 2;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = texte;
    c.Pen = TPen{};
    c.Pen.Color = texte;
    if (gauche) c.Polygon({{cx - 2, cy}, {cx + 2, cy - 4}, {cx + 2, cy + 4}});
    else c.Polygon({{cx + 2, cy}, {cx - 2, cy - 4}, {cx - 2, cy + 4}});
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Style = 0;
  const TRect zone = ZoneJours();
  const int largeur = zone.Width() / 7, hauteur = zone.Height() / 7;
  for (int i = 0; i < 7; ++i) {
    // Turns the column into a day with Sunday as 0; QLocale wants 7 for Sunday, hence the
    // replacement below.
    const int jour = (int(FirstDayOfWeek) + i) % 7;
    // QLocale counts Monday 1 ... Sunday 7.
    TRect r = Bounds(zone.Left + i * largeur, zone.Top, largeur, hauteur);
    DrawText(c, DeQ(locale.dayName(jour == 0 ? 7 : jour, QLocale::ShortFormat)).substr(0, 2), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Read once, so that all the cells are compared with the same day.
  const double aujourdhui = Aujourdhui();
  for (int k = 0; k < 42; ++k) {
    const double date = CellDate(k);
    int ca, cm, cj;
    DecodeDate(date, ca, cm, cj);
    TRect r = CellRect(k);
    // FDate may carry a time while the cell dates are whole, so only the days are compared.
    const bool choisi = std::floor(date) == std::floor(FDate);
    if (choisi) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = 0xD77800;
      c.FillRect(r);
      c.Brush.Style = TBrushStyle::bsClear;
    }
    c.Font.Style = BoldDays ? unsigned(fsBold) : 0u;
    // Comparing the month alone is enough, since 42 days reach no further than the neighbouring
    // months.
    c.Font.Color = choisi ? clWhite : cm == m ? texte : clGray;
    DrawText(c, DeQ(QString::number(cj)), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Drawn after the fill, so today's frame still shows when today is also the selected day.
    if (std::floor(date) == aujourdhui) {
      c.Brush.Style = TBrushStyle::bsClear;
      c.Pen = TPen{};
      c.Pen.Color = clRed;
      c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
  }
  B.LibererCanvas();
}

void TbsSkinMonthCalendar::CreateControlSkinImage(TBitmap& B) {
  // Names TbsSkinControl and so passes over the direct base, TbsSkinPanel; the calendar is then
  // drawn on that background.
  TbsSkinControl::CreateControlSkinImage(B);
  DessinerCalendrier(B);
}

void TbsSkinMonthCalendar::CreateControlDefaultImage(TBitmap& B) {
  TbsSkinControl::CreateControlDefaultImage(B);
  DessinerCalendrier(B);
}

TbsSkinPopupMonthCalendar::TbsSkinPopupMonthCalendar() : TbsSkinMonthCalendar(nullptr) { RendreFlottant(); }

// Qt hides a visible widget when its window flags change, so this belongs before the window is
// shown.
void TbsSkinMonthCalendar::RendreFlottant() {
  // A tool-tip kind of window: no platform activates it when it shows.
  Handle()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
  ClientHandle()->setFocusPolicy(Qt::NoFocus);
  // Nor do the parts it holds (a header's fields): the focus stays where it was.
  for (QWidget* partie : Handle()->findChildren<QWidget*>()) partie->setFocusPolicy(Qt::NoFocus);
}
