/*
 * Runs one HTTP request from address to answer inside Executer, using what the constructor stored.
 * A bad address, a transport error and a status other than 200 each leave as an Exception, the
 * last one only after the answer is kept.
 */
#include "application/http/ThreadRequeteHttp.h"

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/winhttp/WinHttp.h"

// The address is not repeated: it may carry a password.
RESOURCESTRING(ThreadRequeteHttp_RS_UrlInvalide, u"Adresse invalide : %s");

TThreadRequeteHttp::TThreadRequeteHttp(String AUrl, TBytes ARequete, String AEntetes, String AMethode)
    : FUrl(std::move(AUrl)), FRequete(std::move(ARequete)), FEntetes(std::move(AEntetes)), FMethode(std::move(AMethode)) {}

void TThreadRequeteHttp::Executer() {
  TComposantsUrl url;
  std::string erreur;
  if (!WinHttpCrackUrl(Utf8Encode(FUrl), url, erreur))
    throw Exception(ThreadRequeteHttp_RS_UrlInvalide, {Utf8Decode(erreur)});
  TRequeteWinHttp requete;
  requete.NomServeur = url.NomServeur;
  requete.PortTcp = url.PortTcp;
  requete.Securise = url.Securise;
  // An empty method means GET.
  requete.Methode = FMethode.empty() ? std::string("GET") : Utf8Encode(FMethode);
  requete.Chemin = url.Chemin + url.ExtraInfo;
  requete.Corps = FRequete;
  requete.Entetes = Utf8Encode(FEntetes);
  TReponseWinHttp reponse;
  try {
    reponse = WinHttpExecuterRequete(requete);
  } catch (const EWinHttpErreur& e) {
    // The transport error is turned into the program's own Exception, its text decoded from UTF-8.
    throw Exception(Utf8Decode(e.what()));
  }
  // Stored before the status is tested, so the body of a 404 answer can still be read.
  FReponse = std::move(reponse.Corps);
  FTypeMimeReponse = Utf8Decode(reponse.TypeContenu);
  if (reponse.CodeStatut != 200) throw Exception(Utf8Decode(reponse.TexteStatut));
}
