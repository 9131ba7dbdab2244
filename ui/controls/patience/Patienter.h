#pragma once
// The small wait form: TPatienter, a borderless 172 x 203 form with a picture and one line of
// text on navy (TGraphicPanel, a panel that calls OnPaint after its own painting), widened to the
// text when it is longer; the default way of ExecuterEnPatientant. While shown it disables the
// application's other windows. Main thread only.
#include <memory>
#include <string>

#include "platform/vcl/controles/FenetresDesactivees.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"

class TGraphicPanel : public TPanel {
 public:
  using TPanel::TPanel;

 protected:
  void Paint(TCanvas& ACanvas) override;
};

class TPatienter : public TCustomForm {
 public:
  explicit TPatienter(const std::u16string& ATexte);
  ~TPatienter() override;
  TPanel* Panel1() const { return FPanel; }
  TImage* Image1() const { return FImage; }
  TGraphicPanel* Texte() const { return FTexte; }
  const TFenetresDesactivees& FenetresDesactivees() const { return FDesactivees; }

 private:
  TPanel* FPanel;
  TImage* FImage;
  TGraphicPanel* FTexte;
  TFenetresDesactivees FDesactivees;
};

// The default of ExecuterEnPatientant: the small form shown and painted, the work run, the form
// hidden, its picture released and the form freed whatever happens.
void ExecuterAvecPatienter(const std::u16string& ATexte, const TProcedurePatience& AProc);
