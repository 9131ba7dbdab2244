#pragma once
// TFrameConfigAdminWindows: the Windows-administration screen. It carries out a request of the
// administration tool (the request's logic is TConfigAdminWindows', whose HTTP and proxy pages it
// gives) and shows four tabs: the machine's URL reservations, the certificate bindings of the HTTP
// servers, the machine's default proxy and the suite's services. An account that is not an
// administrator (effective user root) only looks at them: the controls that change something are
// disabled. The messages of the request's steps are queued, the first one shown once the loop runs
// again (a posted message); the other handlers show theirs at once through the message stack.
// Certificates are picked, shown and imported in our own dialogs (DialoguesCertificats.h). Main
// thread only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "admin/interfaces/FrameConfigAdminWindows.h"
#include "application/outils/AdminConfigHttp.h"
#include "application/outils/ConfigAdminWindows.h"
#include "platform/vcl/actions/Action.h"
#include "ui/controls/fenetres/KvFrame.h"

class TbsSkinCustomTabSheet;
class TKvbsSkinButton;
class TKvbsSkinEdit;
class TKvbsSkinPageControl;
class TKvEditEntier;
class TKvSkinCheckBox;
class TKvSkinGroupBox;
class TKvSkinListe;
class TKvSkinPopupMenu;
class TLabel;
class TPanel;
class TQuilloStringList;
struct ICertificat;

// The pending message's window message.
constexpr unsigned WM_MESSAGE_DIFFERE_CONFIG_ADMIN = 0x0400 + 100;

class TFrameConfigAdminWindows : public TKvSkinFrame, public IFrameConfigAdminWindows, private IPagesHttpConfigAdmin {
 public:
  explicit TFrameConfigAdminWindows(TWinControl* AParent = nullptr);
  ~TFrameConfigAdminWindows() override;

  // IFrameConfigAdminWindows: the request applied in its order; true when a tab remains to show.
  bool AppliquerParametres(const TypeParamConfigAdminWindows& AParametres) override;
  // F5 reloads.
  void TraiterToucheRelachee(uint16_t& AKey, TShiftState AShift) override;
  // For an administrator who asked an HTTPS prefix: the port's bindings are checked, and the user
  // may stay on the bindings tab.
  bool PeutFermer() override;
  // Reloads everything shown.
  void Actualiser();

  // The protocols found at creation; changing them sets the binding button's caption again.
  bool IpV4() const { return FIpV4; }
  bool IpV6() const { return FIpV6; }
  void DefinirProtocoles(bool AIpV4, bool AIpV6);
  bool EstAdministrateur() const { return FConfig->EstAdministrateur(); }
  const TypeParamConfigAdminWindows& Param() const { return FConfig->Param(); }
  // The message waiting for the loop, if any.
  const std::optional<TMessageConfigAdmin>& MessageDiffere() const { return FMessageDiffere; }

  // What the lists show.
  const std::vector<TypeReservationUrl>& Reservations() const { return FReservations; }
  const std::vector<String>& DroitsReservations() const { return FDroitsEnClair; }
  const std::vector<TypeLiaisonCertificat>& Liaisons() const { return FLiaisons; }
  const std::vector<TypeInfosServiceNT>& Services() const { return FConfig->Services(); }
  // The texts a cell shows (ARow: the list's row), and its hint.
  String TexteCellule(const TKvSkinListe* AListe, const std::u16string& AColonne, int ARow) const;
  String HintCellule(const TKvSkinListe* AListe, const std::u16string& AColonne, int ARow) const;

  // The commands, as the controls run them. Indices are those of the lists above.
  void CreerReservation(const String& APrefixe);
  void ModifierDroitsReservation(int AIndice);
  void SupprimerReservation(int AIndice);
  void CreerLiaisons();
  void SupprimerLiaison(int AIndice);
  void AfficherCertificatLiaison(int AIndice);
  void ImporterCertificats();
  // The shown proxy settings; raises "Le serveur proxy n'est pas spécifié." for a named proxy left empty.
  TypeInfoProxyHttp LireProxyAffiche() const;
  void AfficherProxy(const TypeInfoProxyHttp& AInfoProxy);
  void EnregistrerProxy();
  void TesterConnexionInternet(bool AAvecTrace);
  // The selected service (-1: none, or several); the services tab's commands on it (4 start,
  // 1 stop, 0 delete), after confirmation.
  int ServiceSelectionne() const;
  void SelectionnerService(int AIndice);
  void ChangerEtatServiceSelectionne(Cardinal ANouvelEtat);

  // What the commands ask of the user, replaced by the tests: the access-list editor (true when
  // the text changed), the certificate picked in a store (none: nothing happens), the certificate
  // shown, the import of certificates into a store.
  std::function<bool(const String& ATitre, String& ASddl)> EditerSddl;
  std::function<Ref<ICertificat>(const String& AMagasin)> ChoisirCertificat;
  std::function<void(ICertificat* ACertificat)> MontrerCertificat;
  std::function<void(const String& AMagasin)> LancerImportCertificats;

  // Controls.
  TKvbsSkinPageControl& Onglets() const { return *FOnglets; }
  TbsSkinCustomTabSheet& OngletReservations() const { return *FOngletReservations; }
  TbsSkinCustomTabSheet& OngletLiaisons() const { return *FOngletLiaisons; }
  TbsSkinCustomTabSheet& OngletProxy() const { return *FOngletProxy; }
  TbsSkinCustomTabSheet& OngletServices() const { return *FOngletServices; }
  TLabel& LabelExplicationReservations() const { return *FLabelExplicationReservations; }
  TKvSkinListe& ListeReservations() const { return *FListeReservations; }
  TKvSkinListe& ListeLiaisons() const { return *FListeLiaisons; }
  TKvSkinListe& ListeServices() const { return *FListeServices; }
  TKvEditEntier& EdPortTcp() const { return *FEdPortTcp; }
  TKvbsSkinButton& BtnCreerLiaisons() const { return *FBtnCreerLiaisons; }
  TKvbsSkinButton& BtnAssistantImportCertificats() const { return *FBtnAssistantImportCertificats; }
  TPanel& PanelProxyWinHttp() const { return *FPanelProxyWinHttp; }
  TPanel& PanelWinHttpConfig() const { return *FPanelWinHttpConfig; }
  TKvSkinCheckBox& CbWinHttpAccesDirect() const { return *FCbWinHttpAccesDirect; }
  TKvbsSkinEdit& EdWinHttpProxy() const { return *FEdWinHttpProxy; }
  TKvbsSkinEdit& EdWinHttpProxyBypass() const { return *FEdWinHttpProxyBypass; }
  TKvbsSkinButton& BtnModifierConfigWinHttp() const { return *FBtnModifierConfigWinHttp; }
  TKvbsSkinButton& BtnTesterConnexionInternet() const { return *FBtnTesterConnexionInternet; }
  TLabel& LabelContenuDescription() const { return *FLabelContenuDescription; }
  TKvbsSkinEdit& EditExecutable() const { return *FEditExecutable; }
  TKvbsSkinButton& BtnFermer() const { return *FBtnFermer; }
  TAction& ActionLancerService() const { return *FActionLancerService; }
  TAction& ActionArreterService() const { return *FActionArreterService; }
  TAction& ActionSupprimerService() const { return *FActionSupprimerService; }

  void WndProc(TMessage& AMessage) override;

 protected:
  void InitialiserFrame() override;

 private:
  // IPagesHttpConfigAdmin.
  bool ConfigurationHttpAccessible() override;
  void ReserverPrefixe(const String& APrefixe) override;
  void EcrireProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy) override;

  void CreerControles();
  void CreerPageReservations();
  void CreerPageLiaisons();
  void CreerPageProxy();
  void CreerPageServices();
  void AppliquerDroits();
  // A list filling AParent; ASupprimer, when given, takes the index of the selected data row to delete.
  TKvSkinListe* CreerListe(TWinControl* AParent, std::function<void(int)> ASupprimer = nullptr);
  void AjouterColonne(TKvSkinListe* AListe, const std::u16string& ANom, int ALargeur, const String& ATitre);
  void DessinerCellule(TKvSkinListe* AListe, const std::u16string& AColonne, TQuilloStringList* AGrille, int ARow,
                       TRect ARect);
  void ElargirColonnes();
  bool OngletsHttpVisibles() const;
  void ActualiserListesHttp();
  void ActualiserServices();
  void ActualiserProxy();
  void AfficherProprietesService();
  void ActiverActionsServices();
  void DiffererMessage(const TMessageConfigAdmin& AMessage);
  void AfficherMessageDiffere();
  // The reservation given its new access list: the old one is put back when the new one is refused.
  void RemplacerReservation(const TypeReservationUrl& AAncienne, const String& ASddl);
  void SelectionnerReservation(const String& APrefixe);
  int LigneDonnees(const TKvSkinListe* AListe, int ARow) const;

  std::unique_ptr<TConfigAdminWindows> FConfig;
  std::unique_ptr<TAdminConfigHttp> FAdminHttp;
  bool FIpV4 = false;
  bool FIpV6 = false;
  std::vector<TypeReservationUrl> FReservations;
  std::vector<String> FDroitsEnClair;
  std::vector<TypeLiaisonCertificat> FLiaisons;
  std::optional<TMessageConfigAdmin> FMessageDiffere;

  TKvbsSkinPageControl* FOnglets = nullptr;
  TbsSkinCustomTabSheet* FOngletReservations = nullptr;
  TbsSkinCustomTabSheet* FOngletLiaisons = nullptr;
  TbsSkinCustomTabSheet* FOngletProxy = nullptr;
  TbsSkinCustomTabSheet* FOngletServices = nullptr;
  TLabel* FLabelExplicationReservations = nullptr;
  TKvSkinListe* FListeReservations = nullptr;
  TLabel* FLabelExplicationLiaisons = nullptr;
  TKvSkinGroupBox* FGroupBoxCreation = nullptr;
  TKvEditEntier* FEdPortTcp = nullptr;
  TKvbsSkinButton* FBtnCreerLiaisons = nullptr;
  TKvSkinGroupBox* FGroupBoxImport = nullptr;
  TKvbsSkinButton* FBtnAssistantImportCertificats = nullptr;
  TKvSkinListe* FListeLiaisons = nullptr;
  TLabel* FLabelExplicationProxy = nullptr;
  TPanel* FPanelProxyWinHttp = nullptr;
  TKvSkinCheckBox* FCbWinHttpAccesDirect = nullptr;
  TPanel* FPanelWinHttpConfig = nullptr;
  TKvbsSkinEdit* FEdWinHttpProxy = nullptr;
  TKvbsSkinEdit* FEdWinHttpProxyBypass = nullptr;
  TKvbsSkinButton* FBtnModifierConfigWinHttp = nullptr;
  TKvbsSkinButton* FBtnTesterConnexionInternet = nullptr;
  TKvbsSkinButton* FBtnRefresh = nullptr;
  TKvSkinListe* FListeServices = nullptr;
  TLabel* FLabelContenuDescription = nullptr;
  TKvbsSkinEdit* FEditExecutable = nullptr;
  TKvbsSkinButton* FBtnFermer = nullptr;
  TActionList FActionListServices;
  TAction* FActionLancerService = nullptr;
  TAction* FActionArreterService = nullptr;
  TAction* FActionSupprimerService = nullptr;
  std::unique_ptr<TKvSkinPopupMenu> FMenuServices;
};

// The test of the shown proxy settings ("Tester la configuration"), which the program gives from the
// internet services: the settings, whether the user is an administrator, whether a trace is asked
// (Ctrl and Alt held), and what to do with found settings the user accepted. None: the button
// does nothing.
using TTesteurParametresProxy = std::function<void(const TypeInfoProxyHttp& AInfoProxy, bool AAdministrateur, bool AAvecTrace,
                                                   const std::function<void(const TypeInfoProxyHttp&)>& AAppliquer)>;
TTesteurParametresProxy& TesteurParametresProxy();

// The machine's default proxy settings, read and written; raise Exception on failure.
TypeInfoProxyHttp LireProxyMachine();
void EcrireProxyMachine(const TypeInfoProxyHttp& AInfoProxy);

// The creation routine the administration tool's window takes (DefinirCreationFrameConfigAdminWindows).
std::unique_ptr<TWinControl> CreerFrameConfigAdminWindows(TWinControl* AParent, TKvbsSkinData* ASkinData);
