#pragma once
// The GET treatments of published web files and translation scripts, working on one exchange
// (IConnexionHttp). They are plain classes until the HTTP router gives them their base: the
// router's address check and routing stay outside; the routing URL is the exchange's
// GetUrlAiguillage (a URL without a leading "/" is taken below the root, as if it had one).
// Main thread only.
#include "foundation/support/Types.h"

struct IConnexionHttp;
class TDeclarationFichiersHttp;
class TGestionnaireTraductionHttp;

// Published URL form: a first segment "E_" + space number (decimal) + optionally "_C_" + version
// text, then the file's path.
class TTraitementRequeteFichierHttp {
 public:
  // ADateApplication: the date of the program's executable file (milliseconds set to 0); the
  // default takes it from the running executable.
  explicit TTraitementRequeteFichierHttp(TDateTime ADateApplication = DateExecutable());
  virtual ~TTraitementRequeteFichierHttp() = default;

  // "\E_3_C_abc\js\a.js" (or with "/") gives "js\a.js", "abc", 3. Without the published form: the
  // whole URL with "\" (its leading one removed), "0", 0. A space number above 255 is no number.
  static void DecomposerUrlPubliee(const String& AUrl, String& AFichier, String& AVersion, Byte& AEspace);
  // Whether the client's copy is out of date: always when the files do not come from the
  // program's resources; when AVersion is given and If-None-Match is present without it; when
  // If-Modified-Since is absent, unreadable or earlier than the program's date.
  bool EstModifieDepuis(IConnexionHttp* AConnexion, const String& AVersion) const;
  // ".css" and ".js" from the resources may be kept a year; anything else may not be kept.
  void ReponseCachable(IConnexionHttp* AConnexion, const String& ANomFichier) const;
  // The MIME type of an extension given without its dot.
  virtual String GetTypeMIME(const String& AExtension) const;

  TDateTime DateApplication() const { return FDateApplication; }
  // The modification date of the running executable, milliseconds set to 0.
  static TDateTime DateExecutable();

 protected:
  // The routing URL, with a leading "/".
  static String UrlAiguillage(IConnexionHttp* AConnexion);
  // The MIME type from the URL's extension (without its dot, at most 20 characters).
  void AppliquerTypeMIMEDeLUrl(IConnexionHttp* AConnexion, const String& AUrl) const;

  TDateTime FDateApplication;
};

// The published web files of a declaration (not owned; none answers 404 to everything).
class TTraitementRequeteFichierHttpPublie : public TTraitementRequeteFichierHttp {
 public:
  explicit TTraitementRequeteFichierHttpPublie(TDeclarationFichiersHttp* ADeclaration,
                                               TDateTime ADateApplication = DateExecutable())
      : TTraitementRequeteFichierHttp(ADateApplication), FDeclarationFichiers(ADeclaration) {}

  // False, answered 404, when the URL names no declared file.
  bool Verifier(IConnexionHttp* AConnexion);
  void ComposerReponse(IConnexionHttp* AConnexion);

 private:
  TDeclarationFichiersHttp* FDeclarationFichiers;
};

// Takes exactly "/E_<space>_C_<version>/traductions.js".
class TFiltreRequeteFichierTraduction {
 public:
  bool EstConcernePar(const String& AUrl) const;
};

// The translation script of a space, served only under its current version code (the manager's
// CRC); the manager is not owned and may be absent (then every request is answered 404).
class TTraitementRequeteFichierTraduction : public TTraitementRequeteFichierHttp {
 public:
  explicit TTraitementRequeteFichierTraduction(TGestionnaireTraductionHttp* AGestionnaire,
                                               TDateTime ADateApplication = DateExecutable())
      : TTraitementRequeteFichierHttp(ADateApplication), FGestionnaireTraductionHttp(AGestionnaire) {}

  void ComposerReponse(IConnexionHttp* AConnexion);

 private:
  TGestionnaireTraductionHttp* FGestionnaireTraductionHttp;
};
