/*
 * Carries records and article numbers between a call's parameter containers and the formatter's
 * stream. ConteneurVersFormateur writes a value and FormateurVersConteneur reads it back in the
 * same order, so the two methods of a pair have to change together. Serialiser and Deserialiser do
 * the same for the description of the serialiser itself: the base class part first, then the
 * tables by name, which NetXiDuContexte resolves again on arrival. Tables and data are held as raw
 * pointers and must outlive the serialisers that use them.
 */
#include "store/netbase/SerialisateursArticle.h"

#include <cstring>

#include "foundation/serialisation/Formatter.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "store/netbase/NetException.h"
#include "store/tables/PersistanceXi.h"

RESOURCESTRING(SerialisateursArticle_RS_TableInconnue_S, u"Table de la base inconnue : %s");
RESOURCESTRING(SerialisateursArticle_RS_SansTable, u"Sérialiseur d'article sans table");
RESOURCESTRING(SerialisateursArticle_RS_GenreInconnu_S, u"Paramètre de genre inconnu : %s");

ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurArticle)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreCardinal)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurNumeroArticle)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurNumeroEtGenreArticle)

namespace {

void Section(IFormatter* AFormateur, const char16_t* ANom, const String& AValeur) {
  AFormateur->DebutEcritureSection(ANom);
  AFormateur->EcrireString(AValeur);
  AFormateur->FinEcritureSection();
}

// A default-constructed serialiser has no table until Deserialiser gives it one; using it earlier
// raises here instead of dereferencing null.
TXiClientServeur_* TableRequise(TXiClientServeur_* ATable) {
  if (ATable == nullptr) throw EInvalidOperation(SerialisateursArticle_RS_SansTable);
  return ATable;
}

// The Ident of a number (0 for 0), and back.
Cardinal VersIdent(TXiClientServeur_* ATable, Cardinal ANumero) { return TableRequise(ATable)->IdentParNumeroVerifie(ANumero); }
Cardinal VersNumero(TXiClientServeur_* ATable, Cardinal AIdent) { return TableRequise(ATable)->NumeroParIdentVerifie(AIdent); }

}  // namespace

// A context that offers IResolutionNetDonnee is asked through that interface; its plain object
// list is used when it does not. A name that is not found, an object of another class and a datum
// without a table all end in the same EReadError, so callers can use the result and its Table()
// without a test.
TNetXi* NetXiDuContexte(IFormatter* AFormateur, const String& ANom) {
  Ref<IContexteSerialisation> contexte = AFormateur->GetContexteSerialisation();
  TObject* objet = nullptr;
  if (Ref<IResolutionNetDonnee> resolution = Supports<IResolutionNetDonnee>(contexte.get())) {
    objet = resolution->GetNetDonneeParNom(ANom);
  } else if (contexte) {
    // An EListError from the lookup becomes a null object, so that the check below reports it as a
    // read error carrying the table name.
    try {
      objet = contexte->GetObjet(ANom);
    } catch (const EListError&) {
      objet = nullptr;
    }
  }
  auto* donnee = dynamic_cast<TNetXi*>(objet);
  if (donnee == nullptr || donnee->Table() == nullptr) throw EReadError(SerialisateursArticle_RS_TableInconnue_S, {ANom});
  return donnee;
}

// A null table or one without a delegate gives an empty name, which
// TSerialisateurNumeroEtGenreArticle::Deserialiser reads back as an entry without table.
String NomNetXiDeTable(TXiClientServeur_* ATable) {
  IPersistanceXi* delegue = ATable != nullptr ? ATable->GetDelegue() : nullptr;
  return delegue != nullptr ? delegue->GetNom() : String();
}

// --- TSerialisateurArticle

TSerialisateurArticle::TSerialisateurArticle(TNetXi* ADonnee) { Lier(ADonnee); }

// Binds the serialiser to a datum and its table, for the constructor and for Deserialiser. Raises
// when there is no datum or when the datum has no table yet.
void TSerialisateurArticle::Lier(TNetXi* ADonnee) {
  FDonnee = ADonnee;
  FTable = ADonnee != nullptr ? ADonnee->Table() : nullptr;
  if (FTable == nullptr) throw EInvalidOperation(SerialisateursArticle_RS_SansTable);
  // On arrival this runs after the base class has read its part, so the sizes and the type in
  // force are those of the local table.
  SetTaille(ADonnee->TailleEnregistrement(), static_cast<Integer>(FTable->Descripteur().Taille));
  DefinirType(FTable->Descripteur().TypeInfo);
}

void TSerialisateurArticle::CopierMemoire(const void* ASource, void* ADestination, bool) {
  if (ASource != ADestination) TableRequise(FTable)->CopierDonnees(ASource, ADestination);
}

void TSerialisateurArticle::ReinitialiserMemoire(void* AValeur, bool) { TableRequise(FTable)->ViderDonnees(AValeur); }

// The record is converted into the datum's own work container and written from there at once. That
// container is shared by all users of the datum, and the next conversion through it overwrites the
// content.
void TSerialisateurArticle::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  TableRequise(FTable);
  Ref<IErreur> erreur;
  FDonnee->ConvertirAEcrire(AConteneur->AdresseValeur(), FDonnee->ConteneurTravail(), erreur, 0, false);
  // Tested before the body is written, so a failed conversion puts nothing of this record into the
  // stream.
  if (erreur) throw EExceptionSerialisationArticle(Ref<IResultat>(erreur.get()));
  FDonnee->EcrireCorpsArticle(AFormateur, FDonnee->ConteneurTravail());
}

// The reverse path: the body is read into the datum's work container, then converted into the
// parameter's value. The whole body has been consumed before a conversion error can raise.
void TSerialisateurArticle::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  TableRequise(FTable);
  FDonnee->LireCorpsArticle(AFormateur, FDonnee->ConteneurTravail());
  Ref<IErreur> erreur;
  FDonnee->ConvertirLu(FDonnee->ConteneurTravail(), AConteneur->AdresseValeur(), erreur, kGenreCreation);
  if (erreur) throw EExceptionDeserialisationArticle(Ref<IResultat>(erreur.get()));
}

void TSerialisateurArticle::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FDonnee != nullptr ? FDonnee->Nom() : String());
}

void TSerialisateurArticle::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Deserialiser(AFormateur, AFormat);
  String nom;
  AFormateur->LireString(nom);
  // Has to stay last: Lier replaces sizes and type that the base class part may have set.
  Lier(NetXiDuContexte(AFormateur, nom));
}

void TSerialisateurArticle::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserPourTrace(AFormateur, AFormat);
  Section(AFormateur, u"NomNetTable", FDonnee != nullptr ? FDonnee->Nom() : String());
}

// --- TSerialisateurParametreCardinal

void TSerialisateurParametreCardinal::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  AFormateur->EcrireCardinal(*static_cast<const Cardinal*>(AConteneur->AdresseValeur()));
}

void TSerialisateurParametreCardinal::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  AFormateur->LireCardinal(*static_cast<Cardinal*>(AConteneur->AdresseValeur()));
}

// --- TSerialisateurNumeroArticle

void TSerialisateurNumeroArticle::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  AFormateur->EcrireCardinal(VersIdent(FTable, *static_cast<const Cardinal*>(AConteneur->AdresseValeur())));
}

// The lookup raises before the assignment, so the container keeps its previous value when the
// Ident has no article.
void TSerialisateurNumeroArticle::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  Cardinal ident = 0;
  AFormateur->LireCardinal(ident);
  *static_cast<Cardinal*>(AConteneur->AdresseValeur()) = VersNumero(FTable, ident);
}

void TSerialisateurNumeroArticle::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreCardinal::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(NomNetXiDeTable(FTable));
}

void TSerialisateurNumeroArticle::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreCardinal::Deserialiser(AFormateur, AFormat);
  String nom;
  AFormateur->LireString(nom);
  // NetXiDuContexte raises when the name does not resolve, so FTable is never set to null here. An
  // empty name gets no special treatment, unlike in TSerialisateurNumeroEtGenreArticle.
  FTable = NetXiDuContexte(AFormateur, nom)->Table();
}

void TSerialisateurNumeroArticle::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreCardinal::SerialiserPourTrace(AFormateur, AFormat);
  Section(AFormateur, u"NomTable", NomNetXiDeTable(FTable));
}

// A missing service also gives false. A null table does not: TableRequise raises, and it does so
// once the method has been found.
bool DeclarerSerialisateurNumeroArticle(IInfoServiceInvocable* AService, const String& AMethode, const String& AParametre,
                                        TXiClientServeur_* ATable) {
  TInfoMethodeServiceInvocable* methode = AService != nullptr ? AService->GetInfoMethodeDeNom(AMethode) : nullptr;
  if (methode == nullptr) return false;
  return methode->SetSerialisateurParametre(
      AParametre, Ref<ISerialisateurParametre>(Creer<TSerialisateurNumeroArticle>(TableRequise(ATable))));
}

// --- TSerialisateurNumeroEtGenreArticle

TSerialisateurNumeroEtGenreArticle::TSerialisateurNumeroEtGenreArticle(const TInfoMethodeServiceInvocable& AMethode,
                                                                       const String& AGenre,
                                                                       std::vector<TXiClientServeur_*> ATables)
    : FTables(std::move(ATables)) {
  // The list runs from the inside out: for a kind named "P.Q.G", item 0 describes G, item 1 Q and
  // item 2 the call parameter P. The other methods rely on this order.
  if (!AMethode.GetListeInfoParametreDeNom(AGenre, FInfoGenre) || FInfoGenre.Nombre() == 0)
    throw EInvalidOperation(SerialisateursArticle_RS_GenreInconnu_S, {AGenre});
  // The position of the outermost parameter is kept because LireAutresParametresSurPile finds the
  // values of a call by index.
  const TInfoParametreServiceInvocable* parametre = FInfoGenre.Item(FInfoGenre.Nombre() - 1);
  for (int i = 0; i < AMethode.NombreParametres(); ++i)
    if (AMethode.GetIEmeInfoParametre(i) == parametre) FIndiceParametre = i;
}

// The number's container gets a second container for the kind, made by the kind's own description
// so that its size and type fit. DetruireConteneur has to release both.
TConteneurParametre* TSerialisateurNumeroEtGenreArticle::CreerConteneur(const String& ANom) {
  auto* conteneur = new TConteneurNumeroEtGenreArticle(ANom, OperationsDe<Cardinal>());
  if (FInfoGenre.Nombre() > 0) conteneur->FConteneurGenreArticle = FInfoGenre.Item(0)->CreerConteneurEx();
  return conteneur;
}

// The kind container goes first, while AConteneur still exists to point to it; the base class then
// destroys AConteneur itself. A container of another class gets the base treatment alone.
void TSerialisateurNumeroEtGenreArticle::DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) {
  if (auto* conteneur = dynamic_cast<TConteneurNumeroEtGenreArticle*>(AConteneur)) {
    if (conteneur->FConteneurGenreArticle != nullptr && FInfoGenre.Nombre() > 0)
      FInfoGenre.Item(0)->DetruireConteneurEx(conteneur->FConteneurGenreArticle, true);
    conteneur->FConteneurGenreArticle = nullptr;
  }
  TSerialisateurParametreCardinal::DetruireConteneur(AConteneur, ALibererValeur);
}

void TSerialisateurNumeroEtGenreArticle::LireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) {
  auto* conteneur = dynamic_cast<TConteneurNumeroEtGenreArticle*>(AConteneur);
  if (conteneur == nullptr || conteneur->FConteneurGenreArticle == nullptr) return;
  // On a deserialised copy the index is -1, so the method ends here and leaves the kind container
  // as it was.
  if (FIndiceParametre < 0 || FIndiceParametre >= ATrame.Nombre || ATrame.Valeurs[FIndiceParametre] == nullptr) return;
  // From the call's parameter down to the kind: each inner description is a field at its offset.
  auto* adresse = static_cast<Byte*>(ATrame.Valeurs[FIndiceParametre]);
  // The last item is the parameter whose address is already known, so the walk starts one below
  // it. For "P.Q.G" with Q at offset 8 in P and G at offset 4 in Q, the address becomes P + 8 + 4.
  // A kind that is itself a parameter has one item and adds nothing. A negative offset gives no
  // usable address and ends the copy.
  for (int i = FInfoGenre.Nombre() - 2; i >= 0; --i) {
    const Integer decalage = FInfoGenre.Item(i)->FOffsetLocal;
    if (decalage < 0) return;
    adresse += decalage;
  }
  FInfoGenre.Item(0)->CopierMemoireEx(adresse, conteneur->FConteneurGenreArticle->AdresseValeur(), true);
}

// Copies at most 4 bytes of the kind into a zeroed Cardinal and keeps the low byte. On a
// little-endian machine a 2-byte kind of 261 gives 5. Without a kind container the result is 0,
// which is also a valid index in FTables.
Byte TSerialisateurNumeroEtGenreArticle::Genre(TConteneurParametre* AConteneur) const {
  auto* conteneur = dynamic_cast<TConteneurNumeroEtGenreArticle*>(AConteneur);
  if (conteneur == nullptr || conteneur->FConteneurGenreArticle == nullptr || FInfoGenre.Nombre() == 0) return 0;
  Cardinal valeur = 0;
  const Integer taille = std::min<Integer>(FInfoGenre.Item(0)->TailleMemoireEx(), 4);
  if (taille > 0) std::memcpy(&valeur, conteneur->FConteneurGenreArticle->AdresseValeur(), static_cast<std::size_t>(taille));
  return static_cast<Byte>(valeur);
}

// With three tables, kinds 0 to 2 select an entry and kind 3 gives null. A null entry has the same
// effect as a kind out of range: the callers leave the number untranslated.
TXiClientServeur_* TSerialisateurNumeroEtGenreArticle::TableDeGenre(Byte AGenre) const {
  return AGenre < FTables.size() ? FTables[AGenre] : nullptr;
}

// LireAutresParametresSurPile must have filled the kind container before this call, since the kind
// selects the table. The kind is written ahead of the number because the reader needs it to
// translate what follows.
void TSerialisateurNumeroEtGenreArticle::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  const Byte genre = Genre(AConteneur);
  Cardinal valeur = *static_cast<const Cardinal*>(AConteneur->AdresseValeur());
  if (TXiClientServeur_* table = TableDeGenre(genre)) valeur = VersIdent(table, valeur);
  AFormateur->EcrireByte(genre);
  AFormateur->EcrireCardinal(valeur);
}

// The kind comes from the stream, not from the kind container, which is neither read nor updated
// here.
void TSerialisateurNumeroEtGenreArticle::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  Byte genre = 0;
  Cardinal valeur = 0;
  AFormateur->LireByte(genre);
  AFormateur->LireCardinal(valeur);
  if (TXiClientServeur_* table = TableDeGenre(genre)) valeur = VersNumero(table, valeur);
  *static_cast<Cardinal*>(AConteneur->AdresseValeur()) = valeur;
}

void TSerialisateurNumeroEtGenreArticle::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreCardinal::Serialiser(AFormateur, AFormat);
  FInfoGenre.Serialiser(AFormateur, TFSJustePourTailleMemoire::Classe());
  AFormateur->EcrireLongInt(static_cast<Integer>(FTables.size()));
  for (TXiClientServeur_* table : FTables) AFormateur->EcrireString(NomNetXiDeTable(table));
}

void TSerialisateurNumeroEtGenreArticle::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreCardinal::Deserialiser(AFormateur, AFormat);
  FInfoGenre.Deserialiser(AFormateur, TFSJustePourTailleMemoire::Classe());
  // The position is not part of the stream. The copy can still translate numbers it reads, because
  // FormateurVersConteneur takes the kind from the stream.
  FIndiceParametre = -1;
  Integer nombre = 0;
  AFormateur->LireLongInt(nombre);
  // Each entry takes at least its 4-byte length.
  if (nombre < 0 || Int64(nombre) * 4 > AFormateur->GetFlux()->Restant()) throw EReadError(TexteErreurLecture());
  // Allocated after the count has been checked against the bytes left: with 40 bytes remaining, 10
  // entries pass and 11 raise. The product is computed in 64 bits, since a count of 1073741824
  // times 4 would not fit in 32.
  FTables.assign(static_cast<std::size_t>(nombre), nullptr);
  for (Integer i = 0; i < nombre; ++i) {
    String nom;
    AFormateur->LireString(nom);
    // An empty name leaves its slot null instead of being dropped, because the position in the
    // array is the kind value.
    if (!nom.empty()) FTables[static_cast<std::size_t>(i)] = NetXiDuContexte(AFormateur, nom)->Table();
  }
}

void TSerialisateurNumeroEtGenreArticle::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreCardinal::SerialiserPourTrace(AFormateur, AFormat);
  String noms;
  // Read from the last item down to item 0, which restores the dotted name from the parameter to
  // the kind, as in "P.Q.G".
  for (int i = FInfoGenre.Nombre() - 1; i >= 0; --i) noms += (noms.empty() ? String() : String(u".")) + FInfoGenre.Item(i)->FNom;
  Section(AFormateur, u"InfoParametreGenre", noms);
  AFormateur->DebutEcritureSection(u"Tables");
  // "NIL" marks a kind without table; a table without a delegate shows an empty name instead.
  for (TXiClientServeur_* table : FTables) Section(AFormateur, u"Table", table != nullptr ? NomNetXiDeTable(table) : String(u"NIL"));
  AFormateur->FinEcritureSection();
}
