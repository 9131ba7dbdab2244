/*
 * Asks a modal yes/no question and turns the clicked button into a bool, creating an application
 * object for the call when none exists.
 */
#include "ui/controls/messages/QuestionErreur.h"

#include <optional>

#include "platform/vcl/Application.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/messages/KvMessagesNCheckBox.h"

namespace {

class TKvQuestionErreurNCheckBox : public TKvAvecNCheckBox<TKvQuestionErreur> {};

}  // namespace

bool PoserQuestionErreur(const std::u16string& AQuestion, TKvbsSkinData* ASkinData) {
  std::optional<TApplication> application;
  // Declared before the box, a temporary application outlives it; an existing one is reused.
  if (TApplication::Instance() == nullptr) application.emplace();
  std::unique_ptr<TKvQuestionErreurNCheckBox> boite =
      CreerConfirmationNCheckBox<TKvQuestionErreurNCheckBox>(BD(KvBYes) | BD(KvBNo), ASkinData);
  // The band says what the window's title says.
  const std::u16string legende = LegendeMessageNCheckBox(u"Erreur");
  boite->SetCaption(legende);
  boite->PanelTitre()->SetCaption(legende);
  boite->NCheckBox().SetTexteMessage(AQuestion);
  boite->Afficher(true);
  // A result other than mrYes counts as a refusal.
  return BoutonVersModalResult(boite->BoutonClique()) == mrYes;
}
