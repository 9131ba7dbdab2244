#pragma once
// The console's GET treatments under the router's base: the WSDL, the published web files, the
// translation scripts behind their filter, and the log page of the console's journals. Main
// thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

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
  // Serves this text instead ("{RequestHost}" still filled in).
  void Remplacer(String AWsdl) { FWsdl.Remplacer(std::move(AWsdl)); }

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

// The style sheet an XML journal names ("Journaux/<name>.xsl"), from an embedded file, as
// "text/xsl" in UTF-8; raises ERessourceIntrouvable when the program embeds no file of that name.
class TTraitementRequeteFeuilleStyleHttp : public TTraitementRequeteHttp {
 public:
  explicit TTraitementRequeteFeuilleStyleHttp(const String& ANomRessource) : FTexte(ANomRessource) {}
  void ComposerReponse(IConnexionHttp* AConnexion) override;

 private:
  TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource FTexte;
};

// The program's icon (resources/icone), as a browser asks for it beside every page: cached.
class TTraitementRequeteIconeHttp : public TTraitementRequeteHttp {
 public:
  void ComposerReponse(IConnexionHttp* AConnexion) override;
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

// "log.html", for 127.0.0.1 only: parameters "n" (journal) and "d" (period). Without a journal:
// the list of journals with their state and, for the administrable ones, a form to switch them.
// With one: its periods (and a form to erase each), or the file of period d. The actions
// ("a": "activer", "desactiver", "effacer") come only by POST (TTraitementRequeteActionJournalHttp)
// with the token of a page this treatment composed ("jeton", each good once); a GET naming an
// action is answered 405 and changes nothing. A period is only ever one the journal lists among
// its files (else 404, also for "effacer"), so no parameter names a path. The file of a journal
// given a style sheet goes to a browser as the HTML page of that sheet (PageJournalHtml.h), and as
// it is written to a client that asks for the XML.
class TTraitementRequeteConsultationJournalHttp : public TTraitementRequeteHttp {
 public:
  static constexpr std::size_t kJetonsMax = 64;

  // The list is not owned.
  explicit TTraitementRequeteConsultationJournalHttp(TListeJournauxHttp* AListe);
  void ComposerReponse(IConnexionHttp* AConnexion) override;
  // The action of a POST: refused (403, nothing changed) without a live token of a page.
  void ComposerReponseAction(IConnexionHttp* AConnexion);
  const String& NomCourant() const { return FNomCourant; }
  // The style sheet (UTF-8 text) that puts the files of that journal in HTML.
  void DefinirFeuilleStyle(const String& ANomJournal, std::string AFeuille) { FFeuillesStyle[ANomJournal] = std::move(AFeuille); }

 private:
  void Composer(IConnexionHttp* AConnexion, const String& AAction);
  void ComposerListe(IConnexionHttp* AConnexion);
  void ComposerPageJournal(IConnexionHttp* AConnexion, IAdministrationJournal* AJournal, const String& ANom,
                           const String& AAction);
  void ServirFichier(IConnexionHttp* AConnexion, IAdministrationJournal* AJournal, const String& APeriode);
  // A new token for the forms of one page, kept among the last kJetonsMax.
  String NouveauJeton();
  // The token is live: it is used up.
  bool ConsommerJeton(const String& AJeton);
  // A form posting the action to the page itself.
  static String Formulaire(const String& AUrl, const String& ANom, const String& AAction, const String& APeriode,
                           const String& AJeton, const String& ALibelle);

  // The file as its style sheet's HTML page; false when the journal has no sheet or the client
  // asks for the XML.
  bool ServirPageHtml(IConnexionHttp* AConnexion, IAdministrationJournal* AJournal, const String& AChemin);

  TListeJournauxHttp* FListeJournauxHttp;
  String FNomCourant;
  std::map<String, std::string> FFeuillesStyle;
  std::vector<String> FJetons;
};

// The POST side of "log.html" (127.0.0.1 only): a form body ("application/x-www-form-urlencoded")
// of at most 4096 bytes, handed to the log page (not owned).
class TTraitementRequeteActionJournalHttp : public TTraitementRequeteHttp {
 public:
  static constexpr Int64 kTailleMax = 4096;
  explicit TTraitementRequeteActionJournalHttp(TTraitementRequeteConsultationJournalHttp* APage);
  bool VerifierPost(IConnexionHttp* AConnexion) override;
  void ComposerReponse(IConnexionHttp* AConnexion) override { FPage->ComposerReponseAction(AConnexion); }

 private:
  TTraitementRequeteConsultationJournalHttp* FPage;
};
