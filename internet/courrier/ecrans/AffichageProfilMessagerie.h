#pragma once
// The working copy of the messaging profiles window: the profiles fetched from the profile service,
// changed locally, each row marked with what must be sent when the user validates (created,
// modified, unchanged), and the identifiers of the profiles deleted. Rows keep the number they got
// when added (the order in which they are sent); names are unique without regard to case and the
// list shows the rows in name order. Envoyer sends the deletions first, in their order, stopping at
// the first failure, then the creations and modifications by row number, each failure counted.
// Main thread only.
#include <vector>

#include "application/messagerie/GestionProfilsMessagerie.h"

struct IServiceProfilsMessagerie;

enum TypeStatutModificationProfil { SMP_NonModifie = 0, SMP_Cree = 1, SMP_Modifie = 2 };

struct TypeAffProfilMessagerie {
  TypeProfilMessagerie Profil;
  TypeStatutModificationProfil Statut = SMP_NonModifie;
};

class TAffichageProfilMessagerie {
 public:
  // The service's profiles, unchanged; what was there before is forgotten.
  void Remplir(const TArrayProfilMessagerie& AProfils);
  // A new profile of that name with the default settings and no login or password; its row
  // number, or 0 when the name is empty or already used.
  int Creer(const String& ANom);
  // False when the name is empty or used by another row.
  bool Renommer(int ANumero, const String& ANom);
  // A profile that the service holds is remembered for deletion; a created one is just forgotten.
  void Supprimer(int ANumero);
  // The server part of the frame into the row, marked modified (a created row stays created),
  // unless server, port, authentication, login, password, TLS choices and time-out are all the
  // row's already.
  void ValiderSaisie(int ANumero, const TypeParametresSmtp& AParametres);

  // The row of that number, or none.
  const TypeAffProfilMessagerie* Ligne(int ANumero) const;
  // The row numbers in the order of the names.
  std::vector<int> NumerosParNom() const;
  const std::vector<String>& Supprimes() const { return FSupprimes; }

  // The messages of the failures, none when everything was accepted.
  std::vector<String> Envoyer(IServiceProfilsMessagerie& AService) const;

 private:
  struct TLigne {
    int Numero;
    TypeAffProfilMessagerie Aff;
  };
  TLigne* Trouver(int ANumero);
  bool NomPris(const String& ANom, int AExclu) const;

  std::vector<TLigne> FLignes;  // by row number
  std::vector<String> FSupprimes;
  int FDernierNumero = 0;
};

// "%d échec(s)" with the count, then each failure's message on a line of its own.
String MessageEchecsProfils(const std::vector<String>& AEchecs);
