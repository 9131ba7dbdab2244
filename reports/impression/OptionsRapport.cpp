/*
 * Moves the page options of a report to and from a property tree, and tells whether a page header
 * has anything to show. The footer is a list of lines in memory but a single string in the tree,
 * so the two line helpers convert it on each way. The names shown in the header are not saved,
 * only the flags that ask for them.
 */
#include "reports/impression/OptionsRapport.h"

#include "foundation/parametres/Proprietes.h"
#include "reports/impression/LectureProps.h"

bool EstBlancImp(const String& ATexte) {
  // Tabs and line breaks count as blank, as does an empty text; a no-break space (U+00A0) lies
  // above the space and counts as text.
  for (char16_t c : ATexte)
    if (c > u' ') return false;
  return true;
}

std::vector<String> LignesDeTexteImp(const String& ATexte) {
  std::vector<String> lignes;
  std::size_t debut = 0;
  // The loop stops once a break has used up the text, so "a" CR LF gives one line, not two, and an
  // empty text gives none.
  while (debut < ATexte.size()) {
    std::size_t fin = debut;
    while (fin < ATexte.size() && ATexte[fin] != u'\r' && ATexte[fin] != u'\n') ++fin;
    lignes.push_back(ATexte.substr(debut, fin - debut));
    // CR is tested before LF so that the pair counts as one break; LF CR would give an extra empty
    // line.
    if (fin < ATexte.size() && ATexte[fin] == u'\r') ++fin;
    if (fin < ATexte.size() && ATexte[fin] == u'\n') ++fin;
    debut = fin;
  }
  return lignes;
}

String TexteDeLignesImp(const std::vector<String>& ALignes) {
  String texte;
  // The last line gets its break too, which lets an empty last line survive being read back.
  for (const String& ligne : ALignes) texte += ligne + u"\r\n";
  return texte;
}

bool TOptionsRapport::EnTetePagePresente() const {
  return AvecDate || AvecPage || AvecLogo || (AvecBase && !EstBlancImp(NomBase)) ||
         (AvecEtab && !EstBlancImp(EnteteGauche));
}

void TOptionsRapport::LireProps(const TProprietes& AProps) {
  LireEnumerationImp(AProps, u"Orientation", poLandscape, Orientation);
  LireBooleenImp(AProps, u"Page.Entete.NomBase", AvecBase);
  LireBooleenImp(AProps, u"Page.Entete.Logo", AvecLogo);
  LireCardinalImp(AProps, u"Page.Entete.LogoIdent", LogoIdent);
  LireBooleenImp(AProps, u"Page.Entete.NomEtablissement", AvecEtab);
  LireBooleenImp(AProps, u"Page.Entete.NumPage", AvecPage);
  LireBooleenImp(AProps, u"Page.Entete.Date", AvecDate);
  long double valeur = 0;
  // The setter runs only after a successful read, otherwise a missing margin would take the value
  // left by the one before it.
  if (LireReelImp(AProps, u"Page.Marges.Haut", valeur)) MargesPage.SetHaut(valeur);
  if (LireReelImp(AProps, u"Page.Marges.Bas", valeur)) MargesPage.SetBas(valeur);
  if (LireReelImp(AProps, u"Page.Marges.Gauche", valeur)) MargesPage.SetGauche(valeur);
  if (LireReelImp(AProps, u"Page.Marges.Droite", valeur)) MargesPage.SetDroite(valeur);
  String pied;
  if (LireChaineImp(AProps, u"Page.Pied", pied)) Pied = LignesDeTexteImp(pied);
  LireBooleenImp(AProps, u"Page.AvecPied", AvecPied);
  PolicePied.LireSousArbre(AProps, u"PolicePied");
}

void TOptionsRapport::EcrireProps(TProprietes& AProps) const {
  AProps.Ajouter(u"Orientation", Integer(Orientation));
  // Parents are added before their children: "Page", then "Page.Entete" and "Page.Marges".
  AjouterSousArbreImp(AProps, u"Page");
  AProps.Ajouter(u"Page.AvecPied", AvecPied);
  AProps.Ajouter(u"Page.Pied", TexteDeLignesImp(Pied));
  AjouterSousArbreImp(AProps, u"Page.Entete");
  AProps.Ajouter(u"Page.Entete.NomBase", AvecBase);
  AProps.Ajouter(u"Page.Entete.Logo", AvecLogo);
  AProps.Ajouter(u"Page.Entete.LogoIdent", LogoIdent);
  AProps.Ajouter(u"Page.Entete.NomEtablissement", AvecEtab);
  AProps.Ajouter(u"Page.Entete.NumPage", AvecPage);
  AProps.Ajouter(u"Page.Entete.Date", AvecDate);
  AjouterSousArbreImp(AProps, u"Page.Marges");
  AProps.Ajouter(u"Page.Marges.Haut", MargesPage.Haut());
  AProps.Ajouter(u"Page.Marges.Bas", MargesPage.Bas());
  AProps.Ajouter(u"Page.Marges.Gauche", MargesPage.Gauche());
  AProps.Ajouter(u"Page.Marges.Droite", MargesPage.Droite());
  PolicePied.EcrireSousArbre(AProps, u"PolicePied");
}
