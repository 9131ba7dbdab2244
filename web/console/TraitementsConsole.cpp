/*
 * Serves the console's style sheet, icon and journal pages, and carries out the changes asked of a
 * journal. A GET enters by ComposerReponse, which refuses any action; a change enters by
 * ComposerReponseAction, which must first spend a jeton that an earlier page put in its forms.
 * Both meet in Composer, which applies the action, if there is one, and then shows the list of
 * journals, the page of one journal or one of its files. FJetons links the two ways in: pages with
 * forms add to it, actions take from it.
 */
#include "web/console/TraitementsConsole.h"

#include <sys/stat.h>

#include <algorithm>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/Format.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "resources/icone/IconeProgramme.h"
#include "web/connexion/PagesErreurHttp.h"
#include "web/console/PageJournalHtml.h"
#include "web/journauxhttp/ListeJournauxHttp.h"
#include "web/serveur/ConnexionHttp.h"

namespace {

// The period of a journal file: its name without extension.
String PeriodeDuFichier(const String& ANomFichier) {
  // The cut is at the last dot: "2024-05-03.xml" gives "2024-05-03" and "a.b.xml" gives "a.b". A
  // name without a dot is its own period.
  const std::size_t point = ANomFichier.rfind(u'.');
  return point == String::npos ? ANomFichier : ANomFichier.substr(0, point);
}

// A period is safe when its file-name form leaves it unchanged.
bool PeriodeSure(const String& APeriode) { return !APeriode.empty() && NomFichierAscii(APeriode) == APeriode; }

// Whether the journal lists a file of that period (and the period is a safe name).
bool PeriodeListee(IAdministrationJournal* AJournal, const String& APeriode) {
  // The period comes from the request and later becomes a file to open or delete, so it must pass
  // the name test and also match a file the journal lists itself.
  if (!PeriodeSure(APeriode)) return false;
  for (const String& nom : AJournal->GetListeFichiers())
    if (PeriodeDuFichier(nom) == APeriode) return true;
  return false;
}

}  // namespace

void TTraitementRequeteFeuilleStyleHttp::ComposerReponse(IConnexionHttp* AConnexion) {
  FTexte.ComposerReponse(AConnexion);
  // Set after FTexte has composed its answer, so that this type and charset replace any it has
  // chosen.
  AConnexion->SetTypeContenu(u"text/xsl");
  AConnexion->SetJeuCaracteres(u"utf-8");
}

void TTraitementRequeteIconeHttp::ComposerReponse(IConnexionHttp* AConnexion) {
  // Journaled by the path asked (the site's root or the console's), not relative to the console.
  AConnexion->GetSuivi()->NomAppel = AConnexion->GetUrl();
  const std::string& ico = IconeProgrammeIco();
  AConnexion->SetFluxReponse(new TMemoryStream(TBytes(ico.begin(), ico.end())));
  AConnexion->SetTypeContenu(u"image/x-icon");
  AConnexion->SetJeuCaracteres(String());
  AConnexion->AutoriserCache();
}

TTraitementRequeteConsultationJournalHttp::TTraitementRequeteConsultationJournalHttp(TListeJournauxHttp* AListe)
    : FListeJournauxHttp(AListe) {
  DefinirIpsAutorisees(u"127.0.0.1");
}

// Sixteen random bytes become 32 hexadecimal digits, the high half of a byte first: 0x3a gives
// "3a".
String TTraitementRequeteConsultationJournalHttp::NouveauJeton() {
  Byte octets[16];
  GenererOctetsAleatoires(octets, sizeof octets);
  String jeton;
  static constexpr char16_t kHexa[] = u"0123456789abcdef";
  for (Byte o : octets) {
    jeton += kHexa[o >> 4];
    jeton += kHexa[o & 15];
  }
  // The oldest jeton is at the front and makes room for the new one. The forms of a page whose
  // jeton was dropped this way are refused, and the page must be loaded again.
  if (FJetons.size() >= kJetonsMax) FJetons.erase(FJetons.begin());
  FJetons.push_back(jeton);
  return jeton;
}

// A jeton serves once: it is removed as soon as it is found, so sending the same form twice fails
// the second time. The forms of one page share a jeton, so using one of them spends it for the
// others too.
bool TTraitementRequeteConsultationJournalHttp::ConsommerJeton(const String& AJeton) {
  const auto trouve = std::find(FJetons.begin(), FJetons.end(), AJeton);
  if (AJeton.empty() || trouve == FJetons.end()) return false;
  FJetons.erase(trouve);
  return true;
}

// The address, the name and the period are escaped for an attribute. The action, the jeton and the
// label go in as they are, so callers must pass fixed words or hexadecimal digits, as the calls
// below do.
String TTraitementRequeteConsultationJournalHttp::Formulaire(const String& AUrl, const String& ANom, const String& AAction,
                                                             const String& APeriode, const String& AJeton,
                                                             const String& ALibelle) {
  String formulaire = Format(
      u"<form method=\"post\" action=\"%0:s\" style=\"display:inline\"><input type=\"hidden\" name=\"n\" value=\"%1:s\">"
      u"<input type=\"hidden\" name=\"a\" value=\"%2:s\"><input type=\"hidden\" name=\"jeton\" value=\"%3:s\">",
      {EchapperXml(AUrl, true), EchapperXml(ANom, true), AAction, AJeton});
  if (!APeriode.empty()) formulaire += Format(u"<input type=\"hidden\" name=\"d\" value=\"%s\">", {EchapperXml(APeriode, true)});
  return formulaire + u"<button type=\"submit\">" + ALibelle + u"</button></form>";
}

void TTraitementRequeteConsultationJournalHttp::ComposerReponse(IConnexionHttp* AConnexion) {
  if (!AConnexion->GetParametre(u"a").empty()) {
    // Nothing changes by GET: a link or an image of another page could follow it.
    AConnexion->SetStatutEtRaison(405, u"Method Not Allowed");
    AConnexion->SetReponse(PageErreurHttp(405));
    return;
  }
  Composer(AConnexion, String());
}

void TTraitementRequeteConsultationJournalHttp::ComposerReponseAction(IConnexionHttp* AConnexion) {
  // The jeton is checked before anything else is read, so a request with a good jeton but no
  // action has still spent it.
  if (!ConsommerJeton(AConnexion->GetParametre(u"jeton"))) {
    AConnexion->GetSuivi()->Erreur = u"Jeton du journal absent ou périmé";
    AConnexion->RepondreInterdit();
    return;
  }
  const String action = AConnexion->GetParametre(u"a");
  if (action.empty()) {
    AConnexion->RepondreNonAcceptable();
    return;
  }
  Composer(AConnexion, action);
}

// AAction is empty for a plain consultation. The change is made first and the page composed
// afterwards, so what is shown already reflects it.
void TTraitementRequeteConsultationJournalHttp::Composer(IConnexionHttp* AConnexion, const String& AAction) {
  const String nom = AConnexion->GetParametre(u"n");
  const String periode = AConnexion->GetParametre(u"d");
  Ref<IAdministrationJournal> journal;
  if (!nom.empty()) journal = FListeJournauxHttp->GetJournal(nom);

  // An action asked of a journal that is unknown or not administrable changes nothing; the request
  // goes on to the choice of page below.
  if (!AAction.empty() && journal && journal->EstAdministrable()) {
    if (AAction == u"activer" || AAction == u"desactiver") {
      journal->SetActif(AAction == u"activer");
      // Called after SetActif, so that it works on the journal's new state.
      FListeJournauxHttp->Ecrire(nom);
    } else if (AAction == u"effacer") {
      // SupprimerFichier is reached only with a period the journal lists; an empty or unknown one
      // ends here as not found.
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

  // After a journal is switched on or off the list is shown again, with its new state; after a
  // deletion the journal's own page is, with the files that remain. A name that matches no journal
  // goes to ComposerPageJournal, which answers not found.
  if (nom.empty() || (journal && !AAction.empty() && AAction != u"effacer"))
    ComposerListe(AConnexion);
  else
    ComposerPageJournal(AConnexion, journal.get(), nom, AAction);
}

void TTraitementRequeteConsultationJournalHttp::ComposerListe(IConnexionHttp* AConnexion) {
  FNomCourant.clear();
  const std::vector<Ref<IAdministrationJournal>> journaux = FListeJournauxHttp->GetListeJournaux();
  if (journaux.empty()) {
    AConnexion->SetReponse(u"Aucun journaux trouvé");
    return;
  }
  const String url = AConnexion->GetUrl();
  // One jeton for the whole page rather than one per form, so that a long list does not push the
  // jetons of other open pages out of FJetons.
  const String jeton = NouveauJeton();
  String page = u"<B>Journaux disponibles : </B><BR>";
  for (const Ref<IAdministrationJournal>& journal : journaux) {
    const String nom = journal->GetNom();
    page += Format(u"- <a href=%0:s?n=%1:s><B>%1:s</B></a>", {url, nom});
    page += u" - ";
    page += journal->GetActif() ? u"Le journal est activé." : u"Le journal est désactivé.";
    if (journal->EstAdministrable()) {
      // The form offers the opposite of the present state: an active journal gets "desactiver", an
      // inactive one "activer".
      const bool actif = journal->GetActif();
      page += u" Cliquez " + Formulaire(url, nom, actif ? u"desactiver" : u"activer", String(), jeton, u"ici") +
              (actif ? u" pour le désactiver." : u" pour l'activer.");
    }
    page += u"<BR>";
  }
  AConnexion->SetReponse(page);
}

void TTraitementRequeteConsultationJournalHttp::ComposerPageJournal(IConnexionHttp* AConnexion,
                                                                     IAdministrationJournal* AJournal, const String& ANom,
                                                                     const String& AAction) {
  FNomCourant = ANom;
  const String periode = AConnexion->GetParametre(u"d");
  // After "effacer" the period names the file just deleted, so it is not served and the list of
  // files follows instead.
  if (!periode.empty() && AAction != u"effacer") {
    ServirFichier(AConnexion, AJournal, periode);
    return;
  }
  // This test comes after the period's because ServirFichier handles a null journal itself; from
  // here on the journal is used directly.
  if (AJournal == nullptr) {
    AConnexion->SetStatut(404);
    return;
  }
  const String url = AConnexion->GetUrl();
  const bool administrable = AJournal->EstAdministrable();
  // Without forms no jeton is made, since a new one could push out another page's.
  const String jeton = administrable ? NouveauJeton() : String();
  String page = u"Journal : <B>" + ANom + u"</B><BR>";
  bool aucun = true;
  for (const String& fichier : AJournal->GetListeFichiers()) {
    const String p = PeriodeDuFichier(fichier);
    // A file whose period fails this test is left out, as PeriodeListee would refuse its link
    // anyway. If no file passes, the page says that none was found.
    if (!PeriodeSure(p)) continue;
    aucun = false;
    page += Format(u"- <a href=%0:s?n=%1:s&d=%2:s>log du %2:s</a>", {url, ANom, p});
    if (administrable) page += u" (" + Formulaire(url, ANom, u"effacer", p, jeton, u"effacer") + u" ce log)";
    page += u"<BR>";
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
  // True means that the answer is composed, be it the page or its error; false lets the file go
  // out as it is written.
  if (ServirPageHtml(AConnexion, AJournal, chemin)) return;
  std::unique_ptr<TFileStream> flux;
  // The file can disappear between the listing and this opening; that is answered as not found,
  // not as a server error.
  try {
    flux = std::make_unique<TFileStream>(chemin, fmOpenRead | fmShareDenyNone);
  } catch (const Exception&) {
    AConnexion->RepondreNonTrouve();
    return;
  }
  // The unique_ptr gives up the stream here, so nothing in this method may delete it or use it
  // afterwards.
  AConnexion->SetFluxReponse(flux.release());
  struct stat etat {};
  // A failed stat is not an error for the reader: the file is sent without its modification date.
  if (::stat(Utf8Encode(chemin).c_str(), &etat) == 0)
    AConnexion->SetDerniereModification(UnixVersDateTimeLocal(static_cast<Int64>(etat.st_mtim.tv_sec)));
  AConnexion->SetTypeContenu(AJournal->GetTypeMime());
  AConnexion->SetJeuCaracteres(u"UTF-8");
  AConnexion->InterdireCache();
}

bool TTraitementRequeteConsultationJournalHttp::ServirPageHtml(IConnexionHttp* AConnexion, IAdministrationJournal* AJournal,
                                                               const String& AChemin) {
  // The style sheets are kept by journal name. A journal without one is sent raw whatever the
  // browser accepts.
  const auto feuille = FFeuillesStyle.find(AJournal->GetNom());
  if (feuille == FFeuillesStyle.end() || XmlBrutDemande(AConnexion)) return false;
  // The journal's addresses are relative to the root this page is served under.
  const String url = AConnexion->GetUrl();
  const String aiguillage = AConnexion->GetUrlAiguillage();
  // The root is what remains of the address once the length of the routed part is taken off its
  // end: "/console/journal" with "/journal" leaves "/console". An address shorter than the routed
  // part gives an empty root.
  const String racine = url.size() >= aiguillage.size() ? url.substr(0, url.size() - aiguillage.size()) : String();
  // The other pages of the day are this one's address with their number.
  const String lien = Format(u"%s?n=%s&d=%s", {url, AJournal->GetNom(), AConnexion->GetParametre(u"d")});
  std::string page;
  try {
    // A missing or unreadable "p" counts as 1, and LirePageJournal brings the number within the
    // file's pages: of 3 pages, 0 shows the first and 999 the last.
    page = JournalEnHtml(LirePageJournal(AChemin, StrToIntDef(AConnexion->GetParametre(u"p"), 1)), feuille->second,
                         racine, lien);
  } catch (const Exception& e) {
    // The reason goes to the tracking record and to the reader, with a link carrying f=xml. That
    // parameter makes XmlBrutDemande answer true, so the link avoids the layout that has just
    // failed and gets the file itself.
    AConnexion->GetSuivi()->MessageException = e.Message();
    AConnexion->SetStatutEtRaison(500, u"Internal Server Error");
    AConnexion->SetReponse(Format(u"Le journal %s n'a pas pu être mis en page : %s<BR>"
                                  u"<a href=\"%s?n=%s&amp;d=%s&amp;f=xml\">Le fichier tel qu'il est écrit</a>",
                                  {EchapperXml(AJournal->GetNom(), true), EchapperXml(e.Message(), true), EchapperXml(url, true),
                                   EchapperXml(AJournal->GetNom(), true), EchapperXml(AConnexion->GetParametre(u"d"), true)}));
    AConnexion->SetTypeContenu(u"text/html");
    AConnexion->SetJeuCaracteres(u"utf-8");
    // True although the layout failed: the error page is the answer, and false would make
    // ServirFichier put the raw file in its place.
    return true;
  }
  AConnexion->SetFluxReponse(new TMemoryStream(TBytes(page.begin(), page.end())));
  AConnexion->SetTypeContenu(u"text/html");
  AConnexion->SetJeuCaracteres(u"utf-8");
  AConnexion->InterdireCache();
  return true;
}

// APage is kept as a plain pointer and is not deleted here, so it must outlive this treatment.
TTraitementRequeteActionJournalHttp::TTraitementRequeteActionJournalHttp(TTraitementRequeteConsultationJournalHttp* APage)
    : FPage(APage) {
  DefinirIpsAutorisees(u"127.0.0.1");
  SetTailleMaxContentLength(kTailleMax);
}

// The type is compared without its parameters and in lower case, so
// "Application/X-WWW-Form-Urlencoded; charset=UTF-8" passes, while "multipart/form-data" or a
// missing type is refused.
bool TTraitementRequeteActionJournalHttp::VerifierPost(IConnexionHttp* AConnexion) {
  const String type = AConnexion->GetEnteteConnu(HttpHeaderContentType);
  return LowerCase(Trim(std::u16string_view(type).substr(0, type.find(u';')))) == u"application/x-www-form-urlencoded";
}
