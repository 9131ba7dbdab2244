#include "application/miseenservice/GestionPublicationControleur.h"

#include "comm/moduleserveur/ModuleServeurControleurSV.h"

TGestionPublicationControleur::TGestionPublicationControleur(Ref<IServeur> AServeur,
                                                             Ref<IStockageParametresConnexionServeur> AStockage)
    : TObjetInterfacable(true), FServeur(std::move(AServeur)), FStockage(std::move(AStockage)) {
  if (!FServeur || !FStockage)
    throw EArgumentException(u"La publication du contrôleur demande le serveur et ses paramètres de connexion.");
}

bool TGestionPublicationControleur::ArreterMiseEnService(TypeContexteDesactivation& AContexte) {
  return FServeur->Desactiver(AContexte, false);
}

bool TGestionPublicationControleur::MettreEnService(TypeContexteActivation& AContexte) {
  return FServeur->Activer(AContexte, false);
}

void TGestionPublicationControleur::InitialiserParametres() {
  FServeur->PortsParDefaut();
  Enregistrer();
}

void TGestionPublicationControleur::SetActiverUdp(bool AValeur) {
  FServeur->SetUdpAutorise(AValeur);
  Enregistrer();
}

void TGestionPublicationControleur::SetPortUdp(const String& AValeur) {
  FServeur->SetPortUdp(AValeur);
  Enregistrer();
}

void TGestionPublicationControleur::SetPortTcp(const String& AValeur) {
  FServeur->SetPortTcp(AValeur);
  Enregistrer();
}

void TGestionPublicationControleur::Enregistrer() {
  TParametresConnexionIServeur parametres(*FServeur);
  FStockage->Ecrire(parametres);
}
