/*
 * Carries out the administration calls: changing the supervisor's password, replacing the user
 * base, and setting the hosting, update, security and publication parameters. Where a request
 * needs checking, the check comes before the change, and a refusal leaves as an exception. Hosting
 * and update settings are read into a local record, altered there and written back whole, so what
 * the request does not mention is kept. Several actions run through ExecuterJournalise, which
 * pairs the change with its journal entry.
 */
#include "web/servicesadmin/ServicesAdministration.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

#include "application/dossiers/DossierSpecial.h"
#include "application/miseenservice/GestionPublicationControleur.h"
#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "comm/fil/UtilitairesReseau.h"
#include "comm/serveur/Serveur.h"
#include "foundation/fichiers/KvFactoryGUID.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/commun/Utf.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/journaux/JournalisationAdministration.h"
#include "web/servicesadmin/AccesServicesUTI.h"
#include "web/servicesadmin/ClientSvcMaj.h"
#include "web/servicesadmin/FichierMDPSPRPourServiceNT.h"
#include "web/servicesadmin/InfosHebergement.h"

// Placeholders in these texts are filled by position from the list in braces at the throw or
// Format call, so a change in their number or order has to be made in both places.
RESOURCESTRING(ServicesAdmin_RS_MotDePasseTropCourt, u"Le mot de passe doit comprendre au moins %d caractères");
RESOURCESTRING(ServicesAdmin_RS_SuccesMdpSPR, u"Attribution du mot de passe SPR");
RESOURCESTRING(ServicesAdmin_RS_EchecMdpSPR, u"Echec lors de l'attribution du mot de passe SPR");
RESOURCESTRING(ServicesAdmin_RS_SuperviseurAbsent, u"La base des utilisateurs n'a pas de superviseur");
RESOURCESTRING(ServicesAdmin_RS_EchecRemplacement, u"Echec du remplacement");
RESOURCESTRING(ServicesAdmin_RS_FichierHorsImport,
               u"Le fichier %s n'est pas un fichier du dossier d'import des bases des utilisateurs");
RESOURCESTRING(ServicesAdmin_RS_InfosHebergementAbsentes,
               u"Les informations d'hébergement ne sont pas disponibles dans ce processus.");
RESOURCESTRING(ServicesAdmin_RS_EchecEnregistrementParametres, u"Echec de l'enregistrement des paramètres");
RESOURCESTRING(ServicesAdmin_RS_ClientSvcMajAbsent, u"SetParametresMiseAJourAutomatique GetClientSvcMaj = NIL");
RESOURCESTRING(ServicesAdmin_RS_HeureFixeIncorrecte,
               u"Heure fixe de mise à jour incorrecte : %d (minutes après minuit, de 0 à 1439)");
RESOURCESTRING(ServicesAdmin_RS_DeblocageIP, u"Déblocage des IP suspendues");
RESOURCESTRING(ServicesAdmin_RS_ArretMiseEnService, u"Arrêt de la mise en service");
RESOURCESTRING(ServicesAdmin_RS_EchecArretMiseEnService, u"Échec lors de l'arrêt de la mise en service");
RESOURCESTRING(ServicesAdmin_RS_MiseEnService, u"Mise en service du contrôleur");
RESOURCESTRING(ServicesAdmin_RS_EchecMiseEnService, u"Échec lors de la mise en service du contrôleur");
RESOURCESTRING(ServicesAdmin_RS_ControleurActif, u"Modification impossible : le contrôleur est actif");
RESOURCESTRING(ServicesAdmin_RS_EchecDeblocageIP, u"Echec lors du déblocage des IP suspendues  (%s)");
RESOURCESTRING(ServicesAdmin_RS_Active, u"activé");
RESOURCESTRING(ServicesAdmin_RS_Desactive, u"désactivé");
RESOURCESTRING(ServicesAdmin_RS_ModePasDeBlacklistage, u"Mode sans blacklistage : %s");
RESOURCESTRING(ServicesAdmin_RS_EchecModePasDeBlacklistage, u"Echec du changement du mode sans blacklistage");
RESOURCESTRING(ServicesAdmin_RS_ModeBlacklistageMachine, u"Blacklistage par machine : %s");
RESOURCESTRING(ServicesAdmin_RS_EchecModeBlacklistageMachine, u"Echec du changement du blacklistage par machine");
RESOURCESTRING(ServicesAdmin_RS_ParametresSecurite, u"Modification des paramètres de sécurité");
RESOURCESTRING(ServicesAdmin_RS_EchecParametresSecurite, u"Echec de la modification des paramètres de sécurité");
// The values come in the order UDP state, UDP port, TCP port: with UDP on and ports "2000" and
// "3000" the entry reads "UDP activé, port UDP 2000, port TCP 3000".
RESOURCESTRING(ServicesAdmin_RS_ParametresPublication,
               u"Modification des paramètres de publication : UDP %s, port UDP %s, port TCP %s");
RESOURCESTRING(ServicesAdmin_RS_EchecParametresPublication, u"Echec de la modification des paramètres de publication");
RESOURCESTRING(ServicesAdmin_RS_InitialisationPublication, u"Réinitialisation des paramètres de publication");
RESOURCESTRING(ServicesAdmin_RS_EchecInitialisationPublication,
               u"Echec de la réinitialisation des paramètres de publication");
RESOURCESTRING(ServicesAdmin_RS_PortIncorrect, u"Port %s incorrect : \"%s\" (un port de 1 à 65535)");

namespace {

// AAction done, journaled "HIST" 0 with ASucces; when it raises, "HIST" 2 with AEchec, and the
// error goes on to the caller.
template <class F>
void ExecuterJournalise(const String& ASucces, const String& AEchec, F AAction) {
  try {
    AAction();
  } catch (...) {
    JournaliserAdministration(u"HIST", 2, AEchec);
    throw;
  }
  // Written outside the try block, so an error raised by the journal itself is not recorded as a
  // failure of AAction.
  JournaliserAdministration(u"HIST", 0, ASucces);
}

String TexteEtat(bool AActif) { return AActif ? ServicesAdmin_RS_Active.Texte() : ServicesAdmin_RS_Desactive.Texte(); }

}  // namespace

namespace {

// The path with its links followed; empty when it names nothing.
std::string CheminReel(const std::string& AChemin) {
  char tampon[PATH_MAX];
  // realpath also removes "." and ".." and fails when part of the path does not exist, which is
  // what makes its results comparable as plain text.
  if (::realpath(AChemin.c_str(), tampon) == nullptr) return {};
  return tampon;
}

// AFichier resolved, when it is a regular file inside the import folder; else raises.
String FichierDuDossierImport(const String& AFichier) {
  const String dossierDonnees = ObtenirIDossierSpecial()->GetDossierDonnees();
  // The folder name is appended without a separator, so the data folder's path has to end with
  // one.
  const std::string dossier = CheminReel(Utf8(dossierDonnees + kSousDossierImport));
  const std::string fichier = AFichier.empty() ? std::string() : CheminReel(Utf8(AFichier));
  struct stat etat {};
  // The size test comes first because the index that follows reads one character past the prefix.
  // That character must be a slash: with the folder "/d/Import", the file "/d/Import2/x" shares
  // the nine-character prefix but has "2" at index 9 and is refused.
  const bool accepte = !dossier.empty() && !fichier.empty() && fichier.size() > dossier.size() + 1 &&
                       fichier.compare(0, dossier.size(), dossier) == 0 && fichier[dossier.size()] == '/' &&
                       ::stat(fichier.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
  if (!accepte) throw Exception(ServicesAdmin_RS_FichierHorsImport, {AFichier});
  // The resolved path is returned, not the one requested, so the caller works with the very path
  // the tests were made on.
  return Utf16(fichier);
}

Ref<IAdminParametresSecuriteClientServeur> ParametresSecurite() { return ObtenirIAdminParametresSecuriteClientServeur(); }

// Reads, changes and writes back the hosting record; without one (none published, or no hosting
// number yet) the caller gets the error, never a success that changed nothing.
template <class F>
void ModifierInfosHebergement(F AModification) {
  Ref<IInfosHebergement> infos;
  if (!EssayerObtenirIInfosHebergement(infos)) throw Exception(ServicesAdmin_RS_InfosHebergementAbsentes);
  // The change is made on this local copy; if AModification raises, SetInfosHebergement is not
  // reached and the stored record keeps its values.
  TypeInfosHebergement record = infos->GetInfosHebergement();
  AModification(record);
  infos->SetInfosHebergement(record);
}

}  // namespace

// ---- ISWGestionUtilisateurs

void TSWGestionUtilisateurs::SetMotDePasseSPR(const String& AMotDePasse) {
  // Tested outside the try block, so a password that is too short is reported to the caller
  // without a journal entry. Exactly 8 characters are accepted.
  if (NombreCaracteres(AMotDePasse) < static_cast<size_t>(kLongueurMinMotDePasseSPR))
    throw REMotDePasseNonValide(ServicesAdmin_RS_MotDePasseTropCourt, {kLongueurMinMotDePasseSPR});
  try {
    const Cardinal superviseur = BaseUTIVivante()->XiUtilisateurs()->NumeroSuperviseur();
    // Number 0 stands for no supervisor. Raising inside the try block sends this case through the
    // same failure entry as a refused change.
    if (superviseur == 0) throw EInvalidOperation(ServicesAdmin_RS_SuperviseurAbsent);
    // The object has to be a named local: it then lives to the end of the try block and covers the
    // password change, whereas an unnamed temporary would be gone at the end of its own statement.
    TContexteSuperviseurConnecte contexte;  // the console acts for the controller's administrator
    // A change refused or failed inside the facade is a failure too: the caller is told.
    String cause;
    // The facade reports a refusal by returning false, which is turned into an exception so that
    // the handler below journals it. A cause, when given, is added after " : "; the journal entry
    // keeps the general text alone.
    if (!ModifierMotDePasseUtilisateur(superviseur, TypeMotDePasseChiffre::DepuisTexte(AMotDePasse), true, &cause))
      throw Exception(cause.empty() ? ServicesAdmin_RS_EchecMdpSPR.Texte() : ServicesAdmin_RS_EchecMdpSPR.Texte() + u" : " + cause);
    JournaliserAdministration(u"HIST", 0, ServicesAdmin_RS_SuccesMdpSPR.Texte());
  } catch (...) {
    JournaliserAdministration(u"HIST", 2, ServicesAdmin_RS_EchecMdpSPR.Texte());
    throw;
  }
}

void TSWGestionUtilisateurs::RemplacerFichierProfils(const String& AFichierProfil) {
  // Checked before the user base is touched; from here on the resolved path is used in place of
  // the caller's.
  const String fichier = FichierDuDossierImport(AFichierProfil);
  if (!ObtenirIGestionNetBaseUtilisateurs()->RemplacerFichier(fichier)) throw Exception(ServicesAdmin_RS_EchecRemplacement);
  // The new base's supervisor password, for the runs as a service.
  Ref<IFichierMDPSPRPourServiceNT> magasin;
  // Fetched after the replacement, so that the supervisor is read from the new base and not from
  // the one just replaced.
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TypeUtilisateur superviseur;
  // The tests run left to right, and the null test must stay ahead of the two uses of the pointer.
  // When the store is not available or the supervisor cannot be read, this step is skipped without
  // an error, as the base has already been replaced.
  if (EssayerObtenirIFichierMDPSPRPourServiceNT(magasin) && utilisateurs != nullptr &&
      utilisateurs->Lire(utilisateurs->NumeroSuperviseur(), superviseur))
    magasin->EcrireMotDePasseSPR(superviseur.MotDePasse);
  Ref<IServeur> serveur;
  if (EssayerObtenirIServeur(serveur)) serveur->SetIdentServeurDonnees(0);
}

// ---- ISWInfosHebergement

void TSWInfosHebergement::SetNumeroHeberge(const String& ANumeroHeberge) {
  Ref<IPersistanceParametresApplicatif> parametres = ObtenirIListePersistanceParametresApplicatif()->Obtenir(NDS_Application);
  if (!parametres) throw Exception(ServicesAdmin_RS_EchecEnregistrementParametres);
  const DomNode racine = parametres->GetRacine();
  // The search is made again after each removal, so duplicates go too: with two NUMEROHEBERGE
  // elements the loop runs twice, and the third search ends it. The single element appended below
  // is then the only one a later read can find.
  for (DomNode n = racine.selectSingleNode(u"NUMEROHEBERGE"); n; n = racine.selectSingleNode(u"NUMEROHEBERGE"))
    racine.removeChild(n);
  DomNode element = racine.ownerDocument().createElement(u"NUMEROHEBERGE");
  element.setText(ANumeroHeberge);
  racine.appendChild(element);
  // The edits above change the document in memory; this call comes last so that what is saved
  // holds the new element and none of the old ones.
  parametres->Enregistrer();
}

void TSWInfosHebergement::SetDateEcheanceHebergement(const TXSDateTime& ADateEcheance) {
  // trunc drops the fractional part of the date value, so 45000.75 is stored as 45000.
  ModifierInfosHebergement([&](TypeInfosHebergement& AInfos) { AInfos.DateEcheanceHebergement = std::trunc(ADateEcheance.Valeur); });
}

void TSWInfosHebergement::SetDateEcheanceCertificat(const TXSDateTime& ADateEcheance) {
  ModifierInfosHebergement([&](TypeInfosHebergement& AInfos) { AInfos.DateEcheanceCertificat = std::trunc(ADateEcheance.Valeur); });
}

// Adds to the messages already in the record and replaces none. A new GUID is created at each
// call, so sending the same text twice gives two entries. Unlike the due dates above, the end of
// validity keeps its fractional part.
void TSWInfosHebergement::NotifierMessage(const String& AMessage, const TXSDateTime& ADateFinValidite) {
  ModifierInfosHebergement([&](TypeInfosHebergement& AInfos) {
    TypeMessageHebergement message;
    message.Identifiant = TKvFactoryGUID::CreateGUID();
    message.StrMessage = AMessage;
    message.DateFinValidite = ADateFinValidite.Valeur;
    AInfos.MessagesHTML.push_back(message);
  });
}

// ---- ISWParametresMiseAJourAutomatique

void TSWParametresMiseAJourAutomatique::SetParametresMiseAJourAutomatique(const TInfosMiseAJourAutomatique& AParametres) {
  Ref<IClientSvcMaj> client;
  if (!EssayerObtenirIClientSvcMaj(client)) throw Exception(ServicesAdmin_RS_ClientSvcMajAbsent);
  // Refused before the parameters are read or changed. 1439 is 23:59, the last minute accepted,
  // and the bound also means the later conversion to Integer cannot overflow. It applies even when
  // the request turns the automatic update off.
  if (AParametres.HeureFixe >= kMinutesParJour)
    throw EConvertError(ServicesAdmin_RS_HeureFixeIncorrecte, {static_cast<Int64>(AParametres.HeureFixe)});
  // Starting from the current parameters keeps the other options: only the osmMajAutomatique
  // member of the set is added or removed, the rest of OptionsMaj goes back as it was read.
  TypeParamClientSvcMajV1 parametres = client->GetParametres();
  if (AParametres.Active) parametres.OptionsMaj.Inclure(osmMajAutomatique);
  else parametres.OptionsMaj.Exclure(osmMajAutomatique);
  parametres.HeureMaj = static_cast<Integer>(AParametres.HeureFixe);
  parametres.MajDemarrage = AParametres.AuDemarrage;
  client->SetParametres(parametres);
}

// ---- ISWParametresSecurite

String TSWParametresSecurite::GetParametres() { return ParametresSecurite()->GetParametres(); }

String TSWParametresSecurite::GetInfosSurveillance() { return ParametresSecurite()->GetInfosSurveillance(); }

void TSWParametresSecurite::Initialiser(const String& ADonnees) {
  ExecuterJournalise(ServicesAdmin_RS_ParametresSecurite, ServicesAdmin_RS_EchecParametresSecurite, [&] {
    // The first entry of a settings text is "version 1.0", blank included: it is kept as it
    // stands, the filter would otherwise make every text unreadable.
    static const String kEntreeVersion = u"version 1.0;";
    // The prefix must match exactly, semicolon included. It is cut off before filtering and put
    // back in front, so "version 1.0;abc" sends only "abc" through the filter; a text without the
    // prefix is filtered whole and nothing is added to it.
    const bool avecVersion = ADonnees.starts_with(kEntreeVersion);
    const String reste = avecVersion ? ADonnees.substr(kEntreeVersion.size()) : ADonnees;
    ParametresSecurite()->SetParametres((avecVersion ? kEntreeVersion : String()) +
                                        TFiltreFailleXSS::FiltrePourParametreSecuriteClientServeur(reste, String()));
  });
}

void TSWParametresSecurite::EffacerBlackList() {
  try {
    Ref<IServeur> serveur;
    if (EssayerObtenirIServeur(serveur)) serveur->EffacerBlacklist();
    JournaliserAdministration(u"HIST", 0, ServicesAdmin_RS_DeblocageIP.Texte());
  } catch (const std::exception& e) {
    // The original error is replaced by one whose text holds its cause in parentheses; what()
    // gives bytes, hence the decoding from UTF-8.
    throw Exception(ServicesAdmin_RS_EchecDeblocageIP, {Utf8Decode(e.what())});
  }
}

bool TSWParametresSecurite::GetModePasDeBlacklistage() { return ParametresSecurite()->GetModePasDeBlacklistage(); }

void TSWParametresSecurite::SetModePasDeBlacklistage(bool AValeur) {
  // The success text is composed before the action runs and names the state requested, for example
  // "Mode sans blacklistage : activé".
  ExecuterJournalise(Format(ServicesAdmin_RS_ModePasDeBlacklistage.Texte(), {TexteEtat(AValeur)}),
                     ServicesAdmin_RS_EchecModePasDeBlacklistage,
                     [&] { ParametresSecurite()->SetModePasDeBlacklistage(AValeur); });
}

bool TSWParametresSecurite::GetModeBlacklistageMachine() { return ParametresSecurite()->GetModeBlacklistageMachine(); }

void TSWParametresSecurite::SetModeBlacklistageMachine(bool AValeur) {
  ExecuterJournalise(Format(ServicesAdmin_RS_ModeBlacklistageMachine.Texte(), {TexteEtat(AValeur)}),
                     ServicesAdmin_RS_EchecModeBlacklistageMachine,
                     [&] { ParametresSecurite()->SetModeBlacklistageMachine(AValeur); });
}

// ---- ISWPublicationControleur

void TSWPublicationControleur::ArreterMiseEnService(const TContexteArretMiseEnService& AContexte) {
  try {
    // The last argument is the opposite of the request's flag: a stop that is not forced passes
    // true, a forced one passes false.
    TypeContexteDesactivation contexte = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, !AContexte.ForcerArret);
    // A false result becomes an exception so that it reaches the std::exception handler below and
    // is journaled like any other failure.
    if (!ObtenirIGestionPublicationControleur()->ArreterMiseEnService(contexte))
      throw Exception(ServicesAdmin_RS_EchecArretMiseEnService);
  } catch (const EErreurArretMiseEnServiceClientsConnectes& e) {
    // This handler must stay ahead of the general one, since the first that matches is taken. It
    // changes the error into the class registered for this interface, keeping its message. An
    // exception thrown from a handler is not caught by its neighbours, so this refusal writes no
    // failure entry.
    throw REDesactivationImpossibleClientsConnectes(e.Message());
  } catch (const std::exception& e) {
    // Two entries are made: the general text under "HIST" and the actual cause under "TRACE". The
    // bare throw then passes on the same exception object with its own type.
    JournaliserAdministration(u"HIST", 2, ServicesAdmin_RS_EchecArretMiseEnService.Texte());
    JournaliserAdministration(u"TRACE", 2, Utf8Decode(e.what()));
    throw;
  }
  JournaliserAdministration(u"HIST", 0, ServicesAdmin_RS_ArretMiseEnService.Texte());
}

void TSWPublicationControleur::MettreEnService() {
  ExecuterJournalise(ServicesAdmin_RS_MiseEnService, ServicesAdmin_RS_EchecMiseEnService, [] {
    TypeContexteActivation contexte;
    // Raising on a false result is what makes ExecuterJournalise record a failure; a plain return
    // would be journaled as a success.
    if (!ObtenirIGestionPublicationControleur()->MettreEnService(contexte)) throw Exception(ServicesAdmin_RS_EchecMiseEnService);
  });
}

void TSWPublicationControleur::InitialiserParametres() {
  ExecuterJournalise(ServicesAdmin_RS_InitialisationPublication, ServicesAdmin_RS_EchecInitialisationPublication,
                     [] { ObtenirIGestionPublicationControleur()->InitialiserParametres(); });
}

TInfosPublication TSWPublicationControleur::GetParametresPublication() {
  Ref<IGestionPublicationControleur> publication = ObtenirIGestionPublicationControleur();
  TInfosPublication r;
  r.ActiverUdp = publication->GetActiverUdp();
  r.PortUdp = publication->GetPortUdp();
  r.PortTcp = publication->GetPortTcp();
  return r;
}

void TSWPublicationControleur::SetParametresPublication(const TInfosPublication& AParam) {
  const String succes = Format(ServicesAdmin_RS_ParametresPublication.Texte(), {TexteEtat(AParam.ActiverUdp), AParam.PortUdp, AParam.PortTcp});
  ExecuterJournalise(succes, ServicesAdmin_RS_EchecParametresPublication, [&] {
    Ref<IGestionPublicationControleur> publication = ObtenirIGestionPublicationControleur();
    // Tested inside the journaled action, so a refusal because the controller is active also
    // leaves a failure entry.
    if (ObtenirIServeur()->EstActif()) throw Exception(ServicesAdmin_RS_ControleurActif);
    // Every port checked before anything changes; a value left as it is stays whatever it was.
    const struct {
      const char16_t* Nom;
      TypeProtocolePort Protocole;
      String Actuel;
      // A reference into AParam, valid because the table does not outlive the call.
      const String& Demande;
    } ports[] = {{u"UDP", PP_UDP, publication->GetPortUdp(), AParam.PortUdp},
                 {u"TCP", PP_TCP, publication->GetPortTcp(), AParam.PortTcp}};
    // A requested port equal to the current one passes whatever its conversion gives, so UDP can
    // be switched on or off without first correcting an old port. A different one must convert to
    // a registered or dynamic port. The first refusal ends the loop by raising, before
    // SetParametres is reached. The number itself is not used: ports are handed on as text.
    for (const auto& port : ports) {
      Integer numero = 0;
      const TypeResultatConversionPort lu = ConvertirPort(port.Demande, port.Protocole, numero);
      if (port.Demande != port.Actuel && lu != RCP_PortEnregistre && lu != RCP_PortDynamique)
        throw EConvertError(ServicesAdmin_RS_PortIncorrect, {String(port.Nom), port.Demande});
    }
    // One call, one save: the three values reach the file together or not at all.
    publication->SetParametres(AParam.ActiverUdp, AParam.PortUdp, AParam.PortTcp);
  });
}
