#pragma once
// The message boxes: dialogs dressed for a message, with a title band coloured by kind and its
// small picture, a white rounded content area, a thicker outline in the dark grey of "Souris" and a
// focused default button. Three kinds: information (one "&Fermer", stackable), confirmation
// ("&Oui" focused and "&Non" by default, no title close button; the question about an error has
// the error's band and icon) and the mascot box (a message
// presented by the program's mascot). Build them with their Creer... functions. Main thread only.
#include <memory>
#include <string>

#include "foundation/objets/Interface.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

// Whether a box waits for the others before it appears.
struct IGestionEmpilable : IInterface {
  DECLARE_IID(IGestionEmpilable, "{026E9895-F86C-4C04-83E3-C974CDAEFD62}")
  virtual class TKvCustomMessage* SetEmpilable(bool AEmpilable) = 0;
};

// The application's title (IInformationApplication when published), else the executable's file
// name without its extension.
std::u16string TitreApplication();

class TKvCustomMessage : public TKvCustomBoiteDeDialogue, public IGestionEmpilable {
 public:
  ~TKvCustomMessage() override;
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  TKvCustomMessage* SetEmpilable(bool AEmpilable) override;
  bool Empilable() const { return FEmpilable; }
  // A stackable box waits on the queue of waiting messages until no box it showed is visible, then
  // shows modally; asked non-modally it returns at once, handed to the queue (Confiee), which
  // frees it once shown and closed: its owner lets it go. A box that is not stackable shows at
  // once, modally. Then the boxes still waiting show, one after the other. Answers the modal
  // result of BoutonClique (mrNone for a box handed over).
  int Afficher(bool AModal) override;
  bool Confiee() const { return FConfiee; }

  // The steps of a message box, after those of the dialog.
  void CreerMessage(TKvBDBoutons ABoutons, const std::u16string& ACaption, const TClasseCadre& AClassOfCadre,
                    TKvbsSkinData* ASkinData);
  virtual void InitialiserMessage();
  virtual void InitialiserImage() {}
  virtual void FocusBoutonParDefaut();
  bool BoutonFermerTitre() const;
  void SetBoutonFermerTitre(bool AValeur);

 protected:
  void SurAffichage();
  bool FEmpilable = false;

 private:
  bool FConfiee = false;
  void SkinDataMessageAppliquee(TKvbsSkinData* ASkinData);
};

class TKvMessagesInformations : public TKvCustomMessage {
 public:
  // The box with [KvBFermer] and the title close button.
  void CreerAvecTitre(const std::u16string& ACaption, const TClasseCadre& AClassOfCadre, TKvbsSkinData* ASkinData);
  void FocusBoutonParDefaut() override;
};

class TKvInformation : public TKvMessagesInformations {
 public:
  void InitialiserMessage() override;
  void InitialiserImage() override;
};

class TKvConfirmation : public TKvCustomMessage {
 public:
  void InitialiserMessage() override;
  void InitialiserImage() override;
};

// A yes/no question about something wrong: the confirmation's buttons under the error's band and
// icon.
class TKvQuestionErreur : public TKvConfirmation {
 public:
  void InitialiserMessage() override;
  void InitialiserImage() override;
};

class TKvPimbolt : public TKvMessagesInformations {
 public:
  void InitialiserMessage() override;
  void InitialiserImage() override;
};

// The band colours of the kinds ($00BBGGRR).
constexpr TColor KCouleurInformation = 0x99CC99, KCouleurConfirmation = 0x9999CC, KCouleurPimbolt = 0x77E4FC,
                 KCouleurErreur = 0x8080E0;

// "Information - " and the application title.
std::unique_ptr<TKvInformation> CreerInformation(const TClasseCadre& AClassOfCadre = nullptr, TKvbsSkinData* ASkinData = nullptr);
// "Confirmation - " and the application title; [KvBYes, KvBNo] by default.
std::unique_ptr<TKvConfirmation> CreerConfirmation(TKvBDBoutons ABoutons = BD(KvBYes) | BD(KvBNo),
                                                   const TClasseCadre& AClassOfCadre = nullptr, TKvbsSkinData* ASkinData = nullptr);
std::unique_ptr<TKvPimbolt> CreerPimbolt(const std::u16string& ACaption = u"", const TClasseCadre& AClassOfCadre = nullptr,
                                         TKvbsSkinData* ASkinData = nullptr);
