/*
 * Builds, writes and reads the command that carries a change to a group of named parameters. The
 * constructor fills it from the caller's parameters and marks it for both the file and broadcast;
 * a read fills it from a stream instead. Write and read must go through the same fields in the
 * same order, and both start with the base class, which handles the target's name.
 */
#include "store/netbase/CommandeModificationParametreBase.h"

#include "foundation/support/ResourceString.h"
#include "store/modele/FSElements.h"
#include "store/netbase/NetDonnee.h"

RESOURCESTRING(CommandeModificationParametreBase_RS_ParametreNul_S, u"Paramètre %s absent de la commande");

ENREGISTRER_ALIAS_COMMANDE(TCommandeModificationParametreBase, u"MP", "{D3580BD0-AD6B-4EFC-9406-D80C72135C16}")

namespace {
// The least a parameter takes in the stream: its name's and its class name's byte counts.
constexpr Int64 kOctetsMinParametre = 8;
}  // namespace

TCommandeModificationParametreBase::TCommandeModificationParametreBase(TCustomNetDonnee* ADonnee,
                                                                       const std::vector<ICustomParametre*>& AParametres,
                                                                       Integer AOperation, const String& ANom)
    : TCommandeModification(ADonnee), FNom(ANom), FOperation(AOperation) {
  FNomCible = ADonnee->Nom();
  FActions = {ACS_EcritureDansFichier, ACS_DiffusionClient};
  for (ICustomParametre* p : AParametres) FParametres.Ajouter(p);
}

void TCommandeModificationParametreBase::EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeModification::EcrireCorpsCommande(AFormateur, AFormat);
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireInteger(FOperation);
  AFormateur->EcrireInteger(FParametres.Nombre());
  for (const auto& [nom, parametre] : FParametres) {
    AFormateur->EcrireString(nom);
    AFormateur->EcrireObjetInterface(parametre.get(), TFSElements::Classe());
  }
}

void TCommandeModificationParametreBase::LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeModification::LireCorpsCommande(AFormateur, AFormat);
  // Emptied first, so that reading into a command already filled does not mix two sets of
  // parameters.
  FParametres.Vider();
  AFormateur->LireString(FNom);
  AFormateur->LireInteger(FOperation);
  Integer nombre = 0;
  AFormateur->LireInteger(nombre);
  // Checked before the loop, so a corrupt count is refused up front: at 8 bytes or more per
  // parameter, 40 remaining bytes hold at most 5 parameters, and a count of 6 fails.
  VerifierNombreElements(AFormateur, nombre, kOctetsMinParametre);
  for (Integer i = 0; i < nombre; ++i) {
    String nom;
    AFormateur->LireString(nom);
    TCustomParametre* parametre = AFormateur->LireObjetDe<TCustomParametre>(TFSElements::Classe());
    if (parametre == nullptr) throw EReadError(CommandeModificationParametreBase_RS_ParametreNul_S, {nom});
    FParametres.AjouterPossede(parametre, nom);
  }
}
