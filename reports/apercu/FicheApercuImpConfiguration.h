#pragma once
// TFicheApercuImpConfiguration: the dialog the preview opens for the printer: all pages, the page
// shown or a range, and the number of copies, then print at once or just close. Its data travel in
// its TDocumentImprime: the preview fills the page count, the current page and the copies before
// showing it, and reads the range, the copies and whether to print afterwards (the range and copies
// chosen stay there whichever button closed it). A value typed applies when its edit loses the
// focus: a page outside the range shows the previous one again, a text that is not an integer is
// said ("'%s' n'est pas une valeur entière correcte") and changes nothing. Main thread only.
#include <memory>

#include "foundation/support/Types.h"
#include "reports/apercu/KvSkinFormImpression.h"

class TKvSkinGroupBox;
class TKvSkinRadioButton;
class TKvbsSkinButton;
class TKvbsSkinEdit;
class TLabel;

struct TDocumentImprime {
  // Given: the report's page count and the page the preview shows.
  Integer FNombrePage = 0;
  Integer FPageCourante = 0;
  // Result: the range to print.
  Integer FPremierePage = 0;
  Integer FDernierePage = 0;
  // Given and result.
  Integer FNombreCopie = 0;
  // Result: the user asked to print.
  bool FImprimerDepuisConfig = false;
};

class TFicheApercuImpConfiguration : public TKvSkinFormImpression {
 public:
  explicit TFicheApercuImpConfiguration(TWinControl* AParent = nullptr);
  ~TFicheApercuImpConfiguration() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  TDocumentImprime& DocumentImprime() const { return *FDocumentImprime; }

  void FormCreate(TWinControl* ASender);
  void RadioBoutonToutesLesPagesClick(TWinControl* ASender);
  void RadioBoutonPageEnCoursClick(TWinControl* ASender);
  void RadioBoutonPagesChoisiesClick(TWinControl* ASender);
  void EditPremierePageImpChange(TWinControl* ASender);
  void EditDernierePageImpChange(TWinControl* ASender);
  void EditNombreCopiesChange(TWinControl* ASender);
  void BoutonImprimerClick(TWinControl* ASender);
  void BoutonFermerClick(TWinControl* ASender);

  TKvSkinGroupBox* GroupBoxSelectionPage = nullptr;
  TKvSkinRadioButton* RadioBoutonToutesLesPages = nullptr;
  TKvSkinRadioButton* RadioBoutonPageEnCours = nullptr;
  TKvSkinRadioButton* RadioBoutonPagesChoisies = nullptr;
  TKvbsSkinEdit* EditPremierePageImp = nullptr;
  TLabel* LabelA = nullptr;
  TKvbsSkinEdit* EditDernierePageImp = nullptr;
  TLabel* LabelNombreCopies = nullptr;
  TKvbsSkinEdit* EditNombreCopies = nullptr;
  TKvbsSkinButton* BoutonImprimer = nullptr;
  TKvbsSkinButton* BoutonFermer = nullptr;

 protected:
  // FormShow: the caption, "Toutes" chosen, the other choices only above one page, the texts.
  void DoShow() override;

 private:
  std::unique_ptr<TDocumentImprime> FDocumentImprime;
};

// The dialog built from its stored form (without skin until one is given).
std::unique_ptr<TFicheApercuImpConfiguration> CreerFicheApercuImpConfiguration();
