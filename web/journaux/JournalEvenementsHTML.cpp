/*
 * Appends events to a script-based page on disk and rolls it into backups when it grows too large.
 * Ecrire filters by level, ensures the file exists, opens the stream, rotates if needed and then
 * writes; the order matters because AssurerFichier may drop the stream that GetFlux reopens. The
 * formatter owns the stream FFlux points to, so both are set and cleared together. The page header
 * is written as raw bytes outside the formatter, which gets an empty one. Ecrire swallows
 * exceptions, while Afficher and GetFlux let them out.
 */
#include "web/journaux/JournalEvenementsHTML.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/parametres/FichierAtomique.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/journaux/EnteteJournalHTML.h"
#include "web/journaux/FichiersJournal.h"
#include "web/journaux/OuvertureDocument.h"

RESOURCESTRING(JournalEvenementsHTML_RS_TailleMaxAtteinte, u"Taille maximale atteinte");
RESOURCESTRING(JournalEvenementsHTML_RS_SauvegardeDansFichier, u"Sauvegarde dans le fichier : ");

namespace fj = fichiers_journal;

namespace {

String& DossierApplication() {
  static String dossier;
  return dossier;
}

std::string OctetsEntete() { return Utf8Encode(EnteteJournalHTML()); }

}  // namespace

String DossierApplicationJournaux() {
  // An unset folder is not remembered as the current one: each call resolves it again.
  if (!DossierApplication().empty()) return fj::AvecSeparateur(DossierApplication());
  return fj::AvecSeparateur(fj::CheminAbsolu(u"."));
}

void DefinirDossierApplicationJournaux(const String& ADossier) { DossierApplication() = ADossier; }

TJournalEvenementsHTML::TJournalEvenementsHTML(const String& ARepertoire, const String& ASousRepertoire,
                                               const String& ANom)
    : FRepertoireTemporaire(fj::DossierTemporaire()), FHorloge(&Now) {
  String dossier = fj::NormaliserChemin(ARepertoire.empty() ? DossierApplicationJournaux() : ARepertoire);
  dossier = fj::AvecSeparateur(dossier) + fj::NormaliserChemin(ASousRepertoire.empty() ? String(u"JournalEvenements")
                                                                                      : ASousRepertoire);
  // Made absolute once, so a later change of the working or application folder does not move this
  // journal.
  FRepertoire = fj::AvecSeparateur(fj::CheminAbsolu(dossier));
  try {
    fj::ForcerDossier(FRepertoire);
  } catch (...) {
    // The folder is tried again before each event.
  }
  if (!ANom.empty()) FNomBase = ANom;
}

TJournalEvenementsHTML::~TJournalEvenementsHTML() = default;

String TJournalEvenementsHTML::GetNomFichier() { return FRepertoire + FNomBase + FExtension; }

String TJournalEvenementsHTML::CheminCopieAffichage() const { return FRepertoireTemporaire + FNomBase + u".html"; }

// Checks by path, because on POSIX an open stream goes on writing to a deleted file and the events
// would vanish with it. Resetting the formatter frees the stream and makes GetFlux open the new
// file.
void TJournalEvenementsHTML::AssurerFichier() {
  fj::ForcerDossier(FRepertoire);
  const String fichier = GetNomFichier();
  if (fj::FichierExiste(fichier)) return;
  // A file removed under the open stream: start a new one.
  FFormateur.reset();
  FFlux = nullptr;
  fj::CreerFichierPrive(fichier);
  TFichierPosix nouveau(fichier, TFichierPosix::foAjout);
  if (nouveau.Taille() == 0) nouveau.Ecrire(OctetsEntete());
}

TStream* TJournalEvenementsHTML::GetFlux() {
  if (FFormateur == nullptr) {
    const String fichier = GetNomFichier();
    fj::CreerFichierPrive(fichier);
    // Ownership leaves the unique_ptr only once the formatter is built. The pointer returned dies
    // at the next formatter reset, so callers should fetch it again rather than keep it.
    auto flux = std::make_unique<TFileStream>(fichier, fmOpenReadWrite | fmShareDenyNone);
    FFormateur.reset(Creer<TFormateurTexte>(TEncoding::UTF8(), u"  ", String(), true, flux.get()));
    FFlux = flux.release();
  }
  return FFlux;
}

String TJournalEvenementsHTML::EchapperScript(std::u16string_view ATexte) {
  String r;
  r.reserve(ATexte.size());
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    switch (c) {
      case u'\\': r += u"\\\\"; break;
      case u'"': r += u"\\\""; break;
      case u'\'': r += u"\\'"; break;
      // A closing script tag inside a value would end the element for the HTML parser, even within
      // quotes; the escape hides the bracket from it, and the script still reads the same
      // character.
      case u'<': r += u"\\x3C"; break;
      case u'\n': r += u"\\n"; break;
      case u'\r':
        // CR LF counts as one break: A, CR, LF, B gives A\nB, and the extra step of i skips the
        // LF.
        if (i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') {
          r += u"\\n";
          ++i;
        } else {
          r += u"\\r";
        }
        break;
      // This and the next character are line terminators to JavaScript, and older engines reject
      // them raw inside a string literal.
      case u'\u2028': r += u"\\u2028"; break;
      case u'\u2029': r += u"\\u2029"; break;
      default:
        // Other control characters take two hex digits: a tab, code 9, becomes \x09.
        if (c < 0x20)
          r += u"\\x" + IntToHex(c, 2);
        else
          r += c;
    }
  }
  return r;
}

String TJournalEvenementsHTML::LigneEvenement(Cardinal AProcessID, const String& ACategorie, const String& APriorite,
                                              const String& AInfos, const String& ADetail, const String& ADate,
                                              const String& AHeure) {
  String ligne = u"<SCRIPT>AjouterEvenement (";
  const String valeurs[] = {UIntToStr(AProcessID), ACategorie, APriorite, AInfos, ADetail, ADate, AHeure};
  bool premier = true;
  for (const String& v : valeurs) {
    if (!premier) ligne += u", ";
    premier = false;
    ligne += u'"';
    ligne += EchapperScript(v);
    ligne += u'"';
  }
  ligne += u");</SCRIPT>";
  return ligne;
}

// Does not test the level, so Rotation can log its own line whatever the activation level of
// "Interne".
void TJournalEvenementsHTML::EcrireEvenement(const String& ACategorie, const String& APriorite, const String& AInfos,
                                             const String& ADetail, TDateTime AMoment) {
  const TCategorie* categorie = Categorie(ACategorie);
  const String nom = categorie != nullptr ? categorie->FNom : ACategorie;
  TStream* flux = GetFlux();
  // GetFlux also hands the stream to outside callers, who may have moved its position.
  flux->Seek(0, TSeekOrigin::soEnd);
  FFormateur->EcrireString(LigneEvenement(static_cast<Cardinal>(::getpid()), nom, APriorite, AInfos, ADetail,
                                          FormatDateTime(u"dd'/'mm'/'yyyy", AMoment),
                                          FormatDateTime(u"hh':'nn':'ss':'z", AMoment)));
  ViderFlux(flux);
}

void TJournalEvenementsHTML::Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos,
                                    const String& ADetail, Cardinal ANiveau) {
  if (!NiveauAtteint(ACategorie, ANiveau)) return;
  try {
    AssurerFichier();
    TStream* flux = GetFlux();
    const TDateTime maintenant = FHorloge();
    // Strictly greater: at 1,000,000 bytes the event is still appended, at 1,000,001 the file
    // rotates first. The test precedes the write, so one event may carry the file past the limit.
    if (flux->Size() > FTailleMax) Rotation(maintenant);
    EcrireEvenement(ACategorie, APriorite, AInfos, ADetail, maintenant);
  } catch (...) {
    // The event is lost; the program goes on.
  }
}

void TJournalEvenementsHTML::Rotation(TDateTime AMoment) {
  TStream* flux = GetFlux();
  const String sauvegarde =
      FRepertoire + FPrefixeSauvegarde + u"_" + FormatDateTime(u"dd'_'mm'_'yy'__'hh'_'nn'_'ss'_'zzz", AMoment) + u".log";
  std::string contenu(static_cast<std::size_t>(flux->Size()), '\0');
  flux->SetPosition(0);
  flux->ReadBuffer(contenu.data(), static_cast<Int64>(contenu.size()));
  // The backup is written before the journal is cut: if this raises, the journal keeps its content
  // and only the current event is lost.
  EcrireFichierAtomique(sauvegarde, contenu);
  flux->SetSize(0);
  flux->SetPosition(0);
  const std::string entete = OctetsEntete();
  flux->WriteBuffer(entete.data(), static_cast<Int64>(entete.size()));
  EcrireEvenement(u"Interne", PrioriteInfo(), JournalEvenementsHTML_RS_TailleMaxAtteinte,
                  String(JournalEvenementsHTML_RS_SauvegardeDansFichier) + sauvegarde, AMoment);
  LimiterSauvegardes(fj::NomSeul(sauvegarde));
}

// Deletes at most one file per call: with 10 allowed, the eleventh backup removes one and ten
// remain.
void TJournalEvenementsHTML::LimiterSauvegardes(const String& ANouvelle) {
  struct TSauvegarde {
    Int64 Creation;
    String Nom;
  };
  std::vector<TSauvegarde> sauvegardes;
  // A regular file counts as soon as its name starts with the prefix, whatever its letter case or
  // extension. A creation time of -1, for a file that cannot be examined, sorts as the oldest.
  for (const String& nom : fj::NomsFichiers(FRepertoire))
    if (nom.size() >= FPrefixeSauvegarde.size() && SameText(nom.substr(0, FPrefixeSauvegarde.size()), FPrefixeSauvegarde))
      sauvegardes.push_back({fj::DateCreation(FRepertoire + nom), nom});
  if (static_cast<Integer>(sauvegardes.size()) <= FNbSauvegardesMax) return;
  // The backup just made is never the one to go, even when the clock of the file system cannot
  // tell it from older ones.
  std::erase_if(sauvegardes, [&](const TSauvegarde& s) { return s.Nom == ANouvelle; });
  // Happens with a limit of 0 and no backup but the new one; min_element would then return end,
  // which must not be dereferenced.
  if (sauvegardes.empty()) return;
  const auto plusAncienne = std::min_element(sauvegardes.begin(), sauvegardes.end(), [](const auto& a, const auto& b) {
    return a.Creation != b.Creation ? a.Creation < b.Creation : a.Nom < b.Nom;
  });
  fj::Supprimer(FRepertoire + plusAncienne->Nom);
}

void TJournalEvenementsHTML::Afficher() {
  AssurerFichier();
  TFichierPosix journal(GetNomFichier(), TFichierPosix::foLecture);
  const String copie = CheminCopieAffichage();
  EcrireFichierAtomique(copie, journal.LireTout());
  OuvrirDocument(copie);
}
