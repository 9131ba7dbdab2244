#pragma once
// TCacheFormateurFichierTexte: keeps the one file of a journal open between writes, with its text
// formatter (UTF-8, indentation unit of two spaces, the journal's header at the top of an empty
// file). Asking for another file closes the former one. The open file is held under an exclusive
// lock (flock): a second writer is refused, readers are not disturbed.
#include "foundation/serialisation/Formatter.h"
#include "web/journaux/FormateurTexte.h"

class TCacheFormateurFichierTexte {
 public:
  explicit TCacheFormateurFichierTexte(String AEntete) : FEntete(std::move(AEntete)) {}
  TCacheFormateurFichierTexte(const TCacheFormateurFichierTexte&) = delete;
  TCacheFormateurFichierTexte& operator=(const TCacheFormateurFichierTexte&) = delete;

  // The formatter of that file, opened at its end (created empty when missing). Raises when the
  // file cannot be created or opened, or when another writer holds it.
  IFormatter* GetFormateur(const String& ANomFichier);
  // Closes the file (the next GetFormateur opens it again).
  void Fermer() {
    FFormateur.reset();
    FNomFichier.clear();
  }
  // The file open now (empty before the first write).
  const String& NomFichier() const { return FNomFichier; }
  TFormateurTexte* Formateur() const { return FFormateur.get(); }

 private:
  String FEntete;
  String FNomFichier;
  PFormateurTexte FFormateur;
};
