/*
 * Composes a support request as an HTML mail and sends it. Lancer first repeats an SMTP test until
 * the connection works, then prepares a request object, lends it to the form, which writes the
 * user's entries straight into it, and sends the mail once the form has closed with mrOk. The
 * request object carries the state between these steps, so Init must run before the form is shown,
 * and the entries must be in place before the mail is built. Product and version texts come from
 * the application information, with a fallback when there is none.
 */
#include "internet/assistance/CourrierAssistance.h"

#include "application/information/InformationApplication.h"
#include "application/messages/MessagesSimples.h"
#include "application/taches/AfficherResultatTache.h"
#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/EntitesSgml.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "internet/assistance/FicheEnvoiCourrierAssistance.h"
#include "internet/assistance/ParametresAssistance.h"
#include "internet/courrier/ClientSmtp.h"
#include "internet/courrier/EnvoiCourriersHtml.h"
#include "internet/courrier/ecrans/ControlesEcransCourrier.h"
#include "internet/courrier/ecrans/FicheParametresInternet.h"
#include "platform/winerror/ResultatsModaux.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"

RESOURCESTRING(CourrierAssistance_RS_Client, u"Client");
RESOURCESTRING(CourrierAssistance_RS_SAV, u"SAV");
RESOURCESTRING(CourrierAssistance_RS_Contact, u"Contact :");
RESOURCESTRING(CourrierAssistance_RS_ReferenceClient, u"Référence client :");
RESOURCESTRING(CourrierAssistance_RS_Etablissement, u"Établissement :");
RESOURCESTRING(CourrierAssistance_RS_Expediteur, u"Expéditeur :");
RESOURCESTRING(CourrierAssistance_RS_Ligne, u"Ligne");
RESOURCESTRING(CourrierAssistance_RS_Directe, u"directe");
RESOURCESTRING(CourrierAssistance_RS_CourrierAssistanceStandard, u"standard");
RESOURCESTRING(CourrierAssistance_RS_VersionLogiciel, u"Version du logiciel :");
RESOURCESTRING(CourrierAssistance_RS_Description, u"Description du problème :");
RESOURCESTRING(SupEnvoiBaseAssistance_RS_EnvoiEnCours, u"Envoi de l'e-mail en cours...");
RESOURCESTRING(SupEnvoiBaseAssistance_RS_VerificationConnexion, u"Vérification de la connexion au serveur de messagerie");
RESOURCESTRING(ChainesFicheParametresInternet_RS_EchecConnexion_S, u"La connexion avec le serveur SMTP a échoué (%s).");
RESOURCESTRING(ChainesFicheParametresInternet_RS_VeuillezCompleterParametre, u"Veuillez compléter vos paramètres de connexion.");

namespace {

constexpr char16_t KCrLf[] = u"\r\n";

// Asked for anew at each call. The reference stays null when no information is available, so
// callers test it and use their own fallback.
Ref<IInformationApplication> Information() {
  Ref<IInformationApplication> information;
  EssayerObtenirIInformationApplication(information);
  return information;
}

String NomProduit() {
  Ref<IInformationApplication> information = Information();
  return information ? information->GetNomProduit() : String(u"SOLVARA");
}

// The four lines of a row of a table: the label, then the value escaped, in bold.
String Rangee(const String& ALibelle, const String& AValeur) {
  // Callers pass the raw value: one escaped beforehand would be escaped twice and show its
  // entities as text. The label goes in as it stands and must already be valid HTML.
  return String(u"   <TR>") + KCrLf + u"      <TD>" + ALibelle + u"</TD>" + KCrLf + u"      <TD><B>" +
         EchapperXml(AValeur, false) + u"</B></TD>" + KCrLf + u"   </TR>" + KCrLf;
}

// The break goes between lines, not after the last. An empty list and a single empty line both
// give the empty text, which VerificationConformiteInfos counts as a missing description.
String Joindre(const std::vector<String>& ALignes) {
  String texte;
  for (size_t i = 0; i < ALignes.size(); ++i) texte += (i > 0 ? String(KCrLf) : String()) + ALignes[i];
  return texte;
}

}  // namespace

// VersionLogiciel and Progression are left as they were; the controller's Init sets them after
// calling this one.
void TCourrierAssistance::Init() {
  InformationClient = TypeInformationClient{};
  Description.clear();
  NomEtablissement.clear();
  NomExpediteur.clear();
  FTelephone.clear();
  TelephoneDirect = true;
  NomContact.clear();
  EMailContact.clear();
}

String TCourrierAssistance::TexteVersionLogiciel() {
  Ref<IInformationApplication> information = Information();
  if (information) return information->TitreAvecVersion(VersionLogiciel, 4, nullptr, TitreOptionVide);
  return u" " + TypeVersion::Create(VersionLogiciel, 4).EnChaine();
}

void TCourrierAssistance::SetTelephone(const String& AValeur) {
  FTelephone.clear();
  // Blanks alone are dropped, other characters stay: "01 23 45" is stored as "012345".
  for (char16_t c : AValeur)
    if (c != u' ') FTelephone += c;
}

String TCourrierAssistance::TelephoneEnPaires() {
  // The trimmed number is stored back, which is why this method, and CorpsHtml that calls it, are
  // not const.
  FTelephone = Trim(FTelephone);
  String paires;
  for (size_t i = 0; i < FTelephone.size(); ++i) {
    paires += FTelephone[i];
    // The blank follows the odd indexes 1, 3, 5 and so on: "01234" gives "01 23 4", with none
    // after the lone last digit.
    if (i % 2 == 1) paires += u' ';
  }
  return paires;
}

String TCourrierAssistance::FormatageTelephonePourAffichage(const String& ANumero) {
  String resultat = ANumero;
  // "0123456789" gets two blanks at its end; a number of 12 characters or more is returned
  // unchanged.
  if (resultat.size() < 12) resultat.append(12 - resultat.size(), u' ');
  return resultat == String(12, u' ') ? String() : resultat;
}

// Reports the first missing item only, and the order of the tests decides which: with both the
// description and the telephone empty, the description is named. The form uses the answer to
// choose the field that gets the focus.
TypeErreurConformiteInfos TCourrierAssistance::VerificationConformiteInfos() const {
  if (Joindre(Description).empty()) return TECIDescription;
  if (NomExpediteur.empty()) return TECINomExpediteur;
  if (FTelephone.empty()) return TECITelephone;
  if (EMailContact.empty()) return TECIEmail;
  return TECIAucun;
}

String TCourrierAssistance::TitreCourrier() const {
  // The edition label takes the place of the client number when there is one. Without it, and with
  // the number 1234, the subject reads "SOLVARA - Client : 1234 - SAV" if the product is SOLVARA.
  const String reference = !InformationClient.TypeVersion.empty()
                               ? InformationClient.TypeVersion
                               : CourrierAssistance_RS_Client.Texte() + u" : " + InformationClient.NumeroClient;
  return NomProduit() + u" - " + reference + u" - " + CourrierAssistance_RS_SAV.Texte();
}

String TCourrierAssistance::CorpsHtml() {
  String html = TCourrierHtml::DebutHTML(TitreCourrier());
  const auto ligne = [&html](const String& ATexte) { html += ATexte + KCrLf; };
  if (!NomContact.empty()) {
    ligne(u"<Table>");
    html += Rangee(CourrierAssistance_RS_Contact.Texte(), NomContact);
    ligne(u"</Table>");
    ligne(u"<br>");
  }
  ligne(u"<Table>");
  html += Rangee(CourrierAssistance_RS_ReferenceClient.Texte(),
                 !InformationClient.TypeVersion.empty() ? InformationClient.TypeVersion : InformationClient.NumeroClient);
  // Trim serves the test alone: a name made of blanks gives no row, and any other is shown as it
  // was entered.
  if (!Trim(NomEtablissement).empty()) html += Rangee(CourrierAssistance_RS_Etablissement.Texte(), NomEtablissement);
  html += Rangee(CourrierAssistance_RS_Expediteur.Texte(), NomExpediteur);
  html += Rangee(CourrierAssistance_RS_Ligne.Texte() + u" " +
                     (TelephoneDirect ? CourrierAssistance_RS_Directe.Texte() : CourrierAssistance_RS_CourrierAssistanceStandard.Texte()) +
                     u" :",
                 TelephoneEnPaires());
  ligne(u"</Table>");
  ligne(u"<br><br>");
  ligne(u"<B>" + EchapperXml(TitreApplication(), false) + u"</B>");
  ligne(u"<Table>");
  html += Rangee(CourrierAssistance_RS_VersionLogiciel.Texte(), TexteVersionLogiciel());
  ligne(u"</Table>");
  ligne(u"<br><br>");
  // The description: escaped, what US-ASCII cannot hold as entities, its lines ended by "<br>",
  // in bold, cut at 998 characters a line (the limit of a mail's line).
  const String texte = RetoursChariotEnBr(RemplacerCaracteresNonEncodables(EchapperXml(Joindre(Description), false),
                                                                          TEncoding::ASCII(), EntitesHtmlParDefaut()));
  // The order of the steps matters. Escaping comes first, so that the entities and line-break tags
  // added after it are not escaped in turn. Cutting comes last, because those additions lengthen
  // the lines: 998 accented letters take far more than 998 characters once replaced by entities.
  const String bloc = CouperLignesParDefaut(u"<B>" + texte + u"</B>" + KCrLf, 998);
  html += CourrierAssistance_RS_Description.Texte() + KCrLf + u"<br>" + bloc;
  html += TCourrierHtml::FinHTML();
  return html;
}

bool TCourrierAssistance::EnvoyerMailAssistance(const std::string& AFichierAutorites) {
  Ref<IInformationApplication> information = Information();
  const String produit = NomProduit();
  const String mailer = information ? information->TitreAvecVersion(information->GetVersion(), 4, nullptr, 0) : produit;
  TEnvoiCourriersHtml envoi(produit, mailer);
  envoi.FichierAutorites = AFichierAutorites;
  // The mail is filled through a plain pointer obtained from the batch and is not released here.
  TCourrierHtml* courrier = envoi.AjouterCourrier();
  courrier->AjouterEntetePersonnalise(Format(u"X-NClient: %s", {InformationClient.NumeroClient}));
  courrier->AjouterDestinataire(u"<" + EMailContact + u">", TCourrierHtml::TypeDestinataire::Direct);
  courrier->SetTitre(TitreCourrier());
  courrier->SetContenuHtml(CorpsHtml());
  if (Progression) Progression->Afficher();
  Ref<IResultat> resultat;
  // Whatever is raised, a cancelled settings request included, hides the wait window before going
  // on to the caller; otherwise the window would stay on the screen.
  try {
    TypeParametresSmtp parametres;
    DemanderParametresSmtp(parametres);
    resultat = envoi.EnvoyerTout(parametres, CreerAttenteRetourAsynchrone(), nullptr);
  } catch (...) {
    if (Progression) Progression->Masquer();
    throw;
  }
  if (Progression) Progression->Masquer();
  // A null result counts as not sent, just like an error.
  const bool envoye = resultat && !resultat->EstErreur();
  AfficherResultatTache(resultat.get(), String(), false);
  return envoye;
}

void TCourrierAssistanceSV::Init() {
  // The base goes first: it empties the client data and the recipient, and would wipe the values
  // set below if it ran after them.
  TCourrierAssistance::Init();
  InformationClient.NumeroClient = ParametresAssistance().NumeroClient;
  InformationClient.TypeVersion.clear();
  // Without application information the version keeps its previous value.
  if (Ref<IInformationApplication> information = Information()) VersionLogiciel = information->GetVersion();
  EMailContact = ParametresAssistance().AdresseAssistance;
  Progression = CreerFenetrePatienceSkin(SupEnvoiBaseAssistance_RS_EnvoiEnCours.Texte(), KvPOInfinie, false);
}

String TCourrierAssistanceSV::TexteVersionLogiciel() { return TCourrierAssistance::TexteVersionLogiciel(); }

String TCourrierAssistanceSV::TitreApplication() {
  Ref<IInformationApplication> information = Information();
  return information ? Trim(information->GetTitreApplication()) : String();
}

bool TCourrierAssistanceSV::TestConnectionInternet() {
  TypeParametresSmtp parametres;
  // Outside the try on purpose: an EAbort raised here must reach Lancer, which ends quietly, and
  // not be shown below as a failed connection.
  DemanderParametresSmtp(parametres);
  try {
    TClientSmtp client(parametres, CreerAttenteRetourAsynchrone(), nullptr);
    client.Tester();
    return true;
  } catch (const std::exception& e) {
    AfficherErreur(Format(ChainesFicheParametresInternet_RS_EchecConnexion_S.Texte(), {ecrans_courrier::TexteException(e)}) + u" " + KCrLf +
                   ChainesFicheParametresInternet_RS_VeuillezCompleterParametre.Texte());
    return false;
  }
}

bool TCourrierAssistanceSV::VerificationConnectionInternet() {
  // Each accepted change of settings leads to a new test, with no limit on the number of tries.
  // The loop ends when a test succeeds, when the form is refused, or when an exception passes
  // through.
  while (!TestConnectionInternet())
    if (!TFicheEnvoiCourrierAssistance::ModifierParametresMessagerie()) return false;
  return true;
}

bool TCourrierAssistanceSV::Lancer() {
  try {
    {
      Ref<IProgression> patience =
          CreerFenetrePatienceSkin(SupEnvoiBaseAssistance_RS_VerificationConnexion.Texte(), KvPOInfinie, true);
      const bool connecte = VerificationConnectionInternet();
      if (patience) patience->Masquer();
      // Giving up on the settings ends the request before its form is even created.
      if (!connecte) return false;
    }
    std::unique_ptr<TFicheEnvoiCourrierAssistance> fiche = TFicheEnvoiCourrierAssistance::Nouvelle();
    if (!fiche) return false;
    TCourrierAssistanceSV courrier;
    // Must come before ShowModal, since the form copies the request into its fields when it is
    // shown.
    courrier.Init();
    fiche->AfficherChoixFichier(false);
    fiche->Initialiser(&courrier);
    if (fiche->ShowModal() != mrOk) return false;
    // The form is destroyed before the sending starts. Its entries are already in the request, so
    // nothing is lost, and the sending window appears without the form behind it.
    fiche.reset();
    return courrier.EnvoyerMailAssistance();
  } catch (const EAbort&) {
    // The settings form cancelled: nothing more to say.
    return false;
  }
}
