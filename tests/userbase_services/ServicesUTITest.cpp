// The services of the user base called in this process: their list, the built-in articles made
// through them, their checks (each refusal changes nothing), transactions and notifications.
#include <functional>

#include "foundation/support/Exception.h"
#include "store/tables/XiClientServeur.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "tests/comm/BoutsDistantsEssai.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_services/ServicesEssai.h"
#include "userbase/services/ServiceImportBaseUtilisateurs.h"

using namespace essai;


// A proxy belongs to a client kind when its mask shares a bit with that kind: 16 & 16 keeps the
// ordinary services, 2 & 16 gives 0 and drops them, while 0xFFFFFFFF matches whatever kind is
// asked for.
TEST_F(ServicesEssai, TheListHoldsTheServicesWithTheirMasks) {
  TProxiesServicesLocauxUTI& liste = P->Liste();
  const TGUID attendus[] = {IServiceAffectationUtilisateur::iid, IServiceGroupeUtilisateurs::iid,
                            IServiceImportBaseUtilisateurs::iid,   IServiceUtilisateur::iid,
                            IServiceServeurDonnees::iid,           IServiceServeurSecondaire::iid,
                            IServiceEtatServeurDonnees::iid,       IServiceEtatServeurSecondaire::iid,
                            IServiceBrisquel::iid};
  TypeTableauProxies kind16 = liste.TableauProxies(16);
  // The size check and the search below work as a pair. With nine distinct identifiers, each found
  // in a table of nine, there is no room for a duplicate or an extra service. A new service for
  // kind 16 must therefore be added to attendus.
  EXPECT_EQ(kind16.size(), std::size(attendus));
  for (const TGUID& g : attendus) {
    // A fatal check, because the GetProxy results below are dereferenced without a null test; a
    // missing service ends the test here.
    ASSERT_TRUE(liste.Contient(g));
    const bool vu = std::any_of(kind16.begin(), kind16.end(), [&](const auto& p) { return p->GetGuidService() == g; });
    EXPECT_TRUE(vu);
  }
  EXPECT_EQ(liste.GetProxy(IServiceUtilisateur::iid)->GetTypesDeClient(), 16u);
  EXPECT_EQ(liste.GetProxy(IServiceImportBaseUtilisateurs::iid)->GetTypesDeClient(), 16u);
  EXPECT_EQ(liste.GetProxy(IServiceBrisquel::iid)->GetTypesDeClient(), 0xFFFFFFFFu);
  // Another client kind sees the online accounts only; the bootstrap kind its own service too.
  TypeTableauProxies kind2 = liste.TableauProxies(2);
  ASSERT_EQ(kind2.size(), 1u);
  EXPECT_EQ(kind2[0]->GetGuidService(), IServiceBrisquel::iid);
  // Only the top bit is set in this kind, so the services with mask 16 drop out. The online
  // accounts pass through their full mask, and the second entry is the service whose own mask
  // carries that bit.
  EXPECT_EQ(liste.TableauProxies(0x80000000u).size(), 2u);
  // The annex data of the base.
  EXPECT_TRUE(liste.GetGestionDonneesAnnexes());
  // The built-in articles were made through the services.
  EXPECT_NE(Utilisateurs().NumeroSuperviseur(), 0u);
  // Number 0 stands for no article, so a nonzero number is the sign that the article was made.
  EXPECT_NE(Utilisateurs().NumeroInvite(), 0u);
  EXPECT_NE(Groupes().NumeroGroupeAdministration(), 0u);
  EXPECT_TRUE(Utilisateurs().LireArticle(Utilisateurs().NumeroSuperviseur()).MDPModifiable);
}

TEST_F(ServicesEssai, BuiltInArticlesAreNotifiedWhenMadeByTheServices) {
  // The journal must exist before the pair, since the built-in articles are made while the pair is
  // being constructed. The new profile file gives a base of its own, apart from the fixture's,
  // which was filled before this journal began listening.
  TJournalNotifications journal;
  TPaireServices autre(*Inst, 1, Chemin("autre.profils"));
  // Supervisor, guest, then the three groups.
  int u = 0, g = 0;
  for (const std::string& a : journal.Appels) {
    // An entry reads table/action/ident: U, G or A for users, groups or assignments, then 0 for
    // creation, 1 for modification, 2 for deletion. rfind with position 0 tests the prefix alone,
    // so "U/0/12" counts and "U/1/12" does not.
    if (a.rfind("U/0/", 0) == 0) ++u;
    if (a.rfind("G/0/", 0) == 0) ++g;
  }
  EXPECT_EQ(u, 2);
  EXPECT_EQ(g, 3);
}

TEST_F(ServicesEssai, RefusalsChangeNothing) {
  const Cardinal sansAdmin = CreerUtilisateur(u"Simple", u"simple");
  // The flag is cleared explicitly because two cases below depend on this user being refused in
  // the administration group.
  P->Service<IServiceUtilisateur>()->ModifierAdminPotentiel(sansAdmin, false);
  const Cardinal srv = CreerServeur(u"srv");
  const Cardinal consult = Groupes().ChercherParNom(u"Consultation");
  // Starts in an ordinary group so that a later case can try to move it to the administration
  // group.
  const Cardinal affectation = Affecter(srv, sansAdmin, consult);
  const Cardinal admin = Groupes().NumeroGroupeAdministration();
  const Cardinal modif = Groupes().ChercherParNom(u"Modification");
  auto util = P->Service<IServiceUtilisateur>();
  auto groupes = P->Service<IServiceGroupeUtilisateurs>();
  auto affectations = P->Service<IServiceAffectationUtilisateur>();
  // Receives the number from the creation calls below. They are all refused, so its value is never
  // read.
  Cardinal n = 0;
  struct Cas {
    const char* Nom;
    // The lambdas capture by reference and run in the loop further down, so the numbers and
    // services they use must be declared before the table and outlive it.
    std::function<void()> Appel;
    std::string Attendu;
  };
  const std::string parDefaut = "Le traitement n'est pas autorisé sur un article par défaut";
  // Each case must leave the base as it found it, which makes their order free. Most of the length
  // cases go one character past the limit: 256 for 255, 2049 for 2048, 33 for 32. The user name
  // case instead passes 4 << 20, or 4,194,304 characters, to show that a huge text gets the same
  // refusal.
  const std::vector<Cas> cas = {
      {"supprimer le superviseur", [&] { util->Supprimer(Utilisateurs().NumeroSuperviseur()); }, parDefaut},
      {"supprimer l'invité", [&] { util->Supprimer(Utilisateurs().NumeroInvite()); }, parDefaut},
      {"supprimer le groupe d'administration", [&] { groupes->Supprimer(admin); }, parDefaut},
      {"renommer le groupe d'administration", [&] { groupes->ModifierNom(admin, u"Autre"); }, parDefaut},
      {"second invité", [&] { util->Creer(u"", u"Invité2", u"", TypeLoginChiffre::DepuisTexte(u"inv2"), GU_Invite, n); },
       "Un utilisateur de ce genre \"unique\" existe déjà !!"},
      {"nom vide", [&] { util->Creer(u"", u"", u"", TypeLoginChiffre::DepuisTexte(u"vide"), GU_Standard, n); },
       "Un utilisateur doit avoir un nom !!"},
      {"nom vide en modification", [&] { util->ModifierNom(sansAdmin, u""); }, "Un utilisateur doit avoir un nom !!"},
      {"login vide", [&] { util->Creer(u"", u"Sans login", u"", TypeLoginChiffre::DepuisTexte(u""), GU_Standard, n); },
       "Un utilisateur ne peut pas avoir un login vide !!"},
      {"second groupe Admin créé", [&] { groupes->Creer(GA_Admin, u"Admins2", {}, {}, n); },
       "un groupe utilisateurs de type \"Admin\" existe déjà !!"},
      {"second groupe Admin par modification", [&] { groupes->ModifierAutorisation(modif, GA_Admin); },
       "un groupe utilisateurs de type \"Admin\" existe déjà !!"},
      {"groupe d'administration pour un non-administrateur", [&] { affectations->Creer(srv, sansAdmin, admin, n); },
       "utilisateur non administrateur !!!"},
      {"affectation déplacée vers le groupe d'administration", [&] { affectations->ModifierGroupe(affectation, admin); },
       "utilisateur non administrateur !!!"},
      {"nom trop long", [&] { util->ModifierNom(sansAdmin, String(4 << 20, 'n')); },
       "Texte trop long : le champ Nom est limité à 255 caractères"},
      {"login trop long à la création",
       [&] { util->Creer(u"", u"Long", u"", TypeLoginChiffre::DepuisTexte(String(256, 'l')), GU_Standard, n); },
       "Texte trop long : le champ LoginUtilisateur est limité à 255 caractères"},
      {"identifiant CAS trop long", [&] { util->ModifierIdentifiantCAS(sansAdmin, String(2049, 'c')); },
       "Texte trop long : le champ IdentifiantCAS est limité à 2048 caractères"},
      {"groupe au nom trop long", [&] { groupes->Creer(GA_Consult, String(33, 'g'), {}, {}, n); },
       "Texte trop long : le champ Nom est limité à 32 caractères"},
      {"groupe renommé trop long", [&] { groupes->ModifierNom(modif, String(33, 'g')); },
       "Texte trop long : le champ Nom est limité à 32 caractères"},
      {"compte en ligne à l'adresse trop longue",
       [&] { util->CreerBrisquelUtilisateur(sansAdmin, String(256, 'e'), TypeMotDePasseChiffre::DepuisTexte(u"x")); },
       "Texte trop long : le champ Email est limité à 255 caractères"},
  };
  for (const Cas& c : cas) {
    // The snapshot is taken anew for every case, so a stray change is reported under the name of
    // the case that made it and does not make the following ones fail.
    const Cliche avant(*P->Base);
    EXPECT_EQ(Message(c.Appel), c.Attendu) << c.Nom;
    EXPECT_TRUE(Cliche(*P->Base) == avant) << c.Nom;
  }
  // The administration group keeps its own level; another group may take GA_Admin once it is gone.
  groupes->ModifierAutorisation(admin, GA_Admin);
  // The order matters. The last call of this group is the one refused in the table above, and it
  // passes only because the administration group has just given up GA_Admin. The call before this
  // one shows that a group does not clash with itself.
  groupes->ModifierAutorisation(admin, GA_Modif);
  groupes->ModifierAutorisation(modif, GA_Admin);
  EXPECT_EQ(Groupes().LireArticle(modif).Autorisations, GA_Admin);
  // A user who may be an administrator is moved onto the administration group.
  util->ModifierAdminPotentiel(sansAdmin, true);
  // The same move was refused in the table while the user's flag was false.
  affectations->ModifierGroupe(affectation, admin);
  EXPECT_EQ(Affectations().LireArticle(affectation).NumeroGroupeUtilisateurs, admin);
  // Unknown numbers.
  EXPECT_THROW(util->ModifierPrenom(999, u"x"), EExceptionArticleInexistant);
  // Here 0 is the target group, not the assignment, so a bad reference is refused just like a bad
  // article number.
  EXPECT_THROW(affectations->ModifierGroupe(affectation, 0), EExceptionArticleInexistant);
  EXPECT_THROW(groupes->Supprimer(0), EExceptionArticleInexistant);
}

TEST_F(ServicesEssai, PasswordChangesFollowTheConnectedUser) {
  auto util = P->Service<IServiceUtilisateur>();
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  const Cardinal bob = CreerUtilisateur(u"Bob", u"bob");
  const TypeMotDePasseChiffre mdp = TypeMotDePasseChiffre::DepuisTexte(u"secret");
  const std::string refuse = "Autorisation de modification du mot de passe refusée";
  // The supervisor changes every password, his own included.
  util->ModifierMotDePasse(bob, mdp);
  util->ModifierMotDePasse(Utilisateurs().NumeroSuperviseur(), mdp);
  // Alice, MDPModifiable false: not even her own; true: her own only.
  Connecte->DefinirContexte(0, 0, 0, AutoriseModif, 0, Ident(Utilisateurs(), alice), 0);
  const Cliche avant(*P->Base);
  EXPECT_EQ(Message([&] { util->ModifierMotDePasse(alice, mdp); }), refuse);
  // Alice is still connected; the flag alone turns the refusal above into the success below.
  util->ModifierMDPModifiable(alice, true);
  util->ModifierMotDePasse(alice, mdp);
  EXPECT_EQ(Utilisateurs().LireArticle(alice).MotDePasse.GetValeur(), u"secret");
  // Taken after Alice's accepted change, so the comparison at the end covers Bob's refused change
  // and nothing else.
  const Cliche apres(*P->Base);
  // Bob already holds "secret" from the supervisor's change. A different password is used because
  // writing the same one would leave the base identical and hide a change that got through.
  EXPECT_EQ(Message([&] { util->ModifierMotDePasse(bob, TypeMotDePasseChiffre::DepuisTexte(u"autre")); }), refuse);
  EXPECT_TRUE(Cliche(*P->Base) == apres);
}

TEST_F(ServicesEssai, ModificationsNotifyWithTheIdent) {
  TJournalNotifications journal;
  auto util = P->Service<IServiceUtilisateur>();
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  const std::string id = std::to_string(Ident(Utilisateurs(), alice));
  util->ModifierEmail(alice, u"a@b.c");
  util->ModifierIdentifiantCAS(alice, u"cas-a");
  // Repeating the current value is accepted, although replacing it is refused below, and it still
  // sends a notification. That gives one creation and three modifications in the expected list.
  util->ModifierIdentifiantCAS(alice, u"cas-a");  // the same again
  EXPECT_EQ(journal.Appels, (std::vector<std::string>{"U/0/" + id, "U/1/" + id, "U/1/" + id, "U/1/" + id}));
  const Cardinal bob = CreerUtilisateur(u"Bob", u"bob");
  // Two separate rules are checked. Bob has no identifier, but the value belongs to Alice; then
  // Alice asks for a free value while already holding one. An identifier must be erased before
  // another can be set.
  EXPECT_EQ(Message([&] { util->ModifierIdentifiantCAS(bob, u"cas-a"); }),
            "Modification de l'identifiant CAS interdite car déjà affecté à un autre utilisateur");
  EXPECT_EQ(Message([&] { util->ModifierIdentifiantCAS(alice, u"cas-b"); }),
            "Modification de l'identifiant CAS interdite car une valeur est déjà renseignée");
  // Bob has no identifier to erase, and his presence in the array does not stop Alice's from being
  // erased.
  util->EffacerIdentifiantCASTableau({alice, bob});
  EXPECT_EQ(Utilisateurs().LireArticle(alice).IdentifiantCAS, u"");
  // A super-user is made with a changeable password, others without.
  EXPECT_FALSE(Utilisateurs().LireArticle(alice).MDPModifiable);
}

TEST_F(ServicesEssai, DeletingAUserDeletesItsAssignmentsFirstInOneTransaction) {
  auto util = P->Service<IServiceUtilisateur>();
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  const Cardinal consult = Groupes().ChercherParNom(u"Consultation");
  std::vector<std::string> attendu;
  for (const char16_t* nom : {u"s1", u"s2", u"s3"}) {
    // One server per assignment, all in the same group. The expected entries follow creation order
    // and are built now, while the articles still exist to give their idents.
    const Cardinal a = Affecter(CreerServeur(nom), alice, consult);
    attendu.push_back("A/2/" + std::to_string(Ident(Affectations(), a)));
  }
  attendu.push_back("U/2/" + std::to_string(Ident(Utilisateurs(), alice)));

  // A failure after the second assignment's deletion takes everything back, and tells nobody.
  TJournalNotifications journal;
  const Cliche avant(*P->Base);
  {
    // The block limits the saboteur's life to the failing attempt; the deletion after it must run
    // undisturbed. The count of 2 places the failure when some assignments are already deleted, so
    // there is something to roll back.
    TSaboteurTable saboteur(*P->Base, &Affectations(), u"ApresSuppression", 2);
    EXPECT_EQ(Message([&] { util->Supprimer(alice); }), "panne");
  }
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  // Notifications must wait until the transaction has succeeded, otherwise listeners would have
  // heard of deletions that were then undone.
  EXPECT_TRUE(journal.Appels.empty());

  util->Supprimer(alice);
  // Comparing the whole list checks the order as well: the three assignments, then the user they
  // refer to.
  EXPECT_EQ(journal.Appels, attendu);
  EXPECT_EQ(Affectations().GetNombreArticles(), 0u);
}

TEST_F(ServicesEssai, DeletingAGroupTakesItsAssignments) {
  auto groupes = P->Service<IServiceGroupeUtilisateurs>();
  const Cardinal g = CreerGroupe(u"Profs");
  const Cardinal srv = CreerServeur(u"srv");
  Affecter(srv, CreerUtilisateur(u"Alice", u"alice"), g);
  Affecter(srv, CreerUtilisateur(u"Bob", u"bob"), g);
  TJournalNotifications journal;
  // The ident is read before the deletion, because the article is gone by the time it is compared.
  const std::string ident = std::to_string(Ident(Groupes(), g));
  groupes->Supprimer(g);
  ASSERT_EQ(journal.Appels.size(), 3u);
  // Prefixes only, so the order of the two assignments is left open; what is fixed is that both
  // come before the group.
  EXPECT_EQ(journal.Appels[0].substr(0, 4), "A/2/");
  EXPECT_EQ(journal.Appels[1].substr(0, 4), "A/2/");
  EXPECT_EQ(journal.Appels[2], "G/2/" + ident);
  // Rights of one application leave the other's alone; disconnection options are stored as given.
  const Cardinal h = CreerGroupe(u"Vie");
  groupes->ModifierDroitsTousGenresClientMetier(h, TypeDroitsGenreClientMetier{TByteDynArray{1}, TByteDynArray{2}});
  // Starting from {1} and {2}, this replaces the second with {7, 7}, a value of another length,
  // and must leave {1} in place.
  groupes->ModifierDroits(h, GCM_VIESCOLAIRE, {7, 7});
  groupes->ModifierOptionsDeconnexionAutomatique(h, false, 600);
  const TypeGroupeUtilisateurs lu = Groupes().LireArticle(h);
  EXPECT_EQ(lu.Droits[GCM_QUILLO], TByteDynArray{1});
  EXPECT_EQ(lu.Droits[GCM_VIESCOLAIRE], (TByteDynArray{7, 7}));
  EXPECT_FALSE(lu.DeconnexionAuto);
  // The delay is kept even though automatic disconnection is switched off.
  EXPECT_EQ(lu.DelaiDeconnexion, 600);
}

TEST_F(ServicesEssai, OnlineAccountsAreRequestedUnnotifiedAndKeepTheirOtherFields) {
  TJournalNotifications journal;
  auto brisquel = P->Service<IServiceBrisquel>();
  Cardinal n = 0;
  brisquel->Creer(u"a@b.c", TypeMotDePasseChiffre::DepuisTexte(u"x"), n);
  TypeBrisquel b = P->Base->XiBrisquel()->LireArticle(n);
  EXPECT_EQ(b.Etat, EBQ_DemandeCreation);
  EXPECT_EQ(b.Guid, u"");
  EXPECT_EQ(b.Details, u"");
  // A false result here does not mean that the write failed: the fields read back below show that
  // the changes were made.
  EXPECT_FALSE(brisquel->ModifierSurSuccesCreation(n, u"guid-1"));
  EXPECT_FALSE(brisquel->ModifierSurEchecCreation(n, u"erreur"));
  b = P->Base->XiBrisquel()->LireArticle(n);
  EXPECT_EQ(b.Etat, EBQ_EchecCreation);
  // The failure call came after the success call and changed the state, yet the Guid set by the
  // success is still there. Each call writes its own fields and leaves the others.
  EXPECT_EQ(b.Guid, u"guid-1");
  EXPECT_FALSE(brisquel->ModifierEmail(n, u"d@e.f"));
  EXPECT_EQ(P->Base->XiBrisquel()->LireArticle(n).Etat, EBQ_EchecCreation);
  EXPECT_TRUE(journal.Appels.empty());
  EXPECT_THROW(brisquel->ModifierEmail(99, u"x"), EExceptionArticleInexistant);
  // A user's account: made through the service, the user notified.
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  P->Service<IServiceUtilisateur>()->CreerBrisquelUtilisateur(alice, u"alice@x", TypeMotDePasseChiffre::DepuisTexte(u"y"));
  const Cardinal compte = Utilisateurs().LireArticle(alice).NumeroBrisquel;
  // Stops here if the user was not linked to an account, since 0 is no article and the reading
  // below would have nothing to find.
  ASSERT_NE(compte, 0u);
  EXPECT_EQ(P->Base->XiBrisquel()->LireArticle(compte).Email, u"alice@x");
}

TEST_F(ServicesEssai, OnlyOptionWordZeroIsPublishedAndOnlyOnce) {
  Ref<TGestionnaireInterlocuteurs> registre(Creer<TGestionnaireInterlocuteurs>());
  Ref<TBoutEssai> huit(Creer<TBoutEssai>(8));
  registre->Ajouter({8}, Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(huit.get())));
  // This dictionary is shared by the whole process, so the registry must be in place before a base
  // is published and must be taken out at the end of the test, or later tests would find it.
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireInterlocuteurs::iid,
                                                     static_cast<IGestionnaireInterlocuteurs*>(registre.get()));
  // An instantiator of its own, so that the published base starts out null whatever the fixture
  // has done with Inst.
  Ref<TInstanciateurBaseUTIServeur> inst(Creer<TInstanciateurBaseUTIServeur>(Byte(1)));
  {
    TPaireServices temporaire(*inst, 1, Chemin("temp.profils"));
    EXPECT_EQ(inst->GetBasePubliee(), nullptr);
    TPaireServices publiee(*inst, 0, Chemin("pub.profils"));
    EXPECT_EQ(inst->GetBasePubliee(), publiee.Net.get());
    EXPECT_TRUE(huit->GetContexteSerialisation());
    std::unique_ptr<TBaseXiUTI> b;
    std::unique_ptr<TNetBaseUTI> nb;
    EXPECT_EQ(Message([&] { inst->CreerBases(0, b, nb); }), "Impossible de publier deux bases");
    nb.reset();
    // Withdrawing is an explicit call: the published pointer returns to null while publiee is
    // still alive.
    inst->Depublier(publiee.Net.get());
    EXPECT_EQ(inst->GetBasePubliee(), nullptr);
  }
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
}

TEST_F(ServicesEssai, ALocalOnlyProxyRefusesRemoteCalls) {
  Ref<TProxyServiceLocal> proxy(Creer<TProxyServiceLocal>(IServiceUtilisateur::iid));
  // Built without a mask, the proxy gets the top bit alone, the kind asked for last in the first
  // test. Clients of kind 16 therefore do not see it.
  EXPECT_EQ(proxy->GetTypesDeClient(), 0x80000000u);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  TBytes reponse;
  // The refusal must come whatever the method number, and before the null argument is needed.
  EXPECT_EQ(Message([&] { proxy->Invoquer(3, nullptr, reponse, {}); }),
            "L'invocation à distance n'est pas autorisée pour ce type de service");
}
