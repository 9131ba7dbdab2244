#pragma once
// One published web file as a declaration describes it. The declaration owns its entries; lists
// and callers hold them without counting.
#include <bitset>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Types.h"

// Space numbers 0 to 255.
using TypeGenresEspace = std::bitset<256>;

enum TypeGenreCommandeFichierInternet : Byte {
  CommandeFichierInternet_Numeroter = 0,
  CommandeFichierInternet_NePasNumeroter = 1,
  CommandeFichierInternet_Ignorer = 2,   // a possible member of a merged file
  CommandeFichierInternet_Regrouper = 3  // a merged file, made of other files
};

// Marks a file published under wwwroot; no operation.
struct IEstUnFichierWwwroot : IInterface {
  DECLARE_IID(IEstUnFichierWwwroot, "{F89D570B-C5F8-4E6C-BA57-D245CD9CD209}")
};

struct IEstUnFichierJsCss : IInterface {
  DECLARE_IID(IEstUnFichierJsCss, "{5194AF60-3DA8-4BA8-B4FA-C21D8888D595}")
  // True for a ".js" or ".css" file that belongs to the space.
  virtual bool EstFichierJsCssDeLEspace(Byte AEspace) = 0;
};

class TInfosPublicationFichierServeurHttp : public TObjetInterfacable {
  DECLARE_CLASS(TInfosPublicationFichierServeurHttp, TObjetInterfacable)

 public:
  // The path's "/" become "\"; the URL (built from the path when empty) is lower case with "/".
  TInfosPublicationFichierServeurHttp(const String& ACheminRelatif, const String& AUrl, const String& ACodeVersion);

  const String& GetCheminRelatif() const { return FCheminRelatif; }
  const String& GetExtension() const { return FExtension; }  // lower case, with its dot
  const String& GetUrl() const { return FUrl; }
  const String& GetCodeVersion() const { return FCodeVersion; }

 private:
  String FCheminRelatif;
  String FExtension;
  String FUrl;
  String FCodeVersion;
};

class TInfosPublicationFichierEspaces : public TInfosPublicationFichierServeurHttp,
                                        public IEstUnFichierWwwroot,
                                        public IEstUnFichierJsCss {
  DECLARE_CLASS(TInfosPublicationFichierEspaces, TInfosPublicationFichierServeurHttp)
  INTERFACES(TInfosPublicationFichierEspaces, TInfosPublicationFichierServeurHttp, IEstUnFichierWwwroot,
             IEstUnFichierJsCss)

 public:
  TInfosPublicationFichierEspaces(const String& ACheminRelatif, const String& ACodeVersion,
                                  TypeGenreCommandeFichierInternet ACommande, const String& ARegroupement,
                                  Integer ANumeroDeclaration, const String& AMedia, const String& AProgression,
                                  const TypeGenresEspace& AEspaces, bool AIgnorerOffuscation);

  bool EstFichierJsCssDeLEspace(Byte AEspace) override;

  TypeGenreCommandeFichierInternet Commande;
  String Regroupement;  // merge name
  Integer NumeroDeclaration;
  String Media;
  String Progression;
  TypeGenresEspace Espaces;
  bool IgnorerOffuscation;

  bool EstJsOuCss() const { return GetExtension() == u".js" || GetExtension() == u".css"; }
  bool EstRegroupement() const { return Commande == CommandeFichierInternet_Regrouper; }
};
