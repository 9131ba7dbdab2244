#pragma once
// TEchangeConnexionHttp: the exchange as request treatments see it (IConnexionHttp). Main thread
// between the listener's hand-over and the answer. Not counted: the server frees it.
#include <map>
#include <memory>
#include <set>

#include "web/serveur/ConnexionHttp.h"
#include "web/serveur/EchangeServeurHttp.h"
#include "web/serveur/UrlDecomposee.h"

class TEchangeConnexionHttp : public TEchangeServeurHttp, public IConnexionHttp {
  DECLARE_CLASS(TEchangeConnexionHttp, TEchangeServeurHttp)
  INTERFACES(TEchangeConnexionHttp, TEchangeServeurHttp, IConnexionHttp)

 public:
  // ARacine: the server's root path ("/sv/administration/controleur"), empty for none.
  explicit TEchangeConnexionHttp(String ARacine = String());
  ~TEchangeConnexionHttp() override;

  // Addresses of both ends and the split of the full URL ("http://" + Host + path and query); a
  // Host that cannot be read gives way to the local address (HoteIllisible); raises
  // EExceptionWinhttp for a path that cannot be split.
  void InitialiserAdresses();

  String GetIpDistante() override { return FAdresseDistante.IP; }
  bool EstIpV6Distante() override { return !FAdresseDistante.IPV4; }
  String GetIpLocale() override { return FAdresseLocale.IP; }
  String GetPortDistant() const { return FAdresseDistante.Port; }
  String GetPortLocal() override { return FAdresseLocale.Port; }
  Integer GetVerbe() override;
  String GetStrVerbe() override;
  String GetUrl() override { return FUrl.ParamUrl; }
  String GetUrlRelative() override;
  String GetUrlAiguillage() override { return FUrlAiguillageDefinie ? FUrlAiguillage : GetUrlRelative(); }
  void SetUrlAiguillage(const String& AUrl) override;
  String GetParametresUrl() override { return FUrl.ExtraInfo; }
  // "Name: value" CR LF for each request header, as received.
  String GetTexteEntetes() override;
  String GetEnteteConnu(Integer AEntete) override;
  String GetEntete(const String& ANom) override;
  String GetXForwardedFor() override { return GetEntete(u"x-forwarded-for"); }
  String GetUserAgent() override { return GetEnteteConnu(HttpHeaderUserAgent); }
  String GetAccept() override { return GetEnteteConnu(HttpHeaderAccept); }
  TBytes GetDonneesRecues() override { return GetCorpsRecu(); }
  String GetParametre(const String& ANom) override;
  TFluxSerialisable* GetFichierPoste(const String& ANom, String& ANomFichier) override;
  String GetContenuRecu() override;
  TSuiviConnexionHttp* GetSuivi() override { return FSuivi.get(); }
  String GetChaineProxy() override;
  Cardinal GetNumero() override { return FNumero; }
  String GetVersionHttp() override;
  bool EstHttps() override { return FUrl.Https; }
  bool GetEnAttente() override { return EnAttente; }
  void SetEnAttente(bool AEnAttente) override { EnAttente = AEnAttente; }
  Word GetStatut() override { return GetStatutCode(); }
  void SetStatut(Word AStatut) override { TEchangeServeurHttp::SetStatut(AStatut, u""); }
  String GetTypeContenu() override { return FTypeContenu; }
  void SetTypeContenu(const String& AType) override;
  String GetJeuCaracteres() override { return FJeuCaracteres; }
  void SetJeuCaracteres(const String& AJeu) override;
  void SetDerniereModification(TDateTime ADate) override;
  String GetVary() override { return Entete(HttpHeaderVary); }
  void SetVary(const String& AValeur) override { SetEnteteReponse(HttpHeaderVary, AValeur); }
  String GetETag() override { return Entete(HttpHeaderEtag); }
  void SetETag(const String& AValeur) override { SetEnteteReponse(HttpHeaderEtag, AValeur); }
  String GetLocation() override { return Entete(HttpHeaderLocation); }
  void SetLocation(const String& AValeur) override { SetEnteteReponse(HttpHeaderLocation, AValeur); }
  TStream* GetFluxReponse() override { return FFluxReponse.get(); }
  void SetFluxReponse(TStream* AFlux) override;
  String GetReponse() override { return FReponse; }
  void SetReponse(const String& AReponse) override {
    FReponse = AReponse;
    FPageStatut = false;
  }
  String GetConnection() override { return Entete(HttpHeaderConnection); }
  void SetConnection(const String& AValeur) override { SetEnteteReponse(HttpHeaderConnection, AValeur); }
  String GetProxyConnection() override;
  void SetProxyConnection(const String& AValeur) override { SetAutreEnteteReponse(erhProxyConnection, AValeur); }
  String GetContentDisposition() override;
  void SetContentDisposition(const String& AValeur) override { SetAutreEnteteReponse(erhContentDisposition, AValeur); }
  String GetCacheControl() override { return Entete(HttpHeaderCacheControl); }
  void SetCacheControl(const String& AValeur) override { SetEnteteReponse(HttpHeaderCacheControl, AValeur); }
  String GetPragma() override { return Entete(HttpHeaderPragma); }
  void SetPragma(const String& AValeur) override { SetEnteteReponse(HttpHeaderPragma, AValeur); }
  void RepondreNonModifie() override { RepondreStatut(304); }
  void RepondreNonAutorise(const String& AAuthentification) override;
  void RepondreInterdit() override { RepondreStatut(403); }
  void RepondreNonTrouve() override { RepondreStatut(404); }
  void RepondreNonAcceptable() override { RepondreStatut(406); }
  void RedirigerDefinitivement(const String& AUrl) override;
  void Rediriger(const String& AUrl) override;
  void SetStatutEtRaison(Word AStatut, const String& ARaison) override { TEchangeServeurHttp::SetStatut(AStatut, ARaison); }
  void InterdireCache() override;
  void InterdireCacheEtStockage() override;
  void AutoriserCache() override;
  void AutoriserCacheJusquA(TDateTime ADate) override;
  TObject* GetObjetAssocie(const String& ACle) override;
  void AssocierObjet(const String& ACle, TObject* AObjet, bool APossede) override;
  void DissocierObjet(const String& ACle, TObject* AObjet) override;
  // A caller not admitted when its connection was accepted, or the exchange refused (SetRefusee).
  bool GetPartBornee() override;
  // Refused at the header check: the journals give it a bounded share.
  void SetRefusee() { FRefusee = true; }

  // Status, reason and the explanation page of the status (a response stream is dropped).
  void RepondreStatut(Word AStatut);
  // The response is still the explanation page RepondreStatut set.
  bool PageStatut() const { return FPageStatut && !FFluxReponse; }
  // Without a body set, the body is the response stream, else the response text in UTF-8.
  void PreparerStructureReponse() override;

  const TypeUrlDecomposee& GetUrlDecomposee() const { return FUrl; }
  // The request's Host could not be read as a host and port (InitialiserAdresses then took the
  // local address for the URL).
  bool HoteIllisible() const { return FHoteIllisible; }
  // The listener found the request's head framed two ways (TRequeteHttpSys::CadrageEquivoque).
  bool CadrageEquivoque() const;

 private:
  String Entete(Integer AEntete) const;
  void EcrireTypeContenu();
  void LibererObjet(TObject* AObjet);

  std::unique_ptr<TSuiviConnexionHttp> FSuivi;
  String FReponse;
  std::unique_ptr<TStream> FFluxReponse;
  String FUrlAiguillage;
  bool FUrlAiguillageDefinie = false;
  String FTypeContenu;
  String FJeuCaracteres;
  TypeAdresseIP FAdresseLocale;
  TypeAdresseIP FAdresseDistante;
  TypeUrlDecomposee FUrl;
  Cardinal FNumero;
  std::map<String, TObject*> FObjetsAssocies;
  std::set<TObject*> FObjetsPossedes;
  String FRacine;
  bool FPageStatut = false;
  bool FHoteIllisible = false;
  bool FRefusee = false;
};
