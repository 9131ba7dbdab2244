#pragma once
// TFicheModaleJournalEvenements: the modal window "Journal des événements" around a journal viewer
// frame (client-aligned); its bottom panel holds "Rafraîchir" (on the left, shown on demand:
// back to the first page, read again), the frame's navigation and "Fermer" (on the right: OK).
// The window is made for one showing and freed by its caller; its stored form is built into the
// program. Main thread only.
#include <memory>

#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/FormArrondie.h"
#include "web/visionneuse/FrameJournalDesEvenements.h"

class TFicheModaleJournalEvenements : public TKvSkinFormArrondie {
 public:
  explicit TFicheModaleJournalEvenements(TWinControl* AParent = nullptr);
  ~TFicheModaleJournalEvenements() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  void FormCreate(TWinControl* ASender);
  // Loads the frame, sets the client width to the list's full width, shows "Rafraîchir" only with
  // AAvecRafraichir; then shows the window modally when AModal (its modal result is the answer).
  int AfficherJournal(Ref<ISourceJournalEvenements> ASource, const TArrayString& ACategories, bool AAvecRafraichir,
                      bool AModal = true);
  void BtnRafraichirClick(TWinControl* ASender);

  TFrameJournalDesEvenements& Frame() const { return *FFrame; }
  TPanel& PanelBoutons() const { return *FPanelBoutons; }
  TKvbsSkinButton& BtnRafraichir() const { return *FBtnRafraichir; }
  TKvbsSkinButton& BtnFermer() const { return *FBtnFermer; }

 private:
  TPanel* FPanelBoutons = nullptr;
  TKvbsSkinButton* FBtnRafraichir = nullptr;
  TKvbsSkinButton* FBtnFermer = nullptr;
  TFrameJournalDesEvenements* FFrame = nullptr;
};

// The window over ASource, made by the published skin manager (with skin 1; without one, unskinned),
// shown modally and freed.
int AfficherJournalEvenements(Ref<ISourceJournalEvenements> ASource, const TArrayString& ACategories, bool AAvecRafraichir);
