#pragma once
// TFrameJournalDesEvenements: the events of a journal page by page, newest first, in a skinned
// list (date, level, category, message). The pages come from an ISourceJournalEvenements; one
// viewer page merges the source's pages until it passes 500 events (a source page that would
// pass them starts the next viewer page; a single page of more stands alone). The start of each
// viewer page found on the way forward is kept, so moving back and forth shows the same pages.
// The navigation panel (previous, page number, next) sits in the frame's bottom panel, or in a
// panel the owner gives before the frame is built. Journal texts are drawn as text. Main thread.
#include <string>
#include <vector>

#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "platform/xml/DomDocument.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/lists/grille/ElargissementColonne.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "web/servicesadmin/ClientSvcMaj.h"

class TFrameJournalDesEvenements : public TKvSkinFrame, public IActualisable {
  INTERFACES_COMPOSANT(TFrameJournalDesEvenements, ISkinnable, IActualisable)

 public:
  // A viewer page stops growing past this many events.
  static constexpr int KEvenementsParPage = 500;

  explicit TFrameJournalDesEvenements(TWinControl* AParent = nullptr);
  ~TFrameJournalDesEvenements() override;

  // Where the navigation panel goes (none: the frame's bottom panel, shown); set before
  // Construire. With one, the frame's bottom panel is hidden.
  TWinControl* ParentNavigation = nullptr;

  // Keeps the source and the categories (fewer than two: the "Categorie" column is hidden), then
  // Reinitialiser.
  void Charger(Ref<ISourceJournalEvenements> ASource, const TArrayString& ACategories);
  // Back to the first viewer page, the known page starts forgotten.
  void Reinitialiser();
  // Reads the current viewer page again from the source (nothing without a source).
  void Actualiser() override;
  void BtnPrecedentClick(TWinControl* ASender);
  void BtnSuivantClick(TWinControl* ASender);

  TPanel& PanelListeEvenements() const { return *FPanelListeEvenements; }
  TKvSkinListe& ListeEvenements() const { return *FListeEvenements; }
  TPanel& PanelBoutons() const { return *FPanelBoutons; }
  TPanel& PanelNavigation() const { return *FPanelNavigation; }
  TKvFlatBoutonImage& BtnPrecedent() const { return *FBtnPrecedent; }
  TKvFlatBoutonImage& BtnSuivant() const { return *FBtnSuivant; }
  TLabel& LabelIndex() const { return *FLabelIndex; }

  // What the list shows: the events of the current viewer page, oldest first; the source page at
  // which each viewer page begins; the current viewer page (from 0).
  int NombreEvenements() const { return int(FEvenements.size()); }
  const std::vector<Integer>& DebutsPages() const { return FDebutsPages; }
  int PageCourante() const { return FPageCourante; }
  // The texts of data row ALigne (from 1, newest event first) in the column named AColonne, as
  // drawn ("Niveau": none, its picture is NomImageNiveau); the hint of a "Niveau" or "Message" cell.
  std::u16string TexteCellule(int ALigne, const std::u16string& AColonne) const;
  std::u16string NomImageNiveau(int ALigne) const;
  std::u16string HintCellule(int ALigne, const std::u16string& AColonne) const;

 protected:
  void InitialiserFrame() override;
  void SurInitialiseSkinData(TKvbsSkinData* ASkinData) override;

 private:
  void DeclarerColonnes();
  // The navigation pictures of the skin, once the buttons and the skin are there.
  void AppliquerImagesSkin();
  void ElargirColonnes();
  void Afficher();
  DomNode Evenement(int ALigne) const;
  void DessinerCellule(const std::u16string& AColonne, TQuilloStringList* AListe, int ARow, TRect ARect);

  Ref<ISourceJournalEvenements> FSource;
  DomDocument FDocument;
  std::vector<DomNode> FEvenements;
  std::vector<Integer> FDebutsPages{0};
  int FPageCourante = 0;
  TTableElargissementsColonnes FElargissements;
  TArrayString FCategories;

  TPanel* FPanelListeEvenements = nullptr;
  TKvSkinListe* FListeEvenements = nullptr;
  TPanel* FPanelBoutons = nullptr;
  TPanel* FPanelNavigation = nullptr;
  TKvFlatBoutonImage* FBtnPrecedent = nullptr;
  TKvFlatBoutonImage* FBtnSuivant = nullptr;
  TLabel* FLabelIndex = nullptr;
};
