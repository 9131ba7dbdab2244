#pragma once
// An HTML mail over TObjetMime: a multipart/mixed root holding a multipart/related body, which
// holds the HTML part, then the base64 attachments (a container of one child is written as that
// child). It keeps its recipients, subject, mailer, identifier, date, sender and custom headers,
// writes the complete message for the SMTP client, and can become its own saved copy. A line
// break in an address, display name, subject or custom header refuses the mail when it is written
// (EntetesEtContenu raises), so that no header can be added through them.
#include <ctime>
#include <string_view>
#include <vector>

#include "application/messagerie/ParametresSmtp.h"
#include "foundation/conteneurs/TypeListe.h"
#include "internet/courrier/ObjetMime.h"

class TCourrierHtml : public TObjetMime {
 public:
  enum class TypeDestinataire { Direct, EnCopie, EnCopieCachee };

  explicit TCourrierHtml(const String& ASeparateur);

  void AjouterDestinataire(const String& ADestinataire, TypeDestinataire AType);
  void AjouterDestinataire(const std::vector<String>& ADestinataires, TypeDestinataire AType);
  void AjouterEntetePersonnalise(const String& AEntete);
  // An attachment part (base64 of the bytes when given) named after ANomPieceJointe in US-ASCII.
  TObjetMime* AjouterPieceJointe(const std::string* APieceJointe, const String& ANomPieceJointe);
  virtual void Finaliser(const String& ADateRfc822) { FDateRfc822 = ADateRfc822; }
  // The whole message for the SMTP client; raises when a header would hold a line break.
  String EntetesEtContenu(const TypeParametresSmtp& AParametres) const;
  // The bare addresses of every recipient (blind copies included), once each, sorted.
  std::vector<String> AdressesDestinataires() const;
  // Turns a sent mail into its saved copy for AAdresseCopie (addresses separated by ";").
  void CreerCopieDeSauvegarde(const String& AAdresseCopie);

  TObjetMime* Corps() const { return Section(0); }
  TObjetMime* SectionHtml() const { return Corps()->Section(0); }
  // The HTML text (entities decoded, those below 128 kept); written with every character outside
  // US-ASCII as its HTML entity.
  String ContenuHtml() const;
  void SetContenuHtml(const String& AContenu);

  const TypeListeString& Destinataires(TypeDestinataire AType) const { return FDestinataires[static_cast<int>(AType)]; }
  const String& Titre() const { return FTitre; }
  void SetTitre(const String& ATitre) { FTitre = ATitre; }
  const String& NomMailer() const { return FNomMailer; }
  void SetNomMailer(const String& ANom) { FNomMailer = ANom; }
  const String& Identifiant() const { return FIdentifiant; }
  void SetIdentifiant(const String& AIdentifiant) { FIdentifiant = AIdentifiant; }
  const String& DateRfc822() const { return FDateRfc822; }
  const String& DeLaPartDe() const { return FDeLaPartDe; }
  void SetDeLaPartDe(const String& AValeur) { FDeLaPartDe = AValeur; }

  // The current local date and time in the RFC 822 form.
  static String GetDateRfc822();
  // That form for a local time and its bias in minutes (UTC minus local: -60 for UTC+1).
  static String DateRfc822De(const std::tm& ALocal, Integer ABiais);
  // One entry per address of AEmail (split at ";"): "<address>", after the quoted display name
  // (first name and name) when there is one; double quotes and angle brackets become "_".
  static std::vector<String> FormerAdresseEMail(const String& APrenom, const String& ANom, const String& AEmail);
  // The text after the first "." (empty without one).
  static String ExtraireExtension(const String& ANomCompletFichier);
  // The media type of an extension (exact case), "application/octet-stream" when unknown.
  static String TypeMimeDeLExtension(const String& AExtension);
  static String DebutHTML(const String& ATitre);
  static String FinHTML();

 private:
  TypeListeString FDestinataires[3];
  String FTitre;
  String FNomMailer;
  String FIdentifiant;
  String FDateRfc822;
  String FDeLaPartDe;
  TypeListeString FEntetesSup;
};
