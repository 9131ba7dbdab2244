/*
 * Reads a journal from its source and draws it as a list. Charger and Reinitialiser set the paging
 * state, Actualiser puts several source pages together in FDocument, and Afficher collects the
 * event nodes in FEvenements and resets rows and buttons. Drawing and hints work from the list's
 * side: it calls back with a row, Evenement turns that into a node, and the text is read from the
 * XML at that moment. FPageCourante must stay a valid index into FDebutsPages, which Actualiser
 * reads without a range check. InitialiserFrame makes the controls and has to run before Charger.
 */
#include "web/visionneuse/FrameJournalDesEvenements.h"

#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/FSSerialisationXml.h"
#include "foundation/xml/RoutinesXml.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/soap/XSDateTime.h"
#include "web/visionneuse/ComposantsJournal.h"

RESOURCESTRING(FrameJournalEvenements_RS_HintPrecedents, u"Précédents");
RESOURCESTRING(FrameJournalEvenements_RS_HintSuivants, u"Suivants");
RESOURCESTRING(FrameJournalEvenements_RS_Date, u"Date");
RESOURCESTRING(FrameJournalEvenements_RS_Niveau, u"Niv.");
RESOURCESTRING(FrameJournalEvenements_RS_Categorie, u"Catégorie");
RESOURCESTRING(FrameJournalEvenements_RS_Message, u"Message");
RESOURCESTRING(FrameJournalEvenements_RS_HintNiveauInformation, u"Information");
RESOURCESTRING(FrameJournalEvenements_RS_HintNiveauAvertissement, u"Avertissement");
RESOURCESTRING(FrameJournalEvenements_RS_HintNiveauErreur, u"Erreur");

namespace {

constexpr int KLargeurNavigation = 81;
constexpr int KMargeTexte = 5;
// The starting width of the "Message" column; ElargirColonnes goes back to it before sharing out
// free space.
constexpr int KLargeurMessage = 500;


TPanel* PanelSansBord(TWinControl* AParent, TAlign AAlign) {
  TPanel* panel = CreerEnfantJournal<TPanel>(AParent);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  panel->SetAlign(AAlign);
  return panel;
}

// The picture and hint of a level ("STATUT"): 0 information, 1 warning, 2 error, else none.
struct TNiveau {
  const char16_t* Statut;
  const char16_t* Image;
  // A function rather than a String, so that KNiveaux can be constexpr and the resource string is
  // read when the hint is asked for.
  String (*Hint)();
};
String HintInformation() { return FrameJournalEvenements_RS_HintNiveauInformation; }
String HintAvertissement() { return FrameJournalEvenements_RS_HintNiveauAvertissement; }
String HintErreur() { return FrameJournalEvenements_RS_HintNiveauErreur; }
constexpr TNiveau KNiveaux[] = {{u"0", u"EvenementInformation", HintInformation},
                                {u"1", u"EvenementAvertissement", HintAvertissement},
                                {u"2", u"EvenementErreur", HintErreur}};

const TNiveau* Niveau(const DomNode& AEvenement) {
  const String statut = LireTexteNoeud(AEvenement, u"STATUT", u"");
  // The comparison is on the exact text: a missing "STATUT", or one such as "00", matches no
  // entry, and the cell then has neither picture nor hint.
  for (const TNiveau& n : KNiveaux)
    if (statut == n.Statut) return &n;
  return nullptr;
}

bool JournalSuivant(const DomDocument& APage) {
  // An absent page counts as having no successor, which is what ends the loop in Actualiser when
  // the source gives nothing. Only the exact text "true" means that another page follows.
  return APage && LireTexteNoeud(APage.node(), u"/ROOT/JOURNALSUIVANT", u"") == u"true";
}

int NombreEvenementsPage(const DomDocument& APage) {
  return APage ? APage.selectNodes(u"/ROOT/EVENTS/EVENT").length() : 0;
}

// The message of an event: the one of the object it was written from, else its "MESSAGE" text.
String MessageEvenement(const DomNode& AEvenement) {
  try {
    Ref<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(AEvenement);
    if (objet) {
      String message;
      bool trouve = false;
      // The reference lives only inside this block, so it is gone before LibererObjet is called on
      // the object; the message has been kept in its own String by then.
      if (Ref<IEvenementJournal> evenement = Supports<IEvenementJournal>(objet)) {
        message = evenement->GetMessage();
        trouve = true;
      }
      LibererObjet(objet);
      if (trouve) return message;
    }
  } catch (const std::exception&) {
    // An object that cannot be made again: the text written beside it.
  }
  return LireTexteNoeud(AEvenement, u"MESSAGE", u"");
}

// The "DATE" text in local time, in the system's date-and-time form; "???" when it is no date.
String DateEvenement(const DomNode& AEvenement) {
  const String texte = LireTexteNoeud(AEvenement, u"DATE", u"");
  if (texte.empty()) return String();
  TDateTime date = 0;
  if (!XmlVersDateTimeLocale(texte, date)) return u"???";
  try {
    return FormatDateTime(u"c", date);
  } catch (const Exception&) {
    return u"???";
  }
}

}  // namespace

TFrameJournalDesEvenements::TFrameJournalDesEvenements(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFrameJournalDesEvenements::~TFrameJournalDesEvenements() = default;

void TFrameJournalDesEvenements::InitialiserFrame() {
  FPanelListeEvenements = PanelSansBord(this, TAlign::alClient);
  FPanelBoutons = PanelSansBord(this, TAlign::alBottom);
  FPanelBoutons->SetBounds(0, 0, Width(), KHauteurBoutonsJournal);
  // The navigation panel is made in, and owned by, whichever panel is chosen here, while its
  // buttons' handlers point to this frame. With an outside panel, the two therefore have to live
  // and go together.
  FPanelNavigation = PanelSansBord(ParentNavigation != nullptr ? ParentNavigation : FPanelBoutons, TAlign::alLeft);
  FPanelNavigation->SetBounds(0, 0, KLargeurNavigation, KHauteurBoutonsJournal);
  if (ParentNavigation != nullptr) FPanelBoutons->Hide();

  FBtnPrecedent = CreerEnfantJournal<TKvFlatBoutonImage>(FPanelNavigation);
  FBtnPrecedent->SetAlign(TAlign::alLeft);
  FBtnPrecedent->SetBounds(0, 0, 18, KHauteurBoutonsJournal);
  FBtnPrecedent->SetHint(FrameJournalEvenements_RS_HintPrecedents);
  FBtnPrecedent->OnClick = [this](TWinControl* S) { BtnPrecedentClick(S); };
  FBtnSuivant = CreerEnfantJournal<TKvFlatBoutonImage>(FPanelNavigation);
  FBtnSuivant->SetAlign(TAlign::alRight);
  FBtnSuivant->SetBounds(KLargeurNavigation - 18, 0, 18, KHauteurBoutonsJournal);
  FBtnSuivant->SetHint(FrameJournalEvenements_RS_HintSuivants);
  FBtnSuivant->OnClick = [this](TWinControl* S) { BtnSuivantClick(S); };
  // Made after the two buttons and aligned to the client area, the label takes what they leave: 81
  // - 2 × 18 = 45 pixels.
  FLabelIndex = CreerEnfantJournal<TLabel>(FPanelNavigation);
  FLabelIndex->SetAlign(TAlign::alClient);
  FLabelIndex->Alignment = TAlignment::taCenter;
  FLabelIndex->Layout = TTextLayout::tlCenter;
  TFont police = FLabelIndex->Font;
  police.Style = fsBold | fsItalic;
  FLabelIndex->SetFont(police);

  FListeEvenements = CreerEnfantJournal<TKvSkinListe>(FPanelListeEvenements);
  FListeEvenements->SetAlign(TAlign::alClient);
  TQuilloStringList& liste = FListeEvenements->Liste();
  liste.SetFixedRows(1);
  liste.SetDefaultRowHeight(18);
  FListeEvenements->SetScrollBars(TScrollStyle::ssVertical);
  FListeEvenements->ShowHint = true;
  DeclarerColonnes();
  // "Message" is the one column declared here to take up free width.
  FElargissements.DefinirElargissement(u"Message", 1, 0);
  FListeEvenements->OnResize = [this](TWinControl*) { ElargirColonnes(); };
  FListeEvenements->SurAutoriserHint = [](TWinControl*, int, const std::u16string& ANomCol) {
    return ANomCol == u"Niveau" || ANomCol == u"Message";
  };
  FListeEvenements->SurAccederHint = [this](TWinControl*, int AColonne, int ALigne, std::u16string& ANomCol, int&) {
    // The column arrives as a displayed rank, which shifts when "Categorie" is hidden, so it is
    // turned into a name before HintCellule chooses the text.
    ANomCol = FListeEvenements->Liste().GetNomColParRangAffiche(AColonne);
    return HintCellule(ALigne, ANomCol);
  };
  // Skin data may have arrived before the buttons existed, in which case AppliquerImagesSkin did
  // nothing; this call makes up for it.
  AppliquerImagesSkin();
  // With no document yet, this sets the empty state: no rows, no page number, both buttons
  // disabled.
  Afficher();
}

void TFrameJournalDesEvenements::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  TKvSkinFrame::SurInitialiseSkinData(ASkinData);
  AppliquerImagesSkin();
}

void TFrameJournalDesEvenements::AppliquerImagesSkin() {
  TKvbsSkinData* skin = GetKvSkinData();
  // SurInitialiseSkinData can call this before InitialiserFrame has made the buttons. Testing the
  // first one is enough, as both are made together there.
  if (skin == nullptr || FBtnPrecedent == nullptr) return;
  if (const TBitmap* image = skin->ChercherImage(u"PassageAuPrecedent")) FBtnPrecedent->SetImageBitmap(image);
  if (const TBitmap* image = skin->ChercherImage(u"PassageAuSuivant")) FBtnSuivant->SetImageBitmap(image);
}

void TFrameJournalDesEvenements::DeclarerColonnes() {
  const struct {
    const char16_t* Nom;
    int Largeur;
    String Titre;
  } colonnes[] = {{u"Date", 110, FrameJournalEvenements_RS_Date},
                  {u"Niveau", 30, FrameJournalEvenements_RS_Niveau},
                  {u"Categorie", 60, FrameJournalEvenements_RS_Categorie},
                  {u"Message", KLargeurMessage, FrameJournalEvenements_RS_Message}};
  for (const auto& c : colonnes) {
    // The drawing functions are kept by the list and run long after this loop, so the name and the
    // title are captured by value and not through the local table.
    const std::u16string nom = c.Nom;
    const String titre = c.Titre;
    FListeEvenements->AjouterColonneProcedures(
        nom, c.Largeur, u"", nullptr,
        [this, nom](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) { DessinerCellule(nom, L, ARow, R); },
        nullptr,
        [titre](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) {
          TCanvas& canvas = *L->CanvasCourant();
          TFont police = canvas.Font;
          police.Style |= fsBold;
          canvas.Font = police;
          EffacerEtDessinerTexte(canvas, R, KMargeTexte, 0, titre, DT_LEFT | DT_VCENTER);
        });
  }
}

void TFrameJournalDesEvenements::ElargirColonnes() {
  if (FListeEvenements == nullptr) return;
  TQuilloStringList& liste = FListeEvenements->Liste();
  // Going back to 500 first keeps earlier widening out of the measure. Without it, a column
  // stretched to 800 in a wide list would stay at 800 once the list became narrow, since the free
  // width would then be negative and nothing would be changed.
  liste.SetLargeurColParNom(u"Message", KLargeurMessage);
  const int libre = FListeEvenements->Width() - FListeEvenements->GetLargeurIdeale();
  if (libre > 0) FElargissements.Elargir(liste, libre);
}

void TFrameJournalDesEvenements::Charger(Ref<ISourceJournalEvenements> ASource, const TArrayString& ACategories) {
  FSource = std::move(ASource);
  FCategories = ACategories;
  // Visibility is set before ElargirColonnes because the free width depends on it: hiding this
  // column leaves its 60 pixels to "Message".
  FListeEvenements->Liste().SetColVisibleParNom(u"Categorie", FCategories.size() >= 2);
  ElargirColonnes();
  // Pages found over another source or other categories mean nothing here.
  Reinitialiser();
}

void TFrameJournalDesEvenements::Reinitialiser() {
  // The first viewer page begins at source page 0, so the list of starts is never empty and index
  // 0 is valid for the read that follows.
  FDebutsPages.assign(1, 0);
  FPageCourante = 0;
  Actualiser();
}

void TFrameJournalDesEvenements::BtnPrecedentClick(TWinControl*) {
  if (FPageCourante <= 0) return;
  --FPageCourante;
  Actualiser();
}

void TFrameJournalDesEvenements::BtnSuivantClick(TWinControl*) {
  // Moving on is possible only to a start that Actualiser has already found; there is no reading
  // ahead from here.
  if (FPageCourante + 1 >= int(FDebutsPages.size())) return;
  ++FPageCourante;
  Actualiser();
}

void TFrameJournalDesEvenements::Actualiser() {
  if (!FSource) return;
  try {
    // Example with source pages of 200 events from {0}: page 0 gives 200, page 1 makes 400 and is
    // merged, page 2 would make 600 and is left out, so the starts become {0, 2}. "Suivants" then
    // begins at source page 2. Going back to viewer page 0 merges page 1 again and stops at 2, the
    // known start.
    Integer i = FDebutsPages[size_t(FPageCourante)];
    FDocument = FSource->GetPage(FCategories, i);
    if (!FDocument) throw Exception(u"Page absente");
    const DomNode racine = FDocument.selectSingleNode(u"/ROOT");
    if (!racine) throw Exception(u"Page sans racine");
    int total = NombreEvenementsPage(FDocument);
    // On the last known viewer page the event count decides where to stop; on an earlier one the
    // stored next start does, whatever the count, so that no event is shown on two pages or
    // skipped between them.
    const bool derniere = FPageCourante + 1 == int(FDebutsPages.size());
    int ajoutes = 0;
    bool pageSuivanteTrouvee = false;
    if (JournalSuivant(FDocument)) {
      for (;;) {
        ++i;
        const DomDocument page = FSource->GetPage(FCategories, i);
        ajoutes = NombreEvenementsPage(page);
        total += ajoutes;
        // The page that passes the limit has been read but not merged. It opens a next viewer page
        // only if it holds events, so "Suivants" does not lead to an empty list on its account.
        if (derniere && total > KEvenementsParPage) {
          pageSuivanteTrouvee = ajoutes != 0;
          break;
        }
        // A known next viewer page begins here.
        if (!derniere && i >= FDebutsPages[size_t(FPageCourante) + 1]) break;
        // Older events go before the newer ones.
        if (ajoutes > 0)
          racine.insertBefore(FDocument.importNode(page.selectSingleNode(u"/ROOT/EVENTS"), true), racine.firstChild());
        if (!JournalSuivant(page)) break;
      }
    }
    // The page starts found past the current one are kept when it was not the last known one.
    if (derniere) {
      FDebutsPages.resize(size_t(FPageCourante) + 1);
      if (pageSuivanteTrouvee) FDebutsPages.push_back(i);
    }
  } catch (const std::exception&) {
    // A failure while reading drops the whole page, including parts already merged, and Afficher
    // shows an empty list. The page starts and the current page are left as they were, so a later
    // Actualiser tries the same page again.
    FDocument = DomDocument();
  }
  Afficher();
}

void TFrameJournalDesEvenements::Afficher() {
  FEvenements.clear();
  if (FDocument) {
    // The "EVENTS" blocks merged by Actualiser are all matched here, and document order makes
    // FEvenements run from oldest to newest.
    for (const DomNode& n : FDocument.selectNodes(u"/ROOT/EVENTS/EVENT")) FEvenements.push_back(n);
    FLabelIndex->SetCaption(Utf8Decode(std::to_string(FPageCourante + 1)));
    FBtnPrecedent->SetEnabled(FPageCourante > 0);
    FBtnSuivant->SetEnabled(FPageCourante + 1 < int(FDebutsPages.size()));
  } else {
    FLabelIndex->SetCaption(u"");
    FBtnPrecedent->SetEnabled(false);
    FBtnSuivant->SetEnabled(false);
  }
  FListeEvenements->InitialiserNbLignes(int(FEvenements.size()), 0, 0);
  FListeEvenements->Invalidate();
}

DomNode TFrameJournalDesEvenements::Evenement(int ALigne) const {
  // Rows count from 1 at the newest event, while the vector begins with the oldest. With 3 events,
  // row 1 gives index 2 and row 3 gives index 0; row 0 gives 3 and row 4 gives -1, both out of
  // range and answered with an empty node.
  const int indice = int(FEvenements.size()) - ALigne;
  return indice >= 0 && indice < int(FEvenements.size()) ? FEvenements[size_t(indice)] : DomNode();
}

std::u16string TFrameJournalDesEvenements::TexteCellule(int ALigne, const std::u16string& AColonne) const {
  const DomNode evenement = Evenement(ALigne);
  if (!evenement) return std::u16string();
  if (AColonne == u"Date") return DateEvenement(evenement);
  if (AColonne == u"Categorie") return LireTexteNoeud(evenement, u"CATEGORIE", u"");
  if (AColonne == u"Message") return MessageEvenement(evenement);
  return std::u16string();
}

std::u16string TFrameJournalDesEvenements::NomImageNiveau(int ALigne) const {
  const DomNode evenement = Evenement(ALigne);
  const TNiveau* niveau = evenement ? Niveau(evenement) : nullptr;
  return niveau != nullptr ? niveau->Image : std::u16string();
}

std::u16string TFrameJournalDesEvenements::HintCellule(int ALigne, const std::u16string& AColonne) const {
  // The hint of a message is its full text, useful where the cell is too narrow to show it.
  if (AColonne == u"Message") return TexteCellule(ALigne, AColonne);
  if (AColonne != u"Niveau") return std::u16string();
  const DomNode evenement = Evenement(ALigne);
  const TNiveau* niveau = evenement ? Niveau(evenement) : nullptr;
  return niveau != nullptr ? niveau->Hint() : std::u16string();
}

void TFrameJournalDesEvenements::DessinerCellule(const std::u16string& AColonne, TQuilloStringList* AListe, int ARow,
                                                 TRect ARect) {
  TCanvas& canvas = *AListe->CanvasCourant();
  // Grid rows include the fixed title row, data rows start at 1: with one fixed row, grid row 1 is
  // data row 1.
  const int ligne = ARow - AListe->FixedRows() + 1;
  if (AColonne != u"Niveau") {
    EffacerEtDessinerTexte(canvas, ARect, KMargeTexte, 0, TexteCellule(ligne, AColonne), DT_LEFT | DT_VCENTER);
    return;
  }
  // The background is filled before any early return, so a cell without a picture is still cleared
  // of what was drawn there before.
  canvas.FillRect(ARect);
  const std::u16string nom = NomImageNiveau(ligne);
  TKvbsSkinData* skin = GetKvSkinData();
  const TBitmap* image = !nom.empty() && skin != nullptr ? skin->ChercherImage(nom) : nullptr;
  if (image == nullptr || image->Height() <= 0) return;
  // The first state of the picture (a square), centred, one pixel below the top.
  const int cote = image->Height();
  // A bitmap as wide as the picture is high cuts off everything after the first square: from a 64
  // × 16 picture, the left 16 × 16 remains. In a cell 30 wide it is then drawn (30 - 16) / 2 = 7
  // pixels from the left edge.
  TBitmap etat(cote, cote);
  etat.Canvas().Draw(0, 0, *image);
  etat.LibererCanvas();
  // Drawing copies pixels only, so the transparency settings are carried over by hand; otherwise
  // the picture's background colour would show in the cell.
  etat.Transparent = image->Transparent;
  etat.TransparentColor = image->TransparentColor;
  canvas.Draw(ARect.Left + (ARect.Width() - cote) / 2, ARect.Top + 1, etat);
}
