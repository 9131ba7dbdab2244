#pragma once
// TFrame: a container whose children, properties and event bindings come from the stored
// descriptions of its class chain (down to TFrame, which has none). A derived class gives its own
// class information (ClasseReelle) and publishes the methods its descriptions bind. Built by
// CreerFrame (no description: 320 × 240) or CreerDepuisDescription (no description: raises
// "Ressource %s non trouvée"); both run OnCreate once the description is read.
#include <memory>

#include "platform/vcl/descriptions/LecteurDescription.h"

class TFrame : public TWinControl {
 public:
  explicit TFrame(TWinControl* AParent = nullptr);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  ~TFrame() override;

  static const TClasseDescriptible& Classe();
  virtual const TClasseDescriptible& ClasseReelle() const { return Classe(); }
  const TMethodesPubliees& Methodes() const { return FMethodes; }

  // Reads the descriptions of the class chain; false when there is none (or for TFrame itself).
  bool ChargerDescriptionHeritee();
  void ChargerDescriptionObligatoire();

 protected:
  TMethodesPubliees FMethodes;
};

template <class T>
std::unique_ptr<T> CreerFrame(TWinControl* AParent = nullptr) {
  auto frame = std::make_unique<T>(AParent);
  if (!frame->ChargerDescriptionHeritee()) frame->SetBounds(frame->Left(), frame->Top(), 320, 240);
  if (frame->OnCreate) frame->OnCreate(frame.get());
  return frame;
}

template <class T>
std::unique_ptr<T> CreerDepuisDescription(TWinControl* AParent = nullptr) {
  auto frame = std::make_unique<T>(AParent);
  frame->ChargerDescriptionObligatoire();
  if (frame->OnCreate) frame->OnCreate(frame.get());
  return frame;
}
