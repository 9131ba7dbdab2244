#pragma once
// A user-base file of users who may log in as a web service and are no administrators (a group of
// the modification profile on one data server), the first one, kLoginServiceWeb, with a password:
// made as an administrator makes it (one transaction, the file written once).
#include "tests/e2e/GroupeServiceWebEssai.h"
#include "tests/e2e/ProcessusControleurSV.h"
#include "tests/userbase_base/InstanciateurEssai.h"
#include "tests/userbase_services/BaseUtilisateursParServices.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/services/InterfacesServicesUTI.h"

namespace e2e {

inline constexpr const char16_t* kLoginServiceWeb = u"serviceweb";
inline constexpr const char16_t* kMotDePasseServiceWeb = u"Service web 1";

// The base file where the controller of AControleur reads it (its common data folder).
inline String CheminBaseUtilisateurs(const ControleurLance& AControleur) {
  return Utf8Decode((AControleur.DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string());
}

// AN users written to the base file the controller of AControleur reads. AAleas: each user's LDAP
// identifier is as many letters and digits drawn at random (a base whose reply hardly compresses).
// AMotsDePasse: the users after the first have a password too (banc::MotDePasseGenere).
inline void EcrireBaseServiceWeb(const ControleurLance& AControleur, Integer AN, std::size_t AAleas = 0,
                                 bool AMotsDePasse = false) {
  static constexpr char16_t kChiffresEtLettres[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
  fs::create_directories(AControleur.DossierApplication(true));
  Ref<TInstanciateurBaseUTIServeur> instanciateur(Creer<TInstanciateurBaseUTIServeur>(Byte(1)));
  essai::TPaireServices p(*instanciateur, 1, CheminBaseUtilisateurs(AControleur));
  const banc::TSuperviseurConnecte superviseur(p.Base.get());
  Ref<ITransactionBase> transaction = p.Base->CreerTransaction(false);
  const Cardinal groupe = CreerGroupeServiceWeb(*p.Service<IServiceGroupeUtilisateurs>(), u"Services web");
  Cardinal serveur = 0;
  p.Service<IServiceServeurDonnees>()->Creer(u"srv", serveur);
  Ref<IServiceUtilisateur> utilisateurs = p.Service<IServiceUtilisateur>();
  Ref<IServiceAffectationUtilisateur> affectations = p.Service<IServiceAffectationUtilisateur>();
  std::uint32_t alea = 12345;
  for (Integer i = 0; i < AN; ++i) {
    Cardinal n = 0, a = 0;
    const String login = i == 0 ? String(kLoginServiceWeb) : banc::LoginGenere(i);
    utilisateurs->Creer(String(), u"Nom" + IntToStr(i), String(), TypeLoginChiffre::DepuisTexte(login), GU_Standard, n);
    if (AAleas != 0) {
      String aleas(AAleas, u'a');
      for (char16_t& c : aleas) c = kChiffresEtLettres[(alea = alea * 1103515245u + 12345u) >> 16 & 63];
      utilisateurs->ModifierIdentifiantLDAP(n, aleas);
    }
    if (i == 0) utilisateurs->ModifierMotDePasse(n, TypeMotDePasseChiffre::DepuisTexte(kMotDePasseServiceWeb));
    if (i != 0 && AMotsDePasse) utilisateurs->ModifierMotDePasse(n, TypeMotDePasseChiffre::DepuisTexte(banc::MotDePasseGenere(i)));
    affectations->Creer(serveur, n, groupe, a);
  }
  transaction->Valider();
  p.Net->EcrireBase();
}

}  // namespace e2e
