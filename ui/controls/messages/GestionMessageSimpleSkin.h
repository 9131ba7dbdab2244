#pragma once
// TGestionMessageSimpleSkin: the program's message handler with windows. It turns a request (a
// kind, a button word, a text, a title, an optional control to embed, an automatic width, a
// delay) into one of the skinned message boxes, shows it and answers the modal result of the
// button that closed it. Kinds: 0 error and 3 information (an information box with "&Fermer"),
// 1 confirmation (the buttons asked), 4 the mascot box, any other value a general dialog with the
// buttons asked and the title as its caption. Button word (bits 0-8): Yes, No, Cancel, then
// "&Valider" when the word is exactly Cancel and bit 3 (12), else "&Fermer", Retry, -, Yes to
// all, No to all. Stacking mode: 0 the kind's own (information boxes wait for the others), 1 not
// stackable, 2 stackable. Main thread only.
#include "application/messages/GestionMessageSimple.h"
#include "foundation/objets/ObjetInterfacable.h"

class TWinControl;

// The dialog buttons of a button word (TKvBDBoutons, bit n for button n).
uint16_t BoutonsDuMot(TBoutonsMessage ABoutons);

class TGestionMessageSimpleSkin : public TObjetInterfacable, public IGestionMessageSimple {
  DECLARE_CLASS(TGestionMessageSimpleSkin, TObjetInterfacable)
  INTERFACES(TGestionMessageSimpleSkin, TObjetInterfacable, IGestionMessageSimple)

 public:
  explicit TGestionMessageSimpleSkin(bool AIndicateur = true) : TObjetInterfacable(true), FIndicateur(AIndicateur) {}

  // With AAfficher false nothing shows and the answer is mrYes (mrOk for information and mascot).
  // AControle, a TBoutonRapportErreur: an information box with "&Envoyer le rapport" (which runs
  // the button's action and closes the box) beside "&Fermer", shown modally at once.
  // AControle, a TWinControl, is shown inside the box, modally (even one made without parent,
  // hence hidden), and given back to its parent, alignment and visibility afterwards; the text, the automatic width and the stacking are then not used.
  // ALiberer: modal; asked non-modally, a stackable box waits for idle and answers mrNone, another
  // box shows modally all the same. AModeCaseACocher: the stacking mode.
  Integer AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                          TBoutonsMessage ABoutons, TObject* AControle, bool AElargirAuTexte, bool ALiberer,
                          Byte AModeCaseACocher) override;
  // The same box, closing itself after ADelai milliseconds (0: never) with the answer mrNone.
  // AOption1: modal; AOption2: the stacking mode 1 (not stackable) when set.
  Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai, Byte AGenre,
                                   TBoutonsMessage ABoutons, bool AOption1, bool AOption2) override;
  // The flag given at creation.
  bool EstAffiche() override { return FIndicateur; }

  // AfficherMessage with the control as a control.
  Integer MessageSimple(bool AAfficher, const String& ATexte, const String& ATitre, Byte AGenre, TBoutonsMessage ABoutons,
                        TWinControl* AControle, bool ALargeurAuto, bool AModal, Byte AEmpilement);

  // The width of an automatic box: 300, or more for a line of ATexte (Arial 9) or ATitre (Arial 9
  // bold) wider than 270 pixels.
  static int LargeurAutomatique(const String& ATexte, const String& ATitre);

 protected:
  ~TGestionMessageSimpleSkin() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  bool FIndicateur;
};
