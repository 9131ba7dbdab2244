/*
 * Builds a user base and fills it with accounts that login code can be run against. The
 * constructor of BaseLogin creates the tables, has the initial articles made, then adds one data
 * server and the users. That order matters: the supervisor and both groups are looked up once the
 * initial articles exist, and an assignment needs the numbers of its server, group and user.
 * Articles are linked by number, while the Ident values are what the struct keeps for its users.
 */
#pragma once
// A small user base for the login tests and benchmark: the supervisor "SPR" (with a password
// unless told otherwise), the guest "INV", "admin" in the built-in GA_Admin group and "consult" in
// a GA_Consult group on one data server, "nomdp" without password, and any number of further users.
#include <memory>

#include "foundation/support/String.h"
#include "userbase/initiaux/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/initiaux/MotDePasseSuperviseur.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"
#include "comm/login/Identificateurs.h"

namespace essai {

class TBaseLoginEssai : public TBaseXi {
  DECLARE_CLASS(TBaseLoginEssai, TBaseXi)

 public:
  using TBaseXi::TBaseXi;
  // The order follows the constructor arguments: a table is created before those that receive its
  // pointer, so the assignments, built on groups, servers and users, come last.
  void CreerTables() override {
    auto* brisquel = Creer<TXiBrisquel>();
    AjouterTable(brisquel);
    auto* serveurs = Creer<TXiServeurDonnees>();
    AjouterTable(serveurs);
    AjouterTable(Creer<TXiServeurSecondaire>(serveurs));
    auto* groupes = Creer<TXiGroupeUtilisateurs>(brisquel);
    AjouterTable(groupes);
    auto* utilisateurs = Creer<TXiUtilisateur>(brisquel);
    AjouterTable(utilisateurs);
    AjouterTable(Creer<TXiAffectationUtilisateur>(groupes, serveurs, utilisateurs));
  }
  TTablesLogin Tables() const {
    return {GetTable<TXiUtilisateur>(), GetTable<TXiGroupeUtilisateurs>(), GetTable<TXiAffectationUtilisateur>(),
            GetTable<TXiServeurDonnees>()};
  }
};

struct BaseLogin {
  struct Detruire {
    void operator()(TBaseXi* ABase) const { delete ABase; }
  };
  std::unique_ptr<TBaseLoginEssai, Detruire> Base{Creer<TBaseLoginEssai>(0u)};
  TTablesLogin T;
  Cardinal NumeroServeur = 0, IdentServeur = 0, IdentAdmin = 0, IdentConsult = 0, IdentSuperviseur = 0;

  explicit BaseLogin(int AUtilisateursEnPlus = 0, bool ASuperviseurAvecMotDePasse = true) {
    T = Base->Tables();
    DeclarerGestionnairesArticlesInitiauxControleur(
        *Base, Ref<ICreationArticlesUtilisateurs>(Creer<TCreationArticlesUtilisateursTables>(T.Utilisateurs, T.Groupes)));
    // Runs after the managers are declared and before the first lookup, since the supervisor and
    // the groups read below are not created by this constructor itself.
    Base->CreerArticlesInitiaux(nullptr, false);
    if (ASuperviseurAvecMotDePasse) DefinirMotDePasseSuperviseur(*T.Utilisateurs, u"MotSPR");
    IdentSuperviseur = T.Utilisateurs->LireArticle(T.Utilisateurs->NumeroSuperviseur()).Ident;
    TypeServeurDonnees s = T.Serveurs->NouvelArticle();
    s.GUID = u"{B1A1C0DE-0000-4000-8000-000000000001}";
    s.NomSysteme = u"Planning";
    const Cardinal serveur = NumeroServeur = T.Serveurs->CreerArticle(s);
    IdentServeur = s.Ident;
    const Cardinal admin = T.Groupes->NumeroGroupeAdministration();
    const Cardinal consult = T.Groupes->ChercherParNom(u"Consultation");
    IdentAdmin = Utilisateur(u"admin", u"secret", serveur, admin);
    IdentConsult = Utilisateur(u"consult", u"lecture", serveur, consult);
    Utilisateur(u"nomdp", u"", serveur, admin);
    // A count of 2 adds u0 with mdp0 and u1 with mdp1, both in the consultation group; 0 adds
    // nobody.
    for (int i = 0; i < AUtilisateursEnPlus; ++i) Utilisateur(u"u" + IntToStr(i), u"mdp" + IntToStr(i), serveur, consult);
  }
  // A group of that level whose stored rights are all set (the level's mask still applies).
  Cardinal GroupeTousDroits(const String& ANom, TypeGenreAutorisation AAutorisation) {
    return Groupe(ANom, AAutorisation, TByteDynArray(32, 0xFF));
  }
  // A group of that level with those stored planning rights.
  Cardinal Groupe(const String& ANom, TypeGenreAutorisation AAutorisation, const TByteDynArray& ADroits) {
    TypeGroupeUtilisateurs g = T.Groupes->NouvelArticle();
    g.Nom = ANom;
    g.Autorisations = AAutorisation;
    // Connection and rights are set for GCM_QUILLO alone; the other indexes keep what
    // NouvelArticle gave them.
    g.ConnexionAutorisee[GCM_QUILLO] = true;
    g.Droits[GCM_QUILLO] = ADroits;
    return T.Groupes->CreerArticle(g);
  }
  // Creates the user, then the one assignment that ties it to a server and a group. AServeur and
  // AGroupe are article numbers, but the result is the user's Ident, so it cannot be passed on as
  // a number. An empty password leaves the field as NouvelArticle made it.
  Cardinal Utilisateur(const String& ALogin, const String& AMotDePasse, Cardinal AServeur, Cardinal AGroupe) {
    TypeUtilisateur u = T.Utilisateurs->NouvelArticle();
    u.LoginUtilisateur.SetValeur(ALogin);
    u.Nom = ALogin;
    if (!AMotDePasse.empty()) u.MotDePasse.SetValeur(AMotDePasse);
    const Cardinal n = T.Utilisateurs->CreerArticle(u);
    TypeAffectationUtilisateur a = T.Affectations->NouvelArticle();
    a.NumeroServeurDonnees = AServeur;
    a.NumeroGroupeUtilisateurs = AGroupe;
    a.NumeroUtilisateur = n;
    T.Affectations->CreerArticle(a);
    return u.Ident;
  }
};

}  // namespace essai
