#pragma once
// TListeJournauxHttp: the HTTP journals by name, for the log page, and the activation of those
// given a settings section, kept in the settings file (section "<name>" with VERSION "1" and a
// child "ACTIF" = "1" while active). Main thread only; not counted.
#include <map>
#include <vector>

#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "web/journaux/CustomJournal.h"

class TListeJournauxHttp {
 public:
  struct TInfoJournal {
    Ref<IAdministrationJournal> Journal;
    String NomNoeudSauvegarde;  // empty: not kept
  };

  explicit TListeJournauxHttp(Ref<IPersistanceParametresApplicatif> APersistance = nullptr)
      : FPersistance(std::move(APersistance)) {}

  // Ignored when a journal of that name is listed already; with a section, its state is read.
  void AjouterJournal(Ref<IAdministrationJournal> AJournal, const String& ANomSection = String());
  Ref<IAdministrationJournal> GetJournal(const String& ANom) const;
  // In name order.
  std::vector<Ref<IAdministrationJournal>> GetListeJournaux() const;
  // The journal is active when its section's "ACTIF" is a number above 0; a missing section or an
  // unreadable file leaves it as it is.
  void Lire(const String& ANom);
  // The section written again from the journal's state, and the file saved.
  void Ecrire(const String& ANom);

 private:
  const TInfoJournal* Info(const String& ANom) const;

  std::map<String, TInfoJournal> FListeJournaux;
  Ref<IPersistanceParametresApplicatif> FPersistance;
};
