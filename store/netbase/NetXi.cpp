/*
 * Binds an in-memory table to its section of the database file and to the record of its changes.
 * Saving writes an 8-byte header, then a marker and a body for each article; loading reads them in
 * the same order and creates the articles, with a worker thread for large loads. As the table's
 * delegate, the datum surrounds local changes with notices and a recorded command, and raises when
 * the table refuses one. Replay applies recorded changes to the table without recording them
 * again. The Ident counter links these paths, since it must stay at or above the Idents in use.
 */
#include "store/netbase/NetXi.h"
#include "store/netbase/ProgressionChargement.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "foundation/invocation/SerialisateursParametres.h"
#include "foundation/support/ExecutionEnTranches.h"
#include "foundation/support/Format.h"
#include "foundation/support/Parallele.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "store/tables/AgregationErreurs.h"
#include "store/modele/BaseXi.h"
#include "store/modele/PublisherBaseXi.h"
#include "store/modele/TransactionBase.h"
#include "store/netbase/AvertissementDeveloppeur.h"
#include "store/netbase/NetException.h"
#include "store/netbase/NetFormatter.h"
#include "store/netbase/NetResultat.h"

RESOURCESTRING(NetXi_RS_ArticleInexistant_SS, u"Article inexistant %s (%s)");
RESOURCESTRING(NetXi_RS_ErreurLectureEntete_S, u"%s : Erreur lecture entête");
RESOURCESTRING(NetXi_RS_ErreurEcritureEntete_S, u"%s : Erreur écriture entête");
RESOURCESTRING(NetXi_RS_ErreurChargement_S, u"LireDonnee %s : Erreur chargement");
RESOURCESTRING(NetXi_RS_ArticleNonEcrit_S, u"%s - Article non écrit");
RESOURCESTRING(NetXi_RS_Canary_S, u"%s - Canary article non vérifié (décalage ?)");
RESOURCESTRING(NetXi_RS_ErreurConvertion_S, u"LireArticle %s : Erreur de convertion");
RESOURCESTRING(NetXi_RS_IdentNul_S, u"LireArticle %s : Ident = 0");
RESOURCESTRING(NetXi_RS_ErreurCreation_SS, u"LireArticle %s : Erreur de création - %s");
RESOURCESTRING(NetXi_RS_ErreurLectureCorps_S, u"%s : Erreur lecture article");
RESOURCESTRING(NetXi_RS_ErreurEcritureDonnees_S, u"Erreur écriture données de la table %s");
RESOURCESTRING(NetXi_RS_ConversionImpossible_SD, u"%s : conversion impossible de l'article %d, écriture abandonnée");
RESOURCESTRING(NetXi_RS_NombreEcrit_S, u"%s : nombre d'articles écrits différent de l'entête");
RESOURCESTRING(NetXi_RS_TraiterCommandeErreurCreation, u"Impossible de créer un article (%s) - Erreur = %d");
RESOURCESTRING(NetXi_RS_TraiterCommandeErreurModification, u"Impossible de modifier unarticle (%s) - Erreur = %d");
RESOURCESTRING(NetXi_RS_TraiterCommandeErreurSuppression, u"Impossible de supprimer un article (%s) - Erreur = %d");
RESOURCESTRING(NetXi_RS_TraiterCommandeErreurSuppressionBatch, u"Impossible de supprimer articles en batch");
RESOURCESTRING(NetXi_RS_IdentRejeuDifferent_SDD,
               u"%s : l'article porte l'Ident %d et non celui de sa commande (%d), commande rejouée sans effet");
RESOURCESTRING(NetXi_RS_GenreInconnu_SD, u"%s : genre de commande inconnu (%d), commande rejouée sans effet");
RESOURCESTRING(NetXi_RS_PasUneCommandeArticle, u"La commande n'est pas une commande d'article");
RESOURCESTRING(NetXi_RS_ExceptionCommande_S, u"%s");

namespace {

// A load of at least this many entries reads them on a worker thread, in batches of
// kEntreesParLot over a ring of kLotsLectureEnParallele (when the table allows it).
constexpr Integer kEntreesLectureEnParallele = 4096;
// The ring bounds the memory used: 4 batches of 256 make 1024 containers, whatever the size of the
// table. At the threshold, 4096 entries make 16 batches, so each place of the ring is filled four
// times.
constexpr std::size_t kEntreesParLot = 256;
constexpr std::size_t kLotsLectureEnParallele = 4;

// A scratch record of the table, released at the end of the scope.
class TTampon {
 public:
  explicit TTampon(TXiClientServeur_* ATable) : FTable(ATable), FDonnees(ATable->AllouerBuffer()) {}
  ~TTampon() { FTable->LibererBuffer(FDonnees); }
  // A copy would give the same record back to the table twice.
  TTampon(const TTampon&) = delete;
  TTampon& operator=(const TTampon&) = delete;
  void* Donnees() const { return FDonnees; }

 private:
  TXiClientServeur_* FTable;
  void* FDonnees;
};

// Raises the result of a refused guarded change, naming the datum, with the refusal as details.
template <class T>
[[noreturn]] void LeverRefus(TCustomNetDonnee* ADonnee, const String& ADetails = String()) {
  T* resultat = ::Creer<T>();
  Ref<IResultat> garde(InterfaceResultat(resultat));
  resultat->SetTable(ADonnee);
  // A result type without SetDetails, such as the deletion one, compiles this away. For the index
  // results, empty details leave the message without its suffix.
  if constexpr (requires { resultat->SetDetails(ADetails); }) resultat->SetDetails(ADetails);
  garde->CreerException()->Raise();
  // Keeps the noreturn promise should Raise come back: leaving such a function normally is
  // undefined behaviour.
  throw EExceptionNet(garde);
}

// Names the hook that refused when the table's status is the expected one. Any other status gives
// an empty text, so that a hook is not blamed for a failure of another kind.
String TexteRefus(TXiClientServeur_* ATable, Integer AStatut) {
  return ATable->Statut() == AStatut && ATable->HookRefus() != nullptr ? ATable->HookRefus()->ClassName() : String();
}

// Runs a change of the table. When a hook raises once the change stands, AMaintenu records
// what the change needs (its Ident, its command) before the failure goes on.
template <class F, class G>
auto ChangerTable(TXiClientServeur_* ATable, F AChanger, G AMaintenu) {
  // The change count tells a failure before the change from one after it. If it went from 10 to 11
  // and a hook then raised, the change stands in the table and AMaintenu must record it; if it is
  // still 10, there is nothing to record. The exception goes on in both cases.
  const Cardinal changements = ATable->NombreChangements();
  try {
    return AChanger();
  } catch (...) {
    if (ATable->NombreChangements() != changements) AMaintenu();
    throw;
  }
}

}  // namespace

TNetXi::TNetXi(TObject* ABase, const TBytes& AVersion, String ANom, TXiClientServeur_* ATable, TBaseXi* AModele)
    : TCustomNetTable(ABase, AVersion, std::move(ANom)), FTable(ATable), FModele(AModele) {
  // Being the delegate is what brings the table's own changes to Creer, Modifier and Supprimer
  // below.
  if (FTable != nullptr && (OptionsBase() & kOptionBaseSansDelegue) == 0) FTable->SetDelegue(this);
}

TNetXi::~TNetXi() {
  // Runs while the TNetXi part still exists; the base destructor makes the same call once more.
  // The delegate link is then cleared only if it still points here, because another datum may have
  // taken the table over since.
  NotifierSuppression();
  if (FTable != nullptr && (OptionsBase() & kOptionBaseSansDelegue) == 0 && FTable->GetDelegue() == this)
    FTable->SetDelegue(nullptr);
}

Cardinal TNetXi::OptionsBase() const { return FModele != nullptr ? FModele->Options() : 0; }

String TNetXi::MessageArticleInexistant() {
  return Format(NetXi_RS_ArticleInexistant_SS.Texte(), {Nom(), ClassName()});
}

void TNetXi::GetSerialisateurEnregistrement(bool, Ref<ISerialisateurParametre>& ASerialisateur) {
  // Without a table there is no serialiser, and the inherited AfterConstruction then raises.
  ASerialisateur = FTable != nullptr ? CreerSerialisateurEnregistrement(FTable->Descripteur().TypeInfo) : nullptr;
}

void TNetXi::ConteneurVersEnregistrement(TConteneurParametre* AConteneur, void* AEnregistrement, Ref<IErreur>&, Integer,
                                         bool ADeplacer) {
  if (ADeplacer)
    FTable->DeplacerDonnees(AConteneur->AdresseValeur(), AEnregistrement);
  else
    FTable->CopierDonnees(AConteneur->AdresseValeur(), AEnregistrement);
}

void TNetXi::EnregistrementVersConteneur(const void* AEnregistrement, TConteneurParametre* AConteneur, Ref<IErreur>&,
                                         Cardinal, bool) {
  FTable->CopierDonnees(AEnregistrement, AConteneur->AdresseValeur());
}

Cardinal TNetXi::GetNombreArticles() { return FTable != nullptr ? FTable->GetNombreArticles() : 0; }
String TNetXi::GetDescription() { return FTable != nullptr ? FTable->ClassName() : String(); }

void TNetXi::EcrireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) {
  Serialisateur()->ConteneurVersFormateur(AConteneur, AFormateur, false);
}

void TNetXi::LireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) {
  Serialisateur()->FormateurVersConteneur(AConteneur, AFormateur, false);
}

// Returns the article's Ident, not its number. A result of 0 means there is no such article, and
// the container has then been left as it was.
Cardinal TNetXi::ArticleVersConteneur(Cardinal ANumero, TConteneurParametre* AConteneur) {
  const void* donnees = FTable->DonneesArticle(ANumero);
  if (donnees == nullptr) return 0;
  Ref<IErreur> erreur;
  ConvertirAEcrire(donnees, AConteneur, erreur, ANumero, false);
  return FTable->IdentDe(donnees);
}

// --- writing

std::vector<Cardinal> TNetXi::NumerosEnvoiPartiel() const {
  // Idents whose article is gone give number 0 and are left out: for Idents 3, 7 and 9 with 7
  // deleted, two numbers come back. Serialiser counts this list and EcrireDonnees builds it again,
  // so the table must not change between the two.
  std::vector<Cardinal> numeros;
  if (FTable == nullptr) return numeros;
  for (Cardinal ident : FEnsembleEnvoiPartiel)
    if (Cardinal n = FTable->NumeroParIdent(ident)) numeros.push_back(n);
  return numeros;
}

// The count is set before the inherited part runs, because EcrireEntete stores it and
// EcrireDonnees checks its numbers against it. A held state counts its own numbers, as the live
// table may have moved on since Tenir.
void TNetXi::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // In partial sending the header counts the entries written: the Idents of the set that still
  // have an article.
  FNombreArticles = static_cast<Integer>(GetEnvoiPartiel()   ? NumerosEnvoiPartiel().size()
                                         : FEcritureTenue ? FEcritureTenue->Numeros.size()
                                                          : GetNombreArticles());
  TCustomNetTable::Serialiser(AFormateur, AFormat);
}

void TNetXi::EcrireEntete(IFormatter* AFormateur, Ref<IErreur>& AErreur) {
  Byte entete[8];
  // The counter comes first, then the count, each in little-endian order: a counter of 300 with 2
  // articles gives the bytes 2C 01 00 00 02 00 00 00. A held counter goes with held articles, so
  // that both describe the same moment.
  const Cardinal compteur = FEcritureTenue ? FEcritureTenue->Compteur : FTable != nullptr ? FTable->CompteurIdent() : 0;
  const auto n = static_cast<Cardinal>(FNombreArticles);
  for (int i = 0; i < 4; ++i) {
    entete[i] = static_cast<Byte>(compteur >> (8 * i));
    entete[4 + i] = static_cast<Byte>(n >> (8 * i));
  }
  try {
    if (AFormateur->EcrireDonnees(entete, 8) < 0) throw EWriteError(TexteErreurEcriture());
  } catch (const EStreamError&) {
    throw EExceptionEcritureFichier(CreerResultat<TErreur>(Format(NetXi_RS_ErreurEcritureEntete_S.Texte(), {Nom()})));
  }
}

const void* TNetXi::DonneesAEcrire(Cardinal ANumero) const {
  return FEcritureTenue ? FEcritureTenue->Articles->Donnees(ANumero) : FTable->DonneesArticle(ANumero);
}

std::unique_ptr<TNetXi::TEtatTenu> TNetXi::Tenir() {
  // Gives null without a table, in partial sending or inside a transaction; with no held state,
  // writing reads the live table. Numbers, counter and records must be taken together, since
  // EcrireDonnees looks each held number up in the held records.
  if (FTable == nullptr || GetEnvoiPartiel() || FTable->NiveauxTransaction() > 0) return nullptr;
  auto etat = std::make_unique<TEtatTenu>();
  etat->Numeros = FTable->IndexIdent()->ListeNumeros();
  etat->Compteur = FTable->CompteurIdent();
  etat->Articles = std::make_unique<TEtatTenuXi>(*FTable);
  return etat;
}

void TNetXi::EcrireArticle(IFormatter* AFormateur, Cardinal ANumero, const void* ADonnees) {
  // A missing record abandons the whole writing. The header has already announced the count, so
  // skipping an entry would leave the reader one short.
  if (ADonnees == nullptr) {
    throw EExceptionEcritureFichier(
        CreerResultat<TErreur>(Format(NetXi_RS_ConversionImpossible_SD.Texte(), {Nom(), static_cast<Integer>(ANumero)})));
  }
  // The container is the record itself (EnregistrementVersConteneur copies it whole): the record
  // is written where it lies, without a copy.
  try {
    const TValeurSurPlace surPlace(ConteneurTravail(), ADonnees);
    AFormateur->EcrireCardinal(kMarqueurArticle);
    EcrireCorpsArticle(AFormateur, ConteneurTravail());
  } catch (const EExceptionNet&) {
    // This exception already carries its result and is passed on unchanged. Other exceptions
    // become a writing exception that keeps their message.
    throw;
  } catch (const Exception& e) {
    throw EExceptionEcritureFichier(CreerResultat<TErreur>(e.Message()));
  }
}

void TNetXi::EcrireDonnees(IFormatter* AFormateur, Ref<IErreur>& AErreur) {
  if (FTable == nullptr) return;
  if (GetEnvoiPartiel()) {
    for (Cardinal n : NumerosEnvoiPartiel()) EcrireArticle(AFormateur, n, FTable->DonneesArticle(n));
    return;
  }
  // The held numbers are read where they are, not copied.
  std::vector<Cardinal> vivants;
  if (!FEcritureTenue) vivants = FTable->IndexIdent()->ListeNumeros();
  const std::vector<Cardinal>& numeros = FEcritureTenue ? FEcritureTenue->Numeros : vivants;
  // The header is written by now. If the live table gained or lost an article since the count was
  // taken, going on would make the reader take foreign bytes for an entry or leave entries unread.
  if (static_cast<Integer>(numeros.size()) != FNombreArticles)
    throw EExceptionEcritureFichier(CreerResultat<TErreur>(Format(NetXi_RS_NombreEcrit_S.Texte(), {Nom()})));
  // The records and their texts are asked for a few articles ahead: the writing then rarely
  // waits for the memory.
  const auto* record = dynamic_cast<const TSerialisateurParametreRecord*>(Serialisateur().get());
  const std::vector<Integer> textes = record != nullptr ? record->OffsetsTextes() : std::vector<Integer>();
  // A record of plain fields, written by the database formatter itself, goes straight into the
  // file's buffer.
  const std::vector<TBinaryFormatter::TChampDirect> champs =
      record != nullptr && typeid(*record) == typeid(TSerialisateurParametreRecord) ? record->ChampsDirects()
                                                                                     : std::vector<TBinaryFormatter::TChampDirect>();
  // Only these exact classes: a derived table may write an article's body otherwise, a derived
  // formatter a value.
  const bool corpsStandard = typeid(*this) == typeid(TNetXi) || typeid(*this) == typeid(TNetXiTrans);
  // The direct path needs a field list, the standard article body and the exact database
  // formatter. It must produce the same bytes as EcrireArticle, because LireEntree knows a single
  // layout.
  auto* direct = !champs.empty() && corpsStandard && typeid(*AFormateur) == typeid(TNetDatabaseFormatter)
                     ? dynamic_cast<TBinaryFormatter*>(AFormateur)
                     : nullptr;
  // The pause interval must stay a power of two, as the loop uses it as a mask: pauses fall at i =
  // 1023, 2047 and so on. Records are fetched 16 articles ahead and texts 8 ahead, because finding
  // the address of a text means reading the record first.
  constexpr std::size_t kAvanceRecord = 16, kAvanceTextes = 8, kArticlesEntrePauses = 1024;
  // A size of at least 1 keeps the address of the last byte from falling before the record.
  const std::size_t taille = std::size_t(std::max<Integer>(FTable->Descripteur().Taille, 1));
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    // A sliced write gives its thread back here, between two articles (ExecutionEnTranches.h).
    if ((i & (kArticlesEntrePauses - 1)) == kArticlesEntrePauses - 1) TExecutionEnTranches::PointDePause();
    if (i + kAvanceRecord < numeros.size())
      if (const auto* donnees = static_cast<const Byte*>(DonneesAEcrire(numeros[i + kAvanceRecord]))) {
        // Both ends: a record often spans two cache lines.
        __builtin_prefetch(donnees);
        __builtin_prefetch(donnees + taille - 1);
      }
    if (!textes.empty() && i + kAvanceTextes < numeros.size())
      if (const auto* donnees = static_cast<const Byte*>(DonneesAEcrire(numeros[i + kAvanceTextes])))
        for (const Integer offset : textes) __builtin_prefetch(reinterpret_cast<const String*>(donnees + offset)->data());
    const void* donnees = DonneesAEcrire(numeros[i]);
    // When the direct path answers false the article is written by EcrireArticle, so false must
    // mean that nothing has gone out yet. A null record also falls through, and raises there with
    // its number.
    if (direct != nullptr && donnees != nullptr && direct->EcrireEnregistrementDirect(kMarqueurArticle, donnees, champs)) continue;
    EcrireArticle(AFormateur, numeros[i], donnees);
  }
}

// --- reading

void TNetXi::LireEntete(IFormatter* AFormateur, Ref<IErreur>& AErreur) {
  // The count is checked before any loop or allocation relies on it: 8 bytes must have been read,
  // the count must not be negative once signed, and the stream must have room for the markers.
  // With 100 bytes left, 25 entries pass and 26 are refused. The product is made in 64 bits so
  // that a large count cannot wrap around.
  Byte entete[8] = {};
  bool lu = false;
  try {
    lu = AFormateur->LireDonnees(entete, 8) == 8;
  } catch (const EStreamError&) {
    lu = false;
  }
  Cardinal compteur = 0, n = 0;
  for (int i = 0; i < 4; ++i) {
    compteur |= Cardinal(entete[i]) << (8 * i);
    n |= Cardinal(entete[4 + i]) << (8 * i);
  }
  // Every entry takes at least its 4-byte marker.
  if (!lu || static_cast<Integer>(n) < 0 || Int64(n) * 4 > AFormateur->GetFlux()->Restant())
    throw EExceptionLectureStream(CreerResultat<TErreur>(Format(NetXi_RS_ErreurLectureEntete_S.Texte(), {Nom()})));
  if (FTable != nullptr) {
    // The counter never falls below an Ident already held (a datum read twice into its table):
    // the next creation would take an Ident in use.
    Cardinal plusGrand = 0;
    for (Cardinal numero : FTable->ListeNumeros()) plusGrand = std::max(plusGrand, FTable->IdentParNumero(numero));
    // A counter of 12 read into a table already holding Ident 20 becomes 20, and the next creation
    // takes 21.
    FTable->SetCompteurIdent(std::max(compteur, plusGrand));
  }
  FNombreArticles = static_cast<Integer>(n);
  // The counter is kept as read, not as raised above. LireDonnees and CommeLu compare the table
  // with it to tell whether the table still matches the file.
  FCompteurLu = compteur;
  FVersionLue.reset();
}

void TNetXi::LireDonnees(IFormatter* AFormateur, Ref<IErreur>& AErreur) {
  FVersionLue.reset();
  if (FTable == nullptr) return;
  const std::uint64_t versionAvant = FTable->VersionContenu();
  const Cardinal articlesAvant = FTable->GetNombreArticles();
  bool sansErreur = true;
  // Into an empty table, the indexes take the articles in at the end: an article whose key another
  // one already had is then deleted, with the error its creation would have had.
  const bool chargement = articlesAvant == 0 && FTable->DebuterChargement();
  try {
    const TObservationChargement observation = ObservationChargement(FTable);
    Integer lus = 0;
    // Runs once for every entry, with or without an article, so that lus ends at FNombreArticles.
    // With 10 entries and a step of 4, the observer is called at 4, 8 and 10. Pas must not be 0
    // when there is an observer, since it is a divisor.
    const auto apres = [&](Ref<IErreur>& AErreurEntree) {
      if (AErreurEntree) {
        sansErreur = false;
        AgregerErreur(AErreurEntree.get(), AErreur, NetXi_RS_ErreurChargement_S.Texte(), {Nom()});
      }
      ++lus;
      if (observation.Observateur && (lus % observation.Pas == 0 || lus == FNombreArticles))
        observation.Observateur(lus, FNombreArticles);
    };
    // PreparerLectureEnParallele is asked last, so a table is not prepared for a worker that the
    // other conditions rule out. In the sequential branch the single work container serves every
    // entry in turn, which is why each article is created before the next entry is read.
    if (chargement && !Chiffrement() && FNombreArticles >= kEntreesLectureEnParallele && PreparerLectureEnParallele()) {
      LireEntreesEnParallele(AFormateur, apres);
    } else {
      for (Integer i = 0; i < FNombreArticles; ++i) {
        Ref<IErreur> erreur;
        if (LireEntree(AFormateur, ConteneurTravail(), erreur)) CreerArticleLu(ConteneurTravail(), erreur);
        apres(erreur);
      }
    }
  } catch (...) {
    // Loading mode must end on failure too, or the table would keep its indexes set aside. The
    // refused articles are not reported in that case, as the exception takes over.
    if (chargement) FTable->TerminerChargement();
    throw;
  }
  if (chargement)
    for (const auto& [numero, hook] : FTable->TerminerChargement()) {
      // The qualified call reaches the table without coming back through the delegate, so a load
      // sends no notice and records no command for this deletion.
      FTable->TXiCourant::Supprimer(numero);
      Ref<IErreur> erreur;
      AjouterErreurCreation(hook, erreur);
      AgregerErreur(erreur.get(), AErreur, NetXi_RS_ErreurChargement_S.Texte(), {Nom()});
      sansErreur = false;
    }
  // The table holds the file's articles and nothing else when it was empty, each article read
  // made one creation and no other change was made meanwhile.
  const auto lus = static_cast<std::uint64_t>(FNombreArticles);
  // Loading 500 entries into an empty table must leave 500 articles and a content version exactly
  // 500 higher. A further creation and deletion in the meantime would keep the number of articles
  // but not that version. FVersionLue stays empty when any of the tests fails, and CommeLu then
  // answers false.
  if (sansErreur && articlesAvant == 0 && FTable->GetNombreArticles() == lus &&
      FTable->VersionContenu() - versionAvant == lus && FTable->CompteurIdent() == FCompteurLu)
    FVersionLue = FTable->VersionContenu();
}

// False means that no state can describe what would be written, as with a partial set. The counter
// is added beside the version because the header stores it: the same articles with another counter
// give other bytes.
bool TNetXi::EtatImage(std::vector<std::uint64_t>& AEtat) {
  if (GetEnvoiPartiel()) return false;
  if (FEcritureTenue) return true;
  AEtat.push_back(FTable != nullptr ? FTable->VersionContenu() : 0);
  AEtat.push_back(FTable != nullptr ? FTable->CompteurIdent() : 0);
  return true;
}

bool TNetXi::CommeLu() {
  return FTable != nullptr && FVersionLue && *FVersionLue == FTable->VersionContenu() &&
         FTable->CompteurIdent() == FCompteurLu;
}

void TNetXi::AjouterErreurCreation(THookXi* ARefus, Ref<IErreur>& AErreur) {
  // A null hook leaves the name empty. LireDonnees and CreerArticleLu share this method, so a key
  // clash found at the end of a load reads like a creation refused at once.
  const String refus = ARefus != nullptr ? ARefus->ClassName() : String();
  AjouterErreurTexte(CreerErreur(Format(NetXi_RS_ErreurCreation_SS.Texte(), {Nom(), refus})).get(), AErreur,
                     Format(NetXi_RS_ErreurConvertion_S.Texte(), {Nom()}));
}

// True means that a body is in the container. False is kept for the marker of an article that was
// not written: the entry has no body, AErreur is set and reading goes on with the next one. Any
// other marker, or a short read, raises, because entries carry no size and the next one could not
// be found. A parallel load calls this on the worker, so it must not touch the table.
bool TNetXi::LireEntree(IFormatter* AFormateur, TConteneurParametre* AConteneur, Ref<IErreur>& AErreur) {
  Cardinal marqueur = 0;
  bool lu = false;
  try {
    lu = AFormateur->LireCardinal(marqueur) == 4;
  } catch (const EStreamError&) {
    lu = false;
  }
  if (lu && marqueur == kMarqueurArticleNonEcrit) {
    AErreur = CreerErreur(Format(NetXi_RS_ArticleNonEcrit_S.Texte(), {Nom()}));
    return false;
  }
  if (!lu || marqueur != kMarqueurArticle)
    throw EExceptionLectureFichier(CreerResultat<TErreur>(Format(NetXi_RS_Canary_S.Texte(), {Nom()})));
  try {
    LireCorpsArticle(AFormateur, AConteneur);
  } catch (const Exception& e) {
    // A body that failed halfway leaves the stream at an unknown position, so this ends the
    // reading instead of becoming an error of the entry. The outer text names the datum and the
    // added result keeps the cause.
    Ref<IResultat> resultat = CreerResultat<TErreur>(Format(NetXi_RS_ErreurLectureCorps_S.Texte(), {Nom()}));
    resultat->AjouterResultat(CreerResultat<TErreur>(e.Message()));
    throw EExceptionLectureFichier(resultat);
  }
  return true;
}

// Makes an article of a container that has been read. A conversion error is reported but does not
// prevent the creation, whereas an Ident of 0 or a refusal by the table does; in each of these
// cases the caller can go on with the next entry.
void TNetXi::CreerArticleLu(TConteneurParametre* AConteneur, Ref<IErreur>& AErreur) {
  TTampon tampon(FTable);
  void* donnees = tampon.Donnees();
  FTable->InitialiserDonnees(donnees);
  try {
    // The container is refilled by a later entry and the buffer given back: the record's texts
    // pass from one to the other and into the table without being copied.
    Ref<IErreur> erreur;
    ConvertirLu(AConteneur, donnees, erreur, kGenreCreation, true);
    if (erreur) AgregerErreur(erreur.get(), AErreur, NetXi_RS_ErreurConvertion_S.Texte(), {Nom()});
    const Cardinal ident = FTable->IdentDe(donnees);
    if (ident == 0) {
      AgregerErreur(CreerErreur(Format(NetXi_RS_IdentNul_S.Texte(), {Nom()})).get(), AErreur,
                    NetXi_RS_ErreurConvertion_S.Texte(), {Nom()});
      return;
    }
    // With a file counter of 12 and an article of Ident 15, the third creation after the load
    // would otherwise take 15 again. Raising the counter also makes the final test of LireDonnees
    // fail, as the table no longer has the counter of the file.
    if (FTable->CompteurIdent() < ident) FTable->SetCompteurIdent(ident);
    const Cardinal numero = FTable->TXiCourant::CreerParDeplacement(donnees);
    if (numero == 0) {
      AjouterErreurCreation(FTable->HookRefus(), AErreur);
      return;
    }
    Ref<IErreur> apres;
    // The creation may have moved the texts out of the buffer, so the method receives the record
    // as it now lies in the table.
    ApresChargementArticle(AConteneur, numero, apres, FTable->DonneesArticle(numero));
    if (apres) AgregerErreur(apres.get(), AErreur, NetXi_RS_ErreurConvertion_S.Texte(), {Nom()});
  } catch (EExceptionDeserialisationArticle& e) {
    // Only this exception becomes an error of the entry; any other leaves the method and ends the
    // load.
    AgregerErreur(CreerErreur(e.Message()).get(), AErreur, NetXi_RS_ErreurConvertion_S.Texte(), {Nom()});
  }
}

// Splits the load between two functions that share a batch by its place in the ring. The first
// uses the formatter and restantes, the second the table and AApres, and neither may touch a batch
// that it was not handed. The articles of a batch are created in the order they were read.
void TNetXi::LireEntreesEnParallele(IFormatter* AFormateur, const std::function<void(Ref<IErreur>&)>& AApres) {
  struct TEntreeLue {
    TConteneurParametre* Conteneur = nullptr;
    Ref<IErreur> Erreur;
    bool Corps = false;  // a body read into the container
  };
  struct TLot {
    std::vector<TEntreeLue> Entrees;
    std::size_t Nombre = 0;
    std::exception_ptr Echec;  // raised once the entries before it are created
  };
  // The batches' containers, given back however the reading ends.
  struct TLots {
    TNetXi* Table;
    std::vector<TLot> Tous = std::vector<TLot>(kLotsLectureEnParallele);
    ~TLots() {
      // Entries have no container yet when CreerConteneur raised while the batches were being
      // prepared.
      for (TLot& lot : Tous)
        for (TEntreeLue& e : lot.Entrees)
          if (e.Conteneur != nullptr) Table->DetruireConteneur(e.Conteneur);
    }
  } lots{this};
  for (TLot& lot : lots.Tous) {
    lot.Entrees.resize(kEntreesParLot);
    for (TEntreeLue& e : lot.Entrees) e.Conteneur = CreerConteneur();
  }
  Integer restantes = FNombreArticles;  // the worker's
  ProduireEtConsommer(
      lots.Tous.size(),
      [&](std::size_t ALot) {
        TLot& lot = lots.Tous[ALot];
        // A batch comes back with the traces of its previous use, so its count and failure are
        // cleared here and the error of each entry below.
        lot.Nombre = 0;
        lot.Echec = nullptr;
        try {
          // Nombre advances once an entry has been read whole. If the sixth entry raises, Nombre
          // is 5 and the consumer creates those five articles before the failure is raised again.
          for (; lot.Nombre < lot.Entrees.size() && restantes > 0; ++lot.Nombre, --restantes) {
            TEntreeLue& e = lot.Entrees[lot.Nombre];
            e.Erreur = nullptr;
            e.Corps = LireEntree(AFormateur, e.Conteneur, e.Erreur);
          }
        } catch (...) {
          lot.Echec = std::current_exception();
          // True ends the production. After a failure the position in the stream can no longer be
          // relied on, so no further batch is read.
          return true;
        }
        return restantes == 0;
      },
      [&](std::size_t ALot) {
        TLot& lot = lots.Tous[ALot];
        for (std::size_t j = 0; j < lot.Nombre; ++j) {
          TEntreeLue& e = lot.Entrees[j];
          // The error is moved out, leaving the entry free for its next use. An entry without a
          // body still reaches AApres, or the progress count would fall short.
          Ref<IErreur> erreur = std::move(e.Erreur);
          if (e.Corps) CreerArticleLu(e.Conteneur, erreur);
          AApres(erreur);
        }
        if (lot.Echec) std::rethrow_exception(lot.Echec);
      });
}

// Lets the model create its initial articles once the datum has been read. An error from it is
// added to AErreur and is not raised.
void TNetXi::ApresLecture(IFormatter* AFormateur, Ref<IErreur>& AErreur) {
  if (FTable == nullptr || FModele == nullptr || (OptionsBase() & kOptionBaseSansArticlesInitiaux) != 0) return;
  const Cardinal options = OptionsBase();
  const bool option = (options & 0x800) != 0 && (options & 0x1000) == 0 && (options & 0x200000) == 0;
  Ref<IErreur> erreur = FModele->CreerArticlesInitiaux(FTable->ClassType(), option);
  if (erreur) AjouterErreurTexte(erreur.get(), AErreur, erreur->GetMessage());
}

void TNetXi::AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) {
  // A missing command and one of another kind both end as null here and give the same error.
  // Failures while applying also come back through AErreur instead of being raised.
  auto* commande = dynamic_cast<TCommandeModificationArticle*>(ACommande != nullptr ? ACommande->Commande() : nullptr);
  if (commande == nullptr) {
    AErreur = CreerErreur(NetXi_RS_PasUneCommandeArticle.Texte());
    return;
  }
  try {
    commande->Appliquer(this, AErreur);
  } catch (const Exception& e) {
    AErreur = CreerErreur(e.Message());
  }
}

// --- the delegate

Cardinal TNetXi::Creer(const void* AData) {
  // The caller's record is written to in spite of the const: it takes the new Ident here and is
  // read back from the table at the end. AData must therefore point to writable memory.
  void* donnees = const_cast<void*>(AData);
  const Cardinal ident = FTable->CompteurIdent() + 1;
  FTable->EcrireIdent(donnees, ident);
  AvantModification(kGenreCreation, 0, donnees);
  // If a hook raises once the article is in, no number is returned. The number foreseen here is
  // then the one the command is recorded with.
  const Cardinal prevu = FTable->NumeroProchaineCreation();
  const Cardinal numero = ChangerTable(
      FTable, [&] { return FTable->TXiCourant::Creer(donnees); },
      [&] {
        FTable->SetCompteurIdent(ident);
        EnregistrerCommande(kGenreCreation, {prevu});
      });
  if (numero == 0) {
    // The counter has not moved at this point. With a counter of 41, a refused creation of Ident
    // 42 leaves 42 for the next attempt.
    LeverRefus<TResultatBaseCreationImpossible>(this, TexteRefus(FTable, -2));
  }
  // The command is recorded before the notice goes out, so that changes made by subscribers in
  // response are recorded after the one that caused them.
  FTable->SetCompteurIdent(ident);
  EnregistrerCommande(kGenreCreation, {numero});
  ApresModification(kGenreCreation, numero);
  FTable->Lire(numero, donnees);
  return numero;
}

bool TNetXi::Modifier(Cardinal N, const void* AData) {
  AvantModification(kGenreModification, N, AData);
  // The second function records the command when a hook raises although the modification stands;
  // the normal path records it after the refusal test. One change thus gives one command on either
  // path.
  if (!ChangerTable(
          FTable, [&] { return FTable->TXiCourant::Modifier(N, AData); },
          [&] { EnregistrerCommande(kGenreModification, {N}); })) {
    LeverRefus<TResultatBaseModificationImpossible>(this, TexteRefus(FTable, -5));
  }
  EnregistrerCommande(kGenreModification, {N});
  ApresModification(kGenreModification, N);
  return true;
}

bool TNetXi::Supprimer(Cardinal N) {
  {
    TTampon tampon(FTable);
    // Subscribers receive a copy of the record taken before the deletion, and the block releases
    // it before the table is changed.
    FTable->Lire(N, tampon.Donnees());
    AvantModification(kGenreSuppression, N, tampon.Donnees());
  }
  // The command is built from the article's number, which leads nowhere once the article is gone,
  // so it has to be recorded before the deletion.
  if (FTable->Existe(N)) EnregistrerCommande(kGenreSuppression, {N});
  if (!FTable->TXiCourant::Supprimer(N)) {
    LeverRefus<TResultatBaseSuppressionImpossible>(this);
  }
  ApresModification(kGenreSuppression, N);
  return true;
}

Cardinal TNetXi::SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) {
  try {
    // One notice covers the whole list: the number is 0 and the pointer leads to the vector, not
    // to a record. Exceptions from it are swallowed, so unlike in Supprimer a subscriber cannot
    // stop the deletion this way.
    AvantModification(kGenreSuppression, 0, &ANumeros);
  } catch (const Exception&) {
  }
  // The refused number is kept until the block ends, so that the batch object is gone before the
  // refusal is raised.
  Cardinal echec = 0;
  {
    TSuppressionMassiveXi batch(FTable, ANumeros);
    EnregistrerCommande(kGenreSuppression, ANumeros);
    for (Cardinal n : ANumeros)
      if (!FTable->TXiCourant::Supprimer(n)) {
        echec = n;
        break;
      }
  }
  if (echec != 0) {
    LeverRefus<TResultatBaseSuppressionImpossible>(this);
  }
  return 0;
}

// --- replay

void TNetXi::RejouerModification(TConteneurParametre* AConteneur, Byte AGenre, Ref<IErreur>& AErreur, Cardinal AIdent) {
  // Applies one recorded change. The qualified calls go past the delegate, so the change is not
  // recorded a second time, and a refusal by the table is returned in AErreur instead of being
  // raised. While the base is loading, notices and replay hooks are skipped, and
  // ApresChargementArticle follows a creation or modification instead.
  if (FTable == nullptr) return;
  // The test relies on kGenreSuppression being the highest kind, and the last branch below treats
  // whatever is neither creation nor modification as a deletion. A new kind needs a change in both
  // places.
  if (AGenre > kGenreSuppression) {
    AErreur = CreerErreur(Format(NetXi_RS_GenreInconnu_SD.Texte(), {Nom(), static_cast<Int64>(AGenre)}));
    return;
  }
  const bool chargement = Chargement();
  Cardinal numero = 0;
  if (AGenre != kGenreCreation) {
    numero = FTable->NumeroParIdent(AIdent);
    if (numero == 0) {
      // A peer holding part of a base receives changes for articles it lacks: counted, not an error.
      ++FNombreRejeuxSansArticle;
      return;
    }
  }
  if (!chargement) try {
      // An exception from a hook does not hold the replay back, here or before the modification
      // below: the change has already been recorded, and dropping it would make the copies of the
      // base differ.
      AvantRejeu(AGenre, numero);
    } catch (const Exception&) {
    }
  TTampon tampon(FTable);
  void* donnees = tampon.Donnees();
  // A creation starts from an initialised record. A modification or deletion starts from the
  // article as it stands, so fields that a conversion does not fill keep their present values.
  if (AGenre == kGenreCreation)
    FTable->InitialiserDonnees(donnees);
  else
    FTable->Lire(numero, donnees);
  if (AGenre != kGenreSuppression) {
    Ref<IErreur> conversion;
    try {
      ConvertirLu(AConteneur, donnees, conversion, AGenre);
    } catch (const Exception& e) {
      conversion = CreerErreur(e.Message());
    }
    // The replay goes on with the record as converted, but an error left in AErreur keeps
    // ApresRejeu from running at the end.
    if (conversion) AErreur = conversion;
    // An article keeps the Ident its command names: a record carrying another one, or none,
    // would change or lose the article's identity (and the base could no longer be read back).
    const Cardinal identLu = FTable->IdentDe(donnees);
    if (FTable->IndexIdent() != nullptr && (identLu == 0 || identLu != AIdent)) {
      AErreur = CreerErreur(Format(NetXi_RS_IdentRejeuDifferent_SDD.Texte(), {Nom(), static_cast<Int64>(identLu), static_cast<Int64>(AIdent)}));
      return;
    }
  }
  if (!chargement) try {
      AvantModification(AGenre, numero, donnees);
    } catch (const Exception&) {
    }
  // Read again after the notice, because TNetXiTrans hands the record to subscribers through a
  // writable pointer.
  const Cardinal ident = FTable->IdentDe(donnees);
  bool echec = false;
  if (AGenre == kGenreCreation) {
    numero = FTable->TXiCourant::Creer(donnees);
    if (numero != 0) {
      // The counter follows Idents given elsewhere: with a counter of 41, replaying the creation
      // of Ident 45 sets it to 45, and the next local creation takes 46.
      if (FTable->CompteurIdent() < ident) FTable->SetCompteurIdent(ident);
    } else {
      echec = true;
      // The status is negated for the message: the -2 that Creer tests for a refused creation is
      // shown as 2.
      AErreur = CreerErreur(Format(NetXi_RS_TraiterCommandeErreurCreation.Texte(), {Nom(), -FTable->Statut()}));
    }
  } else if (AGenre == kGenreModification) {
    if (FTable->CompteurIdent() < ident) FTable->SetCompteurIdent(ident);
    if (!FTable->TXiCourant::Modifier(numero, donnees)) {
      echec = true;
      AErreur = CreerErreur(Format(NetXi_RS_TraiterCommandeErreurModification.Texte(), {Nom(), -FTable->Statut()}));
    }
  } else {
    if (!FTable->TXiCourant::Supprimer(numero)) {
      echec = true;
      AErreur = CreerErreur(Format(NetXi_RS_TraiterCommandeErreurSuppression.Texte(), {Nom(), -FTable->Statut()}));
    }
  }
  if (!echec && AGenre != kGenreSuppression) {
    if (chargement) {
      Ref<IErreur> ignoree;
      ApresChargementArticle(AConteneur, numero, ignoree, donnees);
    } else {
      ApresModification(AGenre, numero);
    }
  } else if (!echec && !chargement) {
    // The article is gone, so 0 is passed in place of a number that leads nowhere.
    ApresModification(AGenre, 0);
  }
  if (!chargement && !AErreur) ApresRejeu(AGenre, numero);
}

void TNetXi::RejouerSuppressionBatch(const std::vector<Cardinal>& ANumeros, Ref<IErreur>& AErreur) {
  // Unlike SupprimerPlusieurs, a refusal does not end the loop: it is added to AErreur and the
  // remaining numbers are still tried. The list holds numbers of this table, so a caller that has
  // Idents must translate them first.
  if (FTable == nullptr) return;
  const bool chargement = Chargement();
  try {
    AvantModification(kGenreSuppression, 0, &ANumeros);
  } catch (const Exception&) {
  }
  TSuppressionMassiveXi batch(FTable, ANumeros);
  for (Cardinal n : ANumeros) {
    if (!chargement) AvantRejeu(kGenreSuppression, n);
    if (FTable->TXiCourant::Supprimer(n)) {
      if (!chargement) ApresRejeu(kGenreSuppression, n);
    } else {
      AgregerErreur(CreerErreur(Format(NetXi_RS_TraiterCommandeErreurSuppression.Texte(), {Nom(), -FTable->Statut()})).get(),
                    AErreur, NetXi_RS_TraiterCommandeErreurSuppressionBatch.Texte(), {});
    }
  }
}

// --- TNetXiTrans

void TNetXiTrans::SetReceveurCommandes(IReceveurCommandes* AReceveur, TNetFormatterClass AClasse,
                                       Ref<IContexteSerialisation> AContexte) {
  // Without a receiver or a formatter class EnregistrerCommande does nothing, so changes made
  // before this call leave no command.
  FReceveur = AReceveur;
  FClasse = AClasse;
  FContexte = std::move(AContexte);
}

// The pointer leads to a record, except for a deletion with number 0, where it is the vector of
// numbers and the batch notice goes out. The record is passed on as writable, so a subscriber can
// alter what a creation is about to store.
void TNetXiTrans::AvantModification(Byte AGenre, Cardinal ANumero, const void* AEnregistrement) {
  if (ModelePublication() == nullptr || Table() == nullptr) return;
  void* argument = const_cast<void*>(AEnregistrement);
  TPublisherBaseXi& publieur = ModelePublication()->Publisher();
  if (AGenre == kGenreCreation)
    publieur.NotifierModification(Table(), cNotifAvantCreation, argument, 0);
  else if (AGenre == kGenreModification)
    publieur.NotifierModification(Table(), cNotifAvantModification, argument, ANumero);
  else if (AGenre == kGenreSuppression && ANumero != 0)
    publieur.NotifierModification(Table(), cNotifAvantSuppression, argument, ANumero);
  else if (AGenre == kGenreSuppression)
    publieur.NotifierModification(Table(), cNotifAvantSuppressionBatch, argument, 0);
}

// No record is passed after a change: subscribers get the number and can read the article from the
// table. A deletion gives 0, whatever number came in.
void TNetXiTrans::ApresModification(Byte AGenre, Cardinal ANumero) {
  if (ModelePublication() == nullptr || Table() == nullptr) return;
  TPublisherBaseXi& publieur = ModelePublication()->Publisher();
  if (AGenre == kGenreCreation)
    publieur.NotifierModification(Table(), cNotifApresCreation, nullptr, ANumero);
  else if (AGenre == kGenreModification)
    publieur.NotifierModification(Table(), cNotifApresModification, nullptr, ANumero);
  else if (AGenre == kGenreSuppression)
    publieur.NotifierModification(Table(), cNotifApresSuppression, nullptr, 0);
}

void TNetXiTrans::AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) {
  if (AvertissementsDeveloppeurActifs()) {
    IBaseTrans* base = ModelePublication() != nullptr ? ModelePublication()->GetFournisseurTransactions() : nullptr;
    // The warning does not stop the command, which is applied in any case.
    if (base != nullptr && base->GetTransactionCourante()) AvertirDeveloppeur(KAvertissementCommandeSousTransaction);
  }
  TNetXi::AppliquerCommande(ACommande, AErreur);
}

void TNetXiTrans::EnregistrerCommande(Byte AGenre, const std::vector<Cardinal>& ANumeros) {
  if (FReceveur == nullptr || FClasse == nullptr || ANumeros.empty()) return;
  // Asked before serialising, so that no bytes are built for a receiver that does not take
  // commands at the moment.
  if (!FReceveur->PeutRecevoirCommandes()) return;
  FReceveur->AjouterCommande(SerialiserChangement(AGenre, ANumeros));
}

// One number gives an elementary command of the given kind, several give a batch deletion whatever
// AGenre says, so several numbers may be passed for deletions only. A mass deletion of the single
// article 7 is recorded as an ordinary deletion.
TypeCommandeSerialisee TNetXiTrans::SerialiserChangement(Byte AGenre, const std::vector<Cardinal>& ANumeros) {
  std::unique_ptr<TCommandeModificationArticle> commande;
  if (ANumeros.size() == 1)
    commande = std::make_unique<TCommandeModificationArticleElementaire>(this, this, ANumeros.front(), AGenre);
  else
    commande = std::make_unique<TCommandeSuppressionArticlesBatch>(this, this, ANumeros);
  TLectureEcritureCommandesModifications ecrivain(FClasse, FContexte);
  // The command is turned into bytes at once and then destroyed, so what the receiver gets no
  // longer depends on later changes of the table.
  return ecrivain.SerialiserCommande(commande.get());
}
