/*
 * Arms, restarts and frees the timer that ends a modal form with mrOk. SetDelai creates it at the
 * first delay other than 0, Relancer restarts only one already running, and DelaiEcoule acts only
 * while the form is modal.
 */
#include "ui/controls/messages/KvMessagesAvecDelai.h"

#include "platform/vcl/Timer.h"

TKvCustomDelai::TKvCustomDelai(TCustomForm* AParent) : FParent(AParent) {}

TKvCustomDelai::~TKvCustomDelai() = default;

HRESULT TKvCustomDelai::QueryInterface(const TGUID& AIid, void** AObj) {
  if (AIid == IDelai::iid || AIid == IInterface::iid) {
    *AObj = static_cast<IDelai*>(this);
    return S_OK;
  }
  *AObj = nullptr;
  return E_NOINTERFACE;
}

Cardinal TKvCustomDelai::GetDelai() { return FMinuterie ? Cardinal(FMinuterie->Interval()) : 0; }

void TKvCustomDelai::SetDelai(Cardinal ADelai) {
  if (FParent == nullptr) return;
  if (ADelai == 0) {
    FMinuterie.reset();
    return;
  }
  if (!FMinuterie) {
    FMinuterie = std::make_unique<TTimer>();
    FMinuterie->SetOnTimer([this] { DelaiEcoule(); });
  }
  // Switching off and on makes the whole new interval count from now, even if the timer was
  // running.
  FMinuterie->SetEnabled(false);
  FMinuterie->SetInterval(int(ADelai));
  FMinuterie->SetEnabled(true);
}

void TKvCustomDelai::Relancer() {
  if (!FMinuterie || !FMinuterie->Enabled()) return;
  FMinuterie->SetEnabled(false);
  FMinuterie->SetEnabled(true);
}

void TKvCustomDelai::DelaiEcoule() {
  // The modal result alone ends the modal loop: a close command would answer as Escape does.
  if (FParent != nullptr && FParent->Modal()) FParent->SetModalResult(mrOk);
}
