#pragma once
// The controller's console started on a free loopback port with the components its SOAP
// administration services look up: a user base made by the server-side instanciator in a
// temporary folder, the administration journal, the security parameters, the application's
// settings file and the special folders. Calls are real envelopes posted with libcurl.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "platform/soap/SoapClient.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/web/serveur/ServeurHttpEssai.h"
#include "tests/web_administration/AdministrationEssai.h"
#include "tests/web_connexion/ClientCurl.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/console/AdministrationHttpControleurSV.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/soap/InvocationSoap.h"

namespace essai {

// How the administration journal names the tests' own calls through the console: the account
// running the tests, on the loopback.
inline String AppelantEssai() {
  const passwd* compte = ::getpwuid(::geteuid());
  return u" (compte " + Utf8Decode(compte != nullptr ? compte->pw_name : std::to_string(::geteuid())) + u", adresse 127.0.0.1)";
}

// The answer to one call: its result, or its fault.
struct TAppelSoap {
  long Statut = 0;
  std::optional<soap::SoapFault> Faute;
  soap::SoapValue Resultat;
  std::string Corps;
};

inline soap::SoapValue Texte(const String& ATexte) {
  soap::SoapValue v;
  v.Text = ATexte;
  return v;
}
inline soap::SoapValue Booleen(bool AValeur) {
  soap::SoapValue v;
  v.Kind = soap::SoapKind::Boolean;
  v.Boolean = AValeur;
  return v;
}

class ServicesAdmin : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    std::filesystem::create_directories(FDossier / "Import");
    Dossiers = Ref<TDossierSpecialEssai>(Creer<TDossierSpecialEssai>(DossierDonnees()));
    Publier(IDossierSpecial::iid, static_cast<IDossierSpecial*>(Dossiers.get()));
    Journal = Ref<TAdminServeurJournalEvenement>(Creer<TAdminServeurJournalEvenement>(DossierDonnees()));
    Publier(IAdminJournalEvenement::iid, static_cast<IAdminJournalEvenement*>(Journal.get()));
    Gestion = Ref<TGestionBaseUtilisateurs>(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(Instanciateur.get())), String(), nullptr, &Evenements));
    Gestion->SetNomFichier(Chemin("SrvLicSV.profils"));
    Gestion->Instancier();
    ASSERT_EQ(Gestion->Charger(true), RCB_Cree);
    Publier(IGestionBaseUtilisateurs::iid, static_cast<IGestionNetBaseUtilisateurs*>(Gestion.get()));
    Publier(IGestionNetBaseUtilisateurs::iid, static_cast<IGestionNetBaseUtilisateurs*>(Gestion.get()));
    Connecte = Ref<IGestionUtilisateurConnecte>(Creer<TGestionUtilisateurConnecte>(
        Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Gestion.get()))));
    Publier(IGestionUtilisateurConnecte::iid, Connecte.get());
    // The security parameters, published in the service locator until RetirerSecurite.
    Securite = Ref<TParametreSecuriteClientServeur>(Creer<TParametreSecuriteClientServeur>(nullptr, false));
    TSingletonDictionnaireExtensions::AjouterExtension(IAdminParametresSecuriteClientServeur::iid,
                                                       static_cast<IAdminParametresSecuriteClientServeur*>(Securite.get()));
    Parametres = Ref<TPersistanceParametresApplicatif>(
        Creer<TPersistanceParametresApplicatif>(Chemin("ControleurSV.xcfg"), NDS_Application, nullptr));
    ListeParametres->Ajouter(Ref<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(Parametres.get())));
    Publier(IListePersistanceParametresApplicatif::iid, static_cast<IListePersistanceParametresApplicatif*>(ListeParametres.get()));
    Console = std::make_unique<TAdministrationHttpControleurSV>(DossierDonnees(), nullptr);
    Console->DefinirSourceParametres([] {
      TParametresConsoleHttp p;
      p.Administrable = true;
      p.PortTcp = u"0";
      return std::optional<TParametresConsoleHttp>(p);
    });
  }
  void TearDown() override {
    Console.reset();
    RetirerPublications();
    Gestion->Liberer();
    DossierTemporaire::TearDown();
  }
  // Every publication of the test withdrawn, latest first.
  void RetirerPublications() {
    for (auto it = FPublies.rbegin(); it != FPublies.rend(); ++it) TSingletonDictionnaireExtensions::SupprimerExtension(*it);
    FPublies.clear();
    RetirerSecurite();
  }
  // The test's security parameters withdrawn (a server module publishes its own).
  void RetirerSecurite() {
    if (Securite) TSingletonDictionnaireExtensions::SupprimerExtension(IAdminParametresSecuriteClientServeur::iid);
    Securite = nullptr;
  }

  void Publier(const TGUID& AGuid, IInterface* AObjet) {
    TSingletonDictionnaireExtensions::AjouterExtension(AGuid, AObjet);
    FPublies.push_back(AGuid);
  }
  String DossierDonnees() const { return Utf8Decode(FDossier.string() + "/"); }
  TBaseXiUTI& Base() { return *Gestion->BaseXiUTI(); }

  // The console started while AClient runs on another thread (the services run on this one).
  // ALitteral: the services document/literal.
  void AvecConsole(const std::function<void(int)>& AClient, bool ALitteral = false) {
    AvecBoucle([&] { Console->Start(ALitteral, u"80"); }, [&] { AClient(Console->PortEcoute()); });
    Console->Stop();
  }

  // One call of an operation of a registered port, with SOAPAction as the WSDL gives it.
  TAppelSoap Appeler(int APort, const char16_t* APortService, const char16_t* AOperation, std::vector<soap::SoapValue> AArgs = {}) {
    TAppelSoap r;
    const soap::SoapService* service = Console->RegistreSoap().Registre().FindByPort(APortService);
    if (service == nullptr) {
      ADD_FAILURE() << "no port " << Utf8Encode(APortService);
      return r;
    }
    const soap::SoapOperation* op = service->FindOperation(AOperation);
    if (op == nullptr) {
      ADD_FAILURE() << "no operation " << Utf8Encode(AOperation);
      return r;
    }
    const std::string corps = soap::WriteRequest(*service, *op, AArgs);
    const TReponseCurl reponse = RequeteCurl(
        APort, "POST", "/sv/administration/controleur/" + Utf8Encode(APortService),
        {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + Utf8Encode(soap::SoapAction(*service, *op)) + "\""}, &corps);
    r.Statut = reponse.Statut;
    r.Corps = reponse.Corps;
    soap::SoapCall appel;
    appel.Operation = op;
    try {
      soap::ReadResponse(reponse.Corps, *service, appel);
      r.Resultat = appel.Result;
    } catch (const soap::SoapFault& f) {
      r.Faute = f;
    }
    return r;
  }

  // The blank value of a registered type, to fill.
  soap::SoapValue Vide(const char16_t* AType) {
    const soap::SoapType* t = Console->RegistreSoap().Registre().FindType(u"urn:SVSvcAdminControleur-Types", AType);
    EXPECT_NE(t, nullptr) << Utf8Encode(AType);
    return t == nullptr ? soap::SoapValue() : soap::SoapValue::Blank(*t);
  }

  // The "HIST" events of the journal as its XML page.
  String Historique() { return Journal->GetPageXml({u"HIST"}, 0); }

  Ref<TDossierSpecialEssai> Dossiers;
  Ref<TAdminServeurJournalEvenement> Journal;
  Ref<TInstanciateurBaseUTIServeur> Instanciateur{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  TGestionnaireInvocateursMultiples Evenements;
  Ref<TGestionBaseUtilisateurs> Gestion;
  Ref<IGestionUtilisateurConnecte> Connecte;
  Ref<TParametreSecuriteClientServeur> Securite;
  Ref<TPersistanceParametresApplicatif> Parametres;
  Ref<TListePersistanceParametresApplicatif> ListeParametres{Creer<TListePersistanceParametresApplicatif>()};
  std::unique_ptr<TAdministrationHttpControleurSV> Console;

 private:
  std::vector<TGUID> FPublies;
};

}  // namespace essai
