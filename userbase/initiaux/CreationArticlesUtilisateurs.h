#pragma once
// The creations through which the managers of built-in articles make users and groups: the user
// and group services answer it once they serve the base; TCreationArticlesUtilisateursTables
// makes them in the tables with the services' checks and values. Failures raise.
#include "foundation/objets/ObjetInterfacable.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

class TXiGroupeUtilisateurs;
class TXiUtilisateur;

struct ICreationArticlesUtilisateurs : IInterface {
  DECLARE_IID(ICreationArticlesUtilisateurs, "{6E1B2C47-93A5-4D0E-8F61-2B7C5D9A1E34}")
  // The number of the new user (its password empty; a supervisor may change it).
  virtual Cardinal CreerUtilisateur(const String& ACivilite, const String& ANom, const String& APrenom,
                                    const TypeLoginChiffre& ALogin, TypeGenreUtilisateur AGenre) = 0;
  virtual Cardinal CreerGroupe(TypeGenreAutorisation AAutorisation, const String& ANom,
                               const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                               const TypeDroitsGenreClientMetier& ADroits) = 0;
};

class TCreationArticlesUtilisateursTables : public TObjetInterfacable, public ICreationArticlesUtilisateurs {
  DECLARE_CLASS(TCreationArticlesUtilisateursTables, TObjetInterfacable)
  INTERFACES(TCreationArticlesUtilisateursTables, TObjetInterfacable, ICreationArticlesUtilisateurs)

 public:
  // The tables are not owned and outlive this object.
  TCreationArticlesUtilisateursTables(TXiUtilisateur* AUtilisateurs, TXiGroupeUtilisateurs* AGroupes);

  // Refused: a second user of a kind other than GU_Standard, an empty name, an empty login.
  Cardinal CreerUtilisateur(const String& ACivilite, const String& ANom, const String& APrenom,
                            const TypeLoginChiffre& ALogin, TypeGenreUtilisateur AGenre) override;
  // Refused: a second GA_Admin group; a name already used (by the table).
  Cardinal CreerGroupe(TypeGenreAutorisation AAutorisation, const String& ANom,
                       const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                       const TypeDroitsGenreClientMetier& ADroits) override;

 protected:
  ~TCreationArticlesUtilisateursTables() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  TXiUtilisateur* FUtilisateurs;
  TXiGroupeUtilisateurs* FGroupes;
};
