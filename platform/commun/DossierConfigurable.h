#pragma once
// A folder a platform layer keeps its files in: the one the program set, else the one an
// environment variable names, else a default. Any thread.
#include <mutex>
#include <string>

class TDossierConfigurable {
 public:
  TDossierConfigurable(const char* AVariable, const char* ADefaut) : FVariable(AVariable), FDefaut(ADefaut) {}
  void Definir(const std::string& ADossier);
  std::string Dossier() const;

 private:
  const char* FVariable;
  const char* FDefaut;
  mutable std::mutex FVerrou;
  std::string FDossier;
};
