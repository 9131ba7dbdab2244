/*
 * Keeps a doubly linked list whose header points at both ends, finding nodes by walking from the
 * first one. Each removal goes through DetacherMaillon, which checks that the node is in the given
 * list before touching any link. The first node has no Precedent and the last no Suivant, and an
 * empty list has both header pointers null.
 */
#include "ui/lists/grille/ListeChainee.h"

TListeChainee* CreerListeChainee() { return new TListeChainee; }

void DetruireListeChainee(TListeChainee*& AListe) {
  if (AListe == nullptr) return;
  // Detaching the first node moves Premier on to the next one, which is what ends the loop.
  while (TMaillon* maillon = AListe->Premier) {
    DetacherMaillon(maillon, AListe);
    delete maillon;
  }
  delete AListe;
  AListe = nullptr;
}

TMaillon* CreerMaillon() { return new TMaillon; }

void DetruireMaillon(TMaillon* ANode, TListeChainee* AListe) {
  if (ANode == nullptr) return;
  // The node is freed even when it is not in AListe, so it must not still be linked in another
  // list.
  DetacherMaillon(ANode, AListe);
  delete ANode;
}

bool ListeChaineeContient(const TMaillon* ANode, const TListeChainee* AListe) {
  if (ANode == nullptr || AListe == nullptr) return false;
  for (const TMaillon* m = AListe->Premier; m != nullptr; m = m->Suivant)
    if (m == ANode) return true;
  return false;
}

void DetacherMaillon(TMaillon* ANode, TListeChainee* AListe) {
  if (!ListeChaineeContient(ANode, AListe)) return;
  // Where a neighbour is missing the node is an end of the list, and the header pointer is updated
  // instead; removing a sole node leaves both header pointers null.
  if (ANode->Precedent != nullptr) ANode->Precedent->Suivant = ANode->Suivant;
  else AListe->Premier = ANode->Suivant;
  if (ANode->Suivant != nullptr) ANode->Suivant->Precedent = ANode->Precedent;
  else AListe->Dernier = ANode->Precedent;
  ANode->Suivant = nullptr;
  ANode->Precedent = nullptr;
}

void InsererMaillon(TMaillon* ANode, unsigned APosition, TListeChainee* AListe) {
  if (ANode == nullptr || AListe == nullptr) return;
  if (APosition <= 1 || AListe->Premier == nullptr) {
    ANode->Precedent = nullptr;
    ANode->Suivant = AListe->Premier;
    if (AListe->Premier != nullptr) AListe->Premier->Precedent = ANode;
    AListe->Premier = ANode;
    if (AListe->Dernier == nullptr) AListe->Dernier = ANode;
    return;
  }
  TMaillon* place = MaillonALaPosition(APosition, AListe);
  if (place == nullptr) {
    ANode->Suivant = nullptr;
    ANode->Precedent = AListe->Dernier;
    // Dernier is not null here, as the empty list was handled above.
    AListe->Dernier->Suivant = ANode;
    AListe->Dernier = ANode;
    return;
  }
  ANode->Suivant = place;
  ANode->Precedent = place->Precedent;
  // Positions 0 and 1 were handled above, so place has a predecessor. Inserting at 2 in A, B gives
  // A, ANode, B; this line must run before place->Precedent is overwritten.
  place->Precedent->Suivant = ANode;
  place->Precedent = ANode;
}

TMaillon* ExtraireMaillon(unsigned APosition, TListeChainee* AListe) {
  TMaillon* maillon = MaillonALaPosition(APosition, AListe);
  DetacherMaillon(maillon, AListe);
  return maillon;
}

unsigned PositionMaillon(const TMaillon* ANode, const TListeChainee* AListe) {
  if (ANode == nullptr || AListe == nullptr) return 0;
  unsigned position = 1;
  for (const TMaillon* m = AListe->Premier; m != nullptr; m = m->Suivant, ++position)
    if (m == ANode) return position;
  return 0;
}

TMaillon* MaillonALaPosition(unsigned APosition, const TListeChainee* AListe) {
  if (AListe == nullptr) return nullptr;
  if (APosition == 0) APosition = 1;
  TMaillon* m = AListe->Premier;
  for (unsigned i = 1; m != nullptr && i < APosition; ++i) m = m->Suivant;
  return m;
}

unsigned NombreMaillons(const TListeChainee* AListe) {
  unsigned nombre = 0;
  if (AListe != nullptr)
    for (const TMaillon* m = AListe->Premier; m != nullptr; m = m->Suivant) ++nombre;
  return nombre;
}
