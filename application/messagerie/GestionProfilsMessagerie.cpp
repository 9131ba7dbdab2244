#include "application/messagerie/GestionProfilsMessagerie.h"

#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"

RESOURCESTRING(ProfilsMessagerie_RS_NomVide, u"Un profil de messagerie doit avoir un nom.");
RESOURCESTRING(ProfilsMessagerie_RS_TexteInvalide, u"Profil de messagerie \"%s\" : le champ %s n'est pas valide.");
RESOURCESTRING(ProfilsMessagerie_RS_EchecEnregistrement, u"Les profils de messagerie n'ont pas pu être enregistrés.");
RESOURCESTRING(ProfilsMessagerie_RS_PortInvalide, u"Profil de messagerie \"%s\" : le port %d n'est pas valide.");

namespace {

constexpr char16_t ElementProfil[] = u"Profil";
constexpr char16_t AttributNom[] = u"Nom";

// The profile elements of the section (none when it is absent).
std::vector<DomNode> ElementsProfils(const Ref<IPersistanceParametresApplicatif>& AParametres) {
  std::vector<DomNode> elements;
  const DomNode section = SelectionnerNoeud(AParametres->GetRacine(), TGestionProfilsMessagerie::NomSection);
  if (!section) return elements;
  for (DomNode n = section.firstChild(); n; n = n.nextSibling())
    if (n.nodeName() == ElementProfil && !LireAttribut(n, AttributNom).empty()) elements.push_back(n);
  return elements;
}

// Names are kept trimmed: spaces around the name asked for do not make another profile.
DomNode ChercherProfil(const Ref<IPersistanceParametresApplicatif>& AParametres, const String& ANom) {
  const String nom = Trim(ANom);
  for (const DomNode& n : ElementsProfils(AParametres))
    if (SameText(LireAttribut(n, AttributNom), nom)) return n;
  return DomNode();
}

bool TexteValide(const String& ATexte) {
  if (ATexte.size() > TGestionProfilsMessagerie::LongueurMaximale) return false;
  for (char16_t c : ATexte)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

void VerifierProfilMessagerie(const TypeProfilMessagerie& AProfil) {
  if (Trim(AProfil.Nom).empty()) throw Exception(ProfilsMessagerie_RS_NomVide);
  const struct {
    const char16_t* Champ;
    const String& Valeur;
  } textes[] = {{u"Nom", AProfil.Nom},
                {u"Serveur", AProfil.Serveur},
                {u"Expediteur", AProfil.Expediteur},
                {u"Identifiant", AProfil.Identifiant}};
  for (const auto& t : textes)
    if (!TexteValide(t.Valeur))
      throw Exception(Format(ProfilsMessagerie_RS_TexteInvalide.Texte(),
                             {TexteValide(AProfil.Nom) ? AProfil.Nom : String(), String(t.Champ)}));
  if (AProfil.Port < 0 || AProfil.Port > 65535)
    throw Exception(Format(ProfilsMessagerie_RS_PortInvalide.Texte(), {AProfil.Nom, AProfil.Port}));
  if (AProfil.Genre != GPM_Courriel && AProfil.Genre != GPM_Sms)
    throw Exception(Format(ProfilsMessagerie_RS_TexteInvalide.Texte(), {AProfil.Nom, String(u"Genre")}));
}

TGestionProfilsMessagerie::TGestionProfilsMessagerie(Ref<IPersistanceParametresApplicatif> AParametres)
    : TObjetInterfacable(true), FParametres(std::move(AParametres)) {
  if (!FParametres) throw EArgumentException(u"Les profils de messagerie demandent un fichier de paramètres.");
}

std::vector<String> TGestionProfilsMessagerie::Noms() {
  std::vector<String> noms;
  for (const DomNode& n : ElementsProfils(FParametres)) noms.push_back(LireAttribut(n, AttributNom));
  return noms;
}

bool TGestionProfilsMessagerie::Lire(const String& ANom, TypeProfilMessagerie& AProfil) {
  const DomNode n = ChercherProfil(FParametres, ANom);
  if (!n) return false;
  TypeProfilMessagerie p;
  p.Nom = LireAttribut(n, AttributNom);
  p.Genre = LireEntierNoeud(n, u"Genre", 0) == GPM_Sms ? GPM_Sms : GPM_Courriel;
  p.Serveur = LireTexteNoeud(n, u"Serveur", String());
  const Integer port = LireEntierNoeud(n, u"Port", 0);
  p.Port = port >= 0 && port <= 65535 ? port : 0;
  p.Expediteur = LireTexteNoeud(n, u"Expediteur", String());
  p.Identifiant = LireTexteNoeud(n, u"Identifiant", String());
  p.Chiffrement = LireBooleenNoeud(n, u"Chiffrement", false);
  AProfil = p;
  return true;
}

void TGestionProfilsMessagerie::Enregistrer(const TypeProfilMessagerie& AProfil) {
  VerifierProfilMessagerie(AProfil);
  const DomNode section = FParametres->ObtenirSection(NomSection, VersionSection, false);
  // A new element in the place of the former one (or at the end).
  const DomNode ancien = ChercherProfil(FParametres, AProfil.Nom);
  const DomNode profil = AjouterElementTexte(section, ElementProfil);
  AffecterAttribut(profil, AttributNom, Trim(AProfil.Nom));
  AjouterElementEntier(profil, u"Genre", AProfil.Genre);
  AjouterElementTexte(profil, u"Serveur", AProfil.Serveur);
  AjouterElementEntier(profil, u"Port", AProfil.Port);
  AjouterElementTexte(profil, u"Expediteur", AProfil.Expediteur);
  AjouterElementTexte(profil, u"Identifiant", AProfil.Identifiant);
  AjouterElementBooleen(profil, u"Chiffrement", AProfil.Chiffrement);
  if (ancien) {
    section.insertBefore(profil, ancien);
    section.removeChild(ancien);
  }
  if (!FParametres->Sauvegarder()) throw Exception(ProfilsMessagerie_RS_EchecEnregistrement);
}

bool TGestionProfilsMessagerie::Supprimer(const String& ANom) {
  const DomNode n = ChercherProfil(FParametres, ANom);
  if (!n) return false;
  n.parentNode().removeChild(n);
  if (!FParametres->Sauvegarder()) throw Exception(ProfilsMessagerie_RS_EchecEnregistrement);
  return true;
}
