#pragma once
// TKvPimboltEditeur: the mascot box around a rich text (a TKvSkinCadreEditeur of kind KvAide). In
// KvMConception its title is edited in place, in an edit laid over the title band; back in
// KvMVisualisation the edited text becomes the title. Main thread only.
#include <memory>
#include <string>

#include "ui/controls/dialogues/KvMessages.h"
#include "ui/controls/messages/KvSkinCadreEditeur.h"

class TEdit;

class TKvPimboltEditeur : public TKvPimbolt {
 public:
  TKvPimboltEditeur();
  ~TKvPimboltEditeur() override;
  // The box with [KvBFermer], its rich-text frame of kind KvAide, then the mode.
  void CreerEditeur(TKvbsSkinData* ASkinData, TKvModeEditeur AMode);

  TKvModeEditeur Mode() const;
  void SetMode(TKvModeEditeur AMode);
  // The title: the edit's text while it is edited in place, else the title band's.
  std::u16string Caption() const;
  void SetCaption(const std::u16string& AValeur);
  TKvSkinCadreEditeur* CadreEditeur() const;
  // The in-place edit of the title (KvMConception only).
  TEdit* EditionTitre() const { return FEditionTitre.get(); }

 protected:
  void Resize() override;

 private:
  std::unique_ptr<TEdit> FEditionTitre;
};

std::unique_ptr<TKvPimboltEditeur> CreerPimboltEditeur(TKvbsSkinData* ASkinData = nullptr,
                                                       TKvModeEditeur AMode = KvMVisualisation);
