/*
 * Turns one change of a user-base article into a network order, and applies it again in the
 * process that receives it. On the sending side CreerOrdreReplication reads the record and picks
 * the order class, and the serialiser replaces table numbers by Idents. On the receiving side the
 * reader rebuilds the record with local numbers, and TraiterOrdre hands it to Appliquer, which
 * changes the published base and announces the change. Every EcrireArticle is paired with a
 * LireArticle that must read the same fields, in the same order and widths.
 */
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"

#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/ordres/TransportOrdres.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(OrdresModificationBU_RS_GenreInconnu_D, u"Genre de modification inconnu (%d)");
RESOURCESTRING(OrdresModificationBU_RS_ValeurHorsBornes_SD, u"Valeur hors bornes pour %s (%d)");

ENREGISTRER_CLASSE_SERIALISABLE(TOrdreModificationBaseUtilisateurs)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreModificationUtilisateur)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreModificationGroupeUtilisateurs)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreModificationAffectationUtilisateur)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreModificationServeurDonnees)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreModificationServeurSecondaire)

namespace {

// ---- references: a number of the writer's table out as an Ident, an Ident in as a number of the reader's

template <class TTable>
void EcrireReference(IFormatter* F, TTable* ATable, Cardinal ANumero) {
  // Zero is written for an empty reference and also when there is no table to translate with, so
  // that the field keeps its place in the stream.
  F->EcrireLongWord(ATable && ANumero != 0 ? ATable->IdentParNumero(ANumero) : 0);
}

// The Ident is consumed before the table is tested, so the fields after it stay aligned even
// without a base. ANumero is overwritten in each case, with 0 when the Ident is 0, the table is
// missing or the Ident is unknown to it.
template <class TTable>
void LireReference(IFormatter* F, TTable* ATable, Cardinal& ANumero) {
  LongWord ident = 0;
  F->LireLongWord(ident);
  ANumero = ATable && ident != 0 ? ATable->NumeroParIdent(ident) : 0;
}

// An enumeration read as a number: refused outside its values.
template <class E>
void LireEnum(IFormatter* F, E& AValeur, bool ACommeOctet, const char16_t* ANom) {
  // The width must be the one the writer used: the servers' Etat and Genre are written as one
  // byte, GenreUtilisateur and Autorisations as a LongInt.
  Integer v = 0;
  if (ACommeOctet) {
    Byte b = 0;
    F->LireByte(b);
    v = b;
  } else {
    F->LireLongInt(v);
  }
  // Tested before the cast, so AValeur keeps its former value when the read is refused. For an
  // enumeration of three values, 0 to 2 pass, while 3 and -1 throw with the field name and the
  // number.
  if (v < 0 || v >= TEnumTraits<E>::Nombre)
    throw Exception(Format(OrdresModificationBU_RS_ValeurHorsBornes_SD.Texte(), {String(ANom), v}));
  AValeur = static_cast<E>(v);
}

// The count travels as a Word, so at most 65535 addresses are written: of 70000, the last 4465
// stay behind. Count and loop share the same n, which keeps the count true to what follows it.
void EcrireAdresses(IFormatter* F, const std::vector<String>& AAdresses) {
  const std::size_t n = std::min<std::size_t>(AAdresses.size(), 0xFFFF);
  F->EcrireWord(static_cast<Word>(n));
  for (std::size_t i = 0; i < n; ++i) F->EcrireString(AAdresses[i]);
}

// Replaces the list rather than extending it. Strings are added one by one, so the announced count
// alone reserves no memory. The Word index cannot wrap: for the largest n, 65535, the loop ends
// when i reaches 65535.
void LireAdresses(IFormatter* F, std::vector<String>& AAdresses) {
  Word n = 0;
  F->LireWord(n);
  AAdresses.clear();
  for (Word i = 0; i < n; ++i) {
    String a;
    F->LireString(a);
    AAdresses.push_back(std::move(a));
  }
}

// Listening and public fields are written by two separate functions because a secondary server
// puts Chiffre and Racine between them, while a data server writes them back to back.
void EcrireEcoute(IFormatter* F, const TypeParametresPublication& P) {
  F->EcrireString(P.AdresseIPEcoute);
  F->EcrireString(P.PortTcpEcoute);
  F->EcrireString(P.AdresseIPEcouteAdmin);
  F->EcrireString(P.PortTcpAdmin);
}
void LireEcoute(IFormatter* F, TypeParametresPublication& P) {
  F->LireString(P.AdresseIPEcoute);
  F->LireString(P.PortTcpEcoute);
  F->LireString(P.AdresseIPEcouteAdmin);
  F->LireString(P.PortTcpAdmin);
}
void EcrirePublique(IFormatter* F, const TypeParametresPublication& P) {
  EcrireAdresses(F, P.AdressesIPLocale);
  F->EcrireString(P.NomMachineLocal);
  F->EcrireString(P.AdressePublique);
  F->EcrireString(P.PortTcpPublic);
  F->EcrireDateTime(P.DateDerniereUtilisation);
}
void LirePublique(IFormatter* F, TypeParametresPublication& P) {
  LireAdresses(F, P.AdressesIPLocale);
  F->LireString(P.NomMachineLocal);
  F->LireString(P.AdressePublique);
  F->LireString(P.PortTcpPublic);
  F->LireDateTime(P.DateDerniereUtilisation);
}

// Without a base there is no table either, and references are then written and read as 0 instead
// of failing.
template <class T>
T* TableDe(IAccesBaseUtilisateurs* ABase, T* (IAccesBaseUtilisateurs::*AAcces)()) {
  return ABase ? (ABase->*AAcces)() : nullptr;
}

// A creation received from the network keeps the Ident the controller gave the article, so that
// the later changes of the same article find it. References are checked as in a guarded creation.
Cardinal CreerAvecIdent(TXiClientServeur_& ATable, void* AData, Cardinal AIdent) {
  if (TReferencements invalides = ATable.ReferencementsInvalides(AData); !invalides.empty())
    throw EExceptionReferencementInvalide(std::move(invalides));
  ATable.EcrireIdent(AData, AIdent);
  // An Ident of 0, or one already in the table, creates nothing and ends in the same exception as
  // a failed creation. A creation order received twice therefore throws the second time instead of
  // making a duplicate.
  const Cardinal n = AIdent != 0 && ATable.NumeroParIdent(AIdent) == 0 ? ATable.Creer(AData) : 0;
  if (n == 0) throw EExceptionCreationImpossible(&ATable);
  // The counter only moves up: from 10, Ident 15 raises it to 15 and Ident 7 leaves it at 10. It
  // thus never stays below an Ident received here.
  if (ATable.CompteurIdent() < AIdent) ATable.SetCompteurIdent(AIdent);
  return n;
}

// Applying a change by Ident (the treatment of every order).
template <class TTable, class T>
void Appliquer(TTable* (IAccesBaseUtilisateurs::*AAcces)(), void (*ANotifier)(TTable*, TypeGenreModifBU, Cardinal),
               TypeGenreModifBU AGenre, Cardinal AIdent, T ARecord) {
  // ARecord is a copy, so writing the Ident into it leaves the order's Article alone. Without a
  // published base, its network tables or the table concerned, the order ends quietly with no
  // change.
  Ref<IAccesBaseUtilisateurs> base;
  if (!EssayerObtenirIAccesBaseUtilisateurs(base) || !base || !base->NetXiPresent()) return;
  TTable* table = ((*base).*AAcces)();
  if (!table) return;
  // Zero for a creation, which has no article yet, and for an Ident the local table does not hold.
  // In the second case nothing is changed or announced, yet both hooks still run with the number
  // 0.
  Cardinal numero = AGenre == GM_Creation ? 0 : table->NumeroParIdent(AIdent);
  base->AvantModificationNetXi(AGenre, numero);
  // A guard whose destructor calls the after hook on each way out, an exception from the table
  // included. It holds numero by reference, so after a creation the hook gets the new number, or 0
  // if the creation threw. It must stay declared after base and numero, which it uses while being
  // destroyed. Its destructor swallows exceptions because one leaving it would terminate the
  // process.
  struct TApres {
    IAccesBaseUtilisateurs& B;
    TypeGenreModifBU G;
    Cardinal& N;
    ~TApres() {
      try {
        B.ApresModificationNetXi(G, N);
      } catch (...) {
        // The pending changes stay for the next write.
      }
    }
  } apres{*base, AGenre, numero};
  switch (AGenre) {
    case GM_Creation:
      numero = CreerAvecIdent(*table, &ARecord, AIdent);
      if (numero > 0) ANotifier(table, GM_Creation, AIdent);
      break;
    case GM_Modification:
      if (numero > 0) {
        // The order's Ident replaces the one read with the record, so a modification cannot give
        // the article another Ident.
        table->EcrireIdent(&ARecord, AIdent);
        table->ModifierArticle(numero, ARecord);
        ANotifier(table, GM_Modification, AIdent);
      }
      break;
    case GM_Suppression:
      if (numero > 0) {
        table->SupprimerArticle(numero);
        ANotifier(table, GM_Suppression, AIdent);
      }
      break;
  }
}

// Builds the order from what the table holds now, which may be later than the change being
// notified; if the article has gone, the result is null. A deletion skips the read and carries an
// empty record that SerialiserRequete does not write. The downcast is unchecked, so ATable must be
// the table that goes with TOrdre.
template <class TOrdre, class TTable>
TOrdreReseauPossede Creer(Ref<IInterlocuteur> AInterlocuteur, TXiClientServeur_& ATable, Cardinal AIdent,
                          TypeGenreModifBU AGenre) {
  decltype(TOrdre::Article) record{};
  if (AGenre != GM_Suppression) {
    auto& table = static_cast<TTable&>(ATable);
    const Cardinal n = table.NumeroParIdent(AIdent);
    if (n == 0 || !table.LireArticleSiExiste(n, record)) return nullptr;
  }
  return TOrdreReseauPossede(::Creer<TOrdre>(std::move(AInterlocuteur), record, AIdent, AGenre));
}

}  // namespace

// ---- the base order

void TOrdreModificationBaseUtilisateurs::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireLongInt(static_cast<LongInt>(FGenre));
  AFormateur->EcrireLongWord(FIdent);
  if (FGenre == GM_Suppression) return;
  // The sender's own base comes first because the record's numbers belong to it. With neither that
  // base nor a published one, the record is still written, its references as 0.
  Ref<IAccesBaseUtilisateurs> base = FBaseEmettrice;
  if (!base) EssayerObtenirIAccesBaseUtilisateurs(base);
  EcrireArticle(AFormateur, base.get());
}

void TOrdreModificationBaseUtilisateurs::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  LongInt genre = 0;
  AFormateur->LireLongInt(genre);
  // Refused before FGenre is set, so a received order cannot carry a kind that the switch in
  // Appliquer does not handle.
  if (genre < GM_Creation || genre > GM_Suppression)
    throw Exception(Format(OrdresModificationBU_RS_GenreInconnu_D.Texte(), {genre}));
  FGenre = static_cast<TypeGenreModifBU>(genre);
  AFormateur->LireLongWord(FIdent);
  if (FGenre == GM_Suppression) return;
  Ref<IAccesBaseUtilisateurs> base;
  EssayerObtenirIAccesBaseUtilisateurs(base);
  LireArticle(AFormateur, base.get());
}

// ---- users

void TOrdreModificationUtilisateur::EcrireArticle(IFormatter* F, IAccesBaseUtilisateurs* ABase) {
  const TypeUtilisateur& a = Article;
  F->EcrireLongWord(a.Ident);
  F->EcrireString(a.Civilite);
  F->EcrireString(a.Nom);
  F->EcrireString(a.Prenom);
  F->EcrireString(a.LoginUtilisateur.EnHexa());
  F->EcrireString(a.MotDePasse.EnHexa());
  F->EcrireBoolean(a.MDPModifiable);
  F->EcrireBoolean(a.AdminPotentiel);
  F->EcrireLongInt(static_cast<LongInt>(a.GenreUtilisateur));
  F->EcrireString(a.Email);
  F->EcrireString(a.NumTelephoneFixe);
  F->EcrireString(a.NumTelephonePortable);
  F->EcrireString(a.IdentifiantLDAP);
  F->EcrireString(a.IdentifiantCAS);
  EcrireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiBrisquel), a.NumeroBrisquel);
}

void TOrdreModificationUtilisateur::LireArticle(IFormatter* F, IAccesBaseUtilisateurs* ABase) {
  TypeUtilisateur& a = Article;
  F->LireLongWord(a.Ident);
  F->LireString(a.Civilite);
  F->LireString(a.Nom);
  F->LireString(a.Prenom);
  // One buffer serves login and password, so the first must be converted before the second read
  // overwrites it.
  String hexa;
  F->LireString(hexa);
  a.LoginUtilisateur.DepuisHexa(hexa);
  F->LireString(hexa);
  a.MotDePasse.DepuisHexa(hexa);
  F->LireBoolean(a.MDPModifiable);
  F->LireBoolean(a.AdminPotentiel);
  LireEnum(F, a.GenreUtilisateur, false, u"GenreUtilisateur");
  F->LireString(a.Email);
  F->LireString(a.NumTelephoneFixe);
  F->LireString(a.NumTelephonePortable);
  F->LireString(a.IdentifiantLDAP);
  F->LireString(a.IdentifiantCAS);
  LireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiBrisquel), a.NumeroBrisquel);
}

Ref<IResultat> TOrdreModificationUtilisateur::TraiterOrdre() {
  // Accessor and notifier must name the same table type, or the template does not compile. An
  // exception raised by the change passes on to whoever runs the order.
  Appliquer(&IAccesBaseUtilisateurs::XiUtilisateur, &NotifierChangementUtilisateurs, FGenre, FIdent, Article);
  return nullptr;
}

// ---- user groups

void TOrdreModificationGroupeUtilisateurs::EcrireArticle(IFormatter* F, IAccesBaseUtilisateurs*) {
  const TypeGroupeUtilisateurs& a = Article;
  F->EcrireLongWord(a.Ident);
  F->EcrireString(a.Nom);
  F->EcrireLongInt(static_cast<LongInt>(a.Autorisations));
  // Neither a count nor the client kind is written, so the entries are matched by position. Adding
  // or moving a kind here means the same change in LireArticle and in the processes at the other
  // end.
  for (TypeGenreClientMetier g : {GCM_QUILLO, GCM_VIESCOLAIRE}) {
    F->EcrireBoolean(a.ConnexionAutorisee[g]);
    F->EcrireValeur(&a.Droits[g], TypeInfo<TByteDynArray>());
  }
  F->EcrireBoolean(a.DeconnexionAuto);
  F->EcrireLongWord(a.DelaiDeconnexion);
}

void TOrdreModificationGroupeUtilisateurs::LireArticle(IFormatter* F, IAccesBaseUtilisateurs*) {
  TypeGroupeUtilisateurs& a = Article;
  F->LireLongWord(a.Ident);
  F->LireString(a.Nom);
  LireEnum(F, a.Autorisations, false, u"Autorisations");
  for (TypeGenreClientMetier g : {GCM_QUILLO, GCM_VIESCOLAIRE}) {
    F->LireBoolean(a.ConnexionAutorisee[g]);
    F->LireValeur(&a.Droits[g], TypeInfo<TByteDynArray>());
  }
  F->LireBoolean(a.DeconnexionAuto);
  F->LireLongWord(a.DelaiDeconnexion);
}

Ref<IResultat> TOrdreModificationGroupeUtilisateurs::TraiterOrdre() {
  Appliquer(&IAccesBaseUtilisateurs::XiGroupeUtilisateurs, &NotifierChangementGroupes, FGenre, FIdent, Article);
  return nullptr;
}

// ---- assignments

void TOrdreModificationAffectationUtilisateur::EcrireArticle(IFormatter* F, IAccesBaseUtilisateurs* ABase) {
  const TypeAffectationUtilisateur& a = Article;
  F->EcrireLongWord(a.Ident);
  // Each of the three references is translated by its own table. The receiver finds them only if
  // it already holds those articles, so their creations have to be applied before this assignment.
  EcrireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiServeurDonnees), a.NumeroServeurDonnees);
  EcrireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiGroupeUtilisateurs), a.NumeroGroupeUtilisateurs);
  EcrireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiUtilisateur), a.NumeroUtilisateur);
}

void TOrdreModificationAffectationUtilisateur::LireArticle(IFormatter* F, IAccesBaseUtilisateurs* ABase) {
  TypeAffectationUtilisateur& a = Article;
  F->LireLongWord(a.Ident);
  LireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiServeurDonnees), a.NumeroServeurDonnees);
  LireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiGroupeUtilisateurs), a.NumeroGroupeUtilisateurs);
  LireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiUtilisateur), a.NumeroUtilisateur);
}

Ref<IResultat> TOrdreModificationAffectationUtilisateur::TraiterOrdre() {
  Appliquer(&IAccesBaseUtilisateurs::XiAffectationUtilisateur, &NotifierChangementAffectations, FGenre, FIdent, Article);
  return nullptr;
}

// ---- data servers

void TOrdreModificationServeurDonnees::EcrireArticle(IFormatter* F, IAccesBaseUtilisateurs*) {
  const TypeServeurDonnees& a = Article;
  F->EcrireLongWord(a.Ident);
  F->EcrireString(a.GUID);
  F->EcrireString(a.NomSysteme);
  F->EcrireString(a.NomPublie);
  F->EcrireString(a.FichierBase);
  F->EcrireByte(static_cast<Byte>(a.Etat));
  EcrireEcoute(F, a.ParametresPublication);
  EcrirePublique(F, a.ParametresPublication);
}

void TOrdreModificationServeurDonnees::LireArticle(IFormatter* F, IAccesBaseUtilisateurs*) {
  TypeServeurDonnees& a = Article;
  F->LireLongWord(a.Ident);
  F->LireString(a.GUID);
  F->LireString(a.NomSysteme);
  F->LireString(a.NomPublie);
  F->LireString(a.FichierBase);
  LireEnum(F, a.Etat, true, u"Etat");
  LireEcoute(F, a.ParametresPublication);
  LirePublique(F, a.ParametresPublication);
}

Ref<IResultat> TOrdreModificationServeurDonnees::TraiterOrdre() {
  Appliquer(&IAccesBaseUtilisateurs::XiServeurDonnees, &NotifierChangementServeursDonnees, FGenre, FIdent, Article);
  return nullptr;
}

// ---- secondary servers

void TOrdreModificationServeurSecondaire::EcrireArticle(IFormatter* F, IAccesBaseUtilisateurs* ABase) {
  const TypeServeurSecondaire& a = Article;
  F->EcrireLongWord(a.Ident);
  F->EcrireString(a.GUID);
  F->EcrireString(a.NomPublie);
  F->EcrireByte(static_cast<Byte>(a.Genre));
  EcrireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiServeurDonnees), a.NumeroServeurDonnees);
  F->EcrireByte(static_cast<Byte>(a.Etat));
  EcrireEcoute(F, a.ParametresPublication);
  F->EcrireBoolean(a.ParametresPublication.Chiffre);
  F->EcrireString(a.ParametresPublication.Racine);
  EcrirePublique(F, a.ParametresPublication);
}

void TOrdreModificationServeurSecondaire::LireArticle(IFormatter* F, IAccesBaseUtilisateurs* ABase) {
  TypeServeurSecondaire& a = Article;
  F->LireLongWord(a.Ident);
  F->LireString(a.GUID);
  F->LireString(a.NomPublie);
  LireEnum(F, a.Genre, true, u"Genre");
  // A secondary server that arrives before its data server reads 0 here, and the reference check
  // made on creation then decides.
  LireReference(F, TableDe(ABase, &IAccesBaseUtilisateurs::XiServeurDonnees), a.NumeroServeurDonnees);
  LireEnum(F, a.Etat, true, u"Etat");
  LireEcoute(F, a.ParametresPublication);
  F->LireBoolean(a.ParametresPublication.Chiffre);
  F->LireString(a.ParametresPublication.Racine);
  LirePublique(F, a.ParametresPublication);
}

Ref<IResultat> TOrdreModificationServeurSecondaire::TraiterOrdre() {
  Appliquer(&IAccesBaseUtilisateurs::XiServeurSecondaire, &NotifierChangementServeursSecondaires, FGenre, FIdent, Article);
  return nullptr;
}

// ---- sending side

Integer AutorisationsReplication(TypeGenreTableBU ATable) {
  return ATable == GT_ServeurDonnees || ATable == GT_ServeurSecondaire ? AutorisationTousConnectes : AutorisationTousLogues;
}

TOrdreReseauPossede CreerOrdreReplication(TypeGenreTableBU ATable, Ref<IInterlocuteur> AInterlocuteur,
                                          TXiClientServeur_& ATableArticle, Cardinal AIdent, TypeGenreModifBU AGenre,
                                          Ref<IAccesBaseUtilisateurs> ABase) {
  // Stays null for a table kind outside the switch and when the article can no longer be read, so
  // callers must test the result.
  TOrdreReseauPossede ordre;
  switch (ATable) {
    case GT_Utilisateur:
      ordre = Creer<TOrdreModificationUtilisateur, TXiUtilisateur>(std::move(AInterlocuteur), ATableArticle, AIdent, AGenre);
      break;
    case GT_GroupeUtilisateurs:
      ordre = Creer<TOrdreModificationGroupeUtilisateurs, TXiGroupeUtilisateurs>(std::move(AInterlocuteur), ATableArticle,
                                                                                 AIdent, AGenre);
      break;
    case GT_AffectationUtilisateur:
      ordre = Creer<TOrdreModificationAffectationUtilisateur, TXiAffectationUtilisateur>(std::move(AInterlocuteur),
                                                                                         ATableArticle, AIdent, AGenre);
      break;
    case GT_ServeurDonnees:
      ordre = Creer<TOrdreModificationServeurDonnees, TXiServeurDonnees>(std::move(AInterlocuteur), ATableArticle, AIdent,
                                                                         AGenre);
      break;
    case GT_ServeurSecondaire:
      ordre = Creer<TOrdreModificationServeurSecondaire, TXiServeurSecondaire>(std::move(AInterlocuteur), ATableArticle,
                                                                               AIdent, AGenre);
      break;
  }
  // The order keeps the base because references are translated when it is written, not here. The
  // cast holds since each class created above derives from the base order.
  if (ordre) static_cast<TOrdreModificationBaseUtilisateurs&>(*ordre).SetBaseEmettrice(std::move(ABase));
  return ordre;
}

// A new order class needs a line here, a case in CreerOrdreReplication and a registration at the
// top of the file.
void AccepterOrdresReplication() {
  TListeOrdresAcceptes::AccepterRequete<TOrdreModificationUtilisateur>();
  TListeOrdresAcceptes::AccepterRequete<TOrdreModificationGroupeUtilisateurs>();
  TListeOrdresAcceptes::AccepterRequete<TOrdreModificationAffectationUtilisateur>();
  TListeOrdresAcceptes::AccepterRequete<TOrdreModificationServeurDonnees>();
  TListeOrdresAcceptes::AccepterRequete<TOrdreModificationServeurSecondaire>();
}
