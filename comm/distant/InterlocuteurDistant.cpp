/*
 * Carries calls between two processes without knowing the transport. An outgoing call is packed by
 * InvoquerDistant and sent through EnvoyerRequete, which a transport subclass supplies; its reply
 * becomes either result bytes or an exception raised here. In the other direction, TraiterRequete
 * unpacks a request, runs it through InvoquerViaProxy and packs the outcome. Exceptions travel as
 * serialised objects, so both directions must use the same TFSTout format.
 */
#include "comm/distant/InterlocuteurDistant.h"

#include <memory>

#include "comm/distant/EnveloppeAppel.h"
#include "comm/proxies/FormateurOctets.h"
#include "foundation/serialisation/ExceptionSerialisable.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "store/netbase/NetException.h"

RESOURCESTRING(InterlocuteurDistant_RS_ReponseIllisible, u"La réponse du processus distant a un format incorrect");

void TInterlocuteurDistant::InvoquerDistant(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode,
                                            TBytes& ARequete, TBytes& ADonneesAnnexes, Integer AFlags, bool AAsynchrone,
                                            TBytes& AReponse) {
  // The two arrays are moved rather than copied; the clears below then give the caller definitely
  // empty arrays, since a moved-from container has unspecified contents.
  TRequeteAppel requete{AGuidListe, AGuidService, AIndiceMethode, std::move(ARequete), std::move(ADonneesAnnexes)};
  ARequete.clear();
  ADonneesAnnexes.clear();
  TBytes message = EncoderRequete(requete);
  TBytes brut;
  EnvoyerRequete(message, AFlags, brut, AAsynchrone);
  AReponse.clear();
  // An asynchronous call ends here with an empty AReponse, and brut is not decoded.
  if (AAsynchrone) return;
  TReponseAppel reponse = DecoderReponse(brut);
  if (!reponse.Exception) {
    AReponse = std::move(reponse.Contenu);
    return;
  }
  // A failed read and a null object both leave this pointer empty, so the caller gets the
  // unreadable-reply error instead of the reader's own.
  std::unique_ptr<EExceptionSerialisable> exception;
  try {
    TFormateurOctets lecture(GetContexteSerialisation().get(), std::move(reponse.Contenu));
    exception.reset(lecture.Formateur()->LireObjetDe<EExceptionSerialisable>(TFSTout::Classe()));
  } catch (const std::exception&) {
    exception.reset();
  }
  if (!exception) throw Exception(InterlocuteurDistant_RS_ReponseIllisible);
  exception->Raise();
}

namespace {
TBytes SerialiserException(IContexteSerialisation* AContexte, EExceptionSerialisable& AException) {
  TFormateurOctets ecriture(AContexte);
  ecriture.Formateur()->EcrireObjet(&AException, TFSTout::Classe());
  return ecriture.Prendre();
}
}  // namespace

void TInterlocuteurDistant::TraiterRequete(TBytes& ARequete, TBytes& AReponse) {
  // Decoding stays outside the try: a malformed request raises to the caller and produces no
  // exception reply.
  TRequeteAppel requete = DecoderRequete(std::move(ARequete));
  ARequete.clear();
  TReponseAppel reponse;
  try {
    // Handlers are tried in order, so a serialisable exception is sent as itself, while the two
    // later ones keep only the message text.
    InvoquerViaProxy(requete.GuidListe, requete.GuidService, requete.IndiceMethode, reponse.Contenu,
                     requete.DonneesAnnexes, requete.Parametres);
  } catch (EExceptionSerialisable& e) {
    reponse.Exception = true;
    reponse.Contenu = SerialiserException(GetContexteSerialisation().get(), e);
    // An error that must stop the executing side is raised here rather than answered.
    if (ExigeArretServeur(e)) throw;
  } catch (const Exception& e) {
    EExceptionSerialisable remplacement(e.Message());
    reponse.Exception = true;
    reponse.Contenu = SerialiserException(GetContexteSerialisation().get(), remplacement);
  } catch (const std::exception& e) {
    EExceptionSerialisable remplacement(Utf8Decode(e.what()));
    reponse.Exception = true;
    reponse.Contenu = SerialiserException(GetContexteSerialisation().get(), remplacement);
  }
  // Not reached when the handler above rethrows, so AReponse then stays as the caller passed it.
  AReponse = EncoderReponse(reponse);
}
