#pragma once
// The support request: who writes (institution, sender, telephone and its kind, the support
// contact already known), to which address (the support service's preset), and the problem's
// description, sent as one HTML mail through the batch sender with the client number in the
// header "X-NClient". TCourrierAssistance is the suite's; TCourrierAssistanceSV the controller's,
// which fills the client data and drives the whole request (Lancer: the SMTP test with the stored
// settings, offering the settings form until it works or the user gives up, then the request form,
// then the mail). Every value reaches the mail's HTML escaped. Main thread only.
#include <memory>
#include <vector>

#include "application/messagerie/ParametresSmtp.h"
#include "foundation/attente/Progression.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/serialisation/Version.h"

// The first missing item of a request.
enum TypeErreurConformiteInfos : Byte { TECIAucun, TECIBase, TECIDescription, TECINomExpediteur, TECITelephone, TECIEmail };

class TCourrierAssistance {
 public:
  struct TypeInformationClient {
    String NumeroClient;
    // An edition label; empty for the controller.
    String TypeVersion;
    bool VersionHebergee = false;
  };

  TCourrierAssistance() = default;
  virtual ~TCourrierAssistance() = default;
  TCourrierAssistance(const TCourrierAssistance&) = delete;
  TCourrierAssistance& operator=(const TCourrierAssistance&) = delete;

  // Every text and the description emptied, the telephone a direct line.
  virtual void Init();
  virtual String TexteVersionLogiciel();
  virtual String TexteVersionBase() { return String(); }
  virtual String TitreApplication() { return String(); }
  virtual String NomServeurConnecte() { return String(); }
  virtual void ActualiserVersionBase() {}

  const String& Telephone() const { return FTelephone; }
  // Stored without any blank.
  void SetTelephone(const String& AValeur);
  // The number trimmed, with a blank after every second character ("0123456789" gives
  // "01 23 45 67 89 ").
  String TelephoneEnPaires();
  // Completed with blanks to 12 characters; 12 blanks give the empty text.
  static String FormatageTelephonePourAffichage(const String& ANumero);
  TypeErreurConformiteInfos VerificationConformiteInfos() const;

  // The mail's subject and HTML body, as they are sent.
  String TitreCourrier() const;
  String CorpsHtml();
  // Sends the mail with complete settings (DemanderParametresSmtp, which may ask for them): true
  // when it was not refused; the outcome is shown. AFichierAutorites: authorities trusted besides
  // the system's for the server's certificate (tests).
  bool EnvoyerMailAssistance(const std::string& AFichierAutorites = std::string());

  TypeInformationClient InformationClient;
  TypeVersion VersionLogiciel;
  std::vector<String> Description;
  String NomEtablissement;
  String NomExpediteur;
  bool TelephoneDirect = true;
  String NomContact;
  // The recipient; the support service's address is preset.
  String EMailContact;
  // The wait window shown while the mail goes (none: no window).
  Ref<IProgression> Progression;

 private:
  String FTelephone;
};

class TCourrierAssistanceSV : public TCourrierAssistance {
 public:
  // The base's, then the client number and support address of the settings (ParametresAssistance)
  // and the running version.
  void Init() override;
  String TexteVersionLogiciel() override;
  String TitreApplication() override;

  // The SMTP test with complete settings; false, with the error shown, when it failed.
  static bool TestConnectionInternet();
  // The test until it works, offering the settings form after each failure; false when the user
  // gave it up.
  static bool VerificationConnectionInternet();
  // The whole request; true when the mail went.
  static bool Lancer();
};
