#pragma once
// TAboutBox: the modal about box, a skinned rounded form "A propos" of 345 pixels of client width,
// centred on the main window: the application's about logo (TGestionLogo) in its panel, the
// product with its version and language edition, the maker's contact details, the web and e-mail
// addresses that open in the desktop's browser and mail program, and "Fermer". Made for one
// showing and freed by its caller. Main thread only.
#include <memory>

#include "foundation/serialisation/Version.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/FormArrondie.h"

// "<product> <year>[ - <numbers>]" from a first number above 3, else "<product> a.b.c.d".
String TexteProduitEtVersion(const String& ANomProduit, const TypeVersion& AVersion);
// "Version réseau", then the edition's name for 0 (française), 6 (anglaise) and 1 (italienne).
String TexteVersionEtEdition(int AEditionLangue);

class TAboutBox : public TKvSkinFormArrondie {
 public:
  explicit TAboutBox(TWinControl* AParent = nullptr);
  ~TAboutBox() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // Fills the box: the logo of the published application's kind, its product and version, the
  // edition line, the texts; then fits the height.
  void FormCreate(TWinControl* ASender);
  void SetEditionLangue(int AEditionLangue);
  // The logo's resource name the box looked for.
  const std::u16string& NomLogo() const { return FNomLogo; }

  TPanel* PanelProduit = nullptr;
  TPanel* PanelLogo = nullptr;
  TImage* ImageLogo = nullptr;
  TLabel* ProductName = nullptr;
  TLabel* Version = nullptr;
  TLabel* Copyright = nullptr;
  TPanel* PanelInformations = nullptr;
  TLabel* Commentaires = nullptr;
  TLabel* Societe = nullptr;
  TLabel* Ville = nullptr;
  TLabel* Telephone = nullptr;
  TLabel* Fax = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* LabelWeb = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* LabelEMail = nullptr;
  TKvbsSkinButton* OkButton = nullptr;

  // What the clicks on the two addresses open.
  static std::string CibleWeb(const std::u16string& ATexte);
  static std::string CibleEMail(const std::u16string& ATexte);

 private:
  void CreerControles();
  void Ajuster();
  std::u16string FNomLogo;
};

// Creates the box through the published skin manager (skin 1; without one, unskinned) for the
// language edition (the country of distribution when not given), shows it modally and frees it.
void AfficherAPropos(int AEditionLangue = -1);
