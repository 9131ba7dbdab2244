/*
 * Runs the user-base self-check from a menu command and shows its report. The command stops with
 * an error when no complete base is loaded; otherwise it gives the launcher a memory buffer for
 * the report and a yes/no question for the waits, then displays the buffer as text. An exception
 * from the launcher replaces the report.
 */
#include "application/autocontrole/CommandeTestServicesBU.h"

#include "application/autocontrole/LanceurTestServicesBU.h"
#include "application/diagnostic/MenuKelvane.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

RESOURCESTRING(CommandeTestServicesBU_RS_AucuneBase, u"Aucune base utilisateurs n'est chargée.");

void ExecuterTestServicesBaseUtilisateurs() {
  Ref<IGestionNetBaseUtilisateurs> base;
  if (!EssayerObtenirIGestionNetBaseUtilisateurs(base) || !base || !base->BaseXiUTI() || !base->NetBaseUTI()) {
    AfficherErreur(CommandeTestServicesBU_RS_AucuneBase.Texte(), kTestServicesBaseUtilisateurs);
    return;
  }
  TMemStreamStorage rapport;
  TOptionsTestServicesBU options;
  options.Confirmer = [](const String& AMessage) { return DemanderConfirmation(AMessage, kTestServicesBaseUtilisateurs) == mrYes; };
  try {
    TLanceurTestServicesBU::Executer(*base, &rapport, options);
  } catch (const Exception& e) {
    AfficherErreur(e.Message(), kTestServicesBaseUtilisateurs);
    return;
  }
  // The buffer holds raw bytes; they are decoded as UTF-8 over the stream's size, not up to a
  // terminating zero.
  const TBytes& octets = rapport.Memoire().Bytes();
  AfficherInformationAvecTitre(Utf8Decode(std::string_view(reinterpret_cast<const char*>(octets.data()), rapport.Memoire().Size())),
                               kTestServicesBaseUtilisateurs);
}

namespace {

const struct TDeclarationCommande {
  // The constructor of the global object below registers the command during static initialization,
  // so no other code has to call it.
  TDeclarationCommande() { TMenuKelvane::DeclarerCommande(kTestServicesBaseUtilisateurs, &ExecuterTestServicesBaseUtilisateurs); }
} gDeclarationCommande;

}  // namespace
