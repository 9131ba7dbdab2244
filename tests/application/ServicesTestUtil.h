#pragma once
// A service that records its invocations in a shared log and answers what it is told.
#include <functional>
#include <string>
#include <vector>

#include "application/services/ServiceKelvaneNonReentrant.h"
#include "application/services/ServicesApplication.h"

class TServiceEspion : public TServiceKelvaneNonReentrant {
 public:
  TServiceEspion(std::string ANom, std::vector<std::string>* AJournal) : FNom(std::move(ANom)), FJournal(AJournal) {}

  std::function<void()> Action;
  bool Reponse = true;
  int Sorties = 0;
  void Sortir() override {
    ++Sorties;
    TServiceKelvaneNonReentrant::Sortir();
  }

 protected:
  bool Executer() override {
    FJournal->push_back(FNom);
    if (Action) Action();
    return Reponse;
  }

 private:
  std::string FNom;
  std::vector<std::string>* FJournal;
};

// Creates spies and unregisters them all at the end of a test.
class TEspions {
 public:
  ~TEspions() {
    for (const Ref<IServiceKelvane>& s : FServices) TServicesApplication::Enlever(s.get());
  }
  TServiceEspion* Creer(const std::string& ANom) {
    auto* espion = ::Creer<TServiceEspion>(ANom, &Journal);
    FServices.emplace_back(espion);
    return espion;
  }
  std::vector<std::string> Journal;

 private:
  std::vector<Ref<IServiceKelvane>> FServices;
};
