#pragma once
// TServeurConnexionHttp: the HTTP server of the console. At the header check: journal, keep-alive
// policy, redirection of the bare root, admission of a POST before its body (its treatment's
// Content-Length limit, which also bounds the body as it arrives). Once the request is complete:
// verbs other than GET, HEAD and POST answered 501, routing to a request treatment, response
// prepared (compressed for the compressible types when the client accepts it, 406 when it accepts
// nothing), journal. The router and the two managers are the caller's and must outlive the
// server. Main thread only; not counted.
#include <functional>
#include <vector>

#include "web/connexion/ControleOrigineHttp.h"
#include "web/serveur/ServeurHttp.h"

class TAiguilleurHttp;
class TGestionnaireCompresseursHttp;
class TGestionnaireJournauxHttp;
class TEchangeConnexionHttp;
struct IConnexionHttp;

// 0: "close" answered only when the client asked it; 1: always "keep-alive"; 2: "close" when the
// client asked it, otherwise the connection is closed after the response.
enum TypeModeConnexionHttp : Byte { mchFermerSiDemande = 0, mchGarderActive = 1, mchFermerApresReponse = 2 };

using TypeDeclencheurTraceRequeteHttp = std::function<void(const String& ANom, IConnexionHttp* AConnexion)>;
// The owner's admission of a request at its header check: false when refused, the exchange then
// answered by the guard (403 and the reason in its tracking record).
using TypeGardeRequeteHttp = std::function<bool(TEchangeConnexionHttp* AEchange)>;

class TServeurConnexionHttp : public TServeurHttp {
  DECLARE_CLASS(TServeurConnexionHttp, TServeurHttp)

 public:
  // The root is the prefix's path (without its final "/") until SetRacine.
  TServeurConnexionHttp(const String& APrefixeUrl, TGestionnaireJournauxHttp* AJournaux,
                        TGestionnaireCompresseursHttp* ACompresseurs, TAiguilleurHttp* AAiguilleur, bool AActiver,
                        TCustomTraceur* ATraceur = nullptr);

  void SetRacine(const String& ARacine) { FRacineServeur = ARacine; }
  const String& RacineServeur() const { return FRacineServeur; }
  void SetModeConnexion(TypeModeConnexionHttp AMode) { FModeConnexion = AMode; }
  void SetDeclencheurTrace(TypeDeclencheurTraceRequeteHttp ADeclencheur) { FDeclencheurTrace = std::move(ADeclencheur); }
  void SetAiguilleur(TAiguilleurHttp* AAiguilleur) { FAiguilleur = AAiguilleur; }
  const std::vector<String>& TypesMimeCompressibles() const { return FTypesMimeCompressibles; }
  // Before anything else of a request (the root redirect included): the guard when set, then a
  // Host that cannot be read (400), then the origin rules (RefusOrigine) when set (403); a refused
  // request never reaches a treatment, and the journals give it a bounded share.
  void SetOriginesAutorisees(const TOriginesAutorisees& AOrigines) {
    FOrigines = AOrigines;
    FControleOrigines = true;
  }
  void SetGarde(TypeGardeRequeteHttp AGarde) { FGarde = std::move(AGarde); }
  // Status pages in the program's language (PageErreurHttp) in place of the standard ones.
  void SetPagesErreurTraduites(bool AOui) { FPagesTraduites = AOui; }
  // Paths of the site outside the root that a GET or HEAD reaches as they are, routed under their
  // own path (the icon a browser asks for at "/favicon.ico"); any other path outside the root is
  // answered 404.
  void SetCheminsHorsRacine(std::vector<String> AChemins) { FCheminsHorsRacine = std::move(AChemins); }

  void AppliquerPolitiqueConnexion(TEchangeConnexionHttp* AEchange);
  // The response text or stream becomes the body (compressed when it may be), Content-Length and
  // Content-Type set; without ACorpsVoulu (HEAD) the body is measured but not sent.
  void PreparerReponse(TEchangeConnexionHttp* AEchange, bool ACorpsVoulu);

 protected:
  TEchangeServeurHttp* CreerNouvelEchange() override;
  void VerifierEntetes(TEchangeServeurHttp* AEchange) override;
  void TraiterRequete(TEchangeServeurHttp* AEchange) override;
  // The owner was told through the exception notification: nothing more.
  void SurException(const Exception&) override {}

 private:
  void VerifierEntetesEchange(TEchangeConnexionHttp* AEchange);
  void TraiterRequeteEchange(TEchangeConnexionHttp* AEchange);
  bool TypeCompressible(const String& ATypeContenu) const;
  bool Admettre(TEchangeConnexionHttp* AEchange);
  void TraduirePageErreur(TEchangeConnexionHttp* AEchange) const;

  TAiguilleurHttp* FAiguilleur;
  TGestionnaireCompresseursHttp* FCompresseurs;
  TGestionnaireJournauxHttp* FJournaux;
  TypeDeclencheurTraceRequeteHttp FDeclencheurTrace;
  TypeModeConnexionHttp FModeConnexion = mchFermerSiDemande;
  std::vector<String> FTypesMimeCompressibles;
  std::vector<String> FCheminsHorsRacine;
  String FRacineServeur;
  TOriginesAutorisees FOrigines;
  bool FControleOrigines = false;
  TypeGardeRequeteHttp FGarde;
  bool FPagesTraduites = false;
};
