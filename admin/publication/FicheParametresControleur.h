#pragma once
// TFicheParametresControleur: the screen of the connection-address tab ("PRM_CNX"). It shows the
// UDP port on which the controller answers automatic searches, the TCP port of direct connections
// and the machine's IPv4 addresses, and lets the ports be changed, or brought back to their
// defaults, only while the controller is inactive. Ports are read and written through the
// publication facade (each change saved in the connection settings); every refresh reads them
// again. Holds counted references to the server and the facade, taken from the service locator at
// its creation (without them it shows nothing to change). Main thread only.
#include <functional>
#include <vector>

#include "application/miseenservice/GestionPublicationControleur.h"
#include "comm/fil/UtilitairesReseau.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/onglets/KvOnglet.h"

class TKvSkinPanelTitre;
class TKvSkinGroupBox;
class TKvbsSkinButton;
class TKvbsSkinPanelEdit;
class TLabel;
class TListBox;

class TFicheParametresControleur : public TKvSkinFrame, public SupAffichageSV::IActualisable {
  INTERFACES_COMPOSANT(TFicheParametresControleur, ISkinnable, SupAffichageSV::IActualisable)

 public:
  // The name of the class the tab's view shows.
  static constexpr char16_t NomClasse[] = u"TFicheParametresControleur";

  explicit TFicheParametresControleur(TWinControl* AParent = nullptr);
  ~TFicheParametresControleur() override;

  // The ports, the addresses and what may be changed read again.
  void Actualiser() override;
  void PanelPortUDPClick();
  void PanelPortTCPClick();
  void BtnDefautClick();

  TKvSkinPanelTitre* PanelTitre = nullptr;
  TLabel* LabelCommentaire = nullptr;
  TKvSkinGroupBox* QuilloPanelParamUdp = nullptr;
  TLabel* LabelPortUDP = nullptr;
  TKvbsSkinPanelEdit* PanelSaisiePortUDP = nullptr;
  TLabel* Commentaire1 = nullptr;
  TKvSkinGroupBox* QuilloPanelParamTcp = nullptr;
  TLabel* LabelPortEcouteTCP = nullptr;
  TKvbsSkinPanelEdit* PanelSaisiePortTCP = nullptr;
  TLabel* LabelPourInformations = nullptr;
  TLabel* LabelAdresseIp = nullptr;
  TListBox* ListAdressesIp = nullptr;
  TLabel* LabelPortTcp = nullptr;
  TLabel* LabelValeurPortTcp = nullptr;
  TLabel* Commentaire2 = nullptr;
  TKvbsSkinButton* BtnDefaut = nullptr;

  // The machine's addresses, listed when the controller listens on all of them (by default those of
  // the network layer).
  std::function<std::vector<String>()> AdressesLocales;

 protected:
  void InitialiserFrame() override;

 private:
  void CreerControles();
  void DefinirLegendes();
  // The port of the field through the port entry, then ADefinir with the text to store.
  void SaisirPortDuChamp(TKvbsSkinPanelEdit* AChamp, TypeProtocolePort AProtocole, void (IGestionPublicationControleur::*ADefinir)(const String&));

  Ref<IServeur> FServeur;
  Ref<IGestionPublicationControleur> FGestionPublication;
};

// Registers the screens of the publication (the frame classes of their views).
void EnregistrerFichesPublication();
