#pragma once
// TUtilitaireDeclarationFichiersInternet: the reader of the XML declarations of published web
// files. The main declaration ("wwwroot/" + its file name) names the product, the search folders,
// the spaces and their groups, and the sub-declarations; each sub-declaration lists "fichier"
// elements whose attributes (media, merge names, commands, debug inclusion, obfuscation, spaces)
// are inherited down the tree. Where a declaration comes from (embedded file or disk) and what a
// declared file becomes is left to the derived class. Element and attribute names are exact.
// A space name declared twice makes the reading fail. Main thread only.
#include <map>
#include <vector>

#include "foundation/support/Types.h"
#include "platform/xml/DomDocument.h"
#include "web/fichiers/InfosPublicationFichier.h"

// The search folders; the text form is the list joined by a delimiter (",").
class TListeChemins : public std::vector<String> {
 public:
  String GetEnChaine() const;
  // Folders holding the delimiter are kept whole: the value is split only at the delimiters
  // between quoted items.
  void SetEnChaine(const String& AValeur);
  static constexpr char16_t KDelimiteur = u',';
  static constexpr char16_t KGuillemet = u'"';
};

class TUtilitaireDeclarationFichiersInternet {
 public:
  enum TypeInclusionDebug : Byte { TID_Debug = 0, TID_Prod = 1 };
  // A set of TypeInclusionDebug, bit 1 << value.
  using TypeInclusionsDebug = Byte;
  static constexpr TypeInclusionsDebug KInclusionsToutes = 3;

  struct TypeFiltreInfosFichier {
    String Media;
    String Progression;
    String Regroupement;
    String RegroupementJS;
    String RegroupementCSS;
    bool IgnorerOffuscation = false;
    TypeGenreCommandeFichierInternet Commande = CommandeFichierInternet_Ignorer;
    TypeInclusionsDebug InclusionsDebug = KInclusionsToutes;
    TypeGenresEspace GenresEspace;
  };

  TUtilitaireDeclarationFichiersInternet(const String& AChemin, const String& ANomInstance, const String& ANomFichier);
  virtual ~TUtilitaireDeclarationFichiersInternet();
  TUtilitaireDeclarationFichiersInternet(const TUtilitaireDeclarationFichiersInternet&) = delete;
  TUtilitaireDeclarationFichiersInternet& operator=(const TUtilitaireDeclarationFichiersInternet&) = delete;

  const String& GetIdProduit() const { return FIdProduit; }
  const TListeChemins& GetListeChemins() const { return FListeChemins; }
  const String& GetNomInstance() const { return FNomInstance; }
  const String& GetChemin() const { return FChemin; }
  TypeInclusionDebug GetModeFichiersDebug() const { return FModeFichiersDebug; }
  // Every declared space.
  TypeGenresEspace TousLesEspaces() const;
  // A space expression: terms joined by "+", each made of names joined by "-", evaluated from
  // left to right ("TOUS", a space name or a group name; unknown names give no space).
  TypeGenresEspace EvaluerExpressionEspaces(const String& AExpression) const;

  // The resource name of a file under the instance ("wwwroot\" removed, separators and "." made
  // "_", upper case, then "+" made "_PLUS_" and "-" made "_MOINS_").
  static String NomRessource(const String& ANomInstance, const String& ACheminRelatif);
  static TypeGenreCommandeFichierInternet CommandeDepuisTexte(const String& ATexte);

 protected:
  // Opens a declaration document by its relative path, checking it against AVersionAttendue when
  // it has one; an empty document when it cannot be had.
  virtual DomDocument OuvrirDocument(const String& ACheminRelatif, const String& AVersionAttendue) = 0;
  // Reads everything again from the main declaration.
  virtual void LireDeclarationPrincipale();
  // Reads the root element of a declaration file (its filter, then its "fichier" children).
  virtual void LireFichierDeclaration(const DomNode& ARacine, const TypeFiltreInfosFichier& AFiltre);
  // A "declaration" element of the main declaration.
  virtual void EnregistrerSousDeclaration(const DomNode& ADeclaration, const TypeFiltreInfosFichier& AFiltre);
  virtual void LireFichiersSousDeclaration(const DomNode& ARacine, const TypeFiltreInfosFichier& AFiltre);
  // A "fichier" element skipped for the current mode.
  virtual void FichierIgnore(const DomNode& AFichier) {}
  virtual void LireFichier(const DomNode& AFichier, const TypeFiltreInfosFichier& AFiltre);
  // A declared file, in declaration order; AEspacesAjoutes: a debug listing adding spaces to an
  // entry that may already exist.
  virtual void EnregistrerFichier(const String& ACheminRelatif, const String& ACodeVersion,
                                  const TypeFiltreInfosFichier& AFiltre, bool AEspacesAjoutes) = 0;
  // Called before the main declaration is read again.
  virtual void Vider();

  void AppliquerAttributsFiltre(const DomNode& ANoeud, TypeFiltreInfosFichier& AFiltre) const;
  bool ProduitCorrespond(const DomNode& ANoeud) const;

  String FIdProduit;
  TListeChemins FListeChemins;
  std::map<String, Integer> FListeEspaces;
  std::map<String, TypeGenresEspace> FListeGroupes;
  TypeInclusionDebug FModeFichiersDebug = TID_Prod;
  String FChemin;
  String FNomInstance;
  String FNomFichier;
  Integer FNombreFichiers = 0;
};
