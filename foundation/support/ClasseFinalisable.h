#pragma once
// Static classes: process-wide state held by classes used only through class operations.
// TClasseFinalisable adds a class finaliser that runs at program end, last registered first.
#include <cstddef>
#include <vector>

class TClasseNonInstanciable {
 public:
  TClasseNonInstanciable() = delete;
};

// The finaliser of one static class: releases its class-level state.
using TFinaliseurClasse = void (*)();

// A list of class finalisers in registration order. The program has one (see TClasseFinalisable);
// tests may run their own.
class TListeFinalisation {
 public:
  // Appends without checking for duplicates.
  void Enregistrer(TFinaliseurClasse AFinaliseur) { FListe.push_back(AFinaliseur); }
  // Runs the finalisers last first, swallowing their exceptions. A finaliser that registers a
  // class again lengthens the list; at the 101st such re-registration the run stops and the
  // rest of the list is dropped.
  void FinaliserClasses();
  std::size_t Count() const { return FListe.size(); }

 private:
  std::vector<TFinaliseurClasse> FListe;
};

class TClasseFinalisable : public TClasseNonInstanciable {
 public:
  static void EnregistrerPourFinalisation(TFinaliseurClasse AFinaliseur);
  // Runs the process-wide list; called once at program end.
  static void FinaliserClasses();
};
