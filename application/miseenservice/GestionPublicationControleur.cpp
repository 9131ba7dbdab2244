/*
 * Keeps the server's ports and stored settings in step, and makes a stop, once acknowledged,
 * outlive start-up. Each change of settings passes through ChangerEtEnregistrer, which applies it,
 * saves it and rolls it back on failure. The activation methods share FArretAcquitte: an accepted
 * stop raises it, a successful MettreEnService lowers it, and start-up's activation reads it both
 * before and after calling the server.
 */
#include "application/miseenservice/GestionPublicationControleur.h"

#include "comm/fil/UtilitairesReseau.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(GestionPublicationControleur_RS_PortIncorrect,
               u"Port %s de publication incorrect dans les paramètres : \"%s\" (un port de 1 à 65535). Le contrôleur n'est "
               u"pas mis en service.");

String MotifPortsPublicationIncorrects(IServeur& AServeur) {
  const struct {
    const char16_t* Nom;
    TypeProtocolePort Protocole;
    bool Utilise;
    String Port;
  } ports[] = {{u"TCP", PP_TCP, true, AServeur.GetPortTcp()}, {u"UDP", PP_UDP, AServeur.GetUdpAutorise(), AServeur.GetPortUdp()}};
  for (const auto& port : ports) {
    // The UDP port is not judged while UDP is off. TCP comes first in the table, so with both
    // ports wrong the message names TCP.
    if (!port.Utilise) continue;
    Integer numero = 0;
    const TypeResultatConversionPort lu = ConvertirPort(port.Port, port.Protocole, numero);
    if ((lu != RCP_PortEnregistre && lu != RCP_PortDynamique) || numero < 1 || numero > 65535)
      return Format(GestionPublicationControleur_RS_PortIncorrect.Texte(), {String(port.Nom), port.Port});
  }
  return String();
}

TGestionPublicationControleur::TGestionPublicationControleur(Ref<IServeur> AServeur,
                                                             Ref<IStockageParametresConnexionServeur> AStockage)
    : TObjetInterfacable(true), FServeur(std::move(AServeur)), FStockage(std::move(AStockage)) {
  if (!FServeur || !FStockage)
    throw EArgumentException(u"La publication du contrôleur demande le serveur et ses paramètres de connexion.");
}

bool TGestionPublicationControleur::ArreterMiseEnService(TypeContexteDesactivation& AContexte) {
  const bool arrete = FServeur->Desactiver(AContexte, false);
  // Only an accepted stop is remembered; a refused one leaves the flag as it was and so does not
  // hold start-up back.
  if (arrete) FArretAcquitte = true;
  return arrete;
}

bool TGestionPublicationControleur::MettreEnService(TypeContexteActivation& AContexte) {
  const String motif = MotifPortsPublicationIncorrects(*FServeur);
  if (!motif.empty()) throw Exception(motif);
  const bool actif = FServeur->Activer(AContexte, false);
  if (actif) FArretAcquitte = false;
  return actif;
}

bool TGestionPublicationControleur::MettreEnServiceAuDemarrage(TypeContexteActivation& AContexte) {
  if (FArretAcquitte) return FServeur->EstActif();
  const bool actif = FServeur->Activer(AContexte, false);
  // The loop may turn inside the activation (a subscriber's wait): a stop acknowledged meanwhile
  // found the ports still closed, or was followed by their opening.
  if (!FArretAcquitte) return actif;
  // The flag was down when Activer was called, so a stop came in while it ran. The answer is then
  // read from the server itself, not from what Activer or Desactiver returned.
  TypeContexteDesactivation contexte = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, false);
  FServeur->Desactiver(contexte, true);
  return FServeur->EstActif();
}

template <class F>
void TGestionPublicationControleur::ChangerEtEnregistrer(F AChangement) {
  const bool udp = FServeur->GetUdpAutorise();
  const String portUdp = FServeur->GetPortUdp();
  const String portTcp = FServeur->GetPortTcp();
  try {
    AChangement();
    // Built after AChangement, so that it carries the new values to the store.
    TParametresConnexionIServeur parametres(*FServeur);
    FStockage->Ecrire(parametres);
  } catch (...) {
    // What the file holds stays what the server holds.
    try {
      if (FServeur->GetUdpAutorise() != udp) FServeur->SetUdpAutorise(udp);
      if (FServeur->GetPortUdp() != portUdp) FServeur->SetPortUdp(portUdp);
      if (FServeur->GetPortTcp() != portTcp) FServeur->SetPortTcp(portTcp);
    } catch (...) {
    }
    // Rethrows the first error: the inner handler has ended, so whatever a failed restoration
    // raised is gone and the caller learns why the change or the save failed.
    throw;
  }
}

void TGestionPublicationControleur::InitialiserParametres() {
  ChangerEtEnregistrer([&] { FServeur->PortsParDefaut(); });
}

void TGestionPublicationControleur::SetActiverUdp(bool AValeur) {
  ChangerEtEnregistrer([&] { FServeur->SetUdpAutorise(AValeur); });
}

void TGestionPublicationControleur::SetPortUdp(const String& AValeur) {
  ChangerEtEnregistrer([&] { FServeur->SetPortUdp(AValeur); });
}

void TGestionPublicationControleur::SetPortTcp(const String& AValeur) {
  ChangerEtEnregistrer([&] { FServeur->SetPortTcp(AValeur); });
}

void TGestionPublicationControleur::SetParametres(bool AActiverUdp, const String& APortUdp, const String& APortTcp) {
  if (FServeur->GetUdpAutorise() == AActiverUdp && FServeur->GetPortUdp() == APortUdp && FServeur->GetPortTcp() == APortTcp)
    return;  // nothing changes, nothing is saved
  // One call covers the three changes, so a refusal of the TCP port, set last, also brings back
  // the UDP values already changed. Turning UDP on and changing the TCP port calls two setters and
  // Ecrire once.
  ChangerEtEnregistrer([&] {
    if (FServeur->GetUdpAutorise() != AActiverUdp) FServeur->SetUdpAutorise(AActiverUdp);
    if (FServeur->GetPortUdp() != APortUdp) FServeur->SetPortUdp(APortUdp);
    if (FServeur->GetPortTcp() != APortTcp) FServeur->SetPortTcp(APortTcp);
  });
}
