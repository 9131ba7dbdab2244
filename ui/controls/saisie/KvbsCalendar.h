#pragma once
// The program's month calendar, its drop-down form and the date edit that drops it. Both restrict
// the dates that can be chosen: bounds (DateMin, DateMax; 0 for none), forbidden days of the week
// (JoursInterdits) and forbidden dates, managed through IGestionCalendrier. The calendar draws its
// own grid under a header holding a month combo box and a year spin edit (no year field when the
// combo lists every month between the two bounds, each with its year); the selected day gets a
// hand-drawn ring in the highlight colour, today one in the dark shade. Names of months and days
// come from the locale (ICU). Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/skinpack/SkinDateEdit.h"
#include "platform/skinpack/SkinMonthCalendar.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/JeuxCouleurs.h"
#include "ui/controls/skins/PanelArrondi.h"

enum TypeModeAffichageMois { MAM_AnneeCivile = 0, MAM_TousEntreMinEtMax = 1 };

// A set of days of the week, bit n for TbsDaysOfWeek n.
using TbsDaysOfWeeks = uint8_t;
constexpr TbsDaysOfWeeks JourSemaine(TbsDaysOfWeek AJour) { return TbsDaysOfWeeks(1u << AJour); }

// Dates kept sorted without duplicates.
class TypeEnsembleDateTime {
 public:
  bool Contient(double ADate) const;
  // False when it was there already.
  bool Ajouter(double ADate);
  size_t Nombre() const { return FDates.size(); }

 private:
  std::vector<double> FDates;
};

struct IGestionCalendrier : IInterface {
  DECLARE_IID(IGestionCalendrier, "{8ED1C7BE-EA83-47CD-B60F-952B7C235967}")
  // The day of the date (time dropped); false when it was forbidden already.
  virtual bool AjouterDateInterdite(double ADate) = 0;
  // Every day from the day of ADebut up to AFin.
  virtual void AjouterPeriodeInterdite(double ADebut, double AFin) = 0;
  virtual void AjouterDatesInterdites(const std::vector<double>& ADates) = 0;
  virtual void SetDateMin(double ADate) = 0;
  virtual void SetDateMax(double ADate) = 0;
  virtual void SetModeAffichageMois(TypeModeAffichageMois AMode) = 0;
  // Values above Saturday have no effect.
  virtual void AjouterJourInterdit(int AJour) = 0;
};

// How a marked date is drawn: its day number's style and colour, and the frame around it.
struct TypeStyleDateMarquees {
  unsigned FontStyles = 0;
  TColor FontCouleur = clBlack;
  TColor CouleurBordure = clBlack;
  uint16_t LargeurBordure = 1;
};
// The marked dates, by day (no time part).
using TDatesMarquees = std::map<double, TypeStyleDateMarquees>;

// What a screen attaches to a calendar to mark some of its dates.
struct IPersonnalisationCalendrier : IInterface {
  DECLARE_IID(IPersonnalisationCalendrier, "{1FA92DA2-BDFF-4448-9CE2-A1A3DE819E3C}")
  // Adds to AMarques (empty when called) the days from ADebut to AFin, the first and the last
  // the calendar shows, that are to be marked; AStyleDefaut is the calendar's own mark.
  virtual void MarquerDates(TDatesMarquees& AMarques, const TypeStyleDateMarquees& AStyleDefaut, double ADebut,
                            double AFin) = 0;
};

// The seven operations of IGestionCalendrier, declared by a class that offers it.
#define OPERATIONS_GESTION_CALENDRIER                                                \
  bool AjouterDateInterdite(double ADate) override;                                   \
  void AjouterPeriodeInterdite(double ADebut, double AFin) override;                 \
  void AjouterDatesInterdites(const std::vector<double>& ADates) override;           \
  void SetDateMin(double ADate) override;                                            \
  void SetDateMax(double ADate) override;                                            \
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override;                   \
  void AjouterJourInterdit(int AJour) override;

// The locale's long month name (1 to 12) and short day name (Sunday 0 to Saturday 6).
std::u16string NomMois(int AMois);
std::u16string NomCourtJour(int AJour);

class TKvbsSkinMonthCalendar : public TbsSkinMonthCalendar, public ISkinnable, public IGestionCalendrier {
  INTERFACES_COMPOSANT(TKvbsSkinMonthCalendar, ISkinnable, IGestionCalendrier)
  FORWARD_SKINNABLE(FKvSkinnable)
 public:
  explicit TKvbsSkinMonthCalendar(TWinControl* AParent = nullptr);
  ~TKvbsSkinMonthCalendar() override;

  OPERATIONS_GESTION_CALENDRIER

  double DateMin() const { return FDateMin; }
  double DateMax() const { return FDateMax; }
  TypeModeAffichageMois ModeAffichageMois() const { return FMode; }
  TbsDaysOfWeeks JoursInterdits() const { return FJoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AJours);
  bool EstDateInterdite(double ADate) const;
  // Brought within the bounds, then selected.
  void SetDate(double AValue) override;
  // The first day of each month the combo offers, in its order.
  const std::vector<double>& Mois() const { return FMois; }
  // The colour set drawn with ("Souris" before a skin).
  const TJeuxCouleurs& Jeu() const { return FJeu; }

  // Header parts and the grid of the last paint: cell k (0 to 41) and its date.
  TKvPanelArrondi* Entete() const { return FEntete; }
  TKvbsSkinComboBox* ComboMois() const { return FComboMois; }
  TKvbsSkinSpinEdit* EditAnnee() const { return FEditAnnee; }
  TRect Cellule(int K) const;
  double DateCellule(int K) const;
  int LigneSeparation() const { return FLigneSeparation; }
  // Marks the shown dates the personalisation names, now and at each date change; none: no mark.
  void SetPersonnalisation(Ref<IPersonnalisationCalendrier> APersonnalisation);
  const TDatesMarquees& DatesMarquees() const { return FMarques; }

  void SetSkinData(TbsSkinData* AValue) override;
  void WndProc(TMessage& AMessage) override;
  void Loaded() override;
  void Resize() override;

 protected:
  void MettreAJourEntete() override;
  void DessinerCalendrier(TBitmap& B) override;
  void DisposerEntete();
  // Rebuilds the month list for ADate; true when it changed (the combo is then refilled).
  bool RemplirListeMois(double ADate);

 private:
  bool TousLesMois() const { return FMode == MAM_TousEntreMinEtMax && FDateMin != 0 && FDateMax != 0; }
  void MoisChoisi();
  void AnneeChoisie();
  // The personalisation's marks for the 42 cells of the current month, then a repaint.
  void MarquerDates();
  std::unique_ptr<TKvBSCustomSkinnable> FKvSkinnable;
  TKvPanelArrondi* FEntete;
  TKvbsSkinComboBox* FComboMois;
  TKvbsSkinSpinEdit* FEditAnnee;
  TbsDaysOfWeeks FJoursInterdits = 0;
  double FDateMin = 0;
  double FDateMax = 0;
  TypeModeAffichageMois FMode = MAM_AnneeCivile;
  TypeEnsembleDateTime FDatesInterdites;
  std::vector<double> FMois;
  TJeuxCouleurs FJeu;
  Ref<IPersonnalisationCalendrier> FPersonnalisation;
  TDatesMarquees FMarques;
  bool FMiseAJour = false;
  int FLargeurCellule = 0;
  int FHauteurLigne = 0;
  int FLigneSeparation = 0;
};

// The drop-down form of the date edit: a top-level calendar that never takes the activation
// (the focus stays in the edit), with a rounded outline (radius 8, all corners but the top-left,
// border 1); a click outside hides it (the pack's).
class TKvbsSkinPopupMonthCalendar : public TKvbsSkinMonthCalendar, public IArrondissable {
  INTERFACES_COMPOSANT(TKvbsSkinPopupMonthCalendar, ISkinnable, IGestionCalendrier, IArrondissable)
  FORWARD_ARRONDISSABLE(FArrondi)
 public:
  TKvbsSkinPopupMonthCalendar();
  ~TKvbsSkinPopupMonthCalendar() override;
  TKvCustomArrondi& Arrondi() { return *FArrondi; }
  // The outline takes the skin's dark shade.
  void SetSkinData(TbsSkinData* AValue) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  void DessinerCalendrier(TBitmap& B) override;

 private:
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::optional<TRegion> FRegion;
};

class TKvbsSkinDateEdit : public TbsSkinDateEdit, public ISkinnable, public IGestionCalendrier {
  INTERFACES_COMPOSANT(TKvbsSkinDateEdit, ISkinnable, IGestionCalendrier)
  FORWARD_SKINNABLE(FKvSkinnable)
 public:
  explicit TKvbsSkinDateEdit(TWinControl* AParent = nullptr);
  ~TKvbsSkinDateEdit() override;

  OPERATIONS_GESTION_CALENDRIER
  void SetJoursInterdits(TbsDaysOfWeeks AJours);
  TbsDaysOfWeeks JoursInterdits() const { return FJoursInterdits; }
  double MinDate() const { return FMinDate; }
  double MaxDate() const { return FMaxDate; }
  TKvbsSkinMonthCalendar* Calendrier();
  // The bounds and week days of the edit, and the calendar's forbidden dates.
  bool EstDateInterdite(double ADate) const;
  void WndProc(TMessage& AMessage) override;

 protected:
  std::unique_ptr<TbsSkinMonthCalendar> CreatePopupCalendar() override;
  bool VerifierTexte(const std::u16string& ATexte) const override;
  void SetControlRegion() override {}

 private:
  std::unique_ptr<TKvBSCustomSkinnable> FKvSkinnable;
  TbsDaysOfWeeks FJoursInterdits = 0;
  double FMinDate = 0;
  double FMaxDate = 0;
};
