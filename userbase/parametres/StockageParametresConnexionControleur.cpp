/*
 * Takes over connection values from the registry, then lets the inherited reading of the settings
 * file override them.
 */
#include "userbase/parametres/StockageParametresConnexionControleur.h"

#include "foundation/fichiers/Registre.h"

void TStockageParametresConnexionControleur::LireParametres(IParametresConnexionServeur& AServeur) {
  TRegistre registre;
  registre.Racine = CleRegistre;
  // 1: the machine's values override the user's; 0: the user's override the machine's.
  const Integer priorite = registre.MachinePlusRecente(u"Derniere Sauvegarde") ? 1 : 0;
  // The default 1 keeps UDP allowed when the registry has no such value.
  AServeur.SetUdpAutorise(registre.LireEntierSelonPriorite(u"Activation UDP", 1, priorite) != 0);
  bool portRegistre = false;
  String port;
  registre.LireChaineSelonPriorite(u"Port UDP Serveur", u"", port, priorite);
  if (!port.empty()) {
    // Unlike SetPortLocalUdp, used for the XML value, this setter also changes the server's own
    // default, which stays even if the XML then gives another port.
    AServeur.SetPortUdp(port);
    portRegistre = true;
  }
  registre.LireChaineSelonPriorite(u"Port TCP Serveur", u"", port, priorite);
  if (!port.empty()) {
    AServeur.SetPortTcp(port);
    portRegistre = true;
  }
  TStockageParametresConnexionServeur::LireParametres(AServeur);
  // Writing must follow the inherited reading: written earlier, the registry's ports would replace
  // those in the section. The UDP flag alone does not cause a write.
  if (portRegistre) Ecrire(AServeur);
}
