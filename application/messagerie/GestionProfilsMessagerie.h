#pragma once
// The messaging profiles of the controller: named settings through which the suite sends mail or
// text messages (server, port, sender, account name, encryption). They live in the settings file,
// section "ProfilsMessagerie", one element "Profil" each (attribute "Nom", names compared without
// case). Each change edits only its own profile's element and saves the file at once, so an entry
// this version cannot read is kept as it is. No password is kept here: secrets do not belong in a
// settings file. Main thread only.
#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/types/TypeInfo.h"

DECLARE_ENUM(TypeGenreProfilMessagerie, GPM_Courriel, GPM_Sms)

struct TypeProfilMessagerie {
  String Nom;
  TypeGenreProfilMessagerie Genre = GPM_Courriel;
  String Serveur;     // host name or address of the sending server
  Integer Port = 0;   // 0: the protocol's own
  String Expediteur;  // the sender's address or number
  String Identifiant; // the account name on the server (empty: none)
  bool Chiffrement = false;
};
DECLARE_RECORD(TypeProfilMessagerie, Nom, Genre, Serveur, Port, Expediteur, Identifiant, Chiffrement)

struct IGestionProfilsMessagerie : IInterface {
  DECLARE_IID(IGestionProfilsMessagerie, "{D09363FC-8294-4D66-A265-3EEFB0E4EA25}")
  // The names of the profiles, in file order.
  virtual std::vector<String> Noms() = 0;
  // False when no profile has that name.
  virtual bool Lire(const String& ANom, TypeProfilMessagerie& AProfil) = 0;
  // Creates or replaces the profile of that name, then saves; raises on a profile that is not
  // valid (empty or overlong name, control characters, port outside 0..65535), nothing changed.
  virtual void Enregistrer(const TypeProfilMessagerie& AProfil) = 0;
  // Removes it and saves; false when there was none. A file that cannot be saved raises (the
  // change stays in memory and goes to the file at the next save).
  virtual bool Supprimer(const String& ANom) = 0;
};

DECLARE_OBTENIR(IGestionProfilsMessagerie)

class TGestionProfilsMessagerie : public TObjetInterfacable, public IGestionProfilsMessagerie {
  DECLARE_CLASS(TGestionProfilsMessagerie, TObjetInterfacable)
  INTERFACES(TGestionProfilsMessagerie, TObjetInterfacable, IGestionProfilsMessagerie)

 public:
  static constexpr char16_t NomSection[] = u"ProfilsMessagerie";
  static constexpr Integer VersionSection = 1;
  static constexpr std::size_t LongueurMaximale = 256;

  // Required (EArgumentException otherwise).
  explicit TGestionProfilsMessagerie(Ref<IPersistanceParametresApplicatif> AParametres);

  std::vector<String> Noms() override;
  bool Lire(const String& ANom, TypeProfilMessagerie& AProfil) override;
  void Enregistrer(const TypeProfilMessagerie& AProfil) override;
  bool Supprimer(const String& ANom) override;

 protected:
  ~TGestionProfilsMessagerie() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  Ref<IPersistanceParametresApplicatif> FParametres;
};

// Raises the message of the first fault of the profile.
void VerifierProfilMessagerie(const TypeProfilMessagerie& AProfil);
