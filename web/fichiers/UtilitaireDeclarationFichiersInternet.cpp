/*
 * Reads the XML declarations of published web files and turns them into calls of
 * EnregistrerFichier. LireDeclarationPrincipale empties the state, then reads the product, folders
 * and spaces before the sub-declarations, because the file filters depend on them. Each level
 * copies the filter it receives, applies its own attributes and passes the copy down, so siblings
 * do not affect one another. Opening documents and storing files are pure virtual here, so a
 * reading cannot be started from this class's constructor.
 */
#include "web/fichiers/UtilitaireDeclarationFichiersInternet.h"

#include "foundation/fichiers/Path.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/XmlUtilitaire.h"
#include "web/fichiers/ParametresFichiersInternet.h"

RESOURCESTRING(DeclarationFichiersInternet_RS_EspaceEnDouble_S, u"L'espace %s est déclaré deux fois");

namespace {

using TInclusions = TUtilitaireDeclarationFichiersInternet::TypeInclusionsDebug;
// The bits are 1 for debug and 2 for production; together they make KInclusionsToutes, 3.
constexpr TInclusions KDebug = 1u << TUtilitaireDeclarationFichiersInternet::TID_Debug;
constexpr TInclusions KProd = 1u << TUtilitaireDeclarationFichiersInternet::TID_Prod;

// The items of a list separated by ASeparateur, each trimmed, empty ones skipped.
std::vector<String> Elements(const String& ATexte, char16_t ASeparateur) {
  std::vector<String> elements;
  std::size_t debut = 0;
  // The bound includes the end so that a last item without separator, or an empty text, still gets
  // its pass; debut then becomes size + 1 and the loop stops.
  while (debut <= ATexte.size()) {
    std::size_t fin = ATexte.find(ASeparateur, debut);
    if (fin == String::npos) fin = ATexte.size();
    String element = Trim(std::u16string_view(ATexte).substr(debut, fin - debut));
    if (!element.empty()) elements.push_back(std::move(element));
    debut = fin + 1;
  }
  return elements;
}

template <class F>
void PourChaqueEnfant(const DomNode& ANoeud, const String& ANom, F AFaire) {
  DomNode enfant;
  for (bool ok = TXmlUtilitaire::GetFirst(enfant, ANoeud, ANom); ok; ok = TXmlUtilitaire::GetNext(enfant, ANoeud, ANom))
    AFaire(enfant);
}

}  // namespace

String TListeChemins::GetEnChaine() const {
  String texte;
  for (std::size_t i = 0; i < size(); ++i) {
    if (i > 0) texte += KDelimiteur;
    const String& chemin = (*this)[i];
    // A folder holding the delimiter is quoted, so that SetEnChaine does not split it: the folders
    // a and b,c are written a,"b,c".
    if (chemin.find(KDelimiteur) != String::npos || chemin.find(KGuillemet) != String::npos)
      texte += KGuillemet + StringReplaceAll(chemin, String(1, KGuillemet), String(2, KGuillemet)) + KGuillemet;
    else
      texte += chemin;
  }
  return texte;
}

void TListeChemins::SetEnChaine(const String& AValeur) {
  clear();
  // The whole value quoted, each delimiter made quote-delimiter-quote, then read as quoted items.
  const String texte = KGuillemet + StringReplaceAll(AValeur, String(1, KDelimiteur),
                                                     String{KGuillemet, KDelimiteur, KGuillemet}) + KGuillemet;
  String element;
  bool dansGuillemets = false;
  // The value a,"b,c" has become "a",""b","c"". The first delimiter now lies outside quotes and
  // ends a; the second lies inside them and stays in b,c.
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char16_t c = texte[i];
    if (c == KGuillemet) {
      if (dansGuillemets && i + 1 < texte.size() && texte[i + 1] == KGuillemet) {
        element += c;
        ++i;
      } else {
        dansGuillemets = !dansGuillemets;
      }
    } else if (c == KDelimiteur && !dansGuillemets) {
      push_back(element);
      element.clear();
    } else {
      element += c;
    }
  }
  // The last item has no delimiter after it, so it is added here. An empty value gives an empty
  // list, not a list of one empty folder.
  if (!AValeur.empty()) push_back(element);
}

TUtilitaireDeclarationFichiersInternet::TUtilitaireDeclarationFichiersInternet(const String& AChemin,
                                                                               const String& ANomInstance,
                                                                               const String& ANomFichier)
    : FChemin(AChemin), FNomInstance(ANomInstance), FNomFichier(ANomFichier) {}

TUtilitaireDeclarationFichiersInternet::~TUtilitaireDeclarationFichiersInternet() = default;

// For instance "Site", "wwwroot/js/app-1.js" gives "SITE_JS_APP_MOINS_1_JS". Separators are made
// uniform first because the prefix test expects a backslash. The signs are replaced in the
// instance name too.
String TUtilitaireDeclarationFichiersInternet::NomRessource(const String& ANomInstance, const String& ACheminRelatif) {
  String chemin = ACheminRelatif;
  for (char16_t& c : chemin)
    if (c == u'/') c = u'\\';
  if (LowerCase(chemin.substr(0, 8)) == u"wwwroot\\") chemin.erase(0, 8);
  for (char16_t& c : chemin)
    if (c == u'\\' || c == u'.') c = u'_';
  String nom = UpperCase(ANomInstance + u"_" + chemin);
  nom = StringReplaceAll(nom, u"+", u"_PLUS_");
  return StringReplaceAll(nom, u"-", u"_MOINS_");
}

// The match is exact, case included; an empty or unknown text, "DEBUG" among them, gives Ignorer.
TypeGenreCommandeFichierInternet TUtilitaireDeclarationFichiersInternet::CommandeDepuisTexte(const String& ATexte) {
  if (ATexte == u"numeroter") return CommandeFichierInternet_Numeroter;
  if (ATexte == u"nepasnumeroter") return CommandeFichierInternet_NePasNumeroter;
  if (ATexte == u"regrouper") return CommandeFichierInternet_Regrouper;
  return CommandeFichierInternet_Ignorer;
}

TypeGenresEspace TUtilitaireDeclarationFichiersInternet::TousLesEspaces() const {
  TypeGenresEspace tous;
  for (const auto& [nom, numero] : FListeEspaces) tous.set(std::size_t(numero));
  return tous;
}

TypeGenresEspace TUtilitaireDeclarationFichiersInternet::EvaluerExpressionEspaces(const String& AExpression) const {
  // "TOUS" is looked up first, then the spaces, then the groups, so a space hides a group of the
  // same name.
  auto ensemble = [this](const String& ANom) {
    TypeGenresEspace e;
    if (ANom == u"TOUS") return TousLesEspaces();
    if (auto it = FListeEspaces.find(ANom); it != FListeEspaces.end()) e.set(std::size_t(it->second));
    else if (auto g = FListeGroupes.find(ANom); g != FListeGroupes.end()) e = g->second;
    return e;
  };
  TypeGenresEspace resultat;
  for (const String& terme : Elements(AExpression, u'+')) {
    std::size_t debut = 0;
    bool premier = true;
    while (debut <= terme.size()) {
      std::size_t fin = terme.find(u'-', debut);
      if (fin == String::npos) fin = terme.size();
      const TypeGenresEspace e = ensemble(Trim(std::u16string_view(terme).substr(debut, fin - debut)));
      // A subtraction applies to everything gathered so far, not just to its own term. With A = 1
      // and B = 2, "A+B-A" gives only space 2, while "B-A+A" gives both, so the order of terms
      // matters.
      if (premier) resultat |= e;
      else resultat &= ~e;
      premier = false;
      debut = fin + 1;
    }
  }
  return resultat;
}

// FModeFichiersDebug is left alone because LireDeclarationPrincipale computes it again right after
// this call.
void TUtilitaireDeclarationFichiersInternet::Vider() {
  FIdProduit.clear();
  FListeChemins.clear();
  FListeEspaces.clear();
  FListeGroupes.clear();
  FNombreFichiers = 0;
}

// An element without the attribute suits any product. One that has it is refused when the main
// declaration named no product; otherwise one item of its comma-separated list must equal the
// product exactly.
bool TUtilitaireDeclarationFichiersInternet::ProduitCorrespond(const DomNode& ANoeud) const {
  if (!ANoeud.hasAttribute(u"produit")) return true;
  if (FIdProduit.empty()) return false;
  for (const String& produit : Elements(ANoeud.getAttribute(u"produit"), u','))
    if (produit == FIdProduit) return true;
  return false;
}

void TUtilitaireDeclarationFichiersInternet::AppliquerAttributsFiltre(const DomNode& ANoeud,
                                                                      TypeFiltreInfosFichier& AFiltre) const {
  // An attribute that is present replaces the inherited value even when it is empty, which lets a
  // child cancel a merge name; an absent one keeps it.
  auto lire = [&](const char16_t* ANom, String& AValeur) {
    if (ANoeud.hasAttribute(ANom)) AValeur = ANoeud.getAttribute(ANom);
  };
  lire(u"media", AFiltre.Media);
  lire(u"progression", AFiltre.Progression);
  lire(u"regroupement", AFiltre.Regroupement);
  lire(u"regroupementJS", AFiltre.RegroupementJS);
  lire(u"regroupementCSS", AFiltre.RegroupementCSS);
  // This flag can only be switched on: a child cannot undo what its parent asked.
  if (ANoeud.getAttribute(u"offuscation") == u"ignorer") AFiltre.IgnorerOffuscation = true;
  const bool aCommande = ANoeud.hasAttribute(u"commande");
  const String commande = ANoeud.getAttribute(u"commande");
  if (aCommande) AFiltre.Commande = CommandeDepuisTexte(commande);
  TInclusions inclusions = KInclusionsToutes;
  // The command "DEBUG" restricts to debug mode even beside debug="false", since it is tested
  // first.
  if (ANoeud.getAttribute(u"debug") == u"true" || commande == u"DEBUG") inclusions = KDebug;
  else if (ANoeud.getAttribute(u"debug") == u"false") inclusions = KProd;
  // The intersection lets a level narrow the modes but never widen them: debug="true" under
  // debug="false" leaves 1 & 2 = 0, which no mode accepts.
  AFiltre.InclusionsDebug &= inclusions;
}

void TUtilitaireDeclarationFichiersInternet::LireDeclarationPrincipale() {
  Vider();
  const TypeParametresFichiersInternet& p = ParametresFichiersInternet();
  // Debug mode needs both disk declarations and FichiersDebug. The value is fixed for the whole
  // reading, so a switch changed later has no effect on it before the next one.
  FModeFichiersDebug = (p.DeclarationsEnRessource || !p.FichiersDebug) ? TID_Prod : TID_Debug;
  const DomDocument document = OuvrirDocument(u"wwwroot\\" + FNomFichier, String());
  const DomNode racine = document ? document.documentElement() : DomNode();
  // The lists of this class have already been emptied, so without a document they stay empty
  // rather than keep the previous reading.
  if (!racine) return;

  // When several products are given, the last one is kept.
  PourChaqueEnfant(racine, u"produit", [&](const DomNode& n) { FIdProduit = n.getAttribute(u"nom"); });
  PourChaqueEnfant(racine, u"chemin", [&](const DomNode& n) {
    String dossier = n.text();
    for (char16_t& c : dossier)
      if (c == u'\\') c = u'/';
    String chemin = TPath::Make(FChemin, dossier, true);
    while (chemin.size() > 1 && chemin.back() == u'/') chemin.pop_back();
    FListeChemins.push_back(chemin);
  });
  PourChaqueEnfant(racine, u"espace", [&](const DomNode& n) {
    const String nom = n.text();
    // A missing, unreadable or out-of-range number becomes 0, so 300 gives space 0. The limit
    // matters because set() on a 256-bit set raises beyond 255.
    Integer numero = StrToIntDef(Trim(n.getAttribute(u"valeur")), 0);
    if (numero < 0 || numero > 255) numero = 0;
    // Only names must be unique; two names with the same number stand for the same space.
    if (!FListeEspaces.emplace(nom, numero).second)
      throw Exception(Format(String(DeclarationFichiersInternet_RS_EspaceEnDouble_S), {nom}));
    // A group is created at its first mention and gains one number from each space that names it.
    for (const String& groupe : Elements(n.getAttribute(u"groupe"), u',')) FListeGroupes[groupe].set(std::size_t(numero));
  });

  TypeFiltreInfosFichier depart;
  // LireFichier only intersects with this set, so it must start full, and be built after the
  // spaces are read; an empty start would leave files without spaces.
  depart.GenresEspace = TousLesEspaces();
  PourChaqueEnfant(racine, u"declaration", [&](const DomNode& n) { EnregistrerSousDeclaration(n, depart); });
}

void TUtilitaireDeclarationFichiersInternet::EnregistrerSousDeclaration(const DomNode& ADeclaration,
                                                                        const TypeFiltreInfosFichier& AFiltre) {
  TypeFiltreInfosFichier filtre = AFiltre;
  AppliquerAttributsFiltre(ADeclaration, filtre);
  // Tested before opening, so a declaration excluded from the current mode does not have its
  // document opened.
  if (!(filtre.InclusionsDebug & (1u << FModeFichiersDebug))) return;
  const DomDocument document = OuvrirDocument(Trim(ADeclaration.text()), ADeclaration.getAttribute(u"CRC"));
  const DomNode racine = document ? document.documentElement() : DomNode();
  // A document that cannot be had is passed over and the next declarations are still read.
  if (racine) LireFichierDeclaration(racine, filtre);
}

// The root's attributes apply on top of those of the "declaration" element. The mode is not tested
// again here: if the root narrows it, LireFichier rejects the files one by one.
void TUtilitaireDeclarationFichiersInternet::LireFichierDeclaration(const DomNode& ARacine,
                                                                    const TypeFiltreInfosFichier& AFiltre) {
  TypeFiltreInfosFichier filtre = AFiltre;
  AppliquerAttributsFiltre(ARacine, filtre);
  LireFichiersSousDeclaration(ARacine, filtre);
}

void TUtilitaireDeclarationFichiersInternet::LireFichiersSousDeclaration(const DomNode& ARacine,
                                                                         const TypeFiltreInfosFichier& AFiltre) {
  PourChaqueEnfant(ARacine, u"fichier", [&](const DomNode& n) {
    if (ProduitCorrespond(n)) LireFichier(n, AFiltre);
  });
}

void TUtilitaireDeclarationFichiersInternet::LireFichier(const DomNode& AFichier, const TypeFiltreInfosFichier& AFiltre) {
  TypeFiltreInfosFichier filtre = AFiltre;
  AppliquerAttributsFiltre(AFichier, filtre);
  TypeGenresEspace espaces;
  // The spaces of the attribute, of the "espace" children and of the "pour" children whose product
  // fits are added together.
  if (AFichier.hasAttribute(u"espace")) espaces |= EvaluerExpressionEspaces(AFichier.getAttribute(u"espace"));
  PourChaqueEnfant(AFichier, u"espace", [&](const DomNode& n) { espaces |= EvaluerExpressionEspaces(n.text()); });
  PourChaqueEnfant(AFichier, u"pour", [&](const DomNode& n) {
    if (ProduitCorrespond(n)) espaces |= EvaluerExpressionEspaces(n.getAttribute(u"espace"));
  });
  // The inherited set only limits the result: a file that names no space ends with none, and must
  // say "TOUS" to get them all.
  filtre.GenresEspace &= espaces;
  if (!(filtre.InclusionsDebug & (1u << FModeFichiersDebug))) {
    FichierIgnore(AFichier);
    return;
  }
  // Only a file restricted to debug lists its nested files; one allowed in both modes has the
  // value 3 and skips this step, even in debug mode.
  if (filtre.InclusionsDebug == KDebug) {
    PourChaqueEnfant(AFichier, u"fichier", [&](const DomNode& imbrique) {
      PourChaqueEnfant(imbrique, u"nom", [&](const DomNode& nom) {
        TypeFiltreInfosFichier membre = filtre;
        // The members keep the spaces and media of the enclosing file but not its command or merge
        // names, so they do not pass for the merged file itself. They carry no version code.
        membre.Commande = CommandeFichierInternet_Ignorer;
        membre.Regroupement.clear();
        membre.RegroupementJS.clear();
        membre.RegroupementCSS.clear();
        EnregistrerFichier(nom.text(), String(), membre, true);
      });
    });
  }
  // Each name of the element is registered with the same filter but its own version code. The
  // markers become signs again, so "app_MOINS_1.js" is stored as "app-1.js", the form from which
  // NomRessource builds the resource name.
  PourChaqueEnfant(AFichier, u"nom", [&](const DomNode& nom) {
    String chemin = StringReplaceAll(nom.text(), u"_PLUS_", u"+");
    chemin = StringReplaceAll(chemin, u"_MOINS_", u"-");
    EnregistrerFichier(chemin, nom.getAttribute(u"CRC"), filtre, false);
  });
}
