/*
 * Converts the articles of the user base between their records in memory and their stored records,
 * and notes each change in the transaction that saves it. On reading, DepuisStocke turns stored
 * Idents into article numbers through NumeroDeReference; on writing, VersStocke does the reverse
 * through IdentDeReference. A modification has its old body kept by AvantModification, which
 * EnregistrerCommande compares with the new one to decide what the transaction receives.
 * References are looked up in the live tables, so a table has to be loaded before those that refer
 * to it, and the older server profiles before the assignments that need their translation.
 */
#include "userbase/netbase/NetXiBaseUtilisateurs.h"

#include <algorithm>
#include <cstring>

#include "foundation/fichiers/KvFactoryGUID.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "foundation/support/Format.h"
#include "foundation/support/Hexa.h"
#include "foundation/support/ResourceString.h"
#include "store/tables/AgregationErreurs.h"
#include "userbase/netbase/NetBaseUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

// The suffix of each name gives the arguments its text takes, in order: _S one string, _SD a
// string then an integer, none for a fixed text. The callers pass their lists in that order.
RESOURCESTRING(NetXiBaseUtilisateurs_RS_IdentInconnu_SD, u"%s - IDENT = %d");
RESOURCESTRING(NetXiBaseUtilisateurs_RS_ArticleInexistant_S, u"Article inexistant %s");
RESOURCESTRING(NetXiBaseUtilisateurs_RS_TableInexistante, u"Table inexistante");
RESOURCESTRING(NetXiBaseUtilisateurs_RS_ErreurDeserialisation_S, u"Erreur conversion déserialisation %s");
RESOURCESTRING(NetXiBaseUtilisateurs_RS_NumeroInconnu_SD, u"%s - Numero = %d");
RESOURCESTRING(NetXiBaseUtilisateurs_RS_ErreurSerialisation_S, u"Erreur conversion sérialisation %s");
RESOURCESTRING(NetXiBaseUtilisateurs_RS_Decalage, u"décalage");
RESOURCESTRING(NetXiBaseUtilisateurs_RS_DecalageNombre, u"décalage entre nombre d'articles");

namespace {
// Written first by EcrireEtatsTable and checked first by LireEtatsTable: with another value here,
// the states sections already written would be refused.
constexpr Integer kMarqueurEtats = 16909060;  // 0x01020304
}

Ref<IErreur> ErreurConversionDeserialisation(const String&, const String& AMessage) { return CreerErreur(AMessage); }

TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs(TNetBaseUTI* ABase, String ANom, TXiClientServeur_* ATable, TBaseXiUTI* AModele)
    : TNetXiTrans(ABase, TBytes{}, std::move(ANom), ATable, AModele), FBaseUTI(AModele), FNetBaseUTI(ABase) {}

void TNetXiBaseUtilisateurs::ApresModification(Byte AGenre, Cardinal ANumero) {
  TNetXiTrans::ApresModification(AGenre, ANumero);
  if (FNetBaseUTI != nullptr) FNetBaseUTI->EnregistrementImmediat();
}

void TNetXiBaseUtilisateurs::EnregistrerCommande(Byte AGenre, const std::vector<Cardinal>& ANumeros) {
  TNetXiTrans::EnregistrerCommande(AGenre, ANumeros);
  TNetTransactionBaseUTI* transaction = FNetBaseUTI != nullptr ? FNetBaseUTI->TransactionEnregistree() : nullptr;
  // The empty list has to leave here, since ANumeros.front() is read further down.
  if (transaction == nullptr || ANumeros.empty()) return;
  // One change of the table per article.
  const std::uint64_t nombre = ANumeros.size();
  // A null pointer and a pointer to empty bytes say different things to NoterChangements: null
  // means that no description of the change exists, empty bytes that the change is described and
  // adds nothing to the journal.
  if (!PeutSerialiser() || !FNetBaseUTI->DescriptionUtile(*transaction)) {
    transaction->NoterChangements(this, nombre, nullptr);
    return;
  }
  // The swap empties the field, so the body kept for this modification cannot be compared with a
  // later command.
  std::optional<std::pair<Cardinal, TBytes>> avant;
  avant.swap(FAvantModification);
  // The body kept must be that of the article recorded, hence the test on its number. CorpsStocke
  // now gives the body after the change; if it answers none, the comparison is false and the
  // change goes on to be serialised as usual.
  if (AGenre == kGenreModification && avant && avant->first == ANumeros.front() && CorpsStocke(avant->first) == avant->second) {
    const TBytes aucune;
    transaction->NoterChangements(this, nombre, &aucune);
    return;
  }
  try {
    const TypeCommandeSerialisee commande = SerialiserChangement(AGenre, ANumeros);
    const TBytes aucune;
    // A command whose actions lack ACS_EcritureDansFichier is still counted among the changes, but
    // with empty bytes.
    transaction->NoterChangements(this, nombre, commande.Actions.Contient(ACS_EcritureDansFichier) ? &commande.Flux : &aucune);
  } catch (const Exception&) {
    // An article that cannot be written: the commit writes the whole base, which says why.
    transaction->NoterChangements(this, nombre, nullptr);
  }
}

void TNetXiBaseUtilisateurs::AvantModification(Byte AGenre, Cardinal ANumero, const void* AEnregistrement) {
  // A modification that failed before EnregistrerCommande may have left its body here; it is
  // dropped whatever the kind of the new change.
  FAvantModification.reset();
  TNetTransactionBaseUTI* transaction = FNetBaseUTI != nullptr ? FNetBaseUTI->TransactionEnregistree() : nullptr;
  // The body is serialised only when EnregistrerCommande could use it: for a modification, inside
  // a transaction whose description is useful. It has to be read before the change reaches the
  // article, as afterwards the old and new bodies would always be equal.
  if (AGenre == kGenreModification && transaction != nullptr && FNetBaseUTI->DescriptionUtile(*transaction))
    if (std::optional<TBytes> corps = CorpsStocke(ANumero)) FAvantModification.emplace(ANumero, std::move(*corps));
  TNetXiTrans::AvantModification(AGenre, ANumero, AEnregistrement);
}

std::optional<TBytes> TNetXiBaseUtilisateurs::CorpsStocke(Cardinal ANumero) {
  // The container belongs to this method, which destroys it on the normal path and in the handler.
  TConteneurParametre* conteneur = CreerConteneur();
  try {
    std::optional<TBytes> corps;
    // An article that cannot be put in the container leaves corps empty, so a missing article and
    // a failed writing both answer none.
    if (ArticleVersConteneur(ANumero, conteneur) != 0) {
      TMemoryStream octets;
      TBinaryFormatter formateur(TEncoding::UTF8(), &octets, false);
      // Goes through the same EcrireCorpsArticle as any stored body, so two equal results mean
      // equal stored records, even if fields that VersStocke leaves out have changed.
      EcrireCorpsArticle(&formateur, conteneur);
      corps = octets.Bytes();
    }
    DetruireConteneur(conteneur);
    return corps;
  } catch (const Exception&) {
    DetruireConteneur(conteneur);
    return std::nullopt;
  }
}

// Runs AChangement directly when there is no base or no save is expected, otherwise inside a
// transaction opened for it alone. Only an exception rolls back: a change that answers false or 0
// is still committed, and its answer returned.
template <class F>
auto TNetXiBaseUtilisateurs::EnTransactionEnregistree(F AChangement) -> decltype(AChangement()) {
  if (FNetBaseUTI == nullptr || !FNetBaseUTI->EnregistrementAttendu()) return AChangement();
  Ref<ITransactionBase> transaction = FNetBaseUTI->CreerTransaction(false);
  decltype(AChangement()) resultat{};
  try {
    resultat = AChangement();
  } catch (...) {
    // Rolled back for any exception, of whatever type, then raised again so that the caller sees
    // the first cause.
    transaction->Annuler();
    throw;
  }
  // The commit saves first; a failed save rolls the change back and raises.
  transaction->Valider();
  return resultat;
}

Cardinal TNetXiBaseUtilisateurs::Creer(const void* AData) {
  // The inherited method is named in full: a plain Creer would come back to this override. The
  // same holds for the three methods below.
  return EnTransactionEnregistree([&] { return TNetXiTrans::Creer(AData); });
}

bool TNetXiBaseUtilisateurs::Modifier(Cardinal N, const void* AData) {
  return EnTransactionEnregistree([&] { return TNetXiTrans::Modifier(N, AData); });
}

bool TNetXiBaseUtilisateurs::Supprimer(Cardinal N) {
  return EnTransactionEnregistree([&] { return TNetXiTrans::Supprimer(N); });
}

Cardinal TNetXiBaseUtilisateurs::SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) {
  return EnTransactionEnregistree([&] { return TNetXiTrans::SupprimerPlusieurs(ANumeros); });
}

Cardinal TNetXiBaseUtilisateurs::NumeroDeReference(TXiClientServeur_* ATable, Cardinal AIdent, bool ANullAutorise,
                                                   String& AErreur) const {
  // Only an optional reference may be 0 without error. A required 0 goes on to the search and,
  // when nothing is found, ends in the message below.
  if (AIdent == 0 && ANullAutorise) return 0;
  const Cardinal n = ATable != nullptr ? NumeroParIdentProche(ATable, AIdent) : 0;
  if (n != 0) return n;
  // The cause tells a table that is absent from an article that is not in it. For Ident 12 the
  // second gives "Article inexistant", the class of the table, then " - IDENT = 12".
  const String cause = ATable != nullptr ? Format(NetXiBaseUtilisateurs_RS_ArticleInexistant_S.Texte(), {ATable->ClassName()})
                                         : String(NetXiBaseUtilisateurs_RS_TableInexistante.Texte());
  // Errors are added, not replaced: an article with two unknown references ends with a message of
  // two lines, one for each.
  if (!AErreur.empty()) AErreur += u"\n";
  AErreur += Format(NetXiBaseUtilisateurs_RS_ErreurDeserialisation_S.Texte(), {String(ClassName())}) + u": " +
             Format(NetXiBaseUtilisateurs_RS_IdentInconnu_SD.Texte(), {cause, static_cast<Integer>(AIdent)});
  return 0;
}

Cardinal TNetXiBaseUtilisateurs::NumeroParIdentProche(TXiClientServeur_* ATable, Cardinal AIdent) const {
  // Slots are taken from the front as tables are first met, so the first empty slot ends the
  // search for a table not yet seen. If all four belonged to other tables, the last one would be
  // reused; that costs a search in the index, never a wrong answer.
  auto it = std::find_if(FDernieresReferences.begin(), FDernieresReferences.end(),
                         [ATable](const TDerniereReference& r) { return r.Table == ATable || r.Table == nullptr; });
  TDerniereReference& derniere = it != FDernieresReferences.end() ? *it : FDernieresReferences.back();
  // The tables' Idents are unique: the article that has it is the one the index gives.
  if (derniere.Table == ATable && AIdent != 0) {
    // With Ident 10 last found at number 5, Ident 13 is tried at 5 + 3 = 8. For Ident 8 the
    // unsigned difference wraps round and the addition wraps back, giving 3.
    const Cardinal essai = derniere.Numero + (AIdent - derniere.Ident);
    // The guess counts only if the article there really has the Ident, so gaps in the numbering or
    // a slot gone stale merely send the search to the index.
    if (ATable->IdentParNumero(essai) == AIdent) {
      derniere.Ident = AIdent;
      derniere.Numero = essai;
      return essai;
    }
  }
  const Cardinal n = ATable->NumeroParIdent(AIdent);
  // A failed search leaves the slot as it was, and the last good reference stays the starting
  // point.
  if (n != 0) derniere = {ATable, AIdent, n};
  return n;
}

Cardinal TNetXiBaseUtilisateurs::IdentDeReference(TXiClientServeur_* ATable, Cardinal ANumero, bool ANullAutorise) const {
  if (ANumero == 0 && ANullAutorise) return 0;
  // An Ident of 0 read from the table is treated like an unknown number, so a 0 can reach the
  // stored record only through an optional reference.
  const Cardinal ident = ATable != nullptr && ANumero != 0 ? ATable->IdentParNumero(ANumero) : 0;
  if (ident != 0) return ident;
  const String nomTable = ATable != nullptr ? ATable->ClassName() : String(NetXiBaseUtilisateurs_RS_TableInexistante.Texte());
  throw EExceptionSerialisationArticle(CreerResultat<TErreur>(
      Format(NetXiBaseUtilisateurs_RS_ErreurSerialisation_S.Texte(), {String(ClassName())}) + u": " +
      Format(NetXiBaseUtilisateurs_RS_NumeroInconnu_SD.Texte(), {nomTable, static_cast<Integer>(ANumero)})));
}

// --- online accounts

void TNetBrisquelUTI::VersStocke(const TypeBrisquel& M, TypeNetBrisquel& S) {
  // The values are given by position and must follow the order of the fields of TypeNetBrisquel:
  // two of the same type exchanged would still compile.
  S = {M.Ident, M.Email, M.MotDePasse, M.Guid, M.Etat, M.Details};
}
void TNetBrisquelUTI::DepuisStocke(const TypeNetBrisquel& S, TypeBrisquel& M, TEtatConversion&) {
  M.Ident = S.Ident;
  M.Email = S.Email;
  M.MotDePasse = S.MotDePasse;
  M.Guid = S.Guid;
  M.Etat = S.Etat;
  M.Details = S.Details;
  // Synchronise is not read from the stored record; each DepuisStocke here sets it to true.
  M.Synchronise = true;
}

// --- data servers and their states

void TNetServeurDonnees::VersStocke(const TypeServeurDonnees& M, TypeNetServeurDonnees& S) {
  // Etat is not copied: the run state of a server travels in the states section, through
  // EcrireEtats and LireEtats.
  S.Ident = M.Ident;
  S.GUID = M.GUID;
  S.NomSysteme = M.NomSysteme;
  S.NomPublie = M.NomPublie;
  S.FichierBase = M.FichierBase;
  S.ParametresPublication = M.ParametresPublication;
}
void TNetServeurDonnees::DepuisStocke(const TypeNetServeurDonnees& S, TypeServeurDonnees& M, TEtatConversion&) {
  // Etat keeps the value given by InitialiserDonnees in LireCorpsArticle until a states section is
  // read.
  M.Ident = S.Ident;
  M.GUID = S.GUID;
  M.NomSysteme = S.NomSysteme;
  M.NomPublie = S.NomPublie;
  M.FichierBase = S.FichierBase;
  M.ParametresPublication = S.ParametresPublication;
  M.Synchronise = true;
}

namespace {

// The count comes from GetNombreArticles and the pairs from ListeNumeros, so the two must agree
// for the reader to stay in step. Two servers give the marker, 2, then two pairs of Ident and
// state byte.
template <class T>
void EcrireEtatsTable(TXiClientServeur<T>* ATable, IFormatter* AFormateur) {
  AFormateur->EcrireInteger(kMarqueurEtats);
  AFormateur->EcrireInteger(static_cast<Integer>(ATable->GetNombreArticles()));
  for (Cardinal n : ATable->ListeNumeros()) {
    const T r = ATable->LireArticle(n);
    AFormateur->EcrireCardinal(r.Ident);
    AFormateur->EcrireByte(static_cast<Byte>(r.Etat));
  }
}

// Applies a states section to a table that must already hold its articles. The marker and the
// count are both checked before any article is changed.
template <class T>
void LireEtatsTable(TXiClientServeur<T>* ATable, IFormatter* AFormateur) {
  Integer marqueur = 0;
  AFormateur->LireInteger(marqueur);
  // A different value means that the reader does not stand at the start of a states section, and
  // the bytes that follow would be misread.
  if (marqueur != kMarqueurEtats) throw Exception(NetXiBaseUtilisateurs_RS_Decalage.Texte());
  Integer nombre = 0;
  AFormateur->LireInteger(nombre);
  // The sign is tested first, because a negative count converted to Cardinal would become a large
  // positive one.
  if (nombre < 0 || static_cast<Cardinal>(nombre) != ATable->GetNombreArticles())
    throw Exception(NetXiBaseUtilisateurs_RS_DecalageNombre.Texte());
  for (Integer i = 0; i < nombre; ++i) {
    Cardinal ident = 0;
    Byte etat = 0;
    AFormateur->LireCardinal(ident);
    AFormateur->LireByte(etat);
    const Cardinal n = ATable->NumeroParIdent(ident);
    // The pair has already been read in full, so skipping an unknown Ident or a state above
    // ES_EnService leaves the stream at the next pair, and the article keeps its state.
    if (n == 0 || etat > static_cast<Byte>(ES_EnService)) continue;
    // The whole record is read and written back with Etat alone changed, so its other fields are
    // kept.
    T r = ATable->LireArticle(n);
    r.Etat = static_cast<TypeEtatServeur>(etat);
    static_cast<TCustomXi*>(ATable)->Modifier(n, static_cast<const void*>(&r));
  }
}

}  // namespace

void TNetServeurDonnees::EcrireEtats(IFormatter* AFormateur) { EcrireEtatsTable(BaseUTI()->XiServeursDonnees(), AFormateur); }
void TNetServeurDonnees::LireEtats(IFormatter* AFormateur) { LireEtatsTable(BaseUTI()->XiServeursDonnees(), AFormateur); }
void TNetServeurSecondaire::EcrireEtats(IFormatter* AFormateur) {
  EcrireEtatsTable(BaseUTI()->XiServeursSecondaires(), AFormateur);
}
void TNetServeurSecondaire::LireEtats(IFormatter* AFormateur) { LireEtatsTable(BaseUTI()->XiServeursSecondaires(), AFormateur); }

// --- secondary servers

void TNetServeurSecondaire::VersStocke(const TypeServeurSecondaire& M, TypeNetServeurSecondaire& S) {
  S.Ident = M.Ident;
  S.GUID = M.GUID;
  S.NomPublie = M.NomPublie;
  S.Genre = M.Genre;
  // Required: a secondary server whose number is 0 or unknown to the data servers raises here and
  // is not written.
  S.IdentServeurDonnees = IdentDeReference(BaseUTI()->XiServeursDonnees(), M.NumeroServeurDonnees, false);
  S.ParametresPublication = M.ParametresPublication;
}
void TNetServeurSecondaire::DepuisStocke(const TypeNetServeurSecondaire& S, TypeServeurSecondaire& M, TEtatConversion& E) {
  M.Ident = S.Ident;
  M.GUID = S.GUID;
  M.NomPublie = S.NomPublie;
  M.Genre = S.Genre;
  // Looked up in the live table, so the data servers have to be loaded first; otherwise the
  // secondary server is marked as abandoned and not created.
  M.NumeroServeurDonnees = Requise(BaseUTI()->XiServeursDonnees(), S.IdentServeurDonnees, E);
  M.ParametresPublication = S.ParametresPublication;
  M.Synchronise = true;
}

// --- users

void TNetUtilisateur::VersStocke(const TypeUtilisateur& M, TypeNetUtilisateur& S) {
  S.Ident = M.Ident;
  S.GenreUtilisateur = M.GenreUtilisateur;
  S.Civilite = M.Civilite;
  S.Nom = M.Nom;
  S.Prenom = M.Prenom;
  S.LoginUtilisateur = M.LoginUtilisateur;
  S.MotDePasse = M.MotDePasse;
  S.MDPModifiable = M.MDPModifiable;
  S.AdminPotentiel = M.AdminPotentiel;
  S.Email = M.Email;
  S.NumTelephoneFixe = M.NumTelephoneFixe;
  S.NumTelephonePortable = M.NumTelephonePortable;
  S.IdentifiantLDAP = M.IdentifiantLDAP;
  S.IdentifiantCAS = M.IdentifiantCAS;
  // Number 0, no online account, is stored as Ident 0, but a number other than 0 that the table
  // does not know raises.
  S.IdentBrisquel = IdentDeReference(BaseUTI()->XiBrisquel(), M.NumeroBrisquel, true);
}
void TNetUtilisateur::DepuisStocke(const TypeNetUtilisateur& S, TypeUtilisateur& M, TEtatConversion& E) {
  M.Ident = S.Ident;
  M.GenreUtilisateur = S.GenreUtilisateur;
  M.Civilite = S.Civilite;
  M.Nom = S.Nom;
  M.Prenom = S.Prenom;
  M.LoginUtilisateur = S.LoginUtilisateur;
  M.MotDePasse = S.MotDePasse;
  M.MDPModifiable = S.MDPModifiable;
  M.AdminPotentiel = S.AdminPotentiel;
  M.Email = S.Email;
  M.NumTelephoneFixe = S.NumTelephoneFixe;
  M.NumTelephonePortable = S.NumTelephonePortable;
  M.IdentifiantLDAP = S.IdentifiantLDAP;
  M.IdentifiantCAS = S.IdentifiantCAS;
  // Unlike a required reference, an unknown Ident here adds an error without abandoning the
  // article: the user is kept with number 0.
  M.NumeroBrisquel = Optionnelle(BaseUTI()->XiBrisquel(), S.IdentBrisquel, E);
  M.Synchronise = true;
}

namespace {

// An enumeration stored as a 32-bit integer: its low byte, an unknown value taken as the last one.
template <class E>
E EnumerationStockee(Cardinal AValeur, E ADerniere) {
  // Only the low byte counts: 256 gives 0, the first value, while 255 gives ADerniere unless the
  // enumeration runs that far.
  const Byte b = static_cast<Byte>(AValeur);
  return b > static_cast<Byte>(ADerniere) ? ADerniere : static_cast<E>(b);
}

// A value of an older fixed form given as its hexadecimal text, converted to the current form.
template <class TCourant, class TAncien>
TCourant DepuisAncienHexa(const String& AHexa) {
  // The text goes through three forms: hexadecimal to Taille raw bytes, bytes to the older type by
  // DepuisOctets, then the older type to the current one. Taille must be a constant known at
  // compile time, as it sizes the array.
  Byte octets[TAncien::Taille];
  HexaVersOctets(AHexa, octets, sizeof octets);
  TAncien ancien{};
  ancien.DepuisOctets(octets);
  return TCourant::DepuisAncienFormat(ancien);
}

}  // namespace

template <class TS>
void TNetUtilisateurAncien<TS>::VersStocke(const TypeUtilisateur&, TS&) {
  // An older layout is never written.
  throw EExceptionSerialisationArticle(CreerResultat<TErreur>(String(this->ClassName())));
}

template <class TS>
void TNetUtilisateurAncien<TS>::DepuisStocke(const TS& S, TypeUtilisateur& M, typename Base::TEtatConversion& E) {
  M.Ident = S.Ident;
  M.GenreUtilisateur = EnumerationStockee(S.GenreUtilisateur, GU_Standard);
  // One body serves the three older layouts, and the test on the fields present in TS chooses the
  // branch at compile time. A layout with NomUtilisateur gives its single name to Nom; the fields
  // of the other branch then keep their initial values.
  if constexpr (requires { S.NomUtilisateur; }) {
    M.Nom = S.NomUtilisateur;
  } else {
    M.Civilite = S.Civilite;
    M.Nom = S.Nom;
    M.Prenom = S.Prenom;
    M.NumTelephoneFixe = S.NumTelephoneFixe;
    M.NumTelephonePortable = S.NumTelephonePortable;
    M.IdentifiantCAS = S.IdentifiantCAS;
  }
  M.LoginUtilisateur = DepuisAncienHexa<TypeLoginChiffre, TypeLoginChiffreV1>(S.LoginUtilisateurHexa);
  M.MotDePasse = DepuisAncienHexa<TypeMotDePasseChiffre, TypeMotDePasseChiffreV1>(S.MotDePasseHexa);
  M.MDPModifiable = S.MDPModifiable;
  M.AdminPotentiel = S.AdminPotentiel;
  M.Email = S.Email;
  M.IdentifiantLDAP = S.IdentifiantLDAP;
  // A layout without this field leaves NumeroBrisquel as InitialiserDonnees set it, and no error
  // is added.
  if constexpr (requires { S.IdentBrisquel; }) M.NumeroBrisquel = this->Optionnelle(this->BaseUTI()->XiBrisquel(), S.IdentBrisquel, E);
  M.Synchronise = true;
}

// The header only declares the member functions of the template, so each layout has to be
// instantiated here to be usable elsewhere; a further older layout needs its own line.
template class TNetUtilisateurAncien<TypeNetUtilisateurAvant_3_0_1>;
template class TNetUtilisateurAncien<TypeNetUtilisateurAvant_3_0_2>;
template class TNetUtilisateurAncien<TypeNetUtilisateurAvant_3_0_3>;

// --- groups

namespace {

// The rights hook after a group was read.
void InterventionGroupe(TNetXiBaseUtilisateurs& ATable, TypeGroupeUtilisateurs& AGroupe) {
  const Ref<IInterventionsBaseUtilisateurs>& hook = ATable.Interventions();
  // The hook is optional: without it the group stays as it was converted.
  if (!hook) return;
  IInfosNetBase* infos = static_cast<IInfosNetBase*>(ATable.NetBaseUTI());
  // An administration group is adjusted at each reading, whatever the version of the file. Another
  // group is updated only when the version read compares below that of the application, so one
  // from a file of the current version is left alone.
  if (AGroupe.Autorisations == GA_Admin)
    hook->AjusterGroupeAdministration(infos, AGroupe);
  else if (TypeVersion::Comparer(ATable.NetBaseUTI()->GetVersionLue(), ATable.NetBaseUTI()->GetVersionApplication()) < 0)
    hook->MettreAJourDroitsGroupe(infos, AGroupe);
}

// GA_Consult serves as the last value: a stored value above it reads as GA_Consult. A value added
// after it in the enumeration would have to replace it here, or it would be read back as
// GA_Consult.
TypeGenreAutorisation Autorisation(Cardinal AValeur) { return EnumerationStockee(AValeur, GA_Consult); }

}  // namespace

void TNetGroupeUtilisateurs::VersStocke(const TypeGroupeUtilisateurs& M, TypeNetGroupeUtilisateurs& S) {
  S.Ident = M.Ident;
  S.Nom = M.Nom;
  S.Autorisations = static_cast<Cardinal>(M.Autorisations);
  S.ConnexionAutorisee = M.ConnexionAutorisee;
  S.Droits = M.Droits;
  S.DeconnexionAuto = M.DeconnexionAuto;
  S.DelaiDeconnexion = M.DelaiDeconnexion;
  S.IdentBrisquel = IdentDeReference(BaseUTI()->XiBrisquel(), M.NumeroBrisquel, true);
}
void TNetGroupeUtilisateurs::DepuisStocke(const TypeNetGroupeUtilisateurs& S, TypeGroupeUtilisateurs& M, TEtatConversion& E) {
  M.Ident = S.Ident;
  M.Nom = S.Nom;
  M.Autorisations = Autorisation(S.Autorisations);
  M.ConnexionAutorisee = S.ConnexionAutorisee;
  M.Droits = S.Droits;
  M.DeconnexionAuto = S.DeconnexionAuto;
  M.DelaiDeconnexion = S.DelaiDeconnexion;
  M.NumeroBrisquel = Optionnelle(BaseUTI()->XiBrisquel(), S.IdentBrisquel, E);
  M.Synchronise = true;
  // Called last, on the complete group: the hook is chosen by Autorisations, and what it changes
  // would be overwritten by any field copied after it.
  InterventionGroupe(*this, M);
}

void PlacementDroitsAncienGroupe(TypeDispositionAncienGroupe ADisposition, Byte AProduit, const TByteDynArray& ADroits,
                                 const TByteDynArray& ADroitsQUILLO, TypeGroupeUtilisateurs& AGroupe) {
  // Files of the planning product (2, or 4 for this suite) held the planning client's groups; the
  // others, the school-life client's.
  const bool planning = AProduit == 2 || AProduit == 4;
  // Read from the group itself, so the caller has to convert Autorisations before calling.
  const bool administration = AGroupe.Autorisations == GA_Admin;
  if (administration) {
    AGroupe.ConnexionAutorisee[GCM_QUILLO] = true;
    AGroupe.ConnexionAutorisee[GCM_VIESCOLAIRE] = true;
  } else {
    // One client only is opened: GCM_QUILLO for products 2 and 4, GCM_VIESCOLAIRE for the others.
    // The remaining entries are not touched.
    AGroupe.ConnexionAutorisee[planning ? GCM_QUILLO : GCM_VIESCOLAIRE] = true;
  }
  if (ADisposition == TypeDispositionAncienGroupe::UneChaine) {
    // The single string goes to the client opened above: from product 2, a group that is not for
    // administration gets ADroits under GCM_QUILLO.
    if (!administration) AGroupe.Droits[planning ? GCM_QUILLO : GCM_VIESCOLAIRE] = ADroits;
  } else if (AProduit == 4) {
    // With two strings, product 4 has its first one placed under GCM_QUILLO, whereas for the other
    // products, 2 included, the first belongs to GCM_VIESCOLAIRE.
    AGroupe.Droits[GCM_QUILLO] = ADroits;
  } else {
    AGroupe.Droits[GCM_VIESCOLAIRE] = ADroits;
    AGroupe.Droits[GCM_QUILLO] = ADroitsQUILLO;
  }
}

template <class TS>
void TNetGroupeUtilisateursAncien<TS>::VersStocke(const TypeGroupeUtilisateurs&, TS&) {
  throw EExceptionSerialisationArticle(CreerResultat<TErreur>(String(this->ClassName())));
}

template <class TS>
void TNetGroupeUtilisateursAncien<TS>::DepuisStocke(const TS& S, TypeGroupeUtilisateurs& M,
                                                    typename Base::TEtatConversion& E) {
  M.Ident = S.Ident;
  M.Nom = S.Nom;
  // Set before PlacementDroitsAncienGroupe and InterventionGroupe, which both decide by it.
  M.Autorisations = Autorisation(S.Autorisations);
  M.DeconnexionAuto = S.DeconnexionAuto;
  M.DelaiDeconnexion = S.DelaiDeconnexion;
  if constexpr (requires { S.IdentBrisquel; }) M.NumeroBrisquel = this->Optionnelle(this->BaseUTI()->XiBrisquel(), S.IdentBrisquel, E);
  M.Synchronise = true;
  const Byte produit = this->NetBaseUTI()->GetProduitLu();
  // The presence of DroitsQUILLO in TS tells the two-string layouts from the one-string ones at
  // compile time; the latter pass an empty array that the UneChaine placement does not read.
  if constexpr (requires { S.DroitsQUILLO; })
    PlacementDroitsAncienGroupe(TypeDispositionAncienGroupe::DeuxChaines, produit, S.Droits, S.DroitsQUILLO, M);
  else
    PlacementDroitsAncienGroupe(TypeDispositionAncienGroupe::UneChaine, produit, S.Droits, TByteDynArray{}, M);
  InterventionGroupe(*this, M);
}

template class TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_3_0_1>;
template class TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_3_0_2>;
template class TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_4_0_0>;

// --- assignments

TNetAffectationUtilisateur::TNetAffectationUtilisateur(TNetBaseUTI* ABase, String ANom, TXiClientServeur_* ATable,
                                                       TBaseXiUTI* AModele, bool AAvant4)
    : TNetXiBaseUtilisateursType(ABase, std::move(ANom), ATable, AModele), FAvant4(AAvant4) {}

void TNetAffectationUtilisateur::VersStocke(const TypeAffectationUtilisateur& M, TypeNetAffectationUtilisateur& S) {
  // A table made for the files before 4 only reads: its server field holds the Ident of a profile,
  // which VersStocke has no way to give back.
  if (FAvant4) throw EExceptionSerialisationArticle(CreerResultat<TErreur>(String(ClassName())));
  S.Ident = M.Ident;
  S.IdentServeurDonnees = IdentDeReference(BaseUTI()->XiServeursDonnees(), M.NumeroServeurDonnees, false);
  S.IdentUtilisateur = IdentDeReference(BaseUTI()->XiUtilisateurs(), M.NumeroUtilisateur, false);
  S.IdentGroupeUtilisateurs = IdentDeReference(BaseUTI()->XiGroupes(), M.NumeroGroupeUtilisateurs, false);
}
void TNetAffectationUtilisateur::DepuisStocke(const TypeNetAffectationUtilisateur& S, TypeAffectationUtilisateur& M,
                                              TEtatConversion& E) {
  M.Ident = S.Ident;
  Cardinal identServeur = S.IdentServeurDonnees;
  if (FAvant4) {
    // The Ident of an older server profile, through the translation made when the profiles became
    // data servers; none: the assignment cannot be placed.
    TDictionnaireConvertisseurs* convertisseurs = NetBaseUTI()->GetConvertisseurs();
    // Stays 0 when there are no converters or no translation was recorded. Requise then finds a
    // required reference of 0 and abandons the assignment, rather than taking the profile's Ident
    // for that of a data server.
    Cardinal traduit = 0;
    if (convertisseurs != nullptr && convertisseurs->ContainsKey(kTranslationProfilServeur))
      traduit = convertisseurs->Translater(kTranslationProfilServeur, identServeur);
    identServeur = traduit;
  }
  // All three references are looked up even after one has failed, so the message names each one
  // missing. The data servers, users and groups therefore have to be loaded before the
  // assignments.
  M.NumeroServeurDonnees = Requise(BaseUTI()->XiServeursDonnees(), identServeur, E);
  M.NumeroUtilisateur = Requise(BaseUTI()->XiUtilisateurs(), S.IdentUtilisateur, E);
  M.NumeroGroupeUtilisateurs = Requise(BaseUTI()->XiGroupes(), S.IdentGroupeUtilisateurs, E);
  M.Synchronise = true;
}

// --- older server profiles

void TNetProfilServeurAvant_4_0_0::VersStocke(const TypeServeurDonnees&, TypeNetProfilServeurAvant_4_0_0&) {
  throw EExceptionSerialisationArticle(CreerResultat<TErreur>(String(ClassName())));
}

void TNetProfilServeurAvant_4_0_0::DepuisStocke(const TypeNetProfilServeurAvant_4_0_0& S, TypeServeurDonnees& M,
                                                TEtatConversion&) {
  // Kept for ApresChargementArticle, which runs once the article exists. There is a single field
  // for the table, so each profile has to be created before the next is read; reading ahead would
  // tie a translation to the wrong profile.
  FIdentLu = S.Ident;
  TXiServeurDonnees* serveurs = BaseUTI()->XiServeursDonnees();
  // The profile's own Ident is not reused, as the table may already hold it: with the counter at 5
  // the new data server takes 6. The counter has to move on, by the creation of this article,
  // before the next conversion, or two profiles would take the same Ident.
  M.Ident = serveurs->CompteurIdent() + 1;
  M.NomSysteme = S.Nom;
  M.NomPublie = S.Nom;
  // Only the port and the host come from the profile; the other publication parameters keep their
  // initial values.
  M.ParametresPublication.PortTcpEcoute = S.PortTcpEcoute;
  M.ParametresPublication.NomMachineLocal = S.PosteHote;
  M.Synchronise = true;
  // A GUID no data server holds.
  do {
    M.GUID = TKvFactoryGUID::CreateGUID();
  } while (serveurs->ChercherParGUID(M.GUID) != 0);
}

void TNetProfilServeurAvant_4_0_0::ApresChargementArticle(TConteneurParametre*, Cardinal ANumero, Ref<IErreur>&, const void*) {
  TDictionnaireConvertisseurs* convertisseurs = NetBaseUTI()->GetConvertisseurs();
  if (convertisseurs == nullptr || FIdentLu == 0) return;
  // The translator is made with the first profile loaded. Without any profile the key stays
  // absent, a case that the assignments test for.
  if (!convertisseurs->ContainsKey(kTranslationProfilServeur)) convertisseurs->AjouterTranslateurCardinal(kTranslationProfilServeur);
  // The new Ident is read back from the table by article number. A profile with Ident 7 that
  // became the data server with Ident 3 records 7 to 3, and an older assignment to 7 is then
  // placed on 3.
  convertisseurs->AjouterTranslation(kTranslationProfilServeur, FIdentLu, Table()->IdentParNumero(ANumero));
}
