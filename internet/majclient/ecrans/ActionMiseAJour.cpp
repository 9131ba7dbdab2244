/*
 * Runs a menu command that opens the update settings in a modal dialog. The constructor binds the
 * handler, which stops with a message while the base has unsaved changes, and otherwise builds the
 * dialog, initialises its frame with the update client, fits the dialog and shows it.
 */
#include "internet/majclient/ecrans/ActionMiseAJour.h"

#include <memory>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/ResourceString.h"
#include "internet/majclient/ecrans/FrameConfigMaj.h"
#include "internet/majclient/ecrans/OutilsEcrans.h"
#include "store/fichier/ListeNetBases.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

RESOURCESTRING(ActionMiseAJour_RS_CmdMiseAJour, u"Mise à jour ...");
RESOURCESTRING(ActionMiseAJour_RS_TitreFicheConfigMaj, u"Mise à jour");
RESOURCESTRING(ActionMiseAJour_RS_EnregistrerBase, u"Vous devez enregistrer la base avant de lancer une mise à jour.");

TAction_MiseAJour::TAction_MiseAJour() {
  Name = u"Action_MiseAJour";
  SetCaption(ActionMiseAJour_RS_CmdMiseAJour);
  OnExecute = [this](TCustomAction* ASender) { MiseAJourExecute(ASender); };
}

void TAction_MiseAJour::MiseAJourExecute(TCustomAction*) {
  if (NetBaseModifiee(0)) {
    AfficherInformation(ActionMiseAJour_RS_EnregistrerBase.Texte());
    return;
  }
  std::unique_ptr<TKvSkinBoiteDeDialogue> boite = CreerBoiteDeDialogue<TKvSkinBoiteDeDialogue>(
      BD(KvBFermer), ActionMiseAJour_RS_TitreFicheConfigMaj, ClasseCadre<TFrameConfigMaj>(), nullptr, SkinDataEcransSvcMaj());
  auto& frame = static_cast<TFrameConfigMaj&>(*boite->Cadre());
  frame.SetAlign(TAlign::alNone);
  // This comes before the dialog is fitted, because Initialiser hides controls and sets the height
  // that the fitting has to follow.
  frame.Initialiser(ObtenirIClientSvcMaj());
  boite->AjusterTailleAuCadre();
  boite->Afficher(true);
}
