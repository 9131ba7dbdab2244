#pragma once
// TFicheConfigAdminWindowsSkinnee: the program's window for a request of the administration tool
// (LancerConfigAdminWindows, and the tool's run mode with a display): a rounded skinned form
// holding the Windows-administration frame, client-aligned. The frame comes from the creation
// routine the administration screens register (admin/interfaces/FrameConfigAdminWindows.h);
// until one is, it is a skinned frame holding the tool's own pages. The window's key releases go
// to the frame, and it closes only when the frame agrees. Its stored form is built into the
// program. Main thread only.
#include "admin/interfaces/FrameConfigAdminWindows.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TFicheConfigAdminWindowsSkinnee : public TKvSkinFormArrondie {
 public:
  explicit TFicheConfigAdminWindowsSkinnee(TWinControl* AParent = nullptr);
  ~TFicheConfigAdminWindowsSkinnee() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  void FormCreate(TWinControl* ASender);
  // The caption becomes the request's title; true when the frame has a page to show.
  bool Initialiser(const TypeParamConfigAdminWindows& AParametres);

  TWinControl* ControleFrame() const { return FControleFrame; }
  IFrameConfigAdminWindows* Frame() const { return FFrame; }

 private:
  TWinControl* FControleFrame = nullptr;
  IFrameConfigAdminWindows* FFrame = nullptr;
};

// Shows a request in the window: made by the published skin manager with skin 1 (unskinned
// without one; AFenetre, the window that asks, is not its owner: top-level windows are owned by
// their maker here), shown modally when Initialiser says so (else the pending messages are
// processed), freed in every case. Without a message loop, one is made for the showing.
void AfficherConfigAdminWindowsSkinnee(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres);
// Installs that window as the one this process shows requests in (DefinirFenetreConfigAdminLocale).
void EnregistrerFenetreConfigAdminWindowsSkinnee();
