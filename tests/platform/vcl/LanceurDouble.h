#pragma once
// The launcher's double: records every command it is asked to start and answers the exit code set
// for its program (0 by default); nothing is run. Processes "end" at once unless Bloque is set,
// when Attendre answers false until Terminer.
#include <map>
#include <string>
#include <vector>

#include "platform/vcl/lanceur/Lanceur.h"

class TLanceurDouble : public ILanceur {
 public:
  std::vector<TCommande> Commandes;
  std::vector<TIdProcessus> Termines;
  std::vector<TIdProcessus> Liberes;
  std::map<std::string, int> CodesSortie;
  bool Bloque = false;
  bool Refuser = false;

  TIdProcessus Demarrer(const TCommande& ACommande) override {
    if (Refuser) throw ELanceur("Impossible de lancer " + ACommande.Programme);
    Commandes.push_back(ACommande);
    return static_cast<TIdProcessus>(Commandes.size());
  }
  bool Attendre(TIdProcessus AProcessus, int, int& ACodeSortie) override {
    if (Bloque) return false;
    const auto code = CodesSortie.find(Commandes.at(size_t(AProcessus - 1)).Programme);
    ACodeSortie = code == CodesSortie.end() ? 0 : code->second;
    return true;
  }
  void Terminer(TIdProcessus AProcessus) override { Termines.push_back(AProcessus); }
  void Liberer(TIdProcessus AProcessus) override { Liberes.push_back(AProcessus); }
};
