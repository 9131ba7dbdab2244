/*
 * Writes record changes as commands and reads them back for replay. A command carries the name of
 * its target; at reading, the formatter's serialisation context turns that name back into a datum,
 * which must hold a table. An elementary command adds a kind and one record in a length-prefixed
 * block, decoded at first use; a batch deletion adds a list of Idents, turned into the table's
 * numbers while reading. Two maps under one lock link command classes to their short aliases.
 * Malformed input raises EReadError.
 */
#include "store/netbase/CommandeModification.h"

#include <map>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Format.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

RESOURCESTRING(CommandeModification_RS_DonneeInconnue_S,
               u"Commande de modification pour une donnée inconnue de la base : %s");
RESOURCESTRING(CommandeModification_RS_SansContexte, u"Commande de modification lue sans contexte de base");
RESOURCESTRING(CommandeModification_RS_CibleNonTable_S, u"La donnée %s n'est pas une table");
RESOURCESTRING(CommandeModification_RS_BlocArticleInvalide_D, u"Bloc d'article de taille invalide (%d)");
RESOURCESTRING(CommandeModification_RS_NombreIdentsInvalide_D, u"Nombre d'Idents invalide (%d)");
RESOURCESTRING(CommandeModification_RS_GenreInvalide_D, u"Genre de commande de modification invalide (%d)");

ENREGISTRER_CLASSE_SERIALISABLE(TArticleNetXiSerialise)
ENREGISTRER_ALIAS_COMMANDE(TCommandeModificationArticleElementaire, u"MA", "{51FE3DCF-49BA-482C-843B-55AB0950D83A}")
ENREGISTRER_ALIAS_COMMANDE(TCommandeSuppressionArticlesBatch, u"SB", "{69DECF60-36C0-41A3-B2EF-A677B394C15C}")

TypeClasseFormatSerialisation TFSFichierCommandes::Classe() {
  // A single static instance, so each call returns the same address.
  static const TFSFichierCommandes format(u"TFSFichierCommandes", TFSTout::Classe());
  return &format;
}

namespace {

struct TAlias {
  String Nom;
  TGUID Guid;
};

// Class to alias, and alias name (upper case) to class. Only classes and texts are kept, so the
// links never outlive what they name.
std::map<TClass, TAlias>& AliasParClasse() {
  // Local to the function, so the map is built at the first call, even one made while other static
  // objects are being initialised.
  static std::map<TClass, TAlias> m;
  return m;
}
std::map<String, TClass>& ClasseParAlias() {
  static std::map<String, TClass> m;
  return m;
}

}  // namespace

void DeclarerAliasCommande(TClass AClasse, const String& AAlias, const TGUID& AGuid) {
  // Held until the return, so that no other holder of the lock sees one map filled without the
  // other.
  TVerrouMetaInfo verrou;
  AliasParClasse()[AClasse] = TAlias{AAlias, AGuid};
  // Keyed in upper case, as MetaInfoDAlias searches: "ma" and "MA" find the same class.
  ClasseParAlias()[UpperCase(AAlias)] = AClasse;
  TSingletonMetaInfo::GetMetaInfo(AGuid, AAlias);
}

// From a class to its alias. None when the meta-info describes no class or when its class was
// declared without an alias.
Ref<IMetaInfo> AliasDeMetaInfo(IMetaInfo* AMetaInfo) {
  Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(AMetaInfo);
  if (!mic) return nullptr;
  TVerrouMetaInfo verrou;
  auto it = AliasParClasse().find(mic->GetClasse());
  if (it == AliasParClasse().end()) return nullptr;
  return TSingletonMetaInfo::GetMetaInfo(it->second.Guid, it->second.Nom);
}

// The inverse of AliasDeMetaInfo, by name and regardless of case. A meta-info that already
// describes a class is not an alias, so it gives none, as does an unknown name.
Ref<IMetaInfo> MetaInfoDAlias(IMetaInfo* AMetaInfo) {
  if (AMetaInfo == nullptr || Supports<IMetaInfoClasse>(AMetaInfo)) return nullptr;
  TVerrouMetaInfo verrou;
  auto it = ClasseParAlias().find(UpperCase(AMetaInfo->GetNom()));
  if (it == ClasseParAlias().end()) return nullptr;
  return Ref<IMetaInfo>(TSingletonMetaInfo::GetMetaInfoClasse(it->second));
}

// --- TCommandeModification

String TCommandeModification::NomCibleAEcrire() { return FNomCible; }

void TCommandeModification::EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireString(NomCibleAEcrire());
}

void TCommandeModification::LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // Cleared before anything can raise, so a command read again does not keep its former target
  // after a failure.
  FCible = nullptr;
  AFormateur->LireString(FNomCible);
  // The name means something only within a base, which the context supplies; without it the read
  // stops here.
  Ref<IResolutionNetDonnee> resolution = Supports<IResolutionNetDonnee>(AFormateur->GetContexteSerialisation());
  if (!resolution) throw EReadError(CommandeModification_RS_SansContexte);
  FCible = resolution->GetNetDonneeParNom(FNomCible);
  if (FCible == nullptr) throw EReadError(CommandeModification_RS_DonneeInconnue_S, {FNomCible});
}

// --- TCommandeModificationArticle

TCommandeModificationArticle::TCommandeModificationArticle(INetXiCommandes* ATable, TObject* ACible)
    : TCommandeModification(ACible), FTable(ATable) {
  FNomCible = ATable->NomCible();
  FActions = {ACS_EcritureDansFichier, ACS_DiffusionClient};
}

// A command built here knows its table; one read from a stream has only FCible, cast across to the
// table interface. The result is null when there is no target or when it is not a table, so
// readers go through TableLue.
INetXiCommandes* TCommandeModificationArticle::Table() const {
  return FTable != nullptr ? FTable : dynamic_cast<INetXiCommandes*>(FCible);
}

// With a table at hand its current name is asked for; a command that was read writes back the name
// it came with.
String TCommandeModificationArticle::NomCibleAEcrire() { return FTable != nullptr ? FTable->NomCible() : FNomCible; }

namespace {
// The table datum a command read from a stream addresses; refused when the datum holds no table.
INetXiCommandes* TableLue(TCommandeModificationArticle& ACommande) {
  INetXiCommandes* table = ACommande.Table();
  if (table == nullptr) throw EReadError(CommandeModification_RS_CibleNonTable_S, {ACommande.NomCible()});
  return table;
}
}  // namespace

// --- TArticleNetXiSerialise

TArticleNetXiSerialise::TArticleNetXiSerialise(INetXiCommandes* ATable, Cardinal ANumero)
    : FTable(ATable), FConteneur(ATable->CreerConteneurArticle()) {
  // Number 0 means no record to copy: the container stays as created, ready for Deserialiser to
  // fill.
  if (ANumero != 0) FIdent = FTable->ArticleVersConteneur(ANumero, FConteneur);
}

// The container goes back to the table that created it, so the table must outlive this object.
TArticleNetXiSerialise::~TArticleNetXiSerialise() { FTable->DetruireConteneurArticle(FConteneur); }

// Header, Ident, record size, body: Deserialiser must consume the same fields in this order, or
// everything after them is misread.
void TArticleNetXiSerialise::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  SerialiserEntete(AFormateur);
  AFormateur->EcrireCardinal(FIdent);
  AFormateur->EcrireInteger(FTable->TailleEnregistrement());
  FTable->EcrireCorpsArticle(AFormateur, FConteneur);
}

void TArticleNetXiSerialise::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  DeserialiserEntete(AFormateur);
  AFormateur->LireCardinal(FIdent);
  Integer taille = 0;
  AFormateur->LireInteger(taille);
  FTable->LireCorpsArticle(AFormateur, FConteneur);
}

// --- TCommandeModificationArticleElementaire

TCommandeModificationArticleElementaire::TCommandeModificationArticleElementaire(INetXiCommandes* ATable, TObject* ACible,
                                                                                 Cardinal ANumero, Byte AGenre)
    : TCommandeModificationArticle(ATable, ACible),
      FGenre(AGenre & 0x7F),
      FArticle(std::make_unique<TArticleNetXiSerialise>(ATable, ANumero)) {}

TCommandeModificationArticleElementaire::~TCommandeModificationArticleElementaire() = default;

void TCommandeModificationArticleElementaire::EcrireCorpsCommande(IFormatter* AFormateur,
                                                                  TypeClasseFormatSerialisation AFormat) {
  TCommandeModificationArticle::EcrireCorpsCommande(AFormateur, AFormat);
  AFormateur->EcrireInteger(FGenre);
  // The record is serialised apart so that its length can precede it; a reader can then take the
  // block whole and decode it later.
  TMemoryStream bloc;
  {
    // The inner scope destroys the formatter before the size of the block is taken.
    TBinaryFormatter formateur(AFormateur->GetEncodage(), &bloc, false);
    Article()->Serialiser(&formateur, AFormat);
  }
  const Integer longueur = static_cast<Integer>(bloc.Size());
  AFormateur->EcrireInteger(longueur);
  if (longueur > 0) AFormateur->EcrireDonnees(bloc.Memory(), longueur);
}

void TCommandeModificationArticleElementaire::LireCorpsCommande(IFormatter* AFormateur,
                                                                TypeClasseFormatSerialisation AFormat) {
  TCommandeModificationArticle::LireCorpsCommande(AFormateur, AFormat);
  Integer genre = 0;
  AFormateur->LireInteger(genre);
  // Only creation, modification and deletion exist: any other kind is refused, never replayed.
  if (genre < kGenreCreation || genre > kGenreSuppression) throw EReadError(CommandeModification_RS_GenreInvalide_D, {genre});
  FGenre = static_cast<Byte>(genre);
  Integer longueur = 0;
  AFormateur->LireInteger(longueur);
  // Checked before the buffer is sized: a length of 5000 with 120 bytes left raises instead of
  // allocating.
  if (longueur < 0 || longueur > AFormateur->GetFlux()->Restant())
    throw EReadError(CommandeModification_RS_BlocArticleInvalide_D, {longueur});
  FOctetsArticle.assign(static_cast<std::size_t>(longueur), 0);
  if (longueur > 0) AFormateur->LireDonnees(FOctetsArticle.data(), longueur);
  // Kept for Article, which decodes the bytes later with a formatter of its own and needs the
  // encoding they were written in.
  FEncodageLu = AFormateur->GetEncodage();
  // Drops a record decoded from an earlier read; otherwise Article would return it instead of the
  // new bytes.
  FArticle.reset();
  // Called for its exception alone: a target that is not a table is refused at reading, not at the
  // first use of the record.
  TableLue(*this);
}

// A command built from a table has its record since construction and skips the decoding. One that
// was read decodes its bytes at the first call and keeps the result. The command owns the returned
// object, and another read frees it.
TArticleNetXiSerialise* TCommandeModificationArticleElementaire::Article() {
  if (!FArticle) {
    INetXiCommandes* table = Table();
    if (table == nullptr) throw EReadError(CommandeModification_RS_CibleNonTable_S, {FNomCible});
    auto article = std::make_unique<TArticleNetXiSerialise>(table);
    TMemoryStream bloc(FOctetsArticle);
    TBinaryFormatter formateur(FEncodageLu, &bloc, false);
    article->Deserialiser(&formateur, TFSFichierCommandes::Classe());
    // Stored last, so a decoding that raises leaves no half-filled record behind and the next call
    // starts again.
    FArticle = std::move(article);
  }
  return FArticle.get();
}

Cardinal TCommandeModificationArticleElementaire::GetIdent() { return Article()->Ident(); }
TConteneurParametre* TCommandeModificationArticleElementaire::GetConteneurArticle() { return Article()->Conteneur(); }

void TCommandeModificationArticleElementaire::Appliquer(INetXiCommandes* ATable, Ref<IErreur>& AErreur) {
  // Both getters go through Article: whichever is evaluated first decodes the record, the other
  // reuses it.
  ATable->RejouerModification(GetConteneurArticle(), FGenre, AErreur, GetIdent());
}

// --- TCommandeSuppressionArticlesBatch

TCommandeSuppressionArticlesBatch::TCommandeSuppressionArticlesBatch(INetXiCommandes* ATable, TObject* ACible,
                                                                     std::vector<Cardinal> ANumeros)
    : TCommandeModificationArticle(ATable, ACible), FNumeros(std::move(ANumeros)) {}

// Numbers are turned into Idents for the stream, and the reader turns them back with its own
// table. The records must therefore still be known to the table when the command is written.
void TCommandeSuppressionArticlesBatch::EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeModificationArticle::EcrireCorpsCommande(AFormateur, AFormat);
  INetXiCommandes* table = Table();
  std::vector<Cardinal> idents;
  idents.reserve(FNumeros.size());
  for (Cardinal n : FNumeros) idents.push_back(table->IdentDeNumero(n));
  AFormateur->EcrireInteger(static_cast<Integer>(idents.size()));
  for (Cardinal ident : idents) AFormateur->EcrireCardinal(ident);
}

void TCommandeSuppressionArticlesBatch::LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeModificationArticle::LireCorpsCommande(AFormateur, AFormat);
  INetXiCommandes* table = TableLue(*this);
  Integer n = 0;
  AFormateur->LireInteger(n);
  // Each Ident takes 4 bytes, so 10 of them need 40 left in the stream. The product is computed in
  // 64 bits: 1073741824 x 4 would wrap to 0 in 32 bits and pass the test.
  if (n < 0 || Int64(n) * 4 > AFormateur->GetFlux()->Restant())
    throw EReadError(CommandeModification_RS_NombreIdentsInvalide_D, {n});
  FNumeros.clear();
  FNombreIdentsInconnus = 0;
  for (Integer i = 0; i < n; ++i) {
    Cardinal ident = 0;
    AFormateur->LireCardinal(ident);
    // Number 0 means that the table has no such Ident. Reading 7, 9 and 12 where 9 is absent
    // leaves two numbers in FNumeros and a count of 1.
    const Cardinal numero = table->NumeroDIdent(ident);
    if (numero != 0)
      FNumeros.push_back(numero);
    else
      ++FNombreIdentsInconnus;
  }
}

// Hands over the whole list in one call, with the numbers found at reading; they are not looked up
// again here.
void TCommandeSuppressionArticlesBatch::Appliquer(INetXiCommandes* ATable, Ref<IErreur>& AErreur) {
  // Idents the table lacks were counted when read; like a single replay, they are no error.
  ATable->RejouerSuppressionBatch(FNumeros, AErreur);
}
