#pragma once
// The frames of the program: windowed containers whose children, properties and event bindings
// come from the stored descriptions of their class chain, down to TKvFrame (which has none).
// A frame is built in two steps: its C++ construction, then Construire (CreerKvFrame does both),
// which reads the descriptions, or gives 320 × 240 when the class has none.
//
// TKvSkinFrame, the base of every screen, offers ISkinnable through a TKvCustomSkinnable: its
// colour is the skin's lightest shade. Construire then, in this order: reads the descriptions
// (children and events exist from here on), clears the frame's name, applies the skin given (if
// any), runs InitialiserFrame (descendants' own initialisation), fires OnCreate, and, when the
// frame has a parent, takes the skin of its nearest skinned ancestor. OnDestroy runs first in the
// destruction, children still alive. OnLoaded follows the reading of a description into the
// frame, OnShowingChanged each CM_SHOWINGCHANGED, OnPostInitSkinData each skin applied (its sender
// is the skin data, not the frame). Main thread only.
#include <functional>
#include <memory>

#include "platform/vcl/descriptions/Frame.h"
#include "ui/controls/skins/Skinnable.h"

class TKvbsSkinData;

class TKvCustomFrame : public TFrame {
 public:
  explicit TKvCustomFrame(TWinControl* AParent = nullptr) : TFrame(AParent) {}

  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  // False for TKvCustomFrame and TKvFrame themselves; otherwise reads the descriptions of the
  // class chain down to, and excluding, TKvFrame and tells whether there was one.
  virtual bool ChargerDescriptionHeritee();
  // The second step of the construction (ASkinData: the skin of frames built for a known skin).
  virtual void Construire(TKvbsSkinData* ASkinData = nullptr);
};

class TKvFrame : public TKvCustomFrame {
 public:
  using TKvCustomFrame::TKvCustomFrame;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
};

template <class T>
std::unique_ptr<T> CreerKvFrame(TWinControl* AParent = nullptr, TKvbsSkinData* ASkinData = nullptr) {
  auto frame = std::make_unique<T>(AParent);
  frame->Construire(ASkinData);
  return frame;
}

class TKvSkinFrame : public TKvFrame, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinFrame, ISkinnable)
  FORWARD_SKINNABLE(FKvSkinInformations)

 public:
  using TFrameEvent = std::function<void()>;

  explicit TKvSkinFrame(TWinControl* AParent = nullptr);
  ~TKvSkinFrame() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  void Construire(TKvbsSkinData* ASkinData = nullptr) override;
  TKvCustomSkinnable* KvSkinInformations() const { return FKvSkinInformations.get(); }

  // OnCreate and OnDestroy are those of TFrame (sender: the frame).
  TFrameEvent OnLoaded;
  TFrameEvent OnShowingChanged;
  // Its argument is the skin data just applied.
  TEventInitSkinData OnPostInitSkinData;

  void WndProc(TMessage& AMessage) override;
  void Loaded() override;

 protected:
  // The frame's own initialisation, before OnCreate; empty here.
  virtual void InitialiserFrame() {}
  // The skin handler: the colour becomes the skin's CouleurLight, then OnPostInitSkinData.
  virtual void SurInitialiseSkinData(TKvbsSkinData* ASkinData);

 private:
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};
