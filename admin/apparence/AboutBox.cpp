/*
 * Builds and shows the modal "about" box. The embedded description sets the form's properties and
 * names FormCreate as its creation handler; FormCreate then creates the controls in code, fills in
 * the logo, product, version and contact texts, and calls Ajuster to stack everything by its final
 * size. AfficherAPropos creates the form, may replace the edition's language, and runs it. The two
 * text functions at the top use no control and depend only on their arguments and the resource
 * strings.
 */
#include "admin/apparence/AboutBox.h"

#include "admin/apparence/GestionLogo.h"
#include "application/information/GenreApplication.h"
#include "application/information/InformationApplication.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "ui/controls/skins/GestionSkin.h"

RESOURCESTRING(EcrPropo_RS_APropos, u"A propos");
RESOURCESTRING(EcrPropo_RS_Version, u"Version");
RESOURCESTRING(EcrPropo_RS_Reseau, u"réseau");
RESOURCESTRING(EcrPropo_RS_Francaise, u"française");
RESOURCESTRING(EcrPropo_RS_Anglaise, u"anglaise");
RESOURCESTRING(EcrPropo_RS_Italienne, u"italienne");
RESOURCESTRING(EcrPropo_RS_Copyright, u"Copyright © KELVANE - Tous droits réservés");
RESOURCESTRING(EcrPropo_RS_Commentaires, u"Pour toute information, veuillez contacter :");
RESOURCESTRING(EcrPropo_RS_Societe, u"KELVANE");
RESOURCESTRING(EcrPropo_RS_Ville, u"Marseille");
RESOURCESTRING(EcrPropo_RS_Telephone, u"Tél. : 04 65 71 00 00");
RESOURCESTRING(EcrPropo_RS_Fax, u"Fax : 04 65 71 00 01");
RESOURCESTRING(EcrPropo_RS_SiteWeb, u"Site web :");
RESOURCESTRING(EcrPropo_RS_AdresseWeb, u"www.kelvane.com");
RESOURCESTRING(EcrPropo_RS_EMail, u"E-mail :");
RESOURCESTRING(EcrPropo_RS_AdresseEMail, u"support@kelvane.fr");
RESOURCESTRING(EcrPropo_RS_Fermer, u"Fermer");

namespace {

constexpr int KLargeurClient = 345, KEcart = 5, KHauteurLigne = 16, KLargeurBouton = 75, KHauteurBouton = 25;

// The width repeats KLargeurClient, and FormCreate sets it again. The height is only a starting
// value, since Ajuster computes the real one.
constexpr const char* KDescription =
    "object AboutBox: TAboutBox\n"
    "  ClientWidth = 345\n"
    "  ClientHeight = 380\n"
    "  Position = poMainFormCenter\n"
    "  Caption = 'A propos'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Font.Name = 'Arial'\n"
    "  OnCreate = FormCreate\n"
    "end\n";

template <class T>
T* Ajouter(TWinControl& AParent, const char16_t* ANom, int ALeft, int ATop, int AWidth, int AHeight) {
  auto controle = std::make_unique<T>(&AParent);
  T* cree = controle.get();
  // The parent takes ownership, so the pointer returned is for access only and must not be
  // deleted. It is taken before the move, which empties the unique_ptr.
  AParent.Posseder(std::move(controle));
  cree->Name = ANom;
  cree->SetBounds(ALeft, ATop, AWidth, AHeight);
  return cree;
}

TPanel* AjouterPanel(TWinControl& AParent, const char16_t* ANom, int ALeft, int ATop, int AWidth, int AHeight) {
  TPanel* panel = Ajouter<TPanel>(AParent, ANom, ALeft, ATop, AWidth, AHeight);
  panel->BevelOuter = TBevelCut::bvLowered;
  panel->SetParentColor(true);
  return panel;
}

// A line of text across its panel, centred or from the left.
TLabel* AjouterLigne(TWinControl& AParent, const char16_t* ANom, int ATop, bool ACentre) {
  // Leaves 8 pixels on each side, so the parent must already have its final width: a 335-pixel
  // panel gives a line of 319.
  TLabel* ligne = Ajouter<TLabel>(AParent, ANom, 8, ATop, AParent.Width() - 16, KHauteurLigne);
  // Keeps the full width whatever the caption, which is what centring needs.
  ligne->AutoSize = false;
  ligne->SetTransparent(true);
  // Shows an "&" in the text as it is instead of underlining the next letter.
  ligne->ShowAccelChar = false;
  if (ACentre) ligne->Alignment = TAlignment::taCenter;
  return ligne;
}

// A clickable address placed KEcart pixels right of its title.
TLabel* AjouterAdresse(TWinControl& AParent, const char16_t* ANom, TLabel* ATitre) {
  // The left edge and the width are provisional; Ajuster places the address once the title has its
  // caption.
  TLabel* adresse = Ajouter<TLabel>(AParent, ANom, 0, ATitre->Top(), 10, KHauteurLigne);
  adresse->SetTransparent(true);
  adresse->ShowAccelChar = false;
  adresse->SetCursor(crHandPoint);
  // The font is copied, changed and handed back through SetFont, so the label receives the change
  // through its setter.
  TFont police = adresse->Font;
  police.Color = clBlue;
  police.Style |= fsUnderline;
  adresse->SetFont(police);
  return adresse;
}

}  // namespace

String TexteProduitEtVersion(const String& ANomProduit, const TypeVersion& AVersion) {
  const int premier = AVersion.VersionMajeure();
  // A first number above 3 is shown as the year that AnneeDeVersion gives for it; 3 and below are
  // shown as an ordinary dotted version.
  if (premier > 3) {
    String texte = ANomProduit + u" " + AnneeDeVersion(premier);
    // The test avoids a dangling " - " when the version has only its first number.
    if (AVersion.Numeros.size() > 1) texte += u" - " + AVersion.EnChaine(u".", 1);
    return texte;
  }
  return ANomProduit + u" " + TypeVersion::Create(AVersion, 4).EnChaine(u".");
}

String TexteVersionEtEdition(int AEditionLangue) {
  String texte = EcrPropo_RS_Version.Texte() + u" " + EcrPropo_RS_Reseau.Texte();
  // Code 0 is French, 6 English and 1 Italian. Any other code adds no word: 6 gives "Version
  // réseau anglaise", 2 gives "Version réseau".
  const TResourceString* edition = AEditionLangue == 0   ? &EcrPropo_RS_Francaise
                                   : AEditionLangue == 6 ? &EcrPropo_RS_Anglaise
                                   : AEditionLangue == 1 ? &EcrPropo_RS_Italienne
                                                         : nullptr;
  if (edition != nullptr) texte += u" " + edition->Texte();
  return texte;
}

const TClasseDescriptible& TAboutBox::Classe() {
  return ClasseDescriptionIntegree<TAboutBox, TKvSkinFormArrondie>(u"TAboutBox", KDescription);
}

TAboutBox::TAboutBox(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // The name must stay the one on the description's OnCreate line, which refers to this method by
  // text.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* S) { FormCreate(S); }));
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::CreerControles() {
  const int largeur = KLargeurClient - 2 * KEcart;
  PanelProduit = AjouterPanel(*this, u"PanelProduit", KEcart, KEcart, largeur, 197);
  PanelLogo = AjouterPanel(*PanelProduit, u"PanelLogo", 8, 8, largeur - 16, 120);
  PanelLogo->BevelOuter = TBevelCut::bvNone;
  ImageLogo = Ajouter<TImage>(*PanelLogo, u"ImageLogo", 0, 0, PanelLogo->Width(), PanelLogo->Height());
  ImageLogo->SetAlign(TAlign::alClient);
  ImageLogo->Center = true;
  ImageLogo->Stretch = true;
  ImageLogo->Proportional = true;
  ProductName = AjouterLigne(*PanelProduit, u"ProductName", 136, true);
  // The three centred lines are 18 pixels apart, at 136, 154 and 172; the last ends at 188, inside
  // the panel's 197.
  Version = AjouterLigne(*PanelProduit, u"Version", 136 + KHauteurLigne + 2, true);
  Copyright = AjouterLigne(*PanelProduit, u"Copyright", 136 + 2 * (KHauteurLigne + 2), true);

  // Top and height are placeholders here, as is the button's top below: they depend on sizes known
  // only once the captions are set.
  PanelInformations = AjouterPanel(*this, u"PanelInformations", KEcart, 0, largeur, 10);
  Commentaires = AjouterLigne(*PanelInformations, u"Commentaires", 8, false);
  Societe = AjouterLigne(*PanelInformations, u"Societe", 28, false);
  Ville = AjouterLigne(*PanelInformations, u"Ville", 28 + KHauteurLigne, false);
  Telephone = AjouterLigne(*PanelInformations, u"Telephone", 28 + 2 * KHauteurLigne, false);
  Fax = AjouterLigne(*PanelInformations, u"Fax", 28 + 3 * KHauteurLigne, false);
  Label1 = Ajouter<TLabel>(*PanelInformations, u"Label1", 8, 28 + 4 * KHauteurLigne + 6, 10, KHauteurLigne);
  Label1->SetTransparent(true);
  LabelWeb = AjouterAdresse(*PanelInformations, u"LabelWeb", Label1);
  Label2 = Ajouter<TLabel>(*PanelInformations, u"Label2", 8, Label1->Top() + KHauteurLigne, 10, KHauteurLigne);
  Label2->SetTransparent(true);
  LabelEMail = AjouterAdresse(*PanelInformations, u"LabelEMail", Label2);
  // The target is built from the caption at the moment of the click, so the address opened is the
  // one displayed, even though the captions are set after this handler.
  LabelWeb->OnClick = [this](TWinControl*) { OuvrirLienWeb(CibleWeb(LabelWeb->Caption())); };
  LabelEMail->OnClick = [this](TWinControl*) { OuvrirLienWeb(CibleEMail(LabelEMail->Caption())); };

  OkButton = Ajouter<TKvbsSkinButton>(*this, u"OkButton", (KLargeurClient - KLargeurBouton) / 2, 0, KLargeurBouton, KHauteurBouton);
  // Cancel ties the button to Escape and the default setting to Enter, so both keys close the box
  // with mrCancel.
  OkButton->ModalResult = mrCancel;
  OkButton->Cancel = true;
  OkButton->SetDefault(true);
}

void TAboutBox::FormCreate(TWinControl*) {
  // Must come first: everything below writes through the control pointers it sets.
  CreerControles();
  SetCaption(EcrPropo_RS_APropos.Texte());
  SetClientWidth(KLargeurClient);
  Ref<IInformationApplication> information;
  // Both the call and the reference are checked, and the uses of information below depend on this
  // flag. Without it the product line stays empty.
  const bool informe = EssayerObtenirIInformationApplication(information) && information;
  // Without application information, no kind: no logo.
  const Byte genre = informe ? Byte(information->GetGenre()) : Byte(GAI_Indefini);
  FNomLogo = TGestionLogo::NomLogoAPropos(genre);
  ImageLogo->SetPicture(TGestionLogo(genre).GetGraphicAPropos());
  ProductName->SetCaption(informe ? TexteProduitEtVersion(information->GetNomProduit(), information->GetVersion()) : String());
  // The current country chooses the edition by default; AfficherAPropos may replace it afterwards.
  SetEditionLangue(PaysCourant());
  Copyright->SetCaption(EcrPropo_RS_Copyright.Texte());
  Commentaires->SetCaption(EcrPropo_RS_Commentaires.Texte());
  Societe->SetCaption(EcrPropo_RS_Societe.Texte());
  Ville->SetCaption(EcrPropo_RS_Ville.Texte());
  Telephone->SetCaption(EcrPropo_RS_Telephone.Texte());
  Fax->SetCaption(EcrPropo_RS_Fax.Texte());
  Label1->SetCaption(EcrPropo_RS_SiteWeb.Texte());
  LabelWeb->SetCaption(EcrPropo_RS_AdresseWeb.Texte());
  Label2->SetCaption(EcrPropo_RS_EMail.Texte());
  LabelEMail->SetCaption(EcrPropo_RS_AdresseEMail.Texte());
  OkButton->SetCaption(EcrPropo_RS_Fermer.Texte());
  // Comes after all captions, because the positions are computed from the widths and heights they
  // produce.
  Ajuster();
}

// Needs the Version label, so it may be called only once FormCreate has run.
void TAboutBox::SetEditionLangue(int AEditionLangue) { Version->SetCaption(TexteVersionEtEdition(AEditionLangue)); }

void TAboutBox::Ajuster() {
  // Works from top to bottom, each step using the bounds set by the one before, so the order
  // matters. The addresses go right of their titles, the information panel starts at 5 + 197 + 5 =
  // 207 and ends 8 pixels below the e-mail line, the button follows it, and the client height
  // closes the chain.
  LabelWeb->SetBounds(Label1->Left() + Label1->Width() + KEcart, Label1->Top(), LabelWeb->Width(), LabelWeb->Height());
  LabelEMail->SetBounds(Label2->Left() + Label2->Width() + KEcart, Label2->Top(), LabelEMail->Width(), LabelEMail->Height());
  PanelInformations->SetBounds(PanelInformations->Left(), PanelProduit->Top() + PanelProduit->Height() + KEcart,
                               PanelInformations->Width(), LabelEMail->Top() + LabelEMail->Height() + 8);
  OkButton->SetBounds(OkButton->Left(), PanelInformations->Top() + PanelInformations->Height() + KEcart, OkButton->Width(),
                      OkButton->Height());
  SetClientHeight(OkButton->Top() + OkButton->Height() + KEcart);
}

std::string TAboutBox::CibleWeb(const std::u16string& ATexte) {
  const std::string texte = Utf8Encode(ATexte);
  return texte.find("://") == std::string::npos ? "https://" + texte : texte;
}

std::string TAboutBox::CibleEMail(const std::u16string& ATexte) { return "mailto:" + Utf8Encode(ATexte); }

void AfficherAPropos(int AEditionLangue) {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TAboutBox>(); };
  std::unique_ptr<TWinControl> fiche = CreerFicheSkinnee(fabrique);
  // The factory's result comes back as a general control, so the cast recovers the box. If it
  // fails, nothing is shown.
  auto* boite = dynamic_cast<TAboutBox*>(fiche.get());
  if (boite == nullptr) return;
  // A negative language keeps the edition FormCreate chose from the current country.
  if (AEditionLangue >= 0) boite->SetEditionLangue(AEditionLangue);
  // Blocks until the box is closed; fiche then destroys the form as it goes out of scope.
  boite->ShowModal();
}
