#pragma once
// The controller's messaging profiles: named SMTP settings that the other processes of the suite
// fetch from it. Kept in the settings file, section "PROFILSMESSAGERIE" (version 2), one element
// "PROFIL" each, rewritten whole after every change; login and password stay scrambled there.
// Identifiers are braced upper-case GUIDs made here; names are unique without regard to case.
// Main thread only.
#include <vector>

#include "application/messagerie/ParametresSmtp.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/types/TypeInfo.h"

struct TypeProfilMessagerie {
  String Identifiant;
  String Nom;
  // Kept: server, port, authentication, login, password, TLS choices, time-out; the sender and copy
  // fields and Confirmes are not stored.
  TypeParametresSmtp Parametres;
};
DECLARE_RECORD(TypeProfilMessagerie, Identifiant, Nom, Parametres)

using TArrayProfilMessagerie = std::vector<TypeProfilMessagerie>;

struct IGestionProfilsMessagerie : IInterface {
  DECLARE_IID(IGestionProfilsMessagerie, "{D09363FC-8294-4D66-A265-3EEFB0E4EA25}")
  // Reads the profiles of the settings file again (added to those held; same identifier replaces).
  virtual void Charger() = 0;
  virtual TArrayProfilMessagerie RecupererListe() = 0;
  // Under a new identifier (the one given is ignored); a name already used is refused.
  virtual void AjouterProfil(const TypeProfilMessagerie& AProfil) = 0;
  // Replaces the profile of that identifier, or adds it under it (the record's own Identifiant
  // becomes AIdentifiant); a name used by another profile is refused.
  virtual void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) = 0;
  // Nothing removed when no profile has it; the section is written in every case.
  virtual void SupprimerProfil(const String& AIdentifiant) = 0;
};

DECLARE_OBTENIR(IGestionProfilsMessagerie)

class TGestionProfilsMessagerie : public TObjetInterfacable, public IGestionProfilsMessagerie {
  DECLARE_CLASS(TGestionProfilsMessagerie, TObjetInterfacable)
  INTERFACES(TGestionProfilsMessagerie, TObjetInterfacable, IGestionProfilsMessagerie)

 public:
  static constexpr char16_t NomSection[] = u"PROFILSMESSAGERIE";
  static constexpr Integer VersionSection = 2;

  // Required (EArgumentException otherwise); loads the section. A profile whose scrambled login or
  // password is not a valid hexadecimal form is journalled (JournaliserApplication) and left out of
  // the list; the section keeps it as it stands when it is written again.
  explicit TGestionProfilsMessagerie(Ref<IPersistanceParametresApplicatif> APersistance);

  void Charger() override;
  TArrayProfilMessagerie RecupererListe() override;
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override;
  void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) override;
  void SupprimerProfil(const String& AIdentifiant) override;

 protected:
  ~TGestionProfilsMessagerie() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void VerifierNom(const String& ANom, const String& AIdentifiantExclu) const;
  void Ranger(const TypeProfilMessagerie& AProfil);
  void EcrireSection();
  // Writes the section and saves; when the file cannot be saved, the profiles held before come
  // back (in memory and in the section) and the failure is raised.
  void Enregistrer(TArrayProfilMessagerie AAvant);

  Ref<IPersistanceParametresApplicatif> FPersistance;
  TArrayProfilMessagerie FProfils;  // in the order they were added; identifiers unique
  // The profiles of the current section's version that could not be read, field by field as the
  // file held them: the section is rewritten whole at each change, and they go back into it.
  std::vector<std::vector<std::pair<String, String>>> FProfilsIllisibles;
};
