#include "web/servicesadmin/AccesServicesUTI.h"

#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/ResourceString.h"
#include "userbase/netbase/NetBaseUTI.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

RESOURCESTRING(AccesServicesUTI_RS_PasDeBase, u"La base des utilisateurs n'est pas chargée");

TBaseXiUTI* BaseUTIVivante() {
  TBaseXiUTI* base = GetBaseXiUTI();
  if (base == nullptr) throw EInvalidOperation(AccesServicesUTI_RS_PasDeBase);
  return base;
}

TListeProxiesServicesInvocables& ListeServicesUTI() {
  Ref<IGestionNetBaseUtilisateurs> gestion = ObtenirIGestionNetBaseUtilisateurs();
  TNetBaseUTI* net = gestion->NetBaseUTI();
  auto* liste = net == nullptr ? nullptr
                               : dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(net->GetListeProxiesLocale().get()));
  if (liste == nullptr) throw EInvalidOperation(AccesServicesUTI_RS_PasDeBase);
  return *liste;
}

TContexteAdministration::TContexteAdministration() {
  if (!EssayerObtenirIGestionUtilisateurConnecte(FUtilisateur)) return;
  FAncien = TypeContexteUtilisateurConnecte::Lire(*FUtilisateur);
  FUtilisateur->DefinirSuperviseur();
}

TContexteAdministration::~TContexteAdministration() {
  if (FUtilisateur) FAncien.Definir(*FUtilisateur);
}
