/*
 * Assembles a panel from a memo and two scroll bars and shares out the space inside its 1-pixel
 * border. The memo brings the bars up to date (SynchroniserBarres), then DisposerControles gives
 * it the room that the visible bars leave, so the code syncs before it lays out. The bars are
 * linked to the memo in Loaded, not at construction. Two helpers fill the memo silently, and a
 * last one finds the program's folder.
 */
#include "ui/controls/saisie/KvSkinMemoScrollBars.h"

#include <filesystem>
#include <system_error>

#include "foundation/support/String.h"
#include "platform/vcl/controles/EvenementSuspendu.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {
// The thickness of the two bars.
constexpr int KEpaisseurBarre = 16;
}  // namespace

TKvSkinMemoScrollBars::TKvSkinMemoScrollBars(TWinControl* AParent)
    : TKvCustomPanelArrondi(AParent),
      FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)),
      FVScroll(std::make_unique<TKvbsSkinBarreMemo>(this)),
      FHScroll(std::make_unique<TKvbsSkinBarreMemo>(this)),
      FMemo(std::make_unique<TMemoArrondi>(this)) {
  BevelOuter = TBevelCut::bvNone;
  SetCaption(u"");
  Arrondi().SetCoinsArrondis(Coin(akHautGauche) | Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  Arrondi().SetRayonCourbure(2);
  Arrondi().SetBordure(true);
  Arrondi().SetLargeurBordure(1);
  Arrondi().GetCouleurBordure()->CouleurActive = KGrisBordureDefaut;
  Arrondi().GetCouleurBordure()->CouleurInactive = KGrisBordureDefaut;
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) { SetColor(ASkin->SkinJeuxCouleurs().CouleurMoyen1); };
  FVScroll->Name = u"FVScroll";
  FVScroll->SetKind(TScrollBarKind::sbVertical);
  FVScroll->SetBounds(0, 0, KEpaisseurBarre, 50);
  FHScroll->Name = u"FHScroll";
  FHScroll->SetKind(TScrollBarKind::sbHorizontal);
  FHScroll->SetBounds(0, 0, 50, KEpaisseurBarre);
  FVScroll->Hide();
  FHScroll->Hide();
  FMemo->SetParentFont(true);
  // Through this callback the memo can ask for a new layout without knowing the panel.
  FMemo->SurBarresSynchronisees = [this](TWinControl*) { DisposerControles(); };
  RelayerEvenements();
  // Comes last because a change of size can reach Resize, which uses the memo and both bars.
  SetBounds(Left(), Top(), 185, 89);
}

TKvSkinMemoScrollBars::~TKvSkinMemoScrollBars() {
  // The order matters: the callback goes first so that unlinking cannot start a layout, then the
  // bars are unlinked while they still exist, then the memo is freed before them.
  FMemo->SurBarresSynchronisees = nullptr;
  FMemo->SetVScrollBar(nullptr);
  FMemo->SetHScrollBar(nullptr);
  FMemo.reset();
}

void TKvSkinMemoScrollBars::RelayerEvenements() {
  TMemoArrondi& m = *FMemo;
  // The relay holds a pointer to the member, not a copy of the handler. The panel's event is
  // looked up when it fires, so handlers assigned later count, and emptying the panel's OnChange
  // silences the memo.
  const auto relais = [this](TNotifyEvent TKvSkinMemoScrollBars::*AEvenement) {
    return [this, AEvenement](TWinControl*) {
      if (this->*AEvenement) (this->*AEvenement)(this);
    };
  };
  m.OnChange = relais(&TKvSkinMemoScrollBars::OnChange);
  m.OnEnter = relais(&TKvSkinMemoScrollBars::OnEnter);
  m.OnExit = relais(&TKvSkinMemoScrollBars::OnExit);
  m.OnMouseEnter = relais(&TKvSkinMemoScrollBars::OnMouseEnter);
  m.OnMouseLeave = relais(&TKvSkinMemoScrollBars::OnMouseLeave);
  m.OnClick = [this](TWinControl*) {
    if (OnClick) OnClick(this);
  };
  m.OnDblClick = [this](TWinControl*) {
    if (OnDblClick) OnDblClick(this);
  };
  // AKey is passed on by reference, so a change made by the panel's handler reaches the memo.
  m.OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState AShift) {
    if (OnKeyDown) OnKeyDown(this, AKey, AShift);
  };
  m.OnKeyUp = [this](TWinControl*, uint16_t& AKey, TShiftState AShift) {
    if (OnKeyUp) OnKeyUp(this, AKey, AShift);
  };
  m.OnMouseDown = [this](TWinControl*, TMouseButton AButton, TShiftState AShift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
  };
  m.OnMouseUp = [this](TWinControl*, TMouseButton AButton, TShiftState AShift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, AButton, AShift, X, Y);
  };
  m.OnMouseMove = [this](TWinControl*, TShiftState AShift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
  };
  m.OnPopup = [this](TKvSkinPopupMenu* AMenu) {
    if (OnPopup) OnPopup(AMenu);
  };
}

void TKvSkinMemoScrollBars::Loaded() {
  FMemo->SetHScrollBar(FHScroll.get());
  FMemo->SetVScrollBar(FVScroll.get());
}

void TKvSkinMemoScrollBars::SetName(const std::u16string& ANom) {
  Name = ANom;
  FMemo->Name = ANom;
}

void TKvSkinMemoScrollBars::SetScrollBars(TScrollStyle AValeur) {
  FMemo->SetScrollBarsVoulues(AValeur);
  AppliquerVisibiliteBarres();
}

void TKvSkinMemoScrollBars::SetScrollBarsTjsVisible(bool AValeur) {
  FMemo->ScrollBarsTjsVisible = AValeur;
  AppliquerVisibiliteBarres();
}

void TKvSkinMemoScrollBars::AppliquerVisibiliteBarres() {
  const TScrollStyle s = FMemo->ScrollBarsVoulues();
  const bool toujours = FMemo->ScrollBarsTjsVisible;
  // With ScrollBarsTjsVisible, the bars asked for are shown disabled: ssVertical shows the
  // vertical one and hides the other. Without it both are hidden and enabled first, and
  // SynchroniserBarres then runs on that state.
  FVScroll->SetVisible(toujours && (s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth));
  FHScroll->SetVisible(toujours && (s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth));
  FVScroll->SetEnabled(!toujours);
  FHScroll->SetEnabled(!toujours);
  FMemo->SynchroniserBarres();
  DisposerControles();
  Invalidate();
}

void TKvSkinMemoScrollBars::DisposerControles() {
  // The memo is already gone once the destructor has reset it.
  if (!FMemo) return;
  const bool v = FVScroll->Visible(), h = FHScroll->Visible();
  const int W = Width(), H = Height();
  // A hidden bar takes no room. At 185 x 89 with only the vertical bar (16 wide), the memo gets
  // 167 x 87 at (1, 1) and the bar starts at x = 168.
  const int largeur = W - 2 - (v ? FVScroll->Width() : 0);
  const int hauteur = H - 2 - (h ? FHScroll->Height() : 0);
  FHScroll->SetBounds(1, H - FHScroll->Height() - 1, largeur, FHScroll->Height());
  FVScroll->SetBounds(W - FVScroll->Width() - 1, 1, FVScroll->Width(), hauteur);
  FMemo->SetBounds(1, 1, largeur, hauteur);
}

void TKvSkinMemoScrollBars::Resize() {
  TKvCustomPanelArrondi::Resize();
  if (!FMemo) return;
  FMemo->SynchroniserBarres();
  DisposerControles();
}

void TKvSkinMemoScrollBars::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_ERASEBKGND) {
    // The skin sets the panel's colour, so it must be ready before the base class erases the
    // background.
    FKvSkinInformations->InitSiNecessaire();
    TKvCustomPanelArrondi::WndProc(AMessage);
    if (FMemo) {
      FMemo->SynchroniserBarres();
      DisposerControles();
    }
    return;
  }
  TKvCustomPanelArrondi::WndProc(AMessage);
}

void RemplirMemoSansEvenement(TKvSkinMemoScrollBars& AMemo, const std::u16string& ATexte) {
  // The guard lasts until the function returns, so it covers both the clearing and the filling.
  const TEvenementSuspendu suspendu(AMemo.OnChange);
  AMemo.Clear();
  AMemo.SetText(ATexte);
}

void RemplirMemoSansEvenement(TKvSkinMemoScrollBars& AMemo, const std::vector<std::u16string>& ALignes) {
  const TEvenementSuspendu suspendu(AMemo.OnChange);
  AMemo.Clear();
  AMemo.SetLines(ALignes);
}

const std::u16string& RepertoireApplication() {
  static const std::u16string repertoire = [] {
    // The result is kept for the life of the process, a failure included: if the link cannot be
    // read, the folder stays empty.
    std::error_code erreur;
    const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", erreur);
    if (erreur) return std::u16string();
    std::u16string chemin = Utf8Decode(programme.string());
    // "/opt/app/bin/prog" gives "/opt/app/bin/". Without a slash, rfind returns npos, npos + 1
    // wraps to 0 and the result is empty.
    return chemin.substr(0, chemin.rfind(u'/') + 1);
  }();
  return repertoire;
}
