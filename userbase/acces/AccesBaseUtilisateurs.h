#pragma once
// The routines through which most of the controller reaches the user base: the file manager
// registered in the service locator, its live base and tables, and the user service of a base.
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InterfacesServicesUTI.h"

class TXiServeurDonnees;
class TXiServeurSecondaire;
class TXiGroupeUtilisateurs;
class TXiUtilisateur;
class TXiAffectationUtilisateur;
class TXiBrisquel;
class TListeProxiesServicesInvocables;

// ObtenirIGestionBaseUtilisateurs (raises the locator's "Extension non recensée %s" when none is
// registered) and EssayerObtenirIGestionBaseUtilisateurs come with the interface.

// The live base of the registered manager; nil when no manager is registered or no base is
// instantiated.
TBaseXiUTI* GetBaseXiUTI();
// The tables of GetBaseXiUTI; nil when it is nil.
TXiServeurDonnees* GetXiServeurDonnees();
TXiServeurSecondaire* GetXiServeurSecondaire();
TXiGroupeUtilisateurs* GetXiGroupeUtilisateurs();
TXiUtilisateur* GetXiUtilisateur();
TXiAffectationUtilisateur* GetXiAffectationUtilisateur();
TXiBrisquel* GetXiBrisquel();

// The user service of the base's list of local proxies; raises when the base is nil, has no list
// or its list has no user service.
void ObtenirIServiceUtilisateur(TBaseXiUTI* ABase, Ref<IServiceUtilisateur>& AService);
// The base's list of local proxies; raises when the base is nil (nil when it has none).
TListeProxiesServicesInvocables* ListeProxiesDeBase(TBaseXiUTI* ABase);
