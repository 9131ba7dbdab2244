#include "platform/vcl/controles/Form.h"

#include <QWidget>

#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {
std::vector<TCustomForm*>& ListeFormes() {
  static std::vector<TCustomForm*> formes;
  return formes;
}
}  // namespace

const std::vector<TCustomForm*>& TCustomForm::Formes() { return ListeFormes(); }

TCustomForm::TCustomForm(TWinControl* AParent) : TWinControl(AParent) { ListeFormes().push_back(this); }

TCustomForm::~TCustomForm() {
  auto& formes = ListeFormes();
  formes.erase(std::remove(formes.begin(), formes.end(), this), formes.end());
}

void TCustomForm::SetCaption(const std::u16string& ACaption) {
  FCaption = ACaption;
  Handle()->setWindowTitle(VersQString(ACaption));
}

void TCustomForm::SetModalResult(int AResultat) {
  FModalResult = AResultat;
  // The modal loop may be blocked in its wait: a message wakes it to see the result.
  if (FModal && AResultat != mrNone) PostMessage(WM_NULL);
}

void TCustomForm::SetVisible(bool AVisible) {
  if (AVisible == Visible()) return;
  TWinControl::SetVisible(AVisible);
  if (AVisible) DoShow();
  else DoHide();
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

int TCustomForm::ShowModal() {
  if (Visible() || FModal) throw EInvalidOperation("Impossible de rendre modale une fenêtre visible");
  TApplication* application = TApplication::Instance();
  if (application == nullptr) throw EInvalidOperation("Pas de boucle de messages pour une fenêtre modale");
  // The other windows take no input while the modal one shows.
  std::vector<TCustomForm*> desactivees;
  for (TCustomForm* forme : Formes())
    if (forme != this && forme->Parent() == nullptr && forme->Enabled()) {
      forme->SetEnabled(false);
      desactivees.push_back(forme);
    }
  FModalResult = mrNone;
  FModal = true;
  int resultat = mrNone;
  try {
    Show();
    Handle()->activateWindow();
    while (FModalResult == mrNone && !application->Terminated()) {
      application->HandleMessage();
      if (FModalResult != mrNone) {
        // Closing may be refused: the loop then goes on.
        bool peutFermer = true;
        if (OnCloseQuery) OnCloseQuery(this, peutFermer);
        if (!peutFermer) FModalResult = mrNone;
      }
    }
    resultat = FModalResult;
  } catch (...) {
    FModal = false;
    Hide();
    for (TCustomForm* forme : desactivees)
      if (std::find(Formes().begin(), Formes().end(), forme) != Formes().end()) forme->SetEnabled(true);
    throw;
  }
  FModal = false;
  Hide();
  for (TCustomForm* forme : desactivees)
    if (std::find(Formes().begin(), Formes().end(), forme) != Formes().end()) forme->SetEnabled(true);
  return resultat;
}

void TCustomForm::Close() {
  if (FModal) {
    SetModalResult(mrCancel);
    return;
  }
  bool peutFermer = true;
  if (OnCloseQuery) OnCloseQuery(this, peutFermer);
  if (!peutFermer) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caHide || action == TCloseAction::caFree) Hide();
  else if (action == TCloseAction::caMinimize) Handle()->showMinimized();
}

void TCustomForm::DefaultHandler(TMessage& AMessage) {
  if (AMessage.Msg == WM_CLOSE) {
    // The windowing system's close goes through Close, never straight to Qt.
    Close();
    return;
  }
  TWinControl::DefaultHandler(AMessage);
}
