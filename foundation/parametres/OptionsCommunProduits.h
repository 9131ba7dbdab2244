#pragma once
// The options common to the products: test endpoints, SMS sending, traces of the automatic tasks,
// backup settings. A plain process-wide record with its compiled defaults; the option set
// "Options CommunProduits" (OptionsWrappers.h) applies its option file at start-up.
#include "foundation/support/Types.h"

struct TypeOptionsCommunProduits {
  struct TypeTraceTacheAuto {
    bool CompactageBase = false;
    Integer NiveauArchivageBase = 1;   // 1 normal, 2 detailed
    Integer NiveauSauvegardeBase = 1;  // 1 normal, 2 detailed
  };
  struct TypeUrlTest {
    bool UrlTestActive = false;
    String UrlTest;
  };
  struct TypeUrlActive {
    bool UrlActive = false;
    String Url;
  };
  struct TypeSMS {
    bool Envoyer = true;
    bool TracerEnvoi = false;
    bool TracerReponse = false;
    bool ModeTest = false;
    String NomServeurTest = u"sms.test.invalid";
    Integer PortServeurTest = 80;
    Integer VersionGestionnaireSMS = 0;
    Integer NbSMSEnvoyesParPaquet = 100;
    Integer NbSMSIDEnvoyesParPaquet = 50;
    // The gateway outside test mode: scheme, host and port (an https address is used as such).
    String AdresseServeur = u"http://sms.kelvane.fr";
  };
  struct TypeNotifiantReseau {
    Integer Seuil = 20;
    Integer NbNotifications = 10;
  };
  struct TypeServeurHttp {
    bool TracesThreadEcoute = false;
    bool SddlListeReservationsUrl = false;
  };
  struct TypeSauvegardeServeur {
    bool ChangementInterdit = false;
    bool EnMinutes = false;
  };

  bool Debug = false;
  bool AutoriserLancementServeurSansServiceNT = false;
  bool Autoriser_MdpSPR_Vide = false;
  TypeTraceTacheAuto TraceTacheAuto;
  bool Autoriser_MotDePasseAdminVide = false;
  TypeUrlTest DemandeExportSTS{false, u"https://sts.test.invalid/export"};
  TypeUrlTest DemandeExportENT{false, u"https://ent.test.invalid/export"};
  TypeUrlTest InfosDynServiceWeb{false, u"https://infosdyn.test.invalid/service"};
  TypeUrlActive EspaceClientTest{false, u"https://espaceclient.test.invalid/"};
  TypeUrlActive RapportErreurTest{false, u"https://rapports.test.invalid/"};
  TypeSMS SMS;
  bool VerifRegistreMenuKelvane = true;
  TypeNotifiantReseau NotifiantReseau;
  TypeServeurHttp ServeurHttp;
  TypeSauvegardeServeur SauvegardeServeur;
  bool ActiverMaileva = false;
  String UrlExportAutoHebergement;  // empty: the production address
  bool BackupAutoActif = true;
};

// The process-wide common-products options.
TypeOptionsCommunProduits& OptionsCommunProduits();
