/*
 * Applies the stored descriptions of a class chain to a live form or frame. InitInheritedComponent
 * collects the texts from the real class up to AArret, then one TLecture applies them from the
 * ancestor down, so that a derived description can change what its ancestors set. For each object
 * the properties are written first, then the children are created or found and treated the same
 * way. Controls stay marked EnChargement until the whole chain is read, and only then is Loaded
 * called.
 */
#include "platform/vcl/descriptions/LecteurDescription.h"

#include <algorithm>
#include <map>

namespace {

// A local static exists from its first use, so it can be reached from static initialisers whatever
// their order.
TSourceDescriptions& Source() {
  static TSourceDescriptions source;
  return source;
}

class TLecture {
 public:
  TLecture(TWinControl& ARacine, const TMethodesPubliees& AMethodes) : FRacine(ARacine), FContexte{AMethodes} {}

  void Appliquer(const TObjetLu& ADescription, const TClasseDescriptible& AClasse) {
    FClasses[&FRacine] = &AClasse;
    if (!ADescription.Nom.empty()) FRacine.Name = ADescription.Nom;
    Noter(FRacine);
    Proprietes(FRacine, AClasse, ADescription);
    Enfants(FRacine, ADescription);
  }

  // Loaded once on every control read, root first.
  void Terminer() {
    // The mark is lowered on all the controls before the first Loaded, so a Loaded that reaches
    // another control of the list does not find it still marked.
    for (TWinControl* controle : FLus) controle->EnChargement = false;
    for (TWinControl* controle : FLus) controle->Loaded();
  }

  void Abandonner() {
    for (TWinControl* controle : FLus) controle->EnChargement = false;
  }

 private:
  void Noter(TWinControl& AControle) {
    AControle.EnChargement = true;
    // A control met again in a derived description is not listed twice, or Loaded would run twice
    // for it.
    if (std::find(FLus.begin(), FLus.end(), &AControle) == FLus.end()) FLus.push_back(&AControle);
  }

  // Searches depth first below ADans, which is not itself compared; the first match wins.
  TWinControl* TrouverParNom(TWinControl& ADans, const std::u16string& ANom) {
    for (int i = 0; i < ADans.ControlCount(); ++i) {
      TWinControl* enfant = ADans.Controls(i);
      if (MemeIdentifiant(enfant->Name, ANom)) return enfant;
      if (TWinControl* trouve = TrouverParNom(*enfant, ANom)) return trouve;
    }
    return nullptr;
  }

  void Proprietes(TWinControl& AControle, const TClasseDescriptible& AClasse, const TObjetLu& AObjet) {
    for (const TProprieteLue& lue : AObjet.Proprietes) {
      const TProprieteStockee* propriete = AClasse.Propriete(lue.Nom);
      if (propriete == nullptr)
        throw EDescription("Propriété inconnue « " + VersUtf8(lue.Nom) + " » de " + VersUtf8(AClasse.Nom) + ", ligne " +
                           std::to_string(lue.Ligne));
      propriete->Ecrire(AControle, lue.Valeur, FContexte);
    }
  }

  void Enfants(TWinControl& AParent, const TObjetLu& AObjet) {
    for (const TObjetLu& enfant : AObjet.Enfants) {
      const TClasseDescriptible* classe = FindClass(enfant.Classe);
      if (classe == nullptr)
        throw EDescription("Classe " + VersUtf8(enfant.Classe) + " non trouvée, ligne " + std::to_string(enfant.Ligne));
      TWinControl* controle = nullptr;
      if (enfant.Genre == TObjetLu::Objet) {
        // A name must be new in the whole tree below the root, not just under this parent; objects
        // without a name are not checked.
        if (!enfant.Nom.empty() && TrouverParNom(FRacine, enfant.Nom) != nullptr)
          throw EDescription("Un composant nommé " + VersUtf8(enfant.Nom) + " existe déjà, ligne " + std::to_string(enfant.Ligne));
        if (!classe->Creer)
          throw EDescription("Classe " + VersUtf8(enfant.Classe) + " non instanciable, ligne " + std::to_string(enfant.Ligne));
        std::unique_ptr<TWinControl> cree = classe->Creer(&AParent);
        controle = cree.get();
        controle->Name = enfant.Nom;
        // controle stays valid: the move hands over ownership and leaves the object where it is.
        AParent.Posseder(std::move(cree));
      } else {
        controle = TrouverParNom(FRacine, enfant.Nom);
        if (controle == nullptr)
          throw EDescription("Composant hérité " + VersUtf8(enfant.Nom) + " non trouvé, ligne " + std::to_string(enfant.Ligne));
      }
      FClasses[controle] = classe;
      Noter(*controle);
      Proprietes(*controle, *classe, enfant);
      Enfants(*controle, enfant);
    }
  }

  TWinControl& FRacine;
  TContexteLecture FContexte;
  std::map<TWinControl*, const TClasseDescriptible*> FClasses;
  std::vector<TWinControl*> FLus;
};

}  // namespace

void SetSourceDescriptions(TSourceDescriptions ASource) { Source() = std::move(ASource); }

namespace {
std::map<std::u16string, std::string>& DescriptionsIntegrees() {
  static std::map<std::u16string, std::string> descriptions;
  return descriptions;
}
}  // namespace

void EnregistrerDescriptionIntegree(const std::u16string& AClasse, std::string ATexte) {
  DescriptionsIntegrees()[AClasse] = std::move(ATexte);
}

std::optional<std::string> DescriptionDeClasse(const std::u16string& AClasse) {
  // A source that is set answers alone: when it has no text, neither the resources nor the
  // built-in descriptions are tried.
  if (Source()) return Source()(AClasse);
  std::optional<TOctets> octets = TRessources::Instance().Chercher("DFM", AClasse);
  if (octets) return std::string(octets->begin(), octets->end());
  const auto integree = DescriptionsIntegrees().find(AClasse);
  if (integree != DescriptionsIntegrees().end()) return integree->second;
  return std::nullopt;
}

bool InitInheritedComponent(TWinControl& ARacine, const TClasseDescriptible& AClasse, const TMethodesPubliees& AMethodes,
                            const TClasseDescriptible* AArret) {
  // The chain, root-most first.
  std::vector<std::pair<const TClasseDescriptible*, std::string>> descriptions;
  // AArret itself is left out, and a null AArret lets the walk reach the end of the chain. The
  // texts are all fetched before one is applied, so a chain without a description leaves the root
  // untouched.
  for (const TClasseDescriptible* c = &AClasse; c != nullptr && c != AArret; c = c->Parent)
    if (std::optional<std::string> texte = DescriptionDeClasse(c->Nom)) descriptions.emplace_back(c, std::move(*texte));
  if (descriptions.empty()) return false;
  std::reverse(descriptions.begin(), descriptions.end());
  TLecture lecture(ARacine, AMethodes);
  try {
    for (const auto& [classe, texte] : descriptions) {
      try {
        // The root's properties are looked up in AClasse, the real class, at each level; classe
        // only names the text in the error, as a line number alone would not tell which
        // description is meant.
        lecture.Appliquer(LireDescription(texte), AClasse);
      } catch (const EDescription& e) {
        throw EDescription("Description " + VersUtf8(classe->Nom) + " : " + e.what());
      }
    }
  } catch (...) {
    lecture.Abandonner();
    throw;
  }
  lecture.Terminer();
  return true;
}

void ChargerDescriptionObligatoire(TWinControl& ARacine, const TClasseDescriptible& AClasse, const TMethodesPubliees& AMethodes,
                                   const TClasseDescriptible* AArret) {
  if (!InitInheritedComponent(ARacine, AClasse, AMethodes, AArret)) throw EResourceNotFound(MessageRessourceNonTrouvee(AClasse.Nom));
}
