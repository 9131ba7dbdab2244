#pragma once
// The publication screens over a real user base in a temporary folder (published, the supervisor
// connected), the application's loop driven by a script of user actions, and the messages recorded
// instead of shown.
#include <vector>

#include "application/verrouillage/VerrouillageAdministration.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "tests/ui/lists/selection/BaseSelectionEssai.h"
#include "userbase/tables/XiServeurSecondaire.h"

// The end of the reserved-port warning, after the port.
inline const String KAvertissementPortReserve =
    u" est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec d'autres "
    u"applications.";

// The administrator of a publication screen: a user of the base by number.
class TUtilisateurConnecteEssai : public TObjetInterfacable, public IUtilisateurConnecte {
  INTERFACES(TUtilisateurConnecteEssai, TObjetInterfacable, IUtilisateurConnecte)

 public:
  TUtilisateurConnecteEssai() : TObjetInterfacable(true) {}
  Cardinal Utilisateur() override { return Numero; }
  void SetUtilisateur(Cardinal ANumero) override { Numero = ANumero; }
  String LoginUtilisateur() override { return String(); }
  Cardinal Numero = 0;

 protected:
  ~TUtilisateurConnecteEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

class PublicationEssai : public BaseSelectionEssai {
 protected:
  TXiServeurSecondaire& Secondaires() { return *Base().XiServeursSecondaires(); }
  TypeParametresPublication PublicationServeur(Cardinal N) { return Serveurs().LireArticle(N).ParametresPublication; }
  TypeParametresPublication PublicationSecondaire(Cardinal N) { return Secondaires().LireArticle(N).ParametresPublication; }
  Cardinal CreerSecondaire(Cardinal AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom, const String& ARacine) {
    Cardinal n = 0;
    Service<IServiceServeurSecondaire>()->Creer(AServeur, AGenre, ANom, ARacine, n);
    return n;
  }
  // The texts of the messages shown so far (then forgotten), title first when there is one.
  std::vector<String> Messages() {
    std::vector<String> textes;
    for (const TMessageAffiche& m : Pile.Gestion->Recus) textes.push_back(m.Titre.empty() ? m.Message : m.Titre + u" | " + m.Message);
    Pile.Gestion->Recus.clear();
    return textes;
  }

  TScriptSaisie Script;
  TPileMessagesEnregistres Pile;
};
