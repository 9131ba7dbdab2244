// The program's month calendar and date edit: forbidden dates, the month grid, the header, the
// drop-down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Messages.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/saisie/KvbsCalendar.h"
#include "ui/controls/skins/JeuxPredefinis.h"

namespace {

// A calendar in a form, painted once so that its grid geometry is known.
struct TFormeCalendrier {
  // Declared before Calendrier because members are built in this order and destroyed in reverse:
  // the calendar takes the form as its parent and goes away before it.
  TCustomForm Forme;
  TKvbsSkinMonthCalendar Calendrier{&Forme};
  TFormeCalendrier() {
    Forme.SetBounds(0, 0, 260, 220);
    Calendrier.SetBounds(10, 10, 230, 190);
  }
  // Capturing the form first paints the calendar inside its parent. Call this before Cliquer or
  // Cellule, since cell rectangles are only meaningful once the grid has been painted.
  TBitmap Peindre() {
    Forme.Capturer();
    return Calendrier.Capturer();
  }
  // Sends only the button-up message, straight to the calendar, at the middle of the cell in the
  // calendar's own coordinates. The calendar must act on the release without having seen a press.
  void Cliquer(int K) {
    const TRect r = Calendrier.Cellule(K);
    Calendrier.Perform(WM_LBUTTONUP, 0, MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  // Searches the grid's 6 rows of 7 days by exact comparison, so ADate must be a whole day without
  // a time. A date outside the grid shown gives -1, which callers pass on to Cellule unchecked:
  // they must ask only for days of the displayed grid.
  int CelluleDe(double ADate) const {
    for (int k = 0; k < 42; ++k)
      if (Calendrier.DateCellule(k) == ADate) return k;
    return -1;
  }
};

// Counts exact matches only, so pixels blended by antialiasing are left out. R is clipped to the
// image and its right and bottom edges are excluded; a rectangle wholly outside gives 0.
int Compter(const TBitmap& AImage, const TRect& R, TColor ACouleur) {
  int n = 0;
  for (int y = std::max(0, R.Top); y < std::min(AImage.Height(), R.Bottom); ++y)
    for (int x = std::max(0, R.Left); x < std::min(AImage.Width(), R.Right); ++x) n += AImage.Pixel(x, y) == ACouleur;
  return n;
}

// Marks two given days in its own style and remembers what it was asked.
class TMarquageEssai : public TObjetInterfacable, public IPersonnalisationCalendrier {
  DECLARE_CLASS(TMarquageEssai, TObjetInterfacable)
  INTERFACES(TMarquageEssai, TObjetInterfacable, IPersonnalisationCalendrier)

 public:
  TMarquageEssai(double AJour1, double AJour2) : TObjetInterfacable(true), FJours{AJour1, AJour2} {}
  // Records the default style and the period asked for, then adds only the days that fall inside
  // the period, both ends included. The red number and the blue frame are colours the pixel checks
  // can tell from the calendar's own.
  void MarquerDates(TDatesMarquees& AMarques, const TypeStyleDateMarquees& AStyleDefaut, double ADebut, double AFin) override {
    Defaut = AStyleDefaut;
    Periodes.push_back({ADebut, AFin});
    for (double jour : FJours)
      if (jour >= ADebut && jour <= AFin) AMarques[jour] = TypeStyleDateMarquees{fsBold, clRed, clBlue, 2};
  }
  TypeStyleDateMarquees Defaut;
  // One entry per call, so its size tells how many times the calendar has asked for marks.
  std::vector<std::pair<double, double>> Periodes;

 protected:
  // Protected, so that an instance cannot be a local variable or be deleted directly: tests obtain
  // it through Creer and hold it in a Ref.
  ~TMarquageEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  double FJours[2];
};

}  // namespace

TEST(KvbsCalendarTest, DatesMarkedByThePersonalisationAreFramedUnlessForbiddenAndTheSelectionIsASquare) {
  TFormeCalendrier forme;
  TKvbsSkinMonthCalendar& c = forme.Calendrier;
  c.SetDate(EncodeDate(2020, 3, 11));
  c.AjouterDateInterdite(EncodeDate(2020, 3, 19));
  Ref<TMarquageEssai> marquage(Creer<TMarquageEssai>(EncodeDate(2020, 3, 18), EncodeDate(2020, 3, 19)));
  c.SetPersonnalisation(marquage);
  // Setting the personalisation asks for the marks at once, without waiting for a date change or a
  // paint.
  ASSERT_EQ(marquage->Periodes.size(), 1u);
  // The period covers the 42 cells and not just the month. With weeks from Monday, March 2020 runs
  // from 24 February to 5 April.
  EXPECT_EQ(marquage->Periodes[0], std::pair(c.DateCellule(0), c.DateCellule(41)));
  EXPECT_EQ(marquage->Defaut.FontCouleur, c.Jeu().CouleurFoncee);
  EXPECT_EQ(marquage->Defaut.CouleurBordure, c.Jeu().CouleurFoncee);
  EXPECT_EQ(marquage->Defaut.LargeurBordure, 1);
  const TBitmap image = forme.Peindre();
  // The vertical centre is measured up from the bottom, which matters for odd heights: a cell from
  // 0 to 25 gives 25 - 12 = 13, where a division from the top would give 12. The pixel offsets
  // below rely on it.
  const auto centre = [&](int AJour) {
    const TRect r = c.Cellule(forme.CelluleDe(EncodeDate(2020, 3, AJour)));
    return TPoint{r.Left + (r.Right - r.Left) / 2, r.Bottom - (r.Bottom - r.Top) / 2};
  };
  const struct {
    int Jour;
    bool Cadre, TexteRouge;
  } cas[] = {{18, true, true}, {19, false, false} /* forbidden: no mark */, {17, false, false}};
  for (const auto& k : cas) {
    const TPoint p = centre(k.Jour);
    // The first two probes hit the left and bottom sides of the frame, 10 pixels left of the
    // centre and 9 below it. The count then looks for the red number in the 16 by 16 square inside
    // the frame.
    EXPECT_EQ(image.Pixel(p.X - 10, p.Y) == clBlue, k.Cadre) << k.Jour;
    EXPECT_EQ(image.Pixel(p.X, p.Y + 9) == clBlue, k.Cadre) << k.Jour;
    EXPECT_EQ(Compter(image, Rect(p.X - 8, p.Y - 8, p.X + 8, p.Y + 8), clRed) > 0, k.TexteRouge) << k.Jour;
  }
  // With marks, the selected day is a filled square, not the ring.
  const TPoint choisi = centre(11);
  // The corner 8 pixels up and left is filled, while the point 12 pixels to the right, where the
  // ring passes when there are no marks, keeps another colour.
  EXPECT_EQ(image.Pixel(choisi.X - 8, choisi.Y - 8), clHighlight);
  EXPECT_NE(image.Pixel(choisi.X + 12, choisi.Y), clHighlight);

  // Another month asks again for its own cells, and forgets the marks of the previous one.
  c.SetDate(EncodeDate(2020, 5, 11));
  // The grid of May 2020 runs from 27 April to 7 June with weeks from Monday. Neither 18 nor 19
  // March is in it, so this second call adds nothing and the map must come out empty.
  ASSERT_EQ(marquage->Periodes.size(), 2u);
  EXPECT_EQ(marquage->Periodes[1], std::pair(c.DateCellule(0), c.DateCellule(41)));
  EXPECT_TRUE(c.DatesMarquees().empty());
  c.SetDate(EncodeDate(2020, 3, 11));
  // Both days are in the map, the forbidden 19th included: a forbidden date is left out when the
  // marks are painted, not when they are collected.
  EXPECT_EQ(c.DatesMarquees().size(), 2u);
  c.SetPersonnalisation(nullptr);
  EXPECT_TRUE(c.DatesMarquees().empty());
  const TBitmap sans = forme.Peindre();
  EXPECT_NE(sans.Pixel(centre(18).X - 10, centre(18).Y), clBlue);
}

TEST(KvbsCalendarTest, AForbiddenPeriodCoversEveryDayFromTheDayOfItsStart) {
  TKvbsSkinMonthCalendar calendrier;
  // The start is 10 May at 14:00. The 10th counts as forbidden from midnight because the time of
  // day is dropped, and the end day, the 12th, is included.
  calendrier.AjouterPeriodeInterdite(EncodeDate(2026, 5, 10) + 14.0 / 24, EncodeDate(2026, 5, 12));
  const struct {
    int Jour;
    bool Interdit;
  } cas[] = {{9, false}, {10, true}, {11, true}, {12, true}, {13, false}};
  for (const auto& c : cas) EXPECT_EQ(calendrier.EstDateInterdite(EncodeDate(2026, 5, c.Jour)), c.Interdit) << c.Jour;
  // Noon on the 11th comes down to the 11th, which the period already covers, so nothing is added
  // and the result is false. The 20th is new and gives true.
  EXPECT_FALSE(calendrier.AjouterDateInterdite(EncodeDate(2026, 5, 11) + 0.5)) << "already there";
  EXPECT_TRUE(calendrier.AjouterDateInterdite(EncodeDate(2026, 5, 20)));
  calendrier.AjouterJourInterdit(7);  // past Saturday: nothing
  // The forbidden weekdays are a bit mask, combined elsewhere with JourSemaine(...) |
  // JourSemaine(...); 0 means that no weekday is forbidden.
  EXPECT_EQ(calendrier.JoursInterdits(), 0);
}

TEST(KvbsCalendarTest, TheFirstCellDependsOnTheWeekdayOfTheFirstOfTheMonth) {
  TKvbsSkinMonthCalendar calendrier;
  const struct {
    double Date;
    TbsDaysOfWeek Premier;
    double PremiereCellule;
    // Index of the cell of the 1st, which is also the number of days shown from the previous
    // month: 1 April 2026, a Wednesday in weeks from Monday, has 30 and 31 March before it and so
    // sits in cell 2.
    int CelluleDuPremier;
  } cas[] = {
      // 1 March 2026 is a Sunday: six days of February first, the 1st in the last column.
      {EncodeDate(2026, 3, 14), Mon, EncodeDate(2026, 2, 23), 6},
      // 1 June 2026 is a Monday: first column of the first row.
      {EncodeDate(2026, 6, 20), Mon, EncodeDate(2026, 6, 1), 0},
      // The same Sunday with weeks from Sunday: first column.
      {EncodeDate(2026, 3, 14), Sun, EncodeDate(2026, 3, 1), 0},
      // 1 April 2026 is a Wednesday: Monday 30 March first.
      {EncodeDate(2026, 4, 30), Mon, EncodeDate(2026, 3, 30), 2},
  };
  for (const auto& c : cas) {
    calendrier.FirstDayOfWeek = c.Premier;
    calendrier.SetDate(c.Date);
    EXPECT_EQ(calendrier.DateCellule(0), c.PremiereCellule);
    int a, m, j;
    DecodeDate(c.Date, a, m, j);
    // The 1st is rebuilt from the year and month of the date set, so this also checks that the
    // date's own day, 14, 20 or 30, has no influence on the grid.
    EXPECT_EQ(calendrier.DateCellule(c.CelluleDuPremier), EncodeDate(a, m, 1));
  }
}

TEST(KvbsCalendarTest, ForbiddenWeekDaysAreDrawnLightAndIgnoreClicks) {
  TFormeCalendrier forme;
  forme.Calendrier.SetDate(EncodeDate(2026, 3, 11));  // a Wednesday
  // Replaces the whole mask of forbidden weekdays, here with Saturday and Sunday together.
  forme.Calendrier.SetJoursInterdits(JourSemaine(Sat) | JourSemaine(Sun));
  int clics = 0;
  forme.Calendrier.OnNumberClick = [&](TWinControl*) { ++clics; };
  const TBitmap image = forme.Peindre();
  const TJeuxCouleurs& jeu = forme.Calendrier.Jeu();
  // Monday first: Saturday and Sunday are the last two columns.
  const TRect samedi = forme.Calendrier.Cellule(forme.CelluleDe(EncodeDate(2026, 3, 14)));
  const TRect jeudi = forme.Calendrier.Cellule(forme.CelluleDe(EncodeDate(2026, 3, 12)));
  // The strip from y = 32 down to the separator line holds the weekday names; cut to the width of
  // a day's column, it isolates the name above that column.
  const TRect enteteSamedi = Rect(samedi.Left, 32, samedi.Right, forme.Calendrier.LigneSeparation());
  const TRect enteteJeudi = Rect(jeudi.Left, 32, jeudi.Right, forme.Calendrier.LigneSeparation());
  // Two different light colours are involved: CouleurLegere for the name of a forbidden weekday,
  // CouleurClaire for the numbers under it. Allowed days use CouleurFoncee, which must be absent
  // from the Saturday cell.
  EXPECT_GT(Compter(image, enteteSamedi, jeu.CouleurLegere), 0);
  EXPECT_EQ(Compter(image, enteteJeudi, jeu.CouleurLegere), 0);
  EXPECT_GT(Compter(image, samedi, jeu.CouleurClaire), 0);
  EXPECT_EQ(Compter(image, samedi, jeu.CouleurFoncee), 0);
  EXPECT_GT(Compter(image, jeudi, jeu.CouleurFoncee), 0);

  // The refused click must leave the date alone and also not call OnNumberClick. The same click on
  // Thursday shows that the gesture itself works.
  forme.Cliquer(forme.CelluleDe(EncodeDate(2026, 3, 14)));
  EXPECT_EQ(forme.Calendrier.Date(), EncodeDate(2026, 3, 11));
  EXPECT_EQ(clics, 0);
  forme.Cliquer(forme.CelluleDe(EncodeDate(2026, 3, 12)));
  EXPECT_EQ(forme.Calendrier.Date(), EncodeDate(2026, 3, 12));
  EXPECT_EQ(clics, 1);
}

TEST(KvbsCalendarTest, TheSelectedDayIsRingedAndItsNumberWhite) {
  TFormeCalendrier forme;
  forme.Calendrier.SetDate(EncodeDate(2020, 3, 11));
  const TBitmap image = forme.Peindre();
  const TRect r = forme.Calendrier.Cellule(forme.CelluleDe(EncodeDate(2020, 3, 11)));
  const int cx = r.Left + (r.Right - r.Left) / 2, cy = r.Bottom - (r.Bottom - r.Top) / 2;
  // The closed ring, filled inside, with the number in white over it.
  EXPECT_EQ(image.Pixel(cx + 12, cy), clHighlight);
  EXPECT_EQ(image.Pixel(cx - 11, cy + 1), clHighlight);
  EXPECT_GT(Compter(image, Rect(cx - 8, cy - 6, cx + 8, cy + 6), clWhite), 0);
  EXPECT_NE(image.Pixel(cx + 16, cy), clHighlight) << "outside the ring";
}

TEST(KvbsCalendarTest, BoundsInTheAllMonthsModeGiveAWideComboWithYearsAndNoYearField) {
  TFormeCalendrier forme;
  TKvbsSkinMonthCalendar& c = forme.Calendrier;
  c.SetDate(EncodeDate(2026, 4, 1));
  c.SetDateMin(EncodeDate(2026, 3, 15));
  c.SetDateMax(EncodeDate(2026, 6, 10));
  EXPECT_EQ(c.ComboMois()->Width(), 100);
  c.SetModeAffichageMois(MAM_TousEntreMinEtMax);
  // The entries carry the year in this mode, hence 150 pixels instead of 100 and no separate year
  // field.
  EXPECT_EQ(c.ComboMois()->Width(), 150);
  EXPECT_FALSE(c.EditAnnee()->Visible());
  // March, April, May and June: a month counts even when a bound cuts it, as 15 March and 10 June
  // do here.
  ASSERT_EQ(c.ComboMois()->Items().size(), 4u);
  EXPECT_EQ(c.ComboMois()->Items()[0], NomMois(3) + u" 2026");
  EXPECT_EQ(c.ComboMois()->Items()[3], NomMois(6) + u" 2026");
  c.SetDate(EncodeDate(2026, 1, 1));
  // A date outside the bounds is brought back to the nearer bound, not refused. The combo index
  // counts from the first month listed, so March is 0 and June is 3.
  EXPECT_EQ(c.Date(), EncodeDate(2026, 3, 15));
  EXPECT_EQ(c.ComboMois()->ItemIndex(), 0);
  c.SetDate(EncodeDate(2027, 1, 1));
  EXPECT_EQ(c.Date(), EncodeDate(2026, 6, 10));
  EXPECT_EQ(c.ComboMois()->ItemIndex(), 3);
  // One bound missing: the months of the date's year from the other bound.
  c.SetDateMax(0);
  // A maximum of 0 means no upper bound. The mode is unchanged, but without both bounds the combo
  // returns to its narrow form with the year field beside it.
  EXPECT_EQ(c.ComboMois()->Width(), 100);
  EXPECT_TRUE(c.EditAnnee()->Visible());
  EXPECT_EQ(c.ComboMois()->Items().size(), 10u);  // March to December
  EXPECT_EQ(c.ComboMois()->Items()[0], NomMois(3));
  EXPECT_EQ(c.EditAnnee()->Left(), c.ComboMois()->Left() + 100 + 8);
}

TEST(KvbsCalendarTest, TheHeaderMovesByMonthsAndYearsKeepingTheDayWhenItCan) {
  TFormeCalendrier forme;
  TKvbsSkinMonthCalendar& c = forme.Calendrier;
  int clics = 0;
  c.OnClick = [&](TWinControl*) { ++clics; };
  c.SetDate(EncodeDate(2026, 1, 31));
  c.ComboMois()->SetItemIndex(1);
  // February 2026 has no 31st, so the day is cut to 28. The next change starts from 28 and gives
  // 28 March: the original 31 is not remembered.
  EXPECT_EQ(c.Date(), EncodeDate(2026, 2, 28));
  c.ComboMois()->SetItemIndex(2);
  EXPECT_EQ(c.Date(), EncodeDate(2026, 3, 28));
  // One OnClick for each change of the combo; the SetDate before them raised none.
  EXPECT_EQ(clics, 2);
  c.SetDate(EncodeDate(2024, 2, 29));
  c.EditAnnee()->SetValue(2025);
  EXPECT_EQ(c.Date(), EncodeDate(2025, 2, 28));
  c.EditAnnee()->SetValue(1700);  // outside 1761 to 9999: ignored
  EXPECT_EQ(c.Date(), EncodeDate(2025, 2, 28));
}

TEST(KvbsSkinDateEditTest, TheLastKeyOfAForbiddenDateIsRefused) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 200);
  TKvbsSkinDateEdit champ(&forme);
  champ.SetFormat(u"dmy", u'/');
  EXPECT_EQ(champ.Height(), 17);
  champ.SetJoursInterdits(JourSemaine(Sun));
  champ.AjouterDateInterdite(EncodeDate(2026, 5, 12));
  champ.SetDateMax(EncodeDate(2026, 12, 31));
  const struct {
    std::u16string Tape;
    std::u16string Attendu;
  } cas[] = {
      {u"10052026", u"10/05/202 "},  // a Sunday
      {u"12052026", u"12/05/202 "},  // a forbidden date
      {u"01012027", u"01/01/202 "},  // after the upper bound
      {u"11052026", u"11/05/2026"},
  };
  for (const auto& c : cas) {
    // Date 0 empties the field, so that every case is typed from the first position. The digits
    // skip the separators: eight of them fill the ten characters.
    champ.SetDate(0);
    for (char16_t t : c.Tape) champ.Perform(WM_CHAR, t);
    EXPECT_EQ(champ.EditText(), c.Attendu);
  }
  // The limits set on the edit are passed on to its drop-down calendar, so typing and clicking
  // obey the same rules.
  EXPECT_TRUE(champ.Calendrier()->EstDateInterdite(EncodeDate(2026, 5, 10)));
  EXPECT_EQ(champ.Calendrier()->DateMax(), EncodeDate(2026, 12, 31));
}

TEST(KvbsSkinDateEditTest, AClickInTheDropDownKeepsTheFocusAndAClickOutsideHidesIt) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 260);
  TKvbsSkinDateEdit champ(&forme);
  champ.SetBounds(10, 10, 120, 17);
  forme.Show();
  champ.SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(champ.Focused());
  champ.SetDate(EncodeDate(2026, 3, 11));
  // The first pass chooses a day inside the drop-down, the second opens it again and presses
  // elsewhere on the form.
  for (bool dedans : {true, false}) {
    champ.DropDown();
    ASSERT_TRUE(champ.DroppedDown());
    QApplication::processEvents();
    EXPECT_TRUE(champ.Focused()) << "the drop-down leaves the focus in the edit";
    TKvbsSkinMonthCalendar* calendrier = champ.Calendrier();
    // The form is captured first, as in TFormeCalendrier::Peindre, so that the calendar has its
    // cells laid out before Cellule is asked for one.
    forme.Capturer();
    const TBitmap image = calendrier->Capturer();
    // The outline of the drop-down: square at the top left only.
    auto* contour = dynamic_cast<IArrondissable*>(calendrier);
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->GetRayonCourbure(), 8);
    EXPECT_EQ(contour->GetCoinsArrondis(), Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
    // A square corner puts the border colour on the very first pixel; a rounded one would leave
    // that pixel outside the outline.
    EXPECT_EQ(image.Pixel(0, 0), contour->GetCouleurBordure()->CouleurActive);
    EXPECT_EQ(image.Pixel(image.Width() / 2, image.Height() - 1), contour->GetCouleurBordure()->CouleurActive);
    if (dedans) {
      const TRect r = calendrier->Cellule(10);
      const double date = calendrier->DateCellule(10);
      // A real Qt click, unlike the direct message of TFormeCalendrier::Cliquer, because the focus
      // and the closing of the drop-down are what is tested. Cell 10 is 5 March 2026 with weeks
      // from Monday.
      QTest::mouseClick(calendrier->Handle(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      QApplication::processEvents();
      EXPECT_FALSE(champ.DroppedDown());
      EXPECT_EQ(champ.Date(), date);
      EXPECT_TRUE(champ.Focused());
    } else {
      QTest::mouseClick(forme.Handle(), Qt::LeftButton, {}, QPoint(200, 200));
      QApplication::processEvents();
      EXPECT_FALSE(champ.DroppedDown());
    }
  }
}
