#pragma once
// Plain-text journals cut by period: one file a day ("yyyy-mm-dd") or a month ("yyyy-mm") in the
// template's folder with the template's extension, each line optionally stamped
// "dd/mm/yyyy hh:nn:ss:zzz : ". With the announce flag, switching the journal on or off writes
// "Trace activée" or "Trace désactivée" (also just after switching off). The stats variant offers
// the previous day's file to a statistics reader. As the HTTP journals, a period's file takes a
// fifth of the cap (kPartsPlafondJournalHttp), so that a full day never erases the days before it;
// that share holds for the current file too (TCustomJournal::EcrireDansFichier): the line that
// says it is full is stamped as the others.
// Writes never raise. Main thread only; counted.
#include <functional>

#include "foundation/support/DateTime.h"
#include "web/journauxhttp/JournauxHttp.h"

class TJournalHttpPeriodiqueSimple : public TCustomJournal {
  DECLARE_CLASS(TJournalHttpPeriodiqueSimple, TCustomJournal)

 public:
  // Inactive at creation, indentation 0.
  TJournalHttpPeriodiqueSimple(const String& ANom, const String& ATemplate, bool AJournalier, bool AHorodate, bool AAnnonce,
                               Integer ATailleMaxMio, bool AAdministrable);

  // The file of the period holding that moment.
  String NomFichierPeriode(TDateTime AMoment);
  String GetNomFichierCourant() override { return NomFichierPeriode(Maintenant()); }
  String GetTypeMime() override { return u"text/plain"; }
  void EcrireLigne(const String& ATexte) override;
  // EcrireLigne's line stamped with AMoment rather than now (a line kept a while before it is
  // written), in the current file.
  void EcrireAuMoment(TDateTime AMoment, const String& ATexte);
  String LigneDuJournal(const String& AMessage) override;
  void SetActif(bool AActif) override;
  // A period's file takes a fifth of the cap: the four before it stay.
  Integer PartsDuPlafond() override { return kPartsPlafondJournalHttp; }

  // The clock of the stamps and periods (Now by default).
  void SetHorloge(std::function<TDateTime()> AHorloge) { FHorloge = std::move(AHorloge); }
  TDateTime Maintenant() const { return FHorloge ? FHorloge() : Now(); }

 private:
  // The text after the stamp "dd/mm/yyyy hh:nn:ss:zzz : " of AMoment when the lines are stamped.
  String Horodater(const String& ATexte, TDateTime AMoment);

  bool FHorodate;
  bool FAnnonce;
  bool FJournalier;
  std::function<TDateTime()> FHorloge;
};

class TJournalHttpPeriodiqueSimpleStats : public TJournalHttpPeriodiqueSimple, public IFournisseurLogStatistiques {
  DECLARE_CLASS(TJournalHttpPeriodiqueSimpleStats, TJournalHttpPeriodiqueSimple)
  INTERFACES(TJournalHttpPeriodiqueSimpleStats, TJournalHttpPeriodiqueSimple, IFournisseurLogStatistiques)

 public:
  using TJournalHttpPeriodiqueSimple::TJournalHttpPeriodiqueSimple;
  // The file of the period of the current moment minus one day.
  String FichierVeille() override { return NomFichierPeriode(Maintenant() - 1); }
  String NomStatistiques() override { return FNomStatistiques; }
  void SetNomStatistiques(const String& ANom) { FNomStatistiques = ANom; }

 private:
  String FNomStatistiques;
};
