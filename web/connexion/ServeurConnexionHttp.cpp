/*
 * Answers the console's requests in two steps that share one exchange. The header check sets the
 * connection policy, admits or refuses the caller, and settles what needs no treatment
 * (redirection, 404, a POST refused before its body); a status left at 0 there means the request
 * goes on. The second step finds the treatment by the routing URL that the first step may have
 * changed, lets it compose the answer, then turns text or stream into the final body. Both steps
 * turn exceptions into an internal error answer and journal what is sent. The compressor manager's
 * active flag is shared between requests, so it is put back after each response.
 */
#include "web/connexion/ServeurConnexionHttp.h"

#include <algorithm>

#include "foundation/support/Format.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/compression/CompresseurHttp.h"
#include "web/connexion/PagesErreurHttp.h"
#include "web/http/TypesMIME.h"
#include "web/journauxhttp/EvenementsHttp.h"
#include "web/routage/AiguilleurHttp.h"
#include "web/serveur/EchangeConnexionHttp.h"

namespace {

// The racine of a prefix's path ("/a/b/") without its final "/".
String SansBarreFinale(String AChemin) {
  while (!AChemin.empty() && AChemin.back() == u'/') AChemin.pop_back();
  // "/a/b/" gives "/a/b", and "/" gives an empty text: the server then has no root, and the tests
  // on FRacineServeur in the header check are skipped.
  return AChemin;
}

// Takes ownership of the event. Without a journal manager the event is simply destroyed, so
// callers need no test of their own.
void Journaliser(TGestionnaireJournauxHttp* AJournaux, std::unique_ptr<TEvenementHttp> AEvenement) {
  if (AJournaux != nullptr) AJournaux->EnregistrerPuisLibererEvenement(std::move(AEvenement));
}

}  // namespace

// The three managers are kept as plain pointers and never freed here. The base class is built
// first, which is why Racine() can already be read to set FRacineServeur.
TServeurConnexionHttp::TServeurConnexionHttp(const String& APrefixeUrl, TGestionnaireJournauxHttp* AJournaux,
                                             TGestionnaireCompresseursHttp* ACompresseurs, TAiguilleurHttp* AAiguilleur,
                                             bool AActiver, TCustomTraceur* ATraceur)
    // Listening starts once this object's members exist: a request may arrive at once, on the
    // listener's thread.
    : TServeurHttp(APrefixeUrl, false, ATraceur),
      FAiguilleur(AAiguilleur),
      FCompresseurs(ACompresseurs),
      FJournaux(AJournaux),
      FTypesMimeCompressibles{TTypesMIME::C_ApplicationMsWord(),   TTypesMIME::C_ApplicationMsExcel(),
                              TTypesMIME::C_ApplicationMsPowerPoint(), TTypesMIME::C_ApplicationJavascript(),
                              TTypesMIME::C_ApplicationJSON(),     u"application/xhtml+xml",
                              TTypesMIME::C_ImageBmp(),            TTypesMIME::C_ImagePng(),
                              TTypesMIME::C_ImageXIcon(),          TTypesMIME::C_ImageGif(),
                              TTypesMIME::C_ImageTiff(),           TTypesMIME::C_TexteCss(),
                              TTypesMIME::C_TexteHtml(),           TTypesMIME::C_TextePlain()},
      FRacineServeur(SansBarreFinale(Racine())) {
  // An owner that has rules to set (guard, origins, root) passes false and activates the server
  // afterwards, otherwise requests could arrive before its rules do.
  if (AActiver) SetActif(true);
}

// Every exchange made here is a TEchangeConnexionHttp, which is what makes the static_cast of
// VerifierEntetes and TraiterRequete valid. Another type returned here would break both.
TEchangeServeurHttp* TServeurConnexionHttp::CreerNouvelEchange() {
  auto* e = Creer<TEchangeConnexionHttp>(FRacineServeur);
  if (!EnteteServeur().empty()) e->SetEnteteReponse(HttpHeaderServer, EnteteServeur());
  return e;
}

// The whole text is compared, ignoring case: "Text/HTML" matches, but "text/html; charset=utf-8"
// would not. The character set must therefore stay out of the content type, set apart by
// SetJeuCaracteres.
bool TServeurConnexionHttp::TypeCompressible(const String& ATypeContenu) const {
  for (const String& t : FTypesMimeCompressibles)
    if (AnsiCompareText(t, ATypeContenu) == 0) return true;
  return false;
}

// Runs before admission, so that refusals also carry the connection policy and the defaults set at
// the end.
void TServeurConnexionHttp::AppliquerPolitiqueConnexion(TEchangeConnexionHttp* AEchange) {
  const bool fermetureDemandee = SameText(AEchange->GetEnteteConnu(HttpHeaderConnection), u"close");
  switch (FModeConnexion) {
    // When the client did not ask for a close, no Connection value is set at all.
    case mchFermerSiDemande:
      if (fermetureDemandee) AEchange->SetConnection(u"close");
      break;
    case mchGarderActive:
      AEchange->SetConnection(u"keep-alive");
      break;
    case mchFermerApresReponse:
      if (fermetureDemandee) {
        AEchange->SetConnection(u"close");
      } else {
        // The client did not ask for the close, so no "close" is announced here; the exchange is
        // only marked to be disconnected.
        AEchange->Deconnecter = true;
      }
      break;
  }
  // Defaults for an HTML page that must not be cached. A treatment that answers something else
  // sets its own type afterwards, as the 501 answer does with text/plain.
  AEchange->SetTypeContenu(u"text/html");
  AEchange->SetJeuCaracteres(u"utf-8");
  AEchange->InterdireCache();
}

// On false the exchange already holds its answer and the reason in its tracking record; the caller
// only has to prepare and journal it. A guard that returns false must have answered by itself,
// since nothing is added for it here.
bool TServeurConnexionHttp::Admettre(TEchangeConnexionHttp* AEchange) {
  // The caller first, whatever else is wrong with its request: the owner's guard counts every
  // refusal of a caller it does not admit under its account.
  if (FGarde && !FGarde(AEchange)) return false;
  if (AEchange->CadrageEquivoque()) {
    // A proxy in front could read it another way: never served, its body never read, its
    // connection closed; journaled as any refusal.
    AEchange->GetSuivi()->Erreur = u"Requête cadrée de deux façons (longueur, Host ou nom d'entête équivoque)";
    AEchange->RepondreStatut(400);
    AEchange->Deconnecter = true;
    return false;
  }
  if (AEchange->HoteIllisible()) {
    AEchange->GetSuivi()->Erreur = u"Entête Host illisible";
    AEchange->RepondreStatut(400);
    return false;
  }
  // A separate flag, not a test for an empty list: with SetOriginesAutorisees called without
  // names, the rules still apply and accept the address reached.
  if (FControleOrigines) {
    const String refus = RefusOrigine(AEchange, FOrigines);
    if (!refus.empty()) {
      AEchange->GetSuivi()->Erreur = refus;
      AEchange->RepondreInterdit();
      return false;
    }
  }
  return true;
}

// Replaces only a status page, never the content a treatment composed. It must run before the
// response text is encoded, since it works by replacing that text.
void TServeurConnexionHttp::TraduirePageErreur(TEchangeConnexionHttp* AEchange) const {
  if (!FPagesTraduites || !AEchange->PageStatut()) return;
  const String page = PageErreurHttp(AEchange->GetStatut());
  if (!page.empty()) AEchange->SetReponse(page);
}

void TServeurConnexionHttp::VerifierEntetes(TEchangeServeurHttp* AEchange) {
  VerifierEntetesEchange(static_cast<TEchangeConnexionHttp*>(AEchange));
}

// The branches go from refusal to routing and their order matters: a refused request must not be
// redirected, and the paths let through outside the root must be tested before the 404 that covers
// the rest. A GET below the root matches no branch and leaves with status 0, to be treated in the
// second step.
void TServeurConnexionHttp::VerifierEntetesEchange(TEchangeConnexionHttp* AEchange) {
  try {
    if (FAiguilleur == nullptr) throw Exception(u"Aiguilleur non assigné");
    AppliquerPolitiqueConnexion(AEchange);
    // Admitted or refused before it is journaled: a refused request takes only the bounded share
    // of the journals.
    const bool admise = Admettre(AEchange);
    if (!admise) AEchange->SetRefusee();
    Journaliser(FJournaux, std::make_unique<TReceptionEnteteRequeteHttp>(AEchange));
    if (FDeclencheurTrace) FDeclencheurTrace(AEchange->GetStrVerbe(), AEchange);
    const String url = AEchange->GetUrlAiguillage();
    const String chemin = AEchange->GetUrl();
    if (!admise) {
      PreparerReponse(AEchange, true);
    } else if (!FRacineServeur.empty() && SameText(chemin, FRacineServeur)) {
      // The root itself: the client is sent to the root's folder; nothing is journaled.
      TypeUrlDecomposee complete = AEchange->GetUrlDecomposee();
      // Changes a copy of the decomposed URL. With the root "/console", a request for "/console"
      // is sent to "/console/", so that relative links of the page resolve below the root.
      complete.ParamUrl += u"/";
      AEchange->RedirigerDefinitivement(TypeUrlDecomposee::GetUrlComplete(complete));
      return;
    } else if ((AEchange->GetVerbe() == HttpVerbGET || AEchange->GetVerbe() == HttpVerbHEAD) &&
               std::find(FCheminsHorsRacine.begin(), FCheminsHorsRacine.end(), chemin) != FCheminsHorsRacine.end()) {
      // A path of the site routed as it is (the browser's icon).
      AEchange->SetUrlAiguillage(chemin);
    } else if (!FRacineServeur.empty() && !SameText(std::u16string_view(chemin).substr(0, FRacineServeur.size() + 1),
                                             FRacineServeur + u"/")) {
      // Outside the root: not this server's (the request queue listens on every path).
      AEchange->RepondreNonTrouve();
    } else if (AEchange->GetVerbe() == HttpVerbPOST) {
      TTraitementRequeteHttp* traitement = nullptr;
      if (!FAiguilleur->ChercherTraitement(GRH_Post, url, traitement)) {
        AEchange->RepondreNonTrouve();
      } else {
        Int64 longueur = 0;
        // A length that is absent or not a number counts as 0 and passes this test; TailleMaxCorps
        // then does the bounding while the body arrives.
        if (!TryStrToInt64(AEchange->GetEnteteConnu(HttpHeaderContentLength), longueur)) longueur = 0;
        const bool tailleAdmise = longueur <= traitement->GetTailleMaxContentLength();
        // VerifierPost is not called for a body announced too large. In the else branch
        // tailleAdmise therefore tells which of the two checks failed.
        if (tailleAdmise && traitement->VerifierPost(AEchange)) {
          // The body is bounded as it arrives too (chunked bodies announce nothing).
          const Int64 limite = traitement->GetTailleMaxContentLength();
          // The limit stays strictly positive: 1000 gives 1000, while 0 or a negative limit gives
          // 1. The cast to unsigned would turn a negative value into a huge limit.
          AEchange->TailleMaxCorps = limite > 0 ? static_cast<UInt64>(limite) : 1;
        } else {
          TSuiviConnexionHttp* suivi = AEchange->GetSuivi();
          // A reason already written by VerifierPost is more precise, so it is kept.
          if (suivi->Erreur.empty())
            suivi->Erreur =
                tailleAdmise ? String(u"Echec VerifierPost") : Format(u"content-length header trop grand : %d", {longueur});
          AEchange->RepondreInterdit();
          PreparerReponse(AEchange, true);
        }
      }
    }
  } catch (const Exception& e) {
    AEchange->GetSuivi()->MessageException = e.Message();
    AEchange->RepondreErreurInterne(e.Message());
  } catch (const std::exception& e) {
    AEchange->GetSuivi()->MessageException = Utf8Decode(e.what());
    AEchange->RepondreErreurInterne(Utf8Decode(e.what()));
  }
  // Status 0 means not answered yet: the answer will be journaled by the second step. The 404
  // answers above do not go through PreparerReponse, so their page is translated here.
  if (AEchange->GetStatut() != 0) {
    TraduirePageErreur(AEchange);
    Journaliser(FJournaux, std::make_unique<TEnvoiReponseHttp>(AEchange));
  }
}

void TServeurConnexionHttp::TraiterRequete(TEchangeServeurHttp* AEchange) {
  TraiterRequeteEchange(static_cast<TEchangeConnexionHttp*>(AEchange));
}

// May run several times for one exchange. While a treatment holds it, the method returns without
// preparing or journaling anything, and a later run starts again from the top; the answer is
// journaled once, by the run that ends the wait.
void TServeurConnexionHttp::TraiterRequeteEchange(TEchangeConnexionHttp* AEchange) {
  try {
    // Set before the treatment runs, which changes it only for another result. The end of a wait
    // is recognised by comparing with this 200.
    AEchange->SetStatutEtRaison(200, u"OK");
    const Integer verbe = AEchange->GetVerbe();
    if (verbe != HttpVerbGET && verbe != HttpVerbHEAD && verbe != HttpVerbPOST) {
      AEchange->SetStatutEtRaison(501, u"501 Unimplemented");
      // PreparerReponse encodes the text only when there is no stream, so the stream is cleared
      // first.
      AEchange->SetFluxReponse(nullptr);
      AEchange->SetReponse(u"501 Unimplemented");
      AEchange->SetTypeContenu(u"text/plain");
    } else {
      // An exchange still held has had its body journaled by its first run; the test avoids a
      // second entry.
      if (verbe == HttpVerbPOST && !AEchange->GetEnAttente()) {
        Journaliser(FJournaux, std::make_unique<TReceptionDonneesRequeteHttp>(AEchange));
        if (FDeclencheurTrace) FDeclencheurTrace(u"PostedData", AEchange);
      }
      if (FAiguilleur == nullptr) throw Exception(u"Aiguilleur non assigné");
      TTraitementRequeteHttp* traitement = nullptr;
      // HEAD is routed as GET, so both reach the same treatment. The routing URL is read again
      // because the header check may have replaced it.
      if (!FAiguilleur->ChercherTraitement(verbe == HttpVerbPOST ? GRH_Post : GRH_Get, AEchange->GetUrlAiguillage(),
                                           traitement)) {
        AEchange->RepondreNonTrouve();
      } else {
        traitement->VerifierEtComposerReponse(AEchange);
        // A treatment that answered an error while still marked as held is finished: without this
        // the answer would not leave.
        if (AEchange->GetEnAttente() && AEchange->GetStatut() != 200) AEchange->SetEnAttente(false);
        // Held: run again at the next step.
        if (AEchange->GetEnAttente()) return;
      }
    }
    PreparerReponse(AEchange, verbe != HttpVerbHEAD);
  } catch (const Exception& e) {
    AEchange->GetSuivi()->MessageException = e.Message();
    AEchange->RepondreErreurInterne(e.Message());
    // The error answer is final, so the exchange must not stay held.
    AEchange->SetEnAttente(false);
  } catch (const std::exception& e) {
    AEchange->GetSuivi()->MessageException = Utf8Decode(e.what());
    AEchange->RepondreErreurInterne(Utf8Decode(e.what()));
    AEchange->SetEnAttente(false);
  }
  Journaliser(FJournaux, std::make_unique<TEnvoiReponseHttp>(AEchange));
}

// Works in order: translate the page, turn text into a stream, compress or copy it, then store the
// bytes with their headers. An exception from the compression goes to the caller, once the
// compressors are back in their former state.
void TServeurConnexionHttp::PreparerReponse(TEchangeConnexionHttp* AEchange, bool ACorpsVoulu) {
  TraduirePageErreur(AEchange);
  // A stream has priority: the text is used only when no stream was set.
  if (AEchange->GetFluxReponse() == nullptr && !AEchange->GetReponse().empty()) {
    const std::string texte = Utf8Encode(AEchange->GetReponse());
    AEchange->SetFluxReponse(new TMemoryStream(TBytes(texte.begin(), texte.end())));
    AEchange->SetJeuCaracteres(u"utf-8");
  }
  bool corpsPresent = false;
  if (TStream* flux = AEchange->GetFluxReponse()) {
    // The manager is shared by all requests. Its state is saved because compression is switched
    // off below for a type that is not in the list; an empty type leaves it as it was.
    const bool actif = FCompresseurs != nullptr && FCompresseurs->Actif();
    if (FCompresseurs != nullptr && !AEchange->GetTypeContenu().empty() && !TypeCompressible(AEchange->GetTypeContenu()))
      FCompresseurs->SetActif(false);
    std::unique_ptr<TMemoryStream> sortie;
    bool compresse = false;
    String codage;
    bool accepte = true;
    try {
      if (FCompresseurs != nullptr) {
        accepte = FCompresseurs->CompresserStream(*flux, sortie, compresse, codage, AEchange);
      } else {
        sortie = std::make_unique<TMemoryStream>();
        sortie->CopierDepuis(flux, 0);
      }
    } catch (...) {
      // Without this, one failed response of a type that is not compressed would leave compression
      // off for the following ones.
      if (FCompresseurs != nullptr) FCompresseurs->SetActif(actif);
      throw;
    }
    if (FCompresseurs != nullptr) FCompresseurs->SetActif(actif);
    if (!accepte) {
      AEchange->RepondreNonAcceptable();
      // The type still set is that of the content the client did not accept, for instance an
      // image, whereas the answer is now an HTML page.
      AEchange->SetTypeContenu(u"text/html");
      AEchange->SetJeuCaracteres(u"utf-8");
      return;
    }
    TBytes octets = sortie->Bytes();
    // Measured before the bytes are moved away by SetCorpsReponse.
    corpsPresent = !octets.empty();
    const String type = AnsiDecode(AEchange->GetEnteteReponse(HttpHeaderContentType));
    // Without the body wanted (HEAD), the queue sends the body's Content-Length and never the
    // body itself.
    static_cast<void>(ACorpsVoulu);
    AEchange->SetCorpsReponse(std::move(octets), corpsPresent ? type : String());
    if (compresse) AEchange->SetEnteteReponse(HttpHeaderContentEncoding, codage);
  }
  // No stream, or an empty one: a type without a body would describe nothing, so the defaults set
  // by the connection policy are removed.
  if (!corpsPresent) {
    AEchange->SetTypeContenu(String());
    AEchange->SetJeuCaracteres(String());
    AEchange->SetEnteteReponse(HttpHeaderContentType, String());
  }
}
