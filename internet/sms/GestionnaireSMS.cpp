/*
 * Runs exchanges with the SMS gateway through one XML document, FXMLDoc, which holds the request
 * and is then replaced by the answer. The order matters: EcrireEntete starts a fresh document, a
 * list writer fills it, ExecuterRequete posts it, and LaReponseEstOK judges the answer before
 * LireListeSMS reads it. Evaluer merges packet answers into the caller's array by ID and keeps the
 * gravest outcome. Since the document is shared state without a lock, an object serves one
 * exchange at a time. Refusals by the gateway come back as a code and a text, while an answer that
 * cannot be decoded raises an exception.
 */
#include "internet/sms/GestionnaireSMS.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <locale>
#include <sstream>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "internet/http/ClientHttp.h"
#include "internet/sms/CryptageSMS.h"
#include "web/journaux/EventLogger.h"

RESOURCESTRING(GestionnaireSMS_RS_VersionInexistante_D, u"Version %d du serveur de SMS inexistante");
RESOURCESTRING(GestionnaireSMS_RS_PasDeReponse, u"Le serveur de SMS ne répond pas.");
RESOURCESTRING(GestionnaireSMS_RS_NonReference,
               u"Vérifier que votre numéro d'établissement est correctement renseigné dans Paramètres > ÉTABLISSEMENT > Identité.");
RESOURCESTRING(GestionnaireSMS_RS_ErreurInconnue_SS, u"Erreur inconnue (%s). Le Serveur de SMS a répondu \"%s\".");
RESOURCESTRING(GestionnaireSMS_RS_ContactezKelvane, u"Veuillez contacter KELVANE au 01 84 60 00 00.");
RESOURCESTRING(GestionnaireSMS_RS_IdentifiantsEnClair,
               u"Les identifiants d'établissement sont envoyés au serveur de SMS sans chiffrement (%s).");
RESOURCESTRING(GestionnaireSMS_RS_TitreEnvoi, u"Envoi des SMS");
RESOURCESTRING(GestionnaireSMS_RS_TitreMaj, u"Mise à jour de l'état des SMS");
RESOURCESTRING(GestionnaireSMS_RS_TitreMajGlobale, u"Liste des SMS envoyés");

namespace {

const TypeOptionsCommunProduits::TypeSMS& Options() { return OptionsCommunProduits().SMS; }

String Decimal(Integer AValeur) { return IntToStr(AValeur); }

// Looks at direct children only and gives an empty node when none matches, which callers test
// before reading its text.
DomNode Enfant(const DomNode& ANoeud, const String& ANom) {
  for (DomNode n = ANoeud.firstChild(); n; n = n.nextSibling())
    if (n.nodeType() == DomNodeType::Element && n.nodeName() == ANom) return n;
  return {};
}

// The folder of the diagnostic copies, created (closed to other accounts).
String DossierTraces() {
  // Without the folder service donnees is empty, and the path becomes "Debug/SMS" relative to the
  // current directory.
  Ref<IDossierSpecial> dossiers;
  const String donnees = EssayerObtenirIDossierSpecial(dossiers) ? dossiers->GetDossierDonnees() : String();
  const std::filesystem::path dossier = std::filesystem::path(Utf8Encode(donnees)) / "Debug" / "SMS";
  std::filesystem::create_directories(dossier);
  return Utf8Decode(dossier.string());
}

// A diagnostic copy: the document's bytes in a file only this account reads (it holds the
// establishment's identifiers and the phone numbers).
void SauverCopie(const DomDocument& ADocument, const String& ADossier, const String& ANom) {
  const std::string chemin = Utf8Encode(ADossier) + "/" + Utf8Encode(ANom);
  const std::string octets = ADocument.saveToBytes();
  // O_TRUNC makes each exchange replace the copy of the one before under the same name. The mode
  // given to open counts only when the file is created; the fchmod that follows applies it to a
  // file that already existed.
  const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw EOSError(Format(u"Impossible d'écrire la copie %s", {Utf8Decode(chemin)}));
  ::fchmod(fd, 0600);
  std::size_t ecrit = 0;
  while (ecrit < octets.size()) {
    const ssize_t n = ::write(fd, octets.data() + ecrit, octets.size() - ecrit);
    if (n <= 0) break;
    ecrit += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// A decimal number ("." or ","), 0 when the text is not one.
double Nombre(const String& ATexte) {
  std::string texte = Utf8Encode(ATexte);
  for (char& c : texte)
    if (c == ',') c = '.';
  if (texte.empty()) return 0;
  std::istringstream flux(texte);
  // The classic locale makes "." the decimal separator whatever the program's locale, which is why
  // commas were replaced above.
  flux.imbue(std::locale::classic());
  double valeur = 0;
  flux >> valeur;
  // The whole text must have been consumed: "0,085" gives 0.085, while "12abc" stops before the
  // end and gives 0.
  return flux.fail() || !flux.eof() ? 0 : valeur;
}

// The worse of two outcomes: an unknown establishment, then any other error.
int Gravite(CodeRetourServeurSMS ACode) { return ACode == CRSS_ClientNonReference ? 2 : ACode == CRSS_Erreur ? 1 : 0; }

}  // namespace

TGestionnaireSMS::TGestionnaireSMS(bool aModeTest) : FModeTest(aModeTest), FXMLDoc(DomDocument::Create()) {}

String TGestionnaireSMS::AdresseServeur() const {
  // Test mode ignores the option AdresseServeur and is plain http whatever that address says.
  if (FModeTest) return u"http://" + Options().NomServeurTest + u":" + IntToStr(Options().PortServeurTest);
  return Options().AdresseServeur;
}

void TGestionnaireSMS::EcrireEntete(const TypeEnteteSMS& aEnteteSMS) {
  // A new document drops the previous packet's answer, so this must run before any of the list
  // writers, which append to the root made here.
  FXMLDoc = DomDocument::Create();
  FXMLDoc.node().appendChild(FXMLDoc.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"ISO-8859-1\""));
  const DomNode racine = FXMLDoc.createElement(u"ISMS");
  FXMLDoc.setDocumentElement(racine);
  racine.setAttribute(u"VERSION", FVersionISMS);
  racine.setAttribute(u"CLIENT", aEnteteSMS.NoClient);
  racine.setAttribute(u"ETABLISSEMENT", aEnteteSMS.NoEtablissement);
  racine.setAttribute(u"PRODUIT", aEnteteSMS.Produit);
  racine.setAttribute(u"VERSIONPRODUIT", Decimal(static_cast<Integer>(aEnteteSMS.Version)));
  racine.setAttribute(u"SOUSVERSION", Decimal(static_cast<Integer>(aEnteteSMS.SousVersion)));
  racine.setAttribute(u"RELEASE", Decimal(static_cast<Integer>(aEnteteSMS.Release)));
  racine.setAttribute(u"SOUSRELEASE", Decimal(static_cast<Integer>(aEnteteSMS.SousRelease)));
  racine.setAttribute(u"IDENTUTILISATEUR", Decimal(static_cast<Integer>(aEnteteSMS.IdentUtilConnecte)));
  racine.setAttribute(u"NOMUTILISATEUR", aEnteteSMS.NomUtilConnecte);
  racine.setAttribute(u"CATEGORIESMSTYPE", aEnteteSMS.NomCategorieSMSType);
  racine.setAttribute(u"IPLOCALE", aEnteteSMS.IpLocale);
  racine.setAttribute(u"NOMSMSTYPE", aEnteteSMS.LibelleSMSType);
  // From here LaReponseEstOK accepts the document as present; EnvoyerRequeteHttpViaClientHttp
  // clears the flag until an answer is loaded.
  FActif = true;
}

// Appends the sendable entries of one slice of the array to the root and records the outcome in
// each entry. Returns true when at least one was written, which tells EnvoyerTableauSMS whether
// the packet is worth posting.
bool TGestionnaireSMS::EcrireListeSMS(const TypeEnteteSMS& aEnteteSMS, Integer aDebut, TypeTableauSMS& aTabSMS,
                                      Integer aNombre) {
  const DomNode racine = FXMLDoc.documentElement();
  bool ecrit = false;
  // The slice is clipped to the array: aDebut 20 and aNombre 10 on 25 entries visit 20 to 24.
  for (Integer i = std::max<Integer>(aDebut, 0); i < aDebut + aNombre && i < static_cast<Integer>(aTabSMS.size()); ++i) {
    TypeInfosSMS& sms = aTabSMS[static_cast<std::size_t>(i)];
    // An entry lacking its ID, number or text is refused here without reaching the gateway; the
    // first missing item, in that order, gives the error text.
    if (sms.ID.empty() || sms.Telephone.empty() || sms.MessageSMS.empty()) {
      sms.CodeStatut = StatutRefuse();
      sms.Erreur = sms.ID.empty() ? u"ID manquant" : sms.Telephone.empty() ? u"Numéro de téléphone manquant" : u"Message vide";
      continue;
    }
    const DomNode element = FXMLDoc.createElement(u"SMS");
    element.setAttribute(u"PNSMID", sms.ID);
    element.setAttribute(u"TEL", sms.Telephone);
    element.setAttribute(u"CODEGENREDESTINATAIRE", Decimal(sms.GenreRessourceInt));
    element.setAttribute(u"GENREDESTINATAIRE", sms.GenreRessourceStr);
    element.setAttribute(u"NOMDESTINATAIRE", String());
    element.setAttribute(u"CLASSECIBLE", String());
    element.setAttribute(u"NOMCIBLE", String());
    // The template's name and category already stand on the root, so they are repeated on an SMS
    // only where it differs from the header.
    if (sms.LibelleSMSType != aEnteteSMS.LibelleSMSType) element.setAttribute(u"NOMMODELESMS", sms.LibelleSMSType);
    if (sms.NomCategorieSMSType != aEnteteSMS.NomCategorieSMSType)
      element.setAttribute(u"CATEGORIEMODELESMS", sms.NomCategorieSMSType);
    // A text of 200 characters is sent as its first 160; the entry in aTabSMS keeps the whole of
    // it.
    element.setText(sms.MessageSMS.substr(0, 160));
    racine.appendChild(element);
    // The state is set before anything is posted and means only that the SMS is in the request;
    // Evaluer overwrites it when the answer lists this ID.
    sms.CodeStatut = StatutEcrit();
    sms.Erreur.clear();
    ecrit = true;
  }
  return ecrit;
}

void TGestionnaireSMS::EcrireListeMaj(Integer aDebut, Integer aNombre, const TypeTableauSMS& aTabSMS) {
  const DomNode maj = FXMLDoc.documentElement().appendChild(FXMLDoc.createElement(u"MAJ"));
  for (Integer i = std::max<Integer>(aDebut, 0); i < aDebut + aNombre && i < static_cast<Integer>(aTabSMS.size()); ++i) {
    const TypeInfosSMS& sms = aTabSMS[static_cast<std::size_t>(i)];
    // An entry without an ID is left out, since the answer could not be matched back to it.
    if (sms.ID.empty()) continue;
    const DomNode element = maj.appendChild(FXMLDoc.createElement(u"SMS"));
    element.setAttribute(u"PNSMID", sms.ID);
    element.setAttribute(u"TEL", sms.Telephone);
  }
}

void TGestionnaireSMS::EcrireMajGlobale(TDateTime aDateDebut, TDateTime aDateFin) {
  const DomNode maj = FXMLDoc.documentElement().appendChild(FXMLDoc.createElement(u"MAJ_GLOBALE"));
  maj.setAttribute(u"DATE_DEBUT", FormatDateTime(u"ddddd", aDateDebut));
  maj.setAttribute(u"DATE_FIN", FormatDateTime(u"ddddd", aDateFin));
}

// Appends to aTabSMS without clearing it, so the caller supplies an empty array when it wants this
// answer alone. Elements other than SMS, such as REPONSE and MESSAGE, are skipped.
bool TGestionnaireSMS::LireListeSMS(TypeTableauSMS& aTabSMS) {
  const DomNode racine = FXMLDoc.documentElement();
  for (DomNode n = racine ? racine.firstChild() : DomNode(); n; n = n.nextSibling()) {
    if (n.nodeType() != DomNodeType::Element || n.nodeName() != u"SMS") continue;
    TypeInfosSMS sms;
    sms.ID = n.getAttribute(u"PNSMID");
    sms.Telephone = n.getAttribute(u"TEL");
    sms.CodeStatut = StrToInt(n.getAttribute(u"STATUT"));
    sms.Erreur = n.getAttribute(u"ERREUR");
    sms.Cout = Nombre(n.getAttribute(u"COUT"));
    sms.MessageSMS = n.text();
    aTabSMS.push_back(sms);
  }
  return true;
}

// Judges the loaded answer by its REPONSE element: 0 is success, 2 an establishment unknown to the
// gateway, and anything else an error that quotes the raw value and MESSAGE. On success
// aTexteErreur is left as it was.
bool TGestionnaireSMS::LaReponseEstOK(CodeRetourServeurSMS& aCodeErreur, String& aTexteErreur) {
  const DomNode racine = FXMLDoc.documentElement();
  if (!FActif || !racine) {
    aTexteErreur = GestionnaireSMS_RS_PasDeReponse.Texte() + u"\r\n" + GestionnaireSMS_RS_ContactezKelvane.Texte();
    aCodeErreur = CRSS_Erreur;
    return false;
  }
  const DomNode message = Enfant(racine, u"MESSAGE");
  const String texteMessage = message ? message.text() : String();
  const DomNode reponse = Enfant(racine, u"REPONSE");
  if (!reponse) {
    aTexteErreur = GestionnaireSMS_RS_ContactezKelvane.Texte();
    aCodeErreur = CRSS_Erreur;
    return false;
  }
  // A text that is not a number becomes -1 and so falls into the unknown errors instead of
  // raising.
  const Integer code = StrToIntDef(reponse.text(), -1);
  if (code == 0) {
    aCodeErreur = CRSS_OK;
    return true;
  }
  if (code == 2) {
    aTexteErreur = GestionnaireSMS_RS_NonReference.Texte();
    aCodeErreur = CRSS_ClientNonReference;
  } else {
    aTexteErreur = Format(GestionnaireSMS_RS_ErreurInconnue_SS.Texte(), {reponse.text(), texteMessage});
    aCodeErreur = CRSS_Erreur;
  }
  return false;
}

bool TGestionnaireSMSV40::LaReponseEstOK(CodeRetourServeurSMS& aCodeErreur, String& aTexteErreur) {
  const DomNode racine = FXMLDoc.documentElement();
  // On a version other than 4.0 both output parameters are left untouched, so a caller that
  // started from CRSS_OK must turn it into an error itself, as RecupererTousLesSMS does. A missing
  // answer goes on to the base method, which words that case.
  if (FActif && racine && racine.getAttribute(u"VERSION") != u"4.0") return false;
  return TGestionnaireSMS::LaReponseEstOK(aCodeErreur, aTexteErreur);
}

// The same paths in both versions.
void TGestionnaireSMS::DefinirVersion(const String& AVersion) {
  FVersionISMS = AVersion;
  FRequeteEnvoiSMS = u"/requetes_entrantes/req_sms.php";
  FRequeteMajSMS = u"/requetes_entrantes/req_maj.php";
  FRequeteMajGlobaleSMS = u"/4DACTION/ISMS_REQUETE_MAJGLOBALE";
}

// Each derived constructor calls its own Initialiser: during the base constructor the override is
// not yet reachable, and the version and paths would stay empty.
void TGestionnaireSMSV30::Initialiser() { DefinirVersion(u"3.0"); }
void TGestionnaireSMSV40::Initialiser() { DefinirVersion(u"4.0"); }

void TGestionnaireSMS::ExecuterRequete(const String& APath, const String& ANomFichierRequete, const String& ANomFichierReponse) {
  String dossier;
  // The folder is looked up and created only when a copy is wanted, so an untraced exchange does
  // not touch the disk here.
  if (Options().TracerEnvoi || Options().TracerReponse) dossier = DossierTraces();
  // FXMLDoc is overwritten by the exchange, so the request has to be copied before it and the
  // answer after it.
  if (Options().TracerEnvoi) SauverCopie(FXMLDoc, dossier, ANomFichierRequete);
  if (Options().Envoyer) EnvoyerRequeteHttpViaClientHttp(APath);
  if (Options().TracerReponse && FActif) SauverCopie(FXMLDoc, dossier, ANomFichierReponse);
}

void TGestionnaireSMS::EnvoyerRequeteHttpViaClientHttp(const String& APath) {
  const std::string texte = FXMLDoc.saveToBytes();
  // The scrambling works on a copy of the bytes, leaving the request in FXMLDoc readable until the
  // answer arrives.
  TBytes flux(texte.begin(), texte.end());
  CrypterFlux(flux);
  TypeUrlDecomposee adresse;
  TypeUrlDecomposee::SetUrlComplete(adresse, AdresseServeur());
  if (!FModeTest) AvertirIdentifiantsEnClair(AdresseServeur());
  // Only the host, port and scheme come from the configured address; the path posted is APath.
  TClientHttp client(nullptr, adresse.NomServeur, adresse.PortTcp);
  TRequeteHttp requete(client, u"POST", APath, adresse.Https, true, u"HTTP/1.1");
  requete.DesactiverCookies();
  requete.Executer(flux, u"Content-Type: application/octet-stream", true);
  TBytes reponse = requete.Reponse();
  // Cleared before the decoding, which may raise: a malformed answer then leaves the object
  // without an active document, and the old request cannot be taken for an answer.
  FActif = false;
  DecrypterFlux(reponse);
  FXMLDoc = DomDocument::Create();
  if (!FXMLDoc.loadBytes(std::string_view(reinterpret_cast<const char*>(reponse.data()), reponse.size())))
    throw Exception(FXMLDoc.parseError().reason);
  // Well-formed XML is not enough; without a root element the answer counts as none.
  FActif = static_cast<bool>(FXMLDoc.documentElement());
}

namespace {

// The answer of one packet evaluated and its list merged into the caller's by ID; the worst
// outcome so far kept with its text.
void Evaluer(TGestionnaireSMS& AGestionnaire, TypeTableauSMS& ATableau, CodeRetourServeurSMS& ACode, String& ATexte) {
  // Starting from CRSS_Erreur makes a refusal that sets no code, as the 4.0 version check does,
  // count as an error.
  CodeRetourServeurSMS code = CRSS_Erreur;
  String texte;
  if (!AGestionnaire.LaReponseEstOK(code, texte)) {
    if (code == CRSS_OK) code = CRSS_Erreur;  // a 4.0 answer of another version
    // Gravite is compared because the enum's own order puts CRSS_Erreur last. The test is strict,
    // so among equal outcomes the first text stays: an error, then an unknown establishment, then
    // an error end with the unknown establishment and its text.
    if (Gravite(code) > Gravite(ACode)) {
      ACode = code;
      ATexte = texte;
    }
    return;
  }
  TypeTableauSMS lus;
  AGestionnaire.LireListeSMS(lus);
  // Every entry carrying the ID is updated, duplicates included; an ID absent from the caller's
  // array is ignored, and entries the answer does not mention keep their state.
  for (const TypeInfosSMS& lu : lus)
    for (TypeInfosSMS& sms : ATableau)
      if (sms.ID == lu.ID) {
        sms.CodeStatut = lu.CodeStatut;
        sms.Erreur = lu.Erreur;
        sms.Cout = lu.Cout;
      }
}

}  // namespace

bool TGestionnaireSMS::EnvoyerTableauSMS(const TypeEnteteSMS& aEntete, TypeTableauSMS& aTabSMS, CodeRetourServeurSMS& aCode,
                                         String& aTexte, String& aTitre) {
  aCode = CRSS_OK;
  aTexte.clear();
  aTitre = GestionnaireSMS_RS_TitreEnvoi.Texte();
  // At least 1, because a packet size of 0 would never advance the loop. With 25 SMS and packets
  // of 10, the packets start at 0, 10 and 20.
  const Integer paquet = std::max<Integer>(Options().NbSMSEnvoyesParPaquet, 1);
  for (Integer debut = 0; debut < static_cast<Integer>(aTabSMS.size()); debut += paquet) {
    EcrireEntete(aEntete);
    // A packet whose entries were all refused locally is not posted and leaves aCode alone; those
    // refusals show only in the entries' CodeStatut and Erreur.
    if (!EcrireListeSMS(aEntete, debut, aTabSMS, paquet)) continue;
    ExecuterRequete(FRequeteEnvoiSMS, u"EnvoiSMS.xml", u"EnvoiSMS_Reponse.xml");
    // A refused packet does not stop the following ones, whereas an exception from the exchange
    // does; the entries merged from earlier packets keep their results.
    Evaluer(*this, aTabSMS, aCode, aTexte);
  }
  return aCode == CRSS_OK;
}

bool TGestionnaireSMS::RecupererListeDeSMS(const TypeEnteteSMS& aEntete, TypeTableauSMS& aTabSMS,
                                           CodeRetourServeurSMS& aCode, String& aTexte, String& aTitre) {
  aCode = CRSS_OK;
  aTexte.clear();
  aTitre = GestionnaireSMS_RS_TitreMaj.Texte();
  const Integer paquet = std::max<Integer>(Options().NbSMSIDEnvoyesParPaquet, 1);
  for (Integer debut = 0; debut < static_cast<Integer>(aTabSMS.size()); debut += paquet) {
    // The header is written again for each packet, as the answer to the one before has replaced
    // the document.
    EcrireEntete(aEntete);
    EcrireListeMaj(debut, paquet, aTabSMS);
    ExecuterRequete(FRequeteMajSMS, u"MajSMS.xml", u"MajSMS_Reponse.xml");
    Evaluer(*this, aTabSMS, aCode, aTexte);
  }
  return aCode == CRSS_OK;
}

bool TGestionnaireSMS::RecupererTousLesSMS(const TypeEnteteSMS& aEntete, TDateTime aDateDebut, TDateTime aDateFin,
                                           TypeTableauSMS& aTabSMS, CodeRetourServeurSMS& aCode, String& aTexte,
                                           String& aTitre) {
  aCode = CRSS_OK;
  aTexte.clear();
  aTitre = GestionnaireSMS_RS_TitreMajGlobale.Texte();
  // Emptied before the exchange, so the caller finds no earlier entries after a failure either.
  aTabSMS.clear();
  EcrireEntete(aEntete);
  EcrireMajGlobale(aDateDebut, aDateFin);
  ExecuterRequete(FRequeteMajGlobaleSMS, u"MajGlobaleSMS.xml", u"MajGlobaleSMS_Reponse.xml");
  // One exchange without packets: the list is read straight into aTabSMS rather than merged by
  // Evaluer, the caller having no entries to match.
  if (!LaReponseEstOK(aCode, aTexte)) {
    if (aCode == CRSS_OK) aCode = CRSS_Erreur;
    return false;
  }
  LireListeSMS(aTabSMS);
  return true;
}

std::unique_ptr<TGestionnaireSMS> CreerGestionnaireSMS() {
  const Integer version = Options().VersionGestionnaireSMS;
  if (version == 0 || version == 40) return std::make_unique<TGestionnaireSMSV40>(Options().ModeTest);
  if (version == 30) return std::make_unique<TGestionnaireSMSV30>(Options().ModeTest);
  throw Exception(Format(GestionnaireSMS_RS_VersionInexistante_D.Texte(), {version}));
}

// Success is simply the absence of an exception. LaReponseEstOK is not called, so a refusal
// expressed in the answer does not make the test fail.
void TesterServeurSMS() {
  std::unique_ptr<TGestionnaireSMS> gestionnaire = CreerGestionnaireSMS();
  TypeEnteteSMS entete;
  entete.NoClient = u"12345";
  entete.NoEtablissement = u"1234567A";
  entete.Produit = u"QUILLO";
  gestionnaire->EcrireEntete(entete);
  gestionnaire->ExecuterRequete(u"/requetes_entrantes/req_test.php", u"TestSMS.xml", u"TestSMS_Reponse.xml");
}

bool AvertirIdentifiantsEnClair(const String& AAdresse) {
  static std::atomic<bool> averti{false};
  TypeUrlDecomposee adresse;
  // The scheme is checked before the flag is taken, so an https or unreadable address does not use
  // up the single warning.
  if (!adresse.TrySetUrlComplete(AAdresse) || adresse.Https) return false;
  // The atomic exchange lets one thread alone see false, so simultaneous sends still journal a
  // single warning.
  if (averti.exchange(true)) return false;
  TEventLogger(u"ControleurSV").EcrireMessageAvertissement(Format(GestionnaireSMS_RS_IdentifiantsEnClair.Texte(), {AAdresse}), 0, 0);
  return true;
}
