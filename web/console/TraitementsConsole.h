#pragma once
// The console's GET treatments under the router's base: the WSDL, the published web files, the
// translation scripts behind their filter, and the log page of the console's journals. Main
// thread only.
#include <memory>

#include "web/routage/AiguilleurHttp.h"
#include "web/traitements/TraitementRequeteFichierHttp.h"
#include "web/traitements/TraitementRequeteWsdl.h"

class TListeJournauxHttp;
struct IAdministrationJournal;

// The WSDL text of an embedded file, "{RequestHost}" filled from the request.
class TTraitementRequeteWsdlHttp : public TTraitementRequeteHttp {
 public:
  // Raises ERessourceIntrouvable when the program embeds no file of that name.
  explicit TTraitementRequeteWsdlHttp(const String& ANomRessource) : FWsdl(ANomRessource) {}
  void ComposerReponse(IConnexionHttp* AConnexion) override { FWsdl.ComposerReponse(AConnexion); }

 private:
  TTraitementRequeteWsdl FWsdl;
};

// The published files of a declaration (not owned; none answers 404): the address check, then
// 404 for a path the declaration does not hold, so no URL names a file of its own.
class TTraitementRequeteFichierHttpPublieHttp : public TTraitementRequeteHttp {
 public:
  explicit TTraitementRequeteFichierHttpPublieHttp(TDeclarationFichiersHttp* ADeclaration) : FPublie(ADeclaration) {}
  bool Verifier(IConnexionHttp* AConnexion) override {
    return TTraitementRequeteHttp::Verifier(AConnexion) && FPublie.Verifier(AConnexion);
  }
  void ComposerReponse(IConnexionHttp* AConnexion) override { FPublie.ComposerReponse(AConnexion); }

 private:
  TTraitementRequeteFichierHttpPublie FPublie;
};

// "/E_<space>_C_<version>/traductions.js" exactly.
class TFiltreRequeteFichierTraductionHttp : public TFiltreTraitementRequeteHttp {
 public:
  TFiltreRequeteFichierTraductionHttp() : TFiltreTraitementRequeteHttp(GRH_Get) {}
  bool EstConcernePar(const String& AUrl) override { return FFiltre.EstConcernePar(AUrl); }

 private:
  TFiltreRequeteFichierTraduction FFiltre;
};

// The translation script of a space under its current CRC (manager not owned; none: 404).
class TTraitementRequeteFichierTraductionHttp : public TTraitementRequeteHttp {
 public:
  explicit TTraitementRequeteFichierTraductionHttp(TGestionnaireTraductionHttp* AGestionnaire) : FTraduction(AGestionnaire) {}
  void ComposerReponse(IConnexionHttp* AConnexion) override { FTraduction.ComposerReponse(AConnexion); }

 private:
  TTraitementRequeteFichierTraduction FTraduction;
};

// "log.html", for 127.0.0.1 only: parameters "n" (journal), "a" (action: "activer",
// "desactiver", "effacer") and "d" (period). Without a journal: the list of journals with their
// state and the links to switch the administrable ones. With one: its periods, or the file of
// period d. A period is only ever one the journal lists among its files (else 404, also for
// "effacer"), so no parameter names a path.
class TTraitementRequeteConsultationJournalHttp : public TTraitementRequeteHttp {
 public:
  // The list is not owned.
  explicit TTraitementRequeteConsultationJournalHttp(TListeJournauxHttp* AListe);
  void ComposerReponse(IConnexionHttp* AConnexion) override;
  const String& NomCourant() const { return FNomCourant; }

 private:
  void ComposerListe(IConnexionHttp* AConnexion);
  void ComposerPageJournal(IConnexionHttp* AConnexion, IAdministrationJournal* AJournal, const String& ANom);
  void ServirFichier(IConnexionHttp* AConnexion, IAdministrationJournal* AJournal, const String& APeriode);

  TListeJournauxHttp* FListeJournauxHttp;
  String FNomCourant;
};
