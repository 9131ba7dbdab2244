#pragma once
// TClassLimitationDemandeDePresence: protects the controller against a flood of UDP presence
// requests. Past a number of answers within one clock second it stops answering for a lock-out
// period and records the moment (the last 20 such saturation events are kept, newest first).
// Reads the time from its clock only. Main thread only.
#include <set>

#include "comm/securite/Horloge.h"
#include "foundation/support/ClassInfo.h"

struct TypeEvenementLimitationDemandeDePresence {
  TDateTime HeureEvenement = 0;
};

class TClassLimitationDemandeDePresence : public TObject {
  DECLARE_CLASS(TClassLimitationDemandeDePresence, TObject)

 public:
  static constexpr std::size_t kNombreEvenementsMaximum = 20;

  explicit TClassLimitationDemandeDePresence(THorloge AHorloge = HorlogeSysteme());

  Cardinal NombreSignalerPresenceParSecondeMaximum = 5;
  Cardinal DelaiLimitationPourLesDemandesDePresenceEnSecondes = 10;

  // True when the presence request may be answered.
  bool AutoriserSignalerPresence();

  bool EstLimite() const { return FLimite; }
  // The saturation events, newest first.
  std::vector<TDateTime> Evenements() const;

  // Per event, newest first: date and time in the short form followed by ";".
  String ProduireChainePourAffichageEvenementLimitationDemandeDePresence() const;
  // A table of the events, newest first; empty without event.
  String ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence() const;

 private:
  THorloge FHorloge;
  Cardinal FNombreDansLaSeconde = 0;
  Word FSecondeCourante = 0;
  bool FLimite = false;
  TDateTime FDebutLimitation;
  std::set<TDateTime, std::greater<TDateTime>> FEvenements;  // unique, newest first
};
