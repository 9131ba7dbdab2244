#pragma once
// TFicheParametresInternet, the window "Paramètres de connexion": the user's SMTP settings (sender,
// reply and copy addresses, and the server part in a TFrameParametresMessagerie), which it can
// fill from a messaging profile of the controller, test by opening an SMTP session, and the test
// of the SMS gateway. TDemandeParametresInternet::EditerParametres shows it modally;
// DemanderParametresSmtp makes sure complete, confirmed settings exist before a mail is sent,
// asking for them when needed. The password typed never goes to a message or a trace. Main thread
// only.
#include <functional>
#include <memory>

#include "application/messagerie/GestionProfilsMessagerie.h"
#include "application/messagerie/ParametresSmtp.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TCustomTraceur;
class TFrameParametresMessagerie;
class TKvPopupMenu;
class TKvSkinCheckBox;
class TKvSkinGroupBox;
class TKvSkinPuceTitre;
class TKvbsSkinButton;
class TKvbsSkinEdit;
class TLabel;
class TPanel;
struct IServiceProfilsMessagerie;

class TFicheParametresInternet : public TKvSkinFormArrondie {
 public:
  explicit TFicheParametresInternet(TWinControl* AParent = nullptr);
  ~TFicheParametresInternet() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  // The form made through the skin manager when one is published, its controls built.
  static std::unique_ptr<TFicheParametresInternet> Nouvelle();

  void AfficherParametresFormulaire(const TypeParametresSmtp& AParametres);
  // Raises EConvertError on a port that is not a number (FormulaireValide refuses it first).
  void RecupererParametresFormulaire(TypeParametresSmtp& AParametres);
  // The profiles of the service (none without it, or when it fails); the profile button shows
  // exactly when there is one; then Disposer.
  void ChargerProfils(Ref<IServiceProfilsMessagerie> AService);
  void Disposer();
  bool FormulaireValide();
  // The sender, reply and copy panel (shown by default).
  void SetAvecUtilisateurComplet(bool AValeur);
  // Not owned; may be null.
  void SetTraceur(TCustomTraceur* ATraceur) { FTraceur = ATraceur; }
  bool Confirmes() const { return FConfirmes; }
  const TArrayProfilMessagerie& Profils() const { return FProfils; }

  // Handlers.
  void BtnValiderClick();
  void BtnTesterSmtpClick();
  void BtnTesterSMSClick();
  void BtnRecuperationProfilsClick();
  // The profile's server part into the frame; the sender and copy fields stay.
  void ChoisirProfil(int AIndex);

  // How the trace file of a test is opened afterwards (by default the desktop's program for it).
  std::function<void(const String& AFichier)> OuvrirTrace;

  TKvSkinGroupBox* GroupBoxSmtp = nullptr;
  TPanel* PanelUtilisateur = nullptr;
  TKvSkinPuceTitre* PuceParametresUtilisateurs = nullptr;
  TLabel* LabelNom = nullptr;
  TKvbsSkinEdit* EditName = nullptr;
  TLabel* LabelEmail = nullptr;
  TKvbsSkinEdit* EditEmail = nullptr;
  TPanel* PanelUtilisateurPlus = nullptr;
  TLabel* LabelReply = nullptr;
  TKvbsSkinEdit* EditReplyTo = nullptr;
  TKvSkinCheckBox* CBEnCopieCachee = nullptr;
  TKvSkinCheckBox* CBConserverUneCopie = nullptr;
  TKvbsSkinEdit* EditAdresseDesCopies = nullptr;
  TPanel* PanelServeurSMTP = nullptr;
  TKvSkinPuceTitre* PuceParametresServeurSMTP = nullptr;
  TKvbsSkinButton* BtnRecuperationProfils = nullptr;
  TKvbsSkinButton* BtnTesterSmtp = nullptr;
  TKvSkinGroupBox* GroupBoxSMS = nullptr;
  TKvbsSkinButton* BtnTesterSMS = nullptr;
  TPanel* PanelBoutons = nullptr;
  TKvbsSkinButton* BtnAnnuler = nullptr;
  TKvbsSkinButton* BtnValider = nullptr;
  TFrameParametresMessagerie& Frame() const { return *FFrame; }
  TKvPopupMenu& PopupChoixChoixProfil() const { return *FPopupProfils; }

 protected:
  void DoShow() override;

 private:
  void CreerControles();

  std::unique_ptr<TFrameParametresMessagerie> FFrame;
  std::unique_ptr<TKvPopupMenu> FPopupProfils;
  bool FConfirmes = false;
  bool FAvecUtilisateurComplet = true;
  TCustomTraceur* FTraceur = nullptr;
  Ref<IServiceProfilsMessagerie> FService;
  TArrayProfilMessagerie FProfils;
};

class TDemandeParametresInternet {
 public:
  TDemandeParametresInternet() = delete;
  // Shows the form modally over the settings; true, with the edited settings, when validated.
  // The profiles come from the service of interlocutor 8's list.
  static bool EditerParametres(TypeParametresSmtp& AParametres, TCustomTraceur* ATraceur, bool AAvecUtilisateurComplet);
  // How the form is shown (tests answer it): by default EditerParametres.
  static std::function<bool(TypeParametresSmtp&, TCustomTraceur*, bool)>& Editeur();
};

// Validated settings written over AAnciens, whichever window saves them: what changed goes to the
// administration journal (old → new), marked failed when the write raises, which it passes on.
void EcrireParametresSmtpJournalises(const TypeParametresSmtp& AAnciens, const TypeParametresSmtp& AParametres);

// The stored settings when complete; else the form, whose validated settings are written (a write
// error shown, the settings still used). A cancelled form raises EAbort with "Les paramètres
// d'envoi des e-mails sont incomplets.".
void DemanderParametresSmtp(TypeParametresSmtp& AParametres);

// The menu command "Messagerie électronique": the stored settings (or a first proposal) in the
// form with the sender panel; validated, they are written, a write error shown.
void ModifierParametresMessagerie();
