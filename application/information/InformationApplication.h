#pragma once
// The application information: which program runs (kind, version, product, titles, year text,
// language code, folder mode). Folders, titles and the settings files' version come from it.
// TInformationApplicationSV is this product's; the entry publishes one as IInformationApplication.
// Counted objects, immutable once built; main thread.
#include "application/information/GenreApplication.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Version.h"

// A text added to the titles (bit 2 of the title options); looked up in the service locator when
// no provider is passed. The controller publishes none.
struct IFournisseurChaineVS : IInterface {
  DECLARE_IID(IFournisseurChaineVS, "{E72FC0E7-8A48-424E-8E49-D67B1E9BB1B8}")
  virtual String ChaineVS() = 0;
};
DECLARE_OBTENIR(IFournisseurChaineVS)

// Title options: bit 0 start empty, bit 1 start with the application title (neither: the product
// name), bit 2 add the provider's text.
constexpr Integer TitreOptionVide = 1;
constexpr Integer TitreOptionTitreApplication = 2;
constexpr Integer TitreOptionFournisseur = 4;

struct IInformationApplication : IInterface {
  DECLARE_IID(IInformationApplication, "{BA438C2C-D1FB-4457-82B3-52BF1C57E4E1}")
  virtual TypeGenreApplicationKelvane GetGenre() = 0;
  virtual TypeVersion GetVersion() = 0;
  virtual String GetNomProduit() = 0;
  virtual String GetTitreApplication() = 0;
  virtual String GetTitreProduit() = 0;
  virtual String TitreVersion(Integer ANombre, Ref<IFournisseurChaineVS> AFournisseur, Integer AOptions) = 0;
  virtual String TitreAvecVersion(const TypeVersion& ANumeros, Integer ANombre, Ref<IFournisseurChaineVS> AFournisseur,
                                  Integer AOptions) = 0;
  virtual String TitreAutreApplication(const TypeVersion& ANumeros, Integer ANombre,
                                       Ref<IFournisseurChaineVS> AFournisseur, TypeGenreApplicationKelvane AGenre,
                                       Byte AProduit, Integer AOptions) = 0;
  // The larger of 1 and ABase + AAjout.
  virtual Integer NombreNumeros(Integer ABase, Integer AAjout) = 0;
  virtual String GetNom() = 0;
  virtual String GetCodeGenre() = 0;
  virtual String GetAnnee() = 0;
  virtual String AnneeDeVersion(Integer ANumero) = 0;
  virtual String GetLangue() = 0;
  virtual Byte GetModeDossier() = 0;
};
DECLARE_OBTENIR(IInformationApplication)

class TInformationApplication : public TObjetInterfacable, public IInformationApplication {
  DECLARE_CLASS(TInformationApplication, TObjetInterfacable)
  INTERFACES(TInformationApplication, TObjetInterfacable, IInformationApplication)

 public:
  // Kind GAI_Indefini, the language code of the current country.
  TInformationApplication(const String& ANom, const TypeVersion& AVersion);

  TypeGenreApplicationKelvane GetGenre() override { return FGenre; }
  TypeVersion GetVersion() override { return FVersion; }
  String GetNomProduit() override { return FNomProduit; }
  String GetTitreApplication() override { return FTitreApplication; }
  String GetTitreProduit() override { return FTitreProduit; }
  String TitreVersion(Integer ANombre, Ref<IFournisseurChaineVS> AFournisseur, Integer AOptions) override;
  String TitreAvecVersion(const TypeVersion& ANumeros, Integer ANombre, Ref<IFournisseurChaineVS> AFournisseur,
                          Integer AOptions) override;
  String TitreAutreApplication(const TypeVersion& ANumeros, Integer ANombre, Ref<IFournisseurChaineVS> AFournisseur,
                               TypeGenreApplicationKelvane AGenre, Byte AProduit, Integer AOptions) override;
  Integer NombreNumeros(Integer ABase, Integer AAjout) override;
  String GetNom() override { return FNom; }
  String GetCodeGenre() override { return FCodeGenre; }
  String GetAnnee() override { return FAnnee; }
  String AnneeDeVersion(Integer ANumero) override;
  String GetLangue() override { return FLangue; }
  Byte GetModeDossier() override { return FModeDossier; }

 protected:
  ~TInformationApplication() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

  TypeGenreApplicationKelvane FGenre = GAI_Indefini;
  TypeVersion FVersion;
  String FNomProduit;
  String FTitreApplication;
  String FTitreProduit;
  String FAnnee;
  String FNom;
  String FCodeGenre;
  String FLangue;
  Byte FModeDossier = 0;
};

class TInformationApplicationSV : public TInformationApplication {
  DECLARE_CLASS(TInformationApplicationSV, TInformationApplication)

 public:
  // Name and product "SOLVARA", folder mode 4 (this product's kind).
  TInformationApplicationSV(TypeGenreApplicationKelvane AGenre, const TypeVersion& AVersion);
  // Version 12.0.2.
  explicit TInformationApplicationSV(TypeGenreApplicationKelvane AGenre);

 protected:
  ~TInformationApplicationSV() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// The program's own version.
TypeVersion VersionControleur();
// The controller's information: kind GAI_Controleur, version 12.0.2.
Ref<IInformationApplication> CreerInformationApplication();
