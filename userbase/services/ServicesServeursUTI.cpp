/*
 * Creates, duplicates, changes and deletes the records of the data servers and of their secondary
 * servers. A call checks the caller's right first, then reads or builds a record, writes it
 * through its table and sends the change notice with the record's Ident. The Modifier... methods
 * only supply the field to set: the private template Modifier of their class does the checks, the
 * read, the write and the notice. Deleting a data server goes through the assignment service and
 * the secondary server service, so the dependent records pass their own checks and notices inside
 * the same transaction.
 */
#include "userbase/services/ServicesServeursUTI.h"

#include "comm/fil/UtilitairesReseau.h"
#include "comm/proxies/ListeProxies.h"
#include "foundation/fichiers/KvFactoryGUID.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

RESOURCESTRING(ServicesServeursUTI_RS_AssociationServeurNonArrete,
               u"Impoosible de supprimer l'association au poste hôte si le Serveur n'est pas arrêté");

namespace {

// Both services of this file are declared with this mask, so a change here touches the two
// together.
constexpr Cardinal kMasqueServicesUTI = 16;
// %0:s takes the source name; the numbered form below adds the counter as %1:d. NomDeCopie passes
// its arguments in that order.
constexpr char16_t kNomCopie[] = u"%0:s - Copie";
constexpr char16_t kNomCopieNumerotee[] = u"%0:s - Copie (%1:d)";

// The first name built from ASource that AExiste does not find.
template <class F>
String NomDeCopie(const String& ASource, F&& AExiste) {
  // The plain suffix is tried first, then numbers from 2. For "A" with "A - Copie" and "A - Copie
  // (2)" taken, the result is "A - Copie (3)". The source name is not parsed, so a copy of "A -
  // Copie" starts at "A - Copie - Copie", and an empty name gives " - Copie".
  String candidat = Format(kNomCopie, {ASource});
  for (Integer k = 2; AExiste(candidat); ++k) candidat = Format(kNomCopieNumerotee, {ASource, k});
  return candidat;
}

}  // namespace

// ---- Data servers ----

void TServiceServeurDonnees::DefinirProxies() {
  DeclarerService<IServiceServeurDonnees>(kMasqueServicesUTI, [this](IInfoServiceInvocable* d) {
    // The table bound to a parameter tells which records its number refers to. Methods and
    // parameters are named as text, which the compiler cannot compare with the interface: after
    // renaming one there, change it here too.
    TXiServeurDonnees* table = Base()->XiServeursDonnees();
    LierParametreNumero(d, u"Creer", u"ANumeroCree", table);
    LierParametreNumero(d, u"Dupliquer", u"ANumeroServeurDonnees", table);
    LierParametreNumero(d, u"Dupliquer", u"ANumeroCree", table);
    // These methods all name their target with the same parameter, hence the loop. Creer and
    // Dupliquer are bound apart because they also hand back a number, ANumeroCree.
    for (const char16_t* methode :
         {u"ModifierNomSysteme", u"ModifierNomPublie", u"ModifierNomBaseAssociee", u"ModifierAdresseIpEcoute",
          u"ModifierPortTcpEcoute", u"ModifierAdresseIpEcouteAdmin", u"ModifierPortTcpEcouteAdmin", u"ModifierAdressesIpLocales",
          u"ModifierNomMachineLocale", u"ModifierAdressePublique", u"ModifierPortTcpPublic", u"SupprimerAssociationPosteHote",
          u"Supprimer"})
      LierParametreNumero(d, methode, u"ANumeroServeurDonnees", table);
  });
}

// Draws GUIDs until the table finds no record with the one drawn (0 means none). Nothing is
// reserved: a GUID counts as taken only once a record holding it has been created, so Creer and
// Dupliquer store it in the record they are about to write.
String TServiceServeurDonnees::NouveauGUID() {
  String guid;
  do guid = TKvFactoryGUID::CreateGUID();
  while (Base()->XiServeursDonnees()->ChercherParGUID(guid) != 0);
  return guid;
}

void TServiceServeurDonnees::Creer(const String& ANomSysteme, Cardinal& ANumeroCree) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiServeurDonnees* table = Base()->XiServeursDonnees();
  TypeServeurDonnees s = table->NouvelArticle();
  s.GUID = NouveauGUID();
  s.NomSysteme = ANomSysteme;
  // Ports are kept as text in the publication parameters, here and in the Modifier... methods.
  s.ParametresPublication.PortTcpEcoute = u"49500";
  ANumeroCree = table->CreerArticle(s);
  TypeServeurDonnees lu{};
  // The notice needs the Ident of the stored record, so the record is read back by its new number.
  // If it is not found, no notice goes out, but the caller still receives the number.
  if (table->LireArticleSiExiste(ANumeroCree, lu)) NotifierChangementServeursDonnees(table, GM_Creation, lu.Ident);
}

void TServiceServeurDonnees::Dupliquer(Cardinal ANumeroServeurDonnees, bool ARecupererUtilisateurs, Cardinal& ANumeroCree) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiServeurDonnees* table = Base()->XiServeursDonnees();
  // The new server and the copied assignments form one unit: an exception from any of them leaves
  // the block before it completes.
  EnTransaction([&] {
    const TypeServeurDonnees source = table->LireArticle(ANumeroServeurDonnees);
    TypeServeurDonnees copie = table->NouvelArticle();
    // The whole parameter block is taken over, with the listen addresses and ports but also the
    // local addresses and machine name that tie a server to its host. FichierBase and Etat are not
    // copied and keep what NouvelArticle gives.
    copie.ParametresPublication = source.ParametresPublication;
    copie.GUID = NouveauGUID();
    // The two names are searched independently, each among names of its own sort, so their
    // suffixes can differ: "X - Copie (2)" as system name beside "Y - Copie" as published name.
    copie.NomSysteme = NomDeCopie(source.NomSysteme, [&](const String& n) { return table->ChercherParNomSysteme(n) != 0; });
    copie.NomPublie = NomDeCopie(source.NomPublie, [&](const String& n) { return table->ChercherParNomPublie(n) != 0; });
    const Cardinal cree = table->CreerArticle(copie);
    TypeServeurDonnees lu{};
    if (table->LireArticleSiExiste(cree, lu)) NotifierChangementServeursDonnees(table, GM_Creation, lu.Ident);
    if (ARecupererUtilisateurs) {
      TXiAffectationUtilisateur* affectations = Base()->XiAffectations();
      // Going through the service rather than the table gives each copied assignment the caller
      // check, the administration group check and the notice of a normal creation.
      Ref<IServiceAffectationUtilisateur> service = Service<IServiceAffectationUtilisateur>();
      // The list is that of the source server, while the new assignments belong to cree. User and
      // group are taken over unchanged, and the number returned in nouvelle is not used.
      for (Cardinal a : affectations->ListerDuServeurDonnees(ANumeroServeurDonnees)) {
        const TypeAffectationUtilisateur affectation = affectations->LireArticle(a);
        Cardinal nouvelle = 0;
        service->Creer(cree, affectation.NumeroUtilisateur, affectation.NumeroGroupeUtilisateurs, nouvelle);
      }
    }
    // Set last, so that the caller's variable keeps its old value when a step above raises.
    ANumeroCree = cree;
  });
}

// Common path of the changes to a data server. The caller's right and the permission to modify
// record N come before the read; AModifier then edits a copy in memory. An exception from
// AModifier therefore prevents both the write and the notice. The whole record is written back,
// not just the edited field.
template <class F>
void TServiceServeurDonnees::Modifier(Cardinal N, F&& AModifier) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiServeurDonnees* table = Base()->XiServeursDonnees();
  VerifierModificationAutorisee(table, N);
  TypeServeurDonnees s = table->LireArticle(N);
  AModifier(s);
  table->ModifierArticle(N, s);
  NotifierChangementServeursDonnees(table, GM_Modification, s.Ident);
}

void TServiceServeurDonnees::ModifierNomSysteme(Cardinal ANumeroServeurDonnees, const String& ANomSysteme) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.NomSysteme = ANomSysteme; });
}

void TServiceServeurDonnees::ModifierNomPublie(Cardinal ANumeroServeurDonnees, const String& ANomPublie) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.NomPublie = ANomPublie; });
}

void TServiceServeurDonnees::ModifierNomBaseAssociee(Cardinal ANumeroServeurDonnees, const String& ANomBase) {
  // The associated base is held in the field FichierBase, the one Dupliquer leaves out.
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.FichierBase = ANomBase; });
}

void TServiceServeurDonnees::ModifierAdresseIpEcoute(Cardinal ANumeroServeurDonnees, const String& AAdresseIp) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.AdresseIPEcoute = AAdresseIp; });
}

void TServiceServeurDonnees::ModifierPortTcpEcoute(Cardinal ANumeroServeurDonnees, const String& APort) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.PortTcpEcoute = APort; });
}

void TServiceServeurDonnees::ModifierAdresseIpEcouteAdmin(Cardinal ANumeroServeurDonnees, const String& AAdresseIp) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.AdresseIPEcouteAdmin = AAdresseIp; });
}

void TServiceServeurDonnees::ModifierPortTcpEcouteAdmin(Cardinal ANumeroServeurDonnees, const String& APort) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.PortTcpAdmin = APort; });
}

void TServiceServeurDonnees::ModifierAdressesIpLocales(Cardinal ANumeroServeurDonnees, const std::vector<String>& AAdressesIp) {
  // The given list replaces the stored one entirely; nothing is merged.
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.AdressesIPLocale = AAdressesIp; });
}

void TServiceServeurDonnees::ModifierNomMachineLocale(Cardinal ANumeroServeurDonnees, const String& ANomMachine) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.NomMachineLocal = ANomMachine; });
}

void TServiceServeurDonnees::ModifierAdressePublique(Cardinal ANumeroServeurDonnees, const String& AAdresse) {
  // The text is stored as received, whereas the secondary server's public URL is normalised by
  // DefinirAdressePublique.
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.AdressePublique = AAdresse; });
}

void TServiceServeurDonnees::ModifierPortTcpPublic(Cardinal ANumeroServeurDonnees, const String& APort) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) { s.ParametresPublication.PortTcpPublic = APort; });
}

void TServiceServeurDonnees::SupprimerAssociationPosteHote(Cardinal ANumeroServeurDonnees) {
  Modifier(ANumeroServeurDonnees, [&](TypeServeurDonnees& s) {
    // Tested inside the lambda, on the record Modifier has just read, and before anything is
    // cleared or written.
    if (s.Etat != ES_Arrete) throw Exception(ServicesServeursUTI_RS_AssociationServeurNonArrete);
    // Addresses and machine name go together, as a launch records them together. With no stored
    // address left there is nothing for the next launch to mismatch, so the server can then be
    // tied to another machine.
    s.ParametresPublication.AdressesIPLocale.clear();
    s.ParametresPublication.NomMachineLocal.clear();
  });
}

void TServiceServeurDonnees::Supprimer(Cardinal ANumeroServeurDonnees) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiServeurDonnees* table = Base()->XiServeursDonnees();
  // Checked before the transaction opens, so a refusal costs no work on the dependent records.
  VerifierSuppressionAutorisee(table, ANumeroServeurDonnees);
  EnTransaction([&] {
    // Dependents go before the data server, since both kinds hold its number. Neither Supprimer
    // called here opens a transaction, so their deletions belong to this one, and a refusal for
    // one of them stops the whole deletion.
    Ref<IServiceAffectationUtilisateur> affectations = Service<IServiceAffectationUtilisateur>();
    for (Cardinal a : Base()->XiAffectations()->ListerDuServeurDonnees(ANumeroServeurDonnees)) affectations->Supprimer(a);
    Ref<IServiceServeurSecondaire> secondaires = Service<IServiceServeurSecondaire>();
    for (Cardinal s : Base()->XiServeursSecondaires()->ListerDuServeurDonnees(ANumeroServeurDonnees)) secondaires->Supprimer(s);
    // Read while the record still exists: the notice after the deletion needs the Ident, which can
    // then no longer be looked up.
    const Cardinal ident = table->IdentParNumero(ANumeroServeurDonnees);
    table->SupprimerArticle(ANumeroServeurDonnees);
    NotifierChangementServeursDonnees(table, GM_Suppression, ident);
  });
}

// ---- Secondary servers ----

void TServiceServeurSecondaire::DefinirProxies() {
  DeclarerService<IServiceServeurSecondaire>(kMasqueServicesUTI, [this](IInfoServiceInvocable* d) {
    TXiServeurSecondaire* table = Base()->XiServeursSecondaires();
    // Creer involves two tables: the number it receives is that of a data server, the number it
    // returns that of a secondary server.
    LierParametreNumero(d, u"Creer", u"ANumeroServeurDonnees", Base()->XiServeursDonnees());
    LierParametreNumero(d, u"Creer", u"ANumeroCree", table);
    for (const char16_t* methode :
         {u"ModifierNomPublie", u"ModifierAdresseIpEcouteDonnees", u"ModifierPortTcpEcouteDonnees",
          u"ModifierAdresseIpEcouteAdminDonnees", u"ModifierPortTcpEcouteAdminDonnees", u"ModifierChiffre", u"ModifierRacine",
          u"ModifierAdressesIpLocalesDonnees", u"ModifierNomMachineLocaleDonnees", u"ModifierUrlPubliqueDonnees",
          u"ModifierPortTcpPublicDonnees", u"SupprimerAssociationPosteHote", u"Supprimer"})
      LierParametreNumero(d, methode, u"ANumeroServeurSecondaire", table);
  });
}

void TServiceServeurSecondaire::Creer(Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANomPublie,
                                      const String& ARacine, Cardinal& ANumeroCree) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiServeurSecondaire* table = Base()->XiServeursSecondaires();
  TypeServeurSecondaire s = table->NouvelArticle();
  // Same search as NouveauGUID, but among the secondary servers: uniqueness is checked within this
  // table only.
  do s.GUID = TKvFactoryGUID::CreateGUID();
  while (table->ChercherParGUID(s.GUID) != 0);
  s.NumeroServeurDonnees = ANumeroServeurDonnees;
  s.Genre = AGenre;
  s.NomPublie = ANomPublie;
  s.ParametresPublication.Chiffre = false;
  // Default listen port, as text. ModifierPortTcpEcouteDonnees and ModifierChiffre each change
  // their own field, so switching Chiffre does not move the port.
  s.ParametresPublication.PortTcpEcoute = u"80";
  s.ParametresPublication.Racine = ARacine;
  ANumeroCree = table->CreerArticle(s);
  TypeServeurSecondaire lu{};
  // Read back for its Ident, as for a data server; no record found means no notice.
  if (table->LireArticleSiExiste(ANumeroCree, lu)) NotifierChangementServeursSecondaires(table, GM_Creation, lu.Ident);
}

// The same sequence as for a data server, on the secondary servers' table and with its own
// notifier. AModifier may raise to refuse a change, since nothing has been written at that point.
template <class F>
void TServiceServeurSecondaire::Modifier(Cardinal N, F&& AModifier) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiServeurSecondaire* table = Base()->XiServeursSecondaires();
  VerifierModificationAutorisee(table, N);
  TypeServeurSecondaire s = table->LireArticle(N);
  AModifier(s);
  table->ModifierArticle(N, s);
  NotifierChangementServeursSecondaires(table, GM_Modification, s.Ident);
}

void TServiceServeurSecondaire::ModifierNomPublie(Cardinal ANumeroServeurSecondaire, const String& ANomPublie) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.NomPublie = ANomPublie; });
}

void TServiceServeurSecondaire::ModifierAdresseIpEcouteDonnees(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.AdresseIPEcoute = AAdresseIp; });
}

void TServiceServeurSecondaire::ModifierPortTcpEcouteDonnees(Cardinal ANumeroServeurSecondaire, const String& APort) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.PortTcpEcoute = APort; });
}

void TServiceServeurSecondaire::ModifierAdresseIpEcouteAdminDonnees(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.AdresseIPEcouteAdmin = AAdresseIp; });
}

void TServiceServeurSecondaire::ModifierPortTcpEcouteAdminDonnees(Cardinal ANumeroServeurSecondaire, const String& APort) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.PortTcpAdmin = APort; });
}

void TServiceServeurSecondaire::ModifierChiffre(Cardinal ANumeroServeurSecondaire, bool AChiffre) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.Chiffre = AChiffre; });
}

void TServiceServeurSecondaire::ModifierRacine(Cardinal ANumeroServeurSecondaire, const String& ARacine) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.Racine = ARacine; });
}

void TServiceServeurSecondaire::ModifierAdressesIpLocalesDonnees(Cardinal ANumeroServeurSecondaire,
                                                                 const std::vector<String>& AAdressesIp) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.AdressesIPLocale = AAdressesIp; });
}

void TServiceServeurSecondaire::ModifierNomMachineLocaleDonnees(Cardinal ANumeroServeurSecondaire, const String& ANomMachine) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.NomMachineLocal = ANomMachine; });
}

void TServiceServeurSecondaire::ModifierUrlPubliqueDonnees(Cardinal ANumeroServeurSecondaire, const String& AUrl) {
  // DefinirAdressePublique works on the copy in memory. When it refuses the text, its exception
  // passes through Modifier before the write and the stored URL stays.
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { DefinirAdressePublique(s.ParametresPublication, AUrl); });
}

void TServiceServeurSecondaire::ModifierPortTcpPublicDonnees(Cardinal ANumeroServeurSecondaire, const String& APort) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) { s.ParametresPublication.PortTcpPublic = APort; });
}

void TServiceServeurSecondaire::SupprimerAssociationPosteHote(Cardinal ANumeroServeurSecondaire) {
  Modifier(ANumeroServeurSecondaire, [&](TypeServeurSecondaire& s) {
    // Etat is not consulted here, unlike for a data server, so the link to the host can be removed
    // while the secondary server runs.
    s.ParametresPublication.AdressesIPLocale.clear();
    s.ParametresPublication.NomMachineLocal.clear();
  });
}

// Opens no transaction, as it deletes a single record. When a data server is deleted, this runs
// once per secondary server inside that deletion's transaction.
void TServiceServeurSecondaire::Supprimer(Cardinal ANumeroServeurSecondaire) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiServeurSecondaire* table = Base()->XiServeursSecondaires();
  VerifierSuppressionAutorisee(table, ANumeroServeurSecondaire);
  // Taken before the deletion, for the notice that follows it.
  const Cardinal ident = table->IdentParNumero(ANumeroServeurSecondaire);
  table->SupprimerArticle(ANumeroServeurSecondaire);
  NotifierChangementServeursSecondaires(table, GM_Suppression, ident);
}
