#include "ui/controls/messages/QuestionErreur.h"

#include <optional>

#include "platform/vcl/Application.h"
#include "ui/controls/messages/KvMessagesNCheckBox.h"

namespace {

class TKvQuestionErreurNCheckBox : public TKvAvecNCheckBox<TKvQuestionErreur> {};

}  // namespace

bool PoserQuestionErreur(const std::u16string& AQuestion, TKvbsSkinData* ASkinData) {
  std::optional<TApplication> application;
  if (TApplication::Instance() == nullptr) application.emplace();
  std::unique_ptr<TKvQuestionErreurNCheckBox> boite =
      CreerConfirmationNCheckBox<TKvQuestionErreurNCheckBox>(BD(KvBYes) | BD(KvBNo), ASkinData);
  boite->SetCaption(LegendeMessageNCheckBox(u"Erreur"));
  boite->NCheckBox().SetTexteMessage(AQuestion);
  boite->Afficher(true);
  return BoutonVersModalResult(boite->BoutonClique()) == mrYes;
}
