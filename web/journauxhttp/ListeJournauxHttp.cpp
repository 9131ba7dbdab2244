/*
 * Holds journals under their own names and carries their on/off state to and from a settings tree.
 * Adding a journal with a section name reads its saved state at once; nothing here stores a later
 * change until Ecrire is called. Lire and Ecrire both find the entry through Info, and do nothing
 * without a settings store, a listed name and a section name.
 */
#include "web/journauxhttp/ListeJournauxHttp.h"

#include "foundation/support/String.h"

void TListeJournauxHttp::AjouterJournal(Ref<IAdministrationJournal> AJournal, const String& ANomSection) {
  if (!AJournal) return;
  // The name is copied first because AJournal is moved into the map below.
  const String nom = AJournal->GetNom();
  if (FListeJournaux.count(nom) != 0) return;
  FListeJournaux.emplace(nom, TInfoJournal{std::move(AJournal), ANomSection});
  // Must follow the insertion: Lire finds the journal through the map.
  if (!ANomSection.empty()) Lire(nom);
}

const TListeJournauxHttp::TInfoJournal* TListeJournauxHttp::Info(const String& ANom) const {
  const auto it = FListeJournaux.find(ANom);
  return it == FListeJournaux.end() ? nullptr : &it->second;
}

Ref<IAdministrationJournal> TListeJournauxHttp::GetJournal(const String& ANom) const {
  const TInfoJournal* info = Info(ANom);
  return info == nullptr ? Ref<IAdministrationJournal>() : info->Journal;
}

std::vector<Ref<IAdministrationJournal>> TListeJournauxHttp::GetListeJournaux() const {
  std::vector<Ref<IAdministrationJournal>> liste;
  for (const auto& [nom, info] : FListeJournaux) liste.push_back(info.Journal);
  return liste;
}

void TListeJournauxHttp::Lire(const String& ANom) {
  const TInfoJournal* info = Info(ANom);
  if (!FPersistance || info == nullptr || info->NomNoeudSauvegarde.empty()) return;
  try {
    for (DomNode section = FPersistance->GetRacine().firstChild(); section; section = section.nextSibling()) {
      if (section.nodeType() != DomNodeType::Element || section.nodeName() != info->NomNoeudSauvegarde) continue;
      Integer actif = 0;
      for (DomNode fils = section.firstChild(); fils; fils = fils.nextSibling()) {
        if (fils.nodeType() == DomNodeType::Element && fils.nodeName() == u"ACTIF") {
          // Text that is no number counts as 0: "1" or "2" activates the journal, "abc"
          // deactivates it.
          if (!TryStrToInt(Trim(fils.text()), actif)) actif = 0;
          break;
        }
      }
      info->Journal->SetActif(actif > 0);
      return;
    }
  } catch (...) {
    // An unreadable settings file leaves the journal as it is.
  }
}

void TListeJournauxHttp::Ecrire(const String& ANom) {
  const TInfoJournal* info = Info(ANom);
  if (!FPersistance || info == nullptr || info->NomNoeudSauvegarde.empty()) return;
  const DomNode section = FPersistance->ObtenirSection(info->NomNoeudSauvegarde, 1, true);
  // No child is added for an inactive journal: Lire, finding none, keeps its 0 and switches the
  // journal off.
  if (info->Journal->GetActif()) {
    const DomNode actif = section.ownerDocument().createElement(u"ACTIF");
    actif.setText(u"1");
    section.appendChild(actif);
  }
  FPersistance->Sauvegarder();
}
