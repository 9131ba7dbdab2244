/*
 * Sends a batch of mails over one SMTP session and words the outcome for the user. The constructor
 * fixes the moment and the machine used in the identifiers, which Preparer writes into each new
 * mail. EnvoyerTout dates the mails, opens the session, then sends them in turn while a
 * TResultatEnvoiCourriersHtml counts successes and refusals. A mail that fails is recorded and the
 * next one follows, whereas a session failure ends the batch with an error that carries the counts
 * reached so far.
 */
#include "internet/courrier/EnvoiCourriersHtml.h"
#include "internet/courrier/ObjetMime.h"

#include <ctime>

#include "comm/fil/UtilitairesReseau.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "internet/courrier/ClientSmtp.h"
#include "platform/net/Socket.h"

RESOURCESTRING(EnvoiCourriersHtml_RS_Reentrance, u"Erreur interne (réentrance)");
RESOURCESTRING(EnvoiCourriersHtml_RS_AucunCourrier, u"Il n'y a aucun courrier électronique à envoyer.");
RESOURCESTRING(EnvoiCourriersHtml_RS_AucunEnvoi, u"Aucun courrier électronique n'a été envoyé");
RESOURCESTRING(EnvoiCourriersHtml_RS_UnEnvoye, u"Le courrier électronique a été envoyé avec succès.");
RESOURCESTRING(EnvoiCourriersHtml_RS_TousEnvoyes_D, u"Les %d courriers électroniques ont été envoyés avec succès.");
RESOURCESTRING(EnvoiCourriersHtml_RS_UnRefuse, u"Le courrier électronique n'a pas pu être envoyé.");
RESOURCESTRING(EnvoiCourriersHtml_RS_TousRefuses_D, u"Aucun courrier électronique sur %d n'a pu être envoyé.");
RESOURCESTRING(EnvoiCourriersHtml_RS_UnSurNEnvoye_D, u"Un courrier électronique sur %d a été envoyé avec succès.");
RESOURCESTRING(EnvoiCourriersHtml_RS_PlusieursEnvoyes_DD,
               u"%0:d courriers électroniques sur %1:d ont été envoyés avec succès.");
RESOURCESTRING(EnvoiCourriersHtml_RS_UnSurNRefuse_D, u"Un courrier électronique sur %d n'a pas pu être envoyé.");
RESOURCESTRING(EnvoiCourriersHtml_RS_PlusieursRefuses_DD,
               u"%0:d courriers électroniques sur %1:d n'ont pas pu être envoyés.");
RESOURCESTRING(EnvoiCourriersHtml_RS_UnDestinataire_S, u"Le destinataire concerné est %s.");
RESOURCESTRING(EnvoiCourriersHtml_RS_PlusieursDestinataires, u"Les destinataires concernés sont :");

namespace {
}

// The recipients go into a set, so an address refused in two mails is named once in the message,
// while FRefuses counts both mails.
void TResultatEnvoiCourriersHtml::AjouterEchec(const String& AMessage, const std::vector<String>& ADestinataires) {
  ++FRefuses;
  AjouterResultat(CreerResultat<TErreur>(AMessage));
  for (const String& d : ADestinataires) FDestinatairesRefuses.Add(d);
}

// Chooses the wording from the sent, refused and total counts. With 3 sent and 1 refused, one line
// says 3 out of 4 were sent, the next that one out of 4 was not, and the refused recipients
// follow. A single recipient is named in the sentence, several go one per line after a tab.
String TResultatEnvoiCourriersHtml::GetMessage() {
  const Integer s = FEnvoyes, f = FRefuses, t = s + f;
  String m;
  // Reached when no mail was tried, for instance when the session could not be opened.
  if (t == 0) return EnvoiCourriersHtml_RS_AucunEnvoi;
  if (f == 0) return t == 1 ? EnvoiCourriersHtml_RS_UnEnvoye.Texte() : Format(EnvoiCourriersHtml_RS_TousEnvoyes_D.Texte(), {t});
  if (s == 0) {
    m = t == 1 ? EnvoiCourriersHtml_RS_UnRefuse.Texte() : Format(EnvoiCourriersHtml_RS_TousRefuses_D.Texte(), {t});
  } else {
    m = s == 1 ? Format(EnvoiCourriersHtml_RS_UnSurNEnvoye_D.Texte(), {t})
               : Format(EnvoiCourriersHtml_RS_PlusieursEnvoyes_DD.Texte(), {s, t});
    m += CrLf;
    m += f == 1 ? Format(EnvoiCourriersHtml_RS_UnSurNRefuse_D.Texte(), {t})
                : Format(EnvoiCourriersHtml_RS_PlusieursRefuses_DD.Texte(), {f, t});
  }
  const std::vector<String> adresses = FDestinatairesRefuses.Items();
  if (adresses.size() == 1) {
    m += CrLf + Format(EnvoiCourriersHtml_RS_UnDestinataire_S.Texte(), {adresses[0]});
  } else if (!adresses.empty()) {
    m += CrLf + EnvoiCourriersHtml_RS_PlusieursDestinataires.Texte();
    for (const String& a : adresses) m += CrLf + (u"\t" + a);
  }
  return m;
}

TEnvoiCourriersHtml::TEnvoiCourriersHtml(const String& ANomGeneriqueProduit, const String& ANomProduitEtVersion)
    : FNomMailer(ANomProduitEtVersion) {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  // Fourteen digits, from the year to the seconds. AjouterCourrier appends the mail's position, so
  // two mails waiting in the same batch have different separators and identifiers.
  FPartieVariable = Format(u"%.4d%.2d%.2d%.2d%.2d%.2d",
                           {l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec});
  String machine;
  try {
    // When the full machine name cannot be had, the local host name takes its place after the "@",
    // so the failure does not prevent creating the batch.
    machine = NomCompletMachineLocale();
  } catch (const Exception&) {
    machine = Utf8Decode(TSocketClient::NomHoteLocal());
  }
  // A Message-ID holds no blanks, hence the underscores: "Mon Produit" gives ".Mon_Produit@"
  // followed by the machine.
  FSuffixeMessageId = u"." + StringReplaceAll(ANomGeneriqueProduit, u" ", u"_") + u"@" + machine;
}

TEnvoiCourriersHtml::~TEnvoiCourriersHtml() = default;

void TEnvoiCourriersHtml::Preparer(TCourrierHtml& ACourrier, const String& AK) const {
  ACourrier.SetNomMailer(FNomMailer);
  ACourrier.SetIdentifiant(AK + FSuffixeMessageId);
}

Ref<IResultat> TEnvoiCourriersHtml::EnvoyerTout(const TypeParametresSmtp& AParametres, Ref<IAttenteRetourAsynchrone> AAttente,
                                                TCustomTraceur* ATraceur) {
  // The pointer is set while a sending is in progress; a call made meanwhile raises before it can
  // touch the list being walked.
  if (FClientSmtp != nullptr) throw Exception(EnvoiCourriersHtml_RS_Reentrance);
  if (FCourriers.empty()) return CreerResultat<TErreur>(EnvoiCourriersHtml_RS_AucunCourrier.Texte());
  auto* lot = Creer<TResultatEnvoiCourriersHtml>();
  Ref<IResultat> resultat(InterfaceResultat(lot));
  // This second reference keeps the batch's counts, and the object behind lot, alive when resultat
  // is replaced by a session error below.
  const Ref<IResultat> resultatLot = resultat;
  std::unique_ptr<TClientSmtp> client;
  try {
    // One date for the whole batch.
    const String date = TCourrierHtml::GetDateRfc822();
    // The date has to be set before EntetesEtContenu, which writes it into the headers.
    for (const auto& c : FCourriers) c->Finaliser(date);
    client = std::make_unique<TClientSmtp>(AParametres, AAttente, ATraceur);
    FClientSmtp = client.get();
    if (!FichierAutorites.empty()) client->SetFichierAutorites(FichierAutorites);
    client->DebutSessionSmtp();
    if (Progression) Progression->SetValeurMax(static_cast<Cardinal>(FCourriers.size() - 1));
    for (const auto& c : FCourriers) {
      // Read outside the inner try so that the handler can name the recipients, and before the
      // saved copy replaces them.
      const std::vector<String> destinataires = c->AdressesDestinataires();
      try {
        // A mail that cannot be written (a line break in a header) is one refusal.
        client->Envoyer(c->EntetesEtContenu(AParametres), destinataires);
        // Counted before the copy is attempted: the mail itself has gone, so a failed copy is
        // dropped silently and changes neither the counts nor the message.
        lot->AjouterSucces();
        if (AParametres.ConserverUneCopie) {
          try {
            c->CreerCopieDeSauvegarde(AParametres.AdresseDesCopies);
            client->Envoyer(c->EntetesEtContenu(AParametres), c->AdressesDestinataires());
          } catch (const Exception&) {
          }
        }
      } catch (const EAbort&) {
        // An abort leaves the loop instead of being counted as a refusal of this one mail.
        throw;
      } catch (const Exception& e) {
        lot->AjouterEchec(e.Message(), destinataires);
      }
      if (Progression) Progression->Progresser(1);
    }
    client->FinSessionSmtp();
  } catch (const Exception& e) {
    // The session's error becomes the main result and the batch's counts its sub-result, so mails
    // already sent are still reported.
    resultat = CreerResultat<TErreur>(e.Message());
    resultat->AjouterResultat(resultatLot);
  }
  // The pointer is cleared before the client is destroyed, so it never refers to a dead object,
  // and a later sending passes the check at the top.
  FClientSmtp = nullptr;
  client.reset();
  FCourriers.clear();
  return resultat;
}
