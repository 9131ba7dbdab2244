#pragma once
// TbsSkinMonthCalendar: the month-calendar base of the skin pack, a skinned panel ("Calendar")
// showing the month of Date: a header with the month and year between a previous and a next
// button, the day names from FirstDayOfWeek, and six rows of seven days (the neighbouring months'
// days in grey). A release of the left button on a day selects it (SetDate, then OnNumberClick);
// the arrows move by a day or a week, Page Up and Page Down by a month. Dates are TDateTime
// values: days since 1899-12-30, the time in the fraction. Hooks: SetDate, MettreAJourEntete
// (after every change of date), DessinerCalendrier (the whole drawing, with or without skin).
// TbsSkinPopupMonthCalendar is the top-level calendar that a date edit drops down.
#include "platform/skinpack/SkinPanel.h"

enum TbsDaysOfWeek { Sun = 0, Mon, Tue, Wed, Thu, Fri, Sat };

// Calendar arithmetic on TDateTime values (proleptic Gregorian, years 1 to 9999).
double EncodeDate(int AYear, int AMonth, int ADay);
void DecodeDate(double ADate, int& AYear, int& AMonth, int& ADay);
// Sunday 0 ... Saturday 6.
int JourDeSemaine(double ADate);
int JoursDuMois(int AYear, int AMonth);
// Today's date (no time), from the system clock.
double Aujourdhui();

class TbsSkinMonthCalendar : public TbsSkinPanel {
 public:
  explicit TbsSkinMonthCalendar(TWinControl* AParent = nullptr);
  double Date() const { return FDate; }
  virtual void SetDate(double AValue);
  TbsDaysOfWeek FirstDayOfWeek = Mon;
  bool TodayDefault = true;
  bool BoldDays = false;
  TNotifyEvent OnNumberClick;
  TNotifyEvent OnChange;

  // Geometry of the last layout (client coordinates).
  TRect HeaderRect() const;
  TRect PrevButtonRect() const;
  TRect NextButtonRect() const;
  // Cell k (0 to 41, row by row) and its date; the cell under a point, or -1.
  TRect CellRect(int ACellule) const;
  double CellDate(int ACellule) const;
  int CellAtPos(TPoint P) const;

  void WndProc(TMessage& AMessage) override;
  void Loaded() override;
  // Makes a calendar without parent a top-level window shown without taking the activation or
  // the focus (neither do the parts it holds then).
  void RendreFlottant();

 protected:
  virtual void MettreAJourEntete();
  virtual void DessinerCalendrier(TBitmap& B);
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  // The area under the header.
  TRect ZoneJours() const;
  double FDate = 0;
};

class TbsSkinPopupMonthCalendar : public TbsSkinMonthCalendar {
 public:
  // A top-level calendar, shown without taking the activation.
  TbsSkinPopupMonthCalendar();
};
