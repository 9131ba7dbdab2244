#include "foundation/types/AllocateurParBloc.h"

#include <cstring>
#include <new>

namespace {

constexpr std::size_t kAlignement = 16;
// The block header, padded so that elements start aligned.
constexpr std::size_t kTailleEntete = (sizeof(TypeBlocMemoire) + kAlignement - 1) / kAlignement * kAlignement;

Integer Arrondi8(Integer N) { return (N + 7) / 8 * 8; }

}  // namespace

TAllocateurParBloc::TAllocateurParBloc(Integer ATailleElement, Integer ANbElementsPremiereAlloc)
    : FTailleBloc(Arrondi8(ATailleElement < 8 ? 8 : ATailleElement)),
      FNbElementsPremiereAlloc(ANbElementsPremiereAlloc < 1 ? 1 : ANbElementsPremiereAlloc),
      FNbElementsProchaineAlloc(FNbElementsPremiereAlloc) {}

TAllocateurParBloc::~TAllocateurParBloc() { TAllocateurParBloc::Clear(); }

Integer TAllocateurParBloc::ReserverOctets(Integer N) {
  const Integer ancienne = FTailleBloc;
  FTailleBloc += Arrondi8(N);
  return ancienne;
}

void* TAllocateurParBloc::Allouer() {
  void* element;
  if (FAddrRecyclage != nullptr) {
    element = FAddrRecyclage;
    FAddrRecyclage = *static_cast<void**>(element);
  } else {
    if (FNbElemsAvantNouvelleAlloc == 0) {
      const std::size_t taille = kTailleEntete + std::size_t(FTailleBloc) * std::size_t(FNbElementsProchaineAlloc);
      Byte* memoire = static_cast<Byte*>(::operator new(taille, std::align_val_t(kAlignement)));
      auto* bloc = reinterpret_cast<TypeBlocMemoire*>(memoire);
      bloc->Adresse = memoire + kTailleEntete;
      bloc->NbElems = FNbElementsProchaineAlloc;
      bloc->BlocPrecedent = FDernierBloc;
      FDernierBloc = bloc;
      FAddrElementLibre = bloc->Adresse;
      FNbElemsAvantNouvelleAlloc = bloc->NbElems;
      FNbElementsProchaineAlloc = FNbElementsProchaineAlloc + FNbElementsProchaineAlloc / 2 + 1;
    }
    element = FAddrElementLibre;
    FAddrElementLibre += FTailleBloc;
    --FNbElemsAvantNouvelleAlloc;
  }
  ++FNbElemsAlloues;
  if (FOffsetOwner != 0) Marque(element) = this;
  return element;
}

void TAllocateurParBloc::Liberer(void* AElement) {
  if (AElement == nullptr) return;
  if (FOffsetOwner != 0) Marque(AElement) = nullptr;
  *static_cast<void**>(AElement) = FAddrRecyclage;
  FAddrRecyclage = AElement;
  --FNbElemsAlloues;
}

void TAllocateurParBloc::Clear() {
  while (FDernierBloc != nullptr) {
    TypeBlocMemoire* precedent = FDernierBloc->BlocPrecedent;
    ::operator delete(static_cast<void*>(FDernierBloc), std::align_val_t(kAlignement));
    FDernierBloc = precedent;
  }
  FNbElemsAlloues = 0;
  FNbElementsProchaineAlloc = FNbElementsPremiereAlloc;
  FNbElemsAvantNouvelleAlloc = 0;
  FAddrRecyclage = nullptr;
  FAddrElementLibre = nullptr;
}

std::vector<Integer> TAllocateurParBloc::NbElemsBlocs() const {
  std::vector<Integer> nombres;
  for (const TypeBlocMemoire* b = FDernierBloc; b != nullptr; b = b->BlocPrecedent) nombres.insert(nombres.begin(), b->NbElems);
  return nombres;
}

TAllocateurRawObjects::TAllocateurRawObjects(const TClasseRaw& AClasse, Integer ANbElementsPremiereAlloc)
    : TAllocateurParBloc(AClasse.Taille, ANbElementsPremiereAlloc),
      FClasse(AClasse),
      FCleanupNecessaire(AClasse.Finaliser != nullptr) {
  if (FCleanupNecessaire) FOffsetOwner = ReserverOctets(sizeof(void*));
}

TAllocateurRawObjects::~TAllocateurRawObjects() { TAllocateurRawObjects::Clear(); }

void TAllocateurRawObjects::Clear() {
  if (FCleanupNecessaire && FNbElemsAlloues > 0) DetruireTousLesObjets();
  TAllocateurParBloc::Clear();
}

void* TAllocateurRawObjects::AllouerObjet() {
  void* objet = Allouer();
  std::memset(objet, 0, std::size_t(FClasse.Taille));
  if (FClasse.Initialiser != nullptr) FClasse.Initialiser(objet, FClasse.Contexte);
  return objet;
}

void TAllocateurRawObjects::DetruireObjet(void* AObjet) {
  if (AObjet == nullptr) return;
  if (FCleanupNecessaire) FClasse.Finaliser(AObjet, FClasse.Contexte);
  Liberer(AObjet);
}

void TAllocateurRawObjects::DetruireTousLesObjets() {
  if (!FCleanupNecessaire) return;
  for (TypeBlocMemoire* b = FDernierBloc; b != nullptr; b = b->BlocPrecedent) {
    // Only the elements already carved from the newest block may hold instances.
    const Integer nombre = b == FDernierBloc ? b->NbElems - FNbElemsAvantNouvelleAlloc : b->NbElems;
    for (Integer i = 0; i < nombre; ++i) {
      void* element = b->Adresse + std::size_t(i) * std::size_t(FTailleBloc);
      if (Marque(element) == nullptr) continue;
      FClasse.Finaliser(element, FClasse.Contexte);
      if (Marque(element) != nullptr) Liberer(element);
    }
  }
}
