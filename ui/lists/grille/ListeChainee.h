#pragma once
// A doubly linked list of plain nodes: a header holds the first and the last node, a node its
// value (not owned) and its neighbours. Positions count from 1 (0 counts as 1). The named columns
// keep their two orders in such lists.
struct TMaillon {
  void* Valeur = nullptr;
  TMaillon* Suivant = nullptr;
  TMaillon* Precedent = nullptr;
};

struct TListeChainee {
  TMaillon* Premier = nullptr;
  TMaillon* Dernier = nullptr;
};

TListeChainee* CreerListeChainee();
// Frees every node (not the values), then the header; AListe becomes null. Nothing for null.
void DetruireListeChainee(TListeChainee*& AListe);
TMaillon* CreerMaillon();
// Unlinks the node when it belongs to the list, then frees it. Nothing for null.
void DetruireMaillon(TMaillon* ANode, TListeChainee* AListe);
// True when the node is reached from the first one through the next links.
bool ListeChaineeContient(const TMaillon* ANode, const TListeChainee* AListe);
// Unlinks a node of the list (its own links cleared); a node of another list is left alone.
void DetacherMaillon(TMaillon* ANode, TListeChainee* AListe);
// At the head for position 0 or 1 or an empty list, else before the node at APosition, appended
// past the end.
void InsererMaillon(TMaillon* ANode, unsigned APosition, TListeChainee* AListe);
// Unlinks and gives the node at APosition; null when the list is empty or too short.
TMaillon* ExtraireMaillon(unsigned APosition, TListeChainee* AListe);
// The position of the node, 0 when absent.
unsigned PositionMaillon(const TMaillon* ANode, const TListeChainee* AListe);
// The node at APosition, null when the list is empty or too short.
TMaillon* MaillonALaPosition(unsigned APosition, const TListeChainee* AListe);
unsigned NombreMaillons(const TListeChainee* AListe);
