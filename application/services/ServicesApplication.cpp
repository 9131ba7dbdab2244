#include "application/services/ServicesApplication.h"

#include <array>
#include <cassert>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/support/ThreadPrincipal.h"

namespace {

using TListeServices = std::vector<Ref<IServiceKelvane>>;
constexpr int kNombreListes = 6;

using TListes = std::array<TListeServices, kNombreListes>;

// A plain pointer, so that it is still there when the class finalisers run at program end.
TListes* gListes = nullptr;

std::unique_ptr<TListes> PrendreListes() { return std::unique_ptr<TListes>(std::exchange(gListes, nullptr)); }

TListes*& Listes() { return gListes; }

// Created on first registration; the finaliser frees them.
TListes& ListesCreees() {
  TListes*& listes = Listes();
  if (listes == nullptr) {
    listes = new TListes;
    TClasseFinalisable::EnregistrerPourFinalisation(&TServicesApplication::Finaliser);
  }
  return *listes;
}

int Position(TypeDeclenchementServiceKelvane ADeclenchement, TypePrioriteServiceKelvane APriorite) {
  return static_cast<int>(ADeclenchement) * 3 + static_cast<int>(APriorite);
}

// A class may reach IServiceKelvane along several paths: the one its QueryInterface answers is
// the service's identity in the lists.
Ref<IServiceKelvane> Canonique(IServiceKelvane* AService) {
  Ref<IServiceKelvane> canonique = Supports<IServiceKelvane>(AService);
  return canonique ? canonique : Ref<IServiceKelvane>(AService);
}

}  // namespace

bool TServicesApplication::Ajouter(IServiceKelvane* AService, TypeDeclenchementServiceKelvane ADeclenchement,
                                   TypePrioriteServiceKelvane APriorite, bool AActiver) {
  assert(EstThreadPrincipal());
  if (AService == nullptr) return false;
  const Ref<IServiceKelvane> garde = Canonique(AService);
  AService = garde.get();
  auto& listes = ListesCreees();
  bool dejaInscrit = false;
  for (TListeServices& liste : listes) {
    for (auto it = liste.begin(); it != liste.end();) {
      if (it->get() == AService) {
        it = liste.erase(it);
        dejaInscrit = true;
      } else {
        ++it;
      }
    }
  }
  listes[Position(ADeclenchement, APriorite)].push_back(garde);
  if (AActiver) AService->SetServiceActif(true);
  return !dejaInscrit;
}

bool TServicesApplication::Enlever(IServiceKelvane* AService) {
  assert(EstThreadPrincipal());
  auto& listes = Listes();
  if (!listes || AService == nullptr) return false;
  const Ref<IServiceKelvane> canonique = Canonique(AService);
  AService = canonique.get();
  for (TListeServices& liste : *listes) {
    for (auto it = liste.begin(); it != liste.end(); ++it) {
      if (it->get() == AService) {
        // The reference leaves the list before the service may be released.
        Ref<IServiceKelvane> garde = std::move(*it);
        liste.erase(it);
        return true;
      }
    }
  }
  return false;
}

bool TServicesApplication::Invoquer(TypeDeclenchementServiceKelvane ADeclenchement) {
  assert(EstThreadPrincipal());
  bool resultat = true;
  for (TypePrioriteServiceKelvane priorite : {psiEnPremier, psiIndifferent, psiEnDernier}) {
    auto& listes = Listes();
    if (!listes) break;
    // A service may register or remove services while it runs: the copy is iterated, and it
    // keeps every service of the round alive.
    const TListeServices copie = (*listes)[Position(ADeclenchement, priorite)];
    for (const Ref<IServiceKelvane>& service : copie) {
      if (!service->GetServiceActif() || !service->EntrerSiLibre()) continue;
      bool fini;
      try {
        fini = service->Invoquer();
      } catch (...) {
        service->Sortir();
        throw;
      }
      service->Sortir();
      resultat = fini && resultat;
    }
  }
  return resultat;
}

void TServicesApplication::Arreter() {
  assert(EstThreadPrincipal());
  auto& listes = Listes();
  if (!listes) return;
  for (int i = 0; i < kNombreListes; ++i) {
    const TListeServices copie = (*listes)[i];
    for (const Ref<IServiceKelvane>& service : copie) service->SetServiceActif(false);
  }
}

int TServicesApplication::Nombre(TypeDeclenchementServiceKelvane ADeclenchement) {
  auto& listes = Listes();
  if (!listes) return 0;
  int n = 0;
  for (TypePrioriteServiceKelvane priorite : {psiEnPremier, psiIndifferent, psiEnDernier})
    n += static_cast<int>((*listes)[Position(ADeclenchement, priorite)].size());
  return n;
}

void TServicesApplication::Finaliser() {
  // The lists leave the registry before the services they hold are released.
  std::unique_ptr<TListes> listes = PrendreListes();
}
