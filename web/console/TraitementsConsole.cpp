#include "web/console/TraitementsConsole.h"

#include <sys/stat.h>

#include "foundation/support/DateTime.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Format.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/journauxhttp/ListeJournauxHttp.h"
#include "web/serveur/ConnexionHttp.h"

namespace {

// The period of a journal file: its name without extension.
String PeriodeDuFichier(const String& ANomFichier) {
  const std::size_t point = ANomFichier.rfind(u'.');
  return point == String::npos ? ANomFichier : ANomFichier.substr(0, point);
}

// A period is safe when its file-name form leaves it unchanged.
bool PeriodeSure(const String& APeriode) { return !APeriode.empty() && NomFichierAscii(APeriode) == APeriode; }

// Whether the journal lists a file of that period (and the period is a safe name).
bool PeriodeListee(IAdministrationJournal* AJournal, const String& APeriode) {
  if (!PeriodeSure(APeriode)) return false;
  for (const String& nom : AJournal->GetListeFichiers())
    if (PeriodeDuFichier(nom) == APeriode) return true;
  return false;
}

}  // namespace

TTraitementRequeteConsultationJournalHttp::TTraitementRequeteConsultationJournalHttp(TListeJournauxHttp* AListe)
    : FListeJournauxHttp(AListe) {
  DefinirIpsAutorisees(u"127.0.0.1");
}

void TTraitementRequeteConsultationJournalHttp::ComposerReponse(IConnexionHttp* AConnexion) {
  const String nom = AConnexion->GetParametre(u"n");
  const String action = AConnexion->GetParametre(u"a");
  const String periode = AConnexion->GetParametre(u"d");
  Ref<IAdministrationJournal> journal;
  if (!nom.empty()) journal = FListeJournauxHttp->GetJournal(nom);

  if (!action.empty() && journal && journal->EstAdministrable()) {
    if (action == u"activer" || action == u"desactiver") {
      journal->SetActif(action == u"activer");
      FListeJournauxHttp->Ecrire(nom);
    } else if (action == u"effacer") {
      if (!PeriodeListee(journal.get(), periode)) {
        AConnexion->RepondreNonTrouve();
        return;
      }
      journal->SupprimerFichier(periode);
    } else {
      AConnexion->RepondreNonAcceptable();
      return;
    }
  }

  if (nom.empty() || (journal && !action.empty() && action != u"effacer"))
    ComposerListe(AConnexion);
  else
    ComposerPageJournal(AConnexion, journal.get(), nom);
}

void TTraitementRequeteConsultationJournalHttp::ComposerListe(IConnexionHttp* AConnexion) {
  FNomCourant.clear();
  const std::vector<Ref<IAdministrationJournal>> journaux = FListeJournauxHttp->GetListeJournaux();
  if (journaux.empty()) {
    AConnexion->SetReponse(u"Aucun journaux trouvé");
    return;
  }
  const String url = AConnexion->GetUrl();
  String page = u"<B>Journaux disponibles : </B><BR>";
  for (const Ref<IAdministrationJournal>& journal : journaux) {
    const String nom = journal->GetNom();
    page += Format(u"- <a href=%0:s?n=%1:s><B>%1:s</B></a>", {url, nom});
    page += u" - ";
    page += journal->GetActif() ? u"Le journal est activé." : u"Le journal est désactivé.";
    if (journal->EstAdministrable()) {
      page += u" ";
      page += Format(journal->GetActif() ? u"Cliquez <a href=%0:s?n=%1:s&a=desactiver>ici</a> pour le désactiver."
                                         : u"Cliquez <a href=%0:s?n=%1:s&a=activer>ici</a> pour l'activer.",
                     {url, nom});
    }
    page += u"<BR>";
  }
  AConnexion->SetReponse(page);
}

void TTraitementRequeteConsultationJournalHttp::ComposerPageJournal(IConnexionHttp* AConnexion,
                                                                     IAdministrationJournal* AJournal, const String& ANom) {
  FNomCourant = ANom;
  const String action = AConnexion->GetParametre(u"a");
  const String periode = AConnexion->GetParametre(u"d");
  if (!periode.empty() && action != u"effacer") {
    ServirFichier(AConnexion, AJournal, periode);
    return;
  }
  if (AJournal == nullptr) {
    AConnexion->SetStatut(404);
    return;
  }
  const String url = AConnexion->GetUrl();
  const bool administrable = AJournal->EstAdministrable();
  String page = u"Journal : <B>" + ANom + u"</B><BR>";
  bool aucun = true;
  for (const String& fichier : AJournal->GetListeFichiers()) {
    const String p = PeriodeDuFichier(fichier);
    if (!PeriodeSure(p)) continue;
    aucun = false;
    const String modele = administrable ? u"- <a href=%0:s?n=%1:s&d=%2:s>log du " + p +
                                              u"</a> (<a href=%0:s?n=%1:s&a=effacer&d=%2:s>effacer</a> ce log)<BR>"
                                        : u"- <a href=%0:s?n=%1:s&d=%2:s>log du " + p + u"</a><BR>";
    page += Format(modele, {url, ANom, p});
  }
  if (aucun) page += u"Aucun fichier trouvé";
  page += Format(u"<BR><a href=%0:s>Revenir aux journaux</a>", {url});
  AConnexion->SetReponse(page);
}

void TTraitementRequeteConsultationJournalHttp::ServirFichier(IConnexionHttp* AConnexion, IAdministrationJournal* AJournal,
                                                               const String& APeriode) {
  AConnexion->SetJeuCaracteres(String());
  // Only a period the journal lists: the path is always the journal's own file.
  if (AJournal == nullptr || !PeriodeListee(AJournal, APeriode)) {
    AConnexion->RepondreNonTrouve();
    return;
  }
  const String chemin = AJournal->GetCheminFichier(APeriode);
  std::unique_ptr<TFileStream> flux;
  try {
    flux = std::make_unique<TFileStream>(chemin, fmOpenRead | fmShareDenyNone);
  } catch (const Exception&) {
    AConnexion->RepondreNonTrouve();
    return;
  }
  AConnexion->SetFluxReponse(flux.release());
  struct stat etat {};
  if (::stat(Utf8Encode(chemin).c_str(), &etat) == 0)
    AConnexion->SetDerniereModification(UnixVersDateTimeLocal(static_cast<Int64>(etat.st_mtim.tv_sec)));
  AConnexion->SetTypeContenu(AJournal->GetTypeMime());
  AConnexion->SetJeuCaracteres(u"UTF-8");
  AConnexion->InterdireCache();
}
