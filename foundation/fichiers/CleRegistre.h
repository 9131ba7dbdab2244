#pragma once
// One key of the registry (platform/registry) held open by the object and closed with it, with the
// typed reads and writes of the program's settings: strings (REG_SZ), integers and Booleans
// (REG_DWORD, a Boolean true when not zero) and bytes (REG_BINARY). A read of a value of another
// type, a mandatory value absent or a failed call raises ERegistre with the key, the value and the
// error code. Main thread.
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"
#include "platform/registry/EcritureGroupee.h"

DECLARE_EXCEPTION(ERegistre, Exception)

class TCleRegistre {
 public:
  TCleRegistre() = default;
  ~TCleRegistre();
  TCleRegistre(const TCleRegistre&) = delete;
  TCleRegistre& operator=(const TCleRegistre&) = delete;

  // Opens the existing key AChemin ("\" separated) below a hive root, read-only; false when it
  // cannot be opened (the object then holds no key).
  bool OuvrirLecture(HKEY ARacine, std::u16string_view AChemin);
  // The same below another open key (another object than this one).
  bool OuvrirLecture(const TCleRegistre& AParent, std::u16string_view AChemin);
  // Opens the key for reading and writing, creating it and its parents when absent; raises.
  void OuvrirEcriture(HKEY ARacine, std::u16string_view AChemin);
  void Fermer();
  bool EstOuverte() const { return FCle != 0; }

  bool ValeurExiste(std::u16string_view ANom) const;
  // The type of the value (REG_SZ...); false when absent.
  bool TypeValeur(std::u16string_view ANom, DWORD& AType) const;
  // Absent: the empty text. Up to the first zero character.
  String LireChaine(std::u16string_view ANom) const;
  // Absent raises, like another type.
  Integer LireEntier(std::u16string_view ANom) const;
  bool LireBooleen(std::u16string_view ANom) const { return LireEntier(ANom) != 0; }
  TBytes LireBinaire(std::u16string_view ANom) const;
  // The names of the sub-keys in the registry's order.
  std::vector<String> SousCles() const;

  void EcrireChaine(std::u16string_view ANom, std::u16string_view AValeur);
  void EcrireEntier(std::u16string_view ANom, Integer AValeur);
  void EcrireBooleen(std::u16string_view ANom, bool AValeur) { EcrireEntier(ANom, AValeur ? 1 : 0); }
  void EcrireBinaire(std::u16string_view ANom, const TBytes& AValeur);
  // The writes made between DebuterEnsemble and ValiderEnsemble reach the registry together: every
  // one or none (ValiderEnsemble raises and writes nothing on failure; a key closed before it
  // writes nothing).
  void DebuterEnsemble();
  void ValiderEnsemble();

 private:
  // The value's bytes when it has the type; raises otherwise.
  TBytes Lire(std::u16string_view ANom, DWORD AType, bool AAbsenteVide) const;
  void Ecrire(std::u16string_view ANom, DWORD AType, const void* AOctets, std::size_t ATaille);
  bool Ouvrir(HKEY AParent, std::u16string_view AChemin);

  HKEY FCle = 0;
  String FChemin;  // for the messages
  std::optional<std::vector<TValeurRegistre>> FEnsemble;
};
