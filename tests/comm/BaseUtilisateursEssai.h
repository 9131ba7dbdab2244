/*
 * Provides an in-process implementation of IAccesBaseUtilisateurs for code that needs the user
 * tables without a full database. The constructor creates the tables in dependency order and then
 * lets each declare its references; the accessors hand out the same pointers for the life of the
 * object. Tests fill the tables with the small creation methods, set Mode and NetXi directly, and
 * read in Hooks which network notifications were made. The object owns its tables and frees them
 * in reverse order.
 */
#pragma once
// A user base of the tests: the six tables wired as the user base object wires them, behind
// IAccesBaseUtilisateurs, with a settable mode byte and network base, and the hooks of its
// network tables recorded. The user base object is not built yet: this double stands for it.
#include <tuple>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

class TBaseUtilisateursEssai : public TObjetInterfacable, public IAccesBaseUtilisateurs {
  INTERFACES(TBaseUtilisateursEssai, TObjetInterfacable, IAccesBaseUtilisateurs)

 public:
  TBaseUtilisateursEssai() : TObjetInterfacable(true) {
    Brisquel = Creer<TXiBrisquel>();
    Serveurs = Creer<TXiServeurDonnees>();
    Secondaires = Creer<TXiServeurSecondaire>(Serveurs);
    Groupes = Creer<TXiGroupeUtilisateurs>(Brisquel);
    Utilisateurs = Creer<TXiUtilisateur>(Brisquel);
    Affectations = Creer<TXiAffectationUtilisateur>(Groupes, Serveurs, Utilisateurs);
    // Runs once all six tables exist, because a table's references may concern any of the others.
    for (TXiClientServeur_* t : Tables()) t->DeclarerReferencements();
  }

  Byte ModeBase() override { return Mode; }
  TXiUtilisateur* XiUtilisateur() override { return Utilisateurs; }
  TXiGroupeUtilisateurs* XiGroupeUtilisateurs() override { return Groupes; }
  TXiAffectationUtilisateur* XiAffectationUtilisateur() override { return Affectations; }
  TXiServeurDonnees* XiServeurDonnees() override { return Serveurs; }
  TXiServeurSecondaire* XiServeurSecondaire() override { return Secondaires; }
  TXiBrisquel* XiBrisquel() override { return Brisquel; }
  bool NetXiPresent() override { return NetXi; }
  // The first member of the record tells the two hooks apart: true before the modification, false
  // after it. A complete change therefore leaves a true record followed by a false one.
  void AvantModificationNetXi(TypeGenreModifBU AGenre, Cardinal ANumero) override { Hooks.emplace_back(true, AGenre, ANumero); }
  void ApresModificationNetXi(TypeGenreModifBU AGenre, Cardinal ANumero) override { Hooks.emplace_back(false, AGenre, ANumero); }

  // Lists the tables in creation order; the destructor relies on it, so a new table goes after
  // those it was built from.
  std::vector<TXiClientServeur_*> Tables() const { return {Brisquel, Serveurs, Secondaires, Groupes, Utilisateurs, Affectations}; }

  // Articles made as the services make them.
  Cardinal Utilisateur(const String& ALogin, const String& AMotDePasse, TypeGenreUtilisateur AGenre = GU_Standard) {
    // Returns the article number, which Ident turns into the identifier. The password is set even
    // when it is empty.
    TypeUtilisateur u = Utilisateurs->NouvelArticle();
    u.LoginUtilisateur.SetValeur(ALogin);
    u.MotDePasse.SetValeur(AMotDePasse);
    u.Nom = ALogin;
    u.GenreUtilisateur = AGenre;
    return Utilisateurs->CreerArticle(u);
  }
  Cardinal Groupe(const String& ANom) {
    TypeGroupeUtilisateurs g = Groupes->NouvelArticle();
    g.Nom = ANom;
    return Groupes->CreerArticle(g);
  }
  Cardinal Serveur(const String& ANom) {
    TypeServeurDonnees s = Serveurs->NouvelArticle();
    // The GUID is derived from the name, so different names give different GUIDs: A becomes {A}.
    s.GUID = u"{" + ANom + u"}";
    s.NomSysteme = ANom;
    return Serveurs->CreerArticle(s);
  }
  Cardinal Ident(TXiClientServeur_* ATable, Cardinal ANumero) const { return ATable->IdentParNumero(ANumero); }

  Byte Mode = ModeBaseReplication;
  bool NetXi = true;
  std::vector<std::tuple<bool, TypeGenreModifBU, Cardinal>> Hooks;
  TXiBrisquel* Brisquel = nullptr;
  TXiServeurDonnees* Serveurs = nullptr;
  TXiServeurSecondaire* Secondaires = nullptr;
  TXiGroupeUtilisateurs* Groupes = nullptr;
  TXiUtilisateur* Utilisateurs = nullptr;
  TXiAffectationUtilisateur* Affectations = nullptr;

 protected:
  // Walks the list backwards, so the assignments are freed before the users, groups and servers
  // they were given, and Brisquel goes last. Being protected, the destructor keeps the object off
  // the stack and out of a plain delete.
  ~TBaseUtilisateursEssai() override {
    std::vector<TXiClientServeur_*> tables = Tables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) (*it)->Free();
  }
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

}  // namespace essai
