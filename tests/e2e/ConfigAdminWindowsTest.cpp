// The built controller's administration run mode, as the program's windows start it elevated: the
// request is its one argument, written by the request's own conversion. A request whose folder
// name holds blanks and dashes gives that folder the rights it asks for; a malformed request, or
// one split into several arguments, is refused before anything changes. With a display (an Xvfb
// of the test's own) the run mode opens the program's skinned window holding the
// Windows-administration screen: its HTTP and proxy tabs as their reference picture, and, run by
// another account, the proxy tab read-only with the message that says so. Each tool mode applies
// the option file beside the program, and the screen honours its option.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <tuple>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "application/outils/ParamConfigAdminWindows.h"
#include "foundation/support/String.h"
#include "platform/httpsys/ConfigurationHttpSys.h"
#include "platform/security/Certificates.h"
#include "platform/security/ImportCertificats.h"
#include "platform/security/SecurityDescriptor.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "tests/commun/CertificatsEssai.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/commun/Xvfb.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/AttenteReference.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/ProgrammeAPart.h"

using namespace e2e;

namespace {

constexpr auto kLimiteOutil = std::chrono::seconds(60);
// An option of the common products' set that the Windows-administration screen reads, and the
// journal's line when it is applied.
constexpr const char* kOptionSddlReservations =
    "<Proprietes nom=\"ServeurHttp\"><Boolean nom=\"SddlListeReservationsUrl\" val=\"-1\"/></Proprietes>";
constexpr const char* kJournalSddlReservations =
    "Option appliquée (Options CommunProduits) : ServeurHttp.SddlListeReservationsUrl = True";

class ConfigAdminWindows : public ControleurSV {
 protected:
  // The run mode with these arguments after "CONFIG_ADMIN_WINDOWS", no display, the test's root
  // (AVariables: more of its environment).
  essai::TResultatProgramme Executer(const std::vector<std::string>& AArguments,
                                     const std::vector<std::string>& AVariables = {}) const {
    essai::TOptionsProgramme options;
    options.AvecErreurs = true;
    options.Environnement = std::vector<std::string>{
        "SOLVARA_RACINE=" + FRacine, "HOME=" + FRacine, "PATH=/usr/bin:/bin", "TEMP=" + FRacine + "/temp",
        "SOLVARA_UNITES_SYSTEMD=" + FRacine + "/unites", "SOLVARA_REGISTRE=" + FRacine + "/registre",
        "SOLVARA_HTTPSYS=" + FRacine + "/httpsys"};
    options.Environnement->insert(options.Environnement->end(), AVariables.begin(), AVariables.end());
    std::vector<std::string> arguments{CONTROLEUR_SV, "CONFIG_ADMIN_WINDOWS"};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    return essai::Executer(arguments, kLimiteOutil, options);
  }
  // The rights of the local group "users" on the folder: its access list's and its default list's
  // (-1 when it has no entry).
  static std::pair<int, int> DroitsUtilisateurs(const fs::path& ADossier) {
    SECURITY_DESCRIPTOR sd;
    std::pair<int, int> droits{-1, -1};
    if (!GetFileSecurityW(Utf8Decode(ADossier.string()).c_str(), DACL_SECURITY_INFORMATION, &sd)) return droits;
    const gid_t utilisateurs = ::getgrnam("users")->gr_gid;
    for (const ENTREE_ACL& e : sd.Dacl.Entrees)
      if (e.Type == TypeEntreeAcl::Groupe && e.Id == utilisateurs) droits.first = e.Droits;
    for (const ENTREE_ACL& e : sd.DaclParDefaut.Entrees)
      if (e.Type == TypeEntreeAcl::Groupe && e.Id == utilisateurs) droits.second = e.Droits;
    return droits;
  }
};

// Split at blanks, as a shell would split an unquoted command line.
std::vector<std::string> Mots(const std::string& ATexte) {
  std::vector<std::string> mots;
  std::istringstream flux(ATexte);
  for (std::string mot; flux >> mot;) mots.push_back(mot);
  return mots;
}

// The top-level windows of an X server as the test sees them (no window manager runs).
class TEcranX {
 public:
  struct TFenetre {
    xcb_window_t Id = 0;
    std::string Nom;
    int Largeur = 0, Hauteur = 0;
    bool Decoree = true;  // asks the window manager for a frame
  };
  explicit TEcranX(const std::string& AAffichage) : FConnexion(xcb_connect(AAffichage.c_str(), nullptr)) {}
  ~TEcranX() { xcb_disconnect(FConnexion); }
  bool Connecte() const { return xcb_connection_has_error(FConnexion) == 0; }

  // The windows shown.
  std::vector<TFenetre> Fenetres() {
    std::vector<TFenetre> fenetres;
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(FConnexion)).data->root;
    xcb_query_tree_reply_t* arbre = xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, racine), nullptr);
    if (arbre == nullptr) return fenetres;
    const xcb_window_t* enfants = xcb_query_tree_children(arbre);
    for (int i = 0; i < xcb_query_tree_children_length(arbre); ++i) {
      xcb_get_window_attributes_reply_t* a =
          xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, enfants[i]), nullptr);
      const bool visible = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
      free(a);
      if (!visible) continue;
      TFenetre f;
      f.Id = enfants[i];
      f.Nom = Propriete(f.Id, Atome("_NET_WM_NAME"));
      const std::string motif = Propriete(f.Id, Atome("_MOTIF_WM_HINTS"));
      // Flags, functions, decorations: decorations 0 under the decorations flag is a frameless window.
      uint32_t champs[3] = {0, 0, 1};
      std::memcpy(champs, motif.data(), std::min(motif.size(), sizeof(champs)));
      f.Decoree = !(champs[0] & 2) || champs[2] != 0;
      if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(FConnexion, xcb_get_geometry(FConnexion, f.Id), nullptr)) {
        f.Largeur = g->width;
        f.Hauteur = g->height;
        free(g);
      }
      fenetres.push_back(f);
    }
    free(arbre);
    return fenetres;
  }
  // The windowing system's close, as a window manager asks it.
  void Fermer(xcb_window_t AFenetre) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = AFenetre;
    e.type = Atome("WM_PROTOCOLS");
    e.data.data32[0] = Atome("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnexion, 0, AFenetre, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(FConnexion);
  }

 private:
  xcb_atom_t Atome(const char* ANom) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(FConnexion, xcb_intern_atom(FConnexion, 0, uint16_t(std::strlen(ANom)), ANom), nullptr);
    const xcb_atom_t atome = r != nullptr ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return atome;
  }
  std::string Propriete(xcb_window_t AFenetre, xcb_atom_t AAtome) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        FConnexion, xcb_get_property(FConnexion, 0, AFenetre, AAtome, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::string valeur;
    if (r != nullptr) valeur.assign(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
    free(r);
    return valeur;
  }
  xcb_connection_t* FConnexion;
};

}  // namespace

TEST_F(ConfigAdminWindows, WithADisplayTheRunModeOpensTheSkinnedWindow) {
  essai::TXvfb xvfb("1280x1024x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  FEnvironnement.push_back("DISPLAY=" + xvfb.Affichage());
  FEnvironnement.push_back("SOLVARA_REGISTRE=" + FRacine + "/registre");
  // Fontconfig keeps a cache it never frees once text is drawn, and D-Bus (asked by Qt for the
  // desktop session) a buffer: neither is a leak of the program's.
  FEnvironnement.push_back(e2e::OptionsFuitesAffichage(FRacine));
  // Only the services page: nothing to say before it.
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Services des essais";
  requete.Affichages = BitAffichage(cawServices);
  const pid_t outil = Lancer({"CONFIG_ADMIN_WINDOWS", Utf8Encode(ParamConfigAdminWindowsEnChaine(requete))}, FRacine + "/erreurs");
  TEcranX ecran(xvfb.Affichage());
  ASSERT_TRUE(ecran.Connecte());
  std::optional<TEcranX::TFenetre> fenetre;
  for (int i = 0; i < 4500 && !fenetre; ++i) {
    for (const TEcranX::TFenetre& f : ecran.Fenetres())
      if (f.Nom == "Services des essais") fenetre = f;
    int statut = 0;
    if (!fenetre && ::waitpid(outil, &statut, WNOHANG) == outil) {
      std::erase(FProcessus, outil);
      FAIL() << "ended without a window: " << Lire(FRacine + "/erreurs");
    }
    if (!fenetre) ::poll(nullptr, 0, 20);
  }
  ASSERT_TRUE(fenetre) << Lire(FRacine + "/erreurs");
  // The program's own borderless window at its stored size (the tool's pages had a frame).
  EXPECT_FALSE(fenetre->Decoree);
  EXPECT_GE(fenetre->Largeur, 900);
  EXPECT_GE(fenetre->Hauteur, 566);
  ecran.Fermer(fenetre->Id);
  int statut = -1;
  for (int i = 0; i < 3000; ++i) {
    if (::waitpid(outil, &statut, WNOHANG) == outil) break;
    ::poll(nullptr, 0, 20);
  }
  ASSERT_TRUE(WIFEXITED(statut)) << "still open after the windowing system's close";
  std::erase(FProcessus, outil);
  EXPECT_EQ(WEXITSTATUS(statut), 0) << Lire(FRacine + "/erreurs");
}

TEST_F(ConfigAdminWindows, TheRequestIsOneArgumentReadWholeOrRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "folder rights are given as root";
  ASSERT_NE(::getgrnam("users"), nullptr);
  const fs::path dossier = fs::path(FRacine) / "var/lib/Kelvane/dossier des essais -x --help";
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Droits \"du\" dossier -x; 'a'";
  requete.DossierConfig = Utf8Decode(dossier.string());
  const std::string texte = Utf8Encode(ParamConfigAdminWindowsEnChaine(requete));
  const std::string sansTitre = texte.substr(texte.find(";0;00;") + 6);

  const struct {
    const char* Cas;
    std::vector<std::string> Arguments;
    const char* Erreur;
  } refusees[] = {
      {"split by a shell", Mots(texte), "Paramètre incorrect\n"},
      {"another tag", {"CAW2" + texte.substr(4)}, "Paramètre incorrect\n"},
      {"a field too many", {texte + "x;"}, "Paramètre incorrect\n"},
      {"cut after an escape", {texte + "\\"}, "Chaîne de caractères tronquée\n"},
      {"not a Boolean", {"CAW1;oui;00;" + sansTitre}, "'oui' n'est pas une valeur booléenne\n"},
      {"display mask above 7", {"CAW1;0;08;" + sansTitre}, "Paramètre incorrect\n"},
  };
  for (const auto& c : refusees) {
    SCOPED_TRACE(c.Cas);
    const essai::TResultatProgramme r = Executer(c.Arguments);
    ASSERT_TRUE(r.Termine);
    EXPECT_EQ(r.Statut, 1);
    EXPECT_EQ(r.Sortie, c.Erreur);
    EXPECT_FALSE(fs::exists(dossier));
  }

  const essai::TResultatProgramme r = Executer({texte});
  ASSERT_TRUE(r.Termine);
  EXPECT_EQ(r.Statut, 0) << r.Sortie;
  ASSERT_TRUE(fs::is_directory(dossier)) << r.Sortie;
  // Read, write and execute for the group, in the access list and for what is created inside.
  EXPECT_EQ(DroitsUtilisateurs(dossier), std::make_pair(7, 7));
}

namespace {

// A server's certificate with its key (PEM, the certificate first), valid from 5 January 2030 to
// 6 February 2030 (noon UTC, the same days in every time zone), and its SHA-1 thumbprint.
std::pair<std::string, std::array<BYTE, 20>> CertificatPasEncoreValide() {
  EVP_PKEY* cle = EVP_EC_gen("P-256");
  X509* certificat = X509_new();
  X509_set_version(certificat, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificat), 1);
  ASN1_TIME_set_string_X509(X509_getm_notBefore(certificat), "20300105120000Z");
  ASN1_TIME_set_string_X509(X509_getm_notAfter(certificat), "20300206120000Z");
  X509_NAME* nom = X509_get_subject_name(certificat);
  X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("serveur.essai"), -1, -1, 0);
  X509_set_issuer_name(certificat, nom);
  X509_set_pubkey(certificat, cle);
  X509V3_CTX contexte;
  X509V3_set_ctx_nodb(&contexte);
  X509V3_set_ctx(&contexte, certificat, certificat, nullptr, nullptr, 0);
  X509_EXTENSION* usage = X509V3_EXT_conf_nid(nullptr, &contexte, NID_ext_key_usage, "serverAuth");
  X509_add_ext(certificat, usage, -1);
  X509_EXTENSION_free(usage);
  X509_sign(certificat, cle, EVP_sha256());
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificat);
  PEM_write_bio_PrivateKey(bio, cle, nullptr, nullptr, 0, nullptr, nullptr);
  char* donnees = nullptr;
  const long taille = BIO_get_mem_data(bio, &donnees);
  std::pair<std::string, std::array<BYTE, 20>> resultat{std::string(donnees, size_t(taille)), {}};
  unsigned int longueur = 0;
  X509_digest(certificat, EVP_sha1(), resultat.second.data(), &longueur);
  BIO_free(bio);
  X509_free(certificat);
  EVP_PKEY_free(cle);
  return resultat;
}

}  // namespace

// The elevated run mode writes a certificate's validity in the short date form of the locale it
// was given (the launch passes the user's locale on): an HTTPS prefix reserved over a port bound
// to a certificate not valid yet says so with both dates in that form.
TEST_F(ConfigAdminWindows, TheValidityOfACertificateIsWrittenInTheLocalesShortDateForm) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root changes the machine's configuration";
  for (const char* dossier : {"httpsys", "certificats/machine/MY", "temp"}) fs::create_directories(fs::path(FRacine) / dossier);
  HttpSysDefinirDossierConfiguration(FRacine + "/httpsys");
  CertDefinirDossier(FRacine + "/certificats");
  const auto [pem, empreinte] = CertificatPasEncoreValide();
  HCERTSTORE magasin = CertOpenSystemStoreW(u"MY", CERT_SYSTEM_STORE_LOCAL_MACHINE);
  ASSERT_NE(magasin, HCERTSTORE(0));
  EXPECT_EQ(CertImporterCertificats(magasin, std::vector<BYTE>(pem.begin(), pem.end()), std::string()), 1);
  CertCloseStore(magasin);
  EXPECT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_SSL_SET{u"0.0.0.0:8443", empreinte, {}, u""}), DWORD(ERROR_SUCCESS));
  HttpSysDefinirDossierConfiguration(std::string());
  CertDefinirDossier(std::string());

  const struct {
    const char* Locale;
    const char* Chemin;
    const char* Debut;
    const char* Fin;
  } cas[] = {
      {"en_US.UTF-8", "/essai-en/", "1/5/30", "2/6/30"},
      {"de_DE.UTF-8", "/essai-de/", "05.01.30", "06.02.30"},
      {"C.UTF-8", "/essai-c/", "05/01/2030", "06/02/2030"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Locale);
    TypeParamConfigAdminWindows requete;
    requete.Titre = u"Certificat des essais";
    requete.UrlAReserver = Utf8Decode(std::string("https://+:8443") + c.Chemin);
    const essai::TResultatProgramme r = Executer({Utf8Encode(ParamConfigAdminWindowsEnChaine(requete))},
                                                 {"SOLVARA_CERTIFICATS=" + FRacine + "/certificats", std::string("LC_ALL=") + c.Locale});
    ASSERT_TRUE(r.Termine);
    EXPECT_NE(r.Sortie.find(std::string("La liaison avec un certificat pour le masque réseau 0.0.0.0:8443 est invalide : Le "
                                        "certificat n'est valide que du ") +
                            c.Debut + " au " + c.Fin + "."),
              std::string::npos)
        << r.Sortie;
  }
}

namespace {

// The run mode on a display of its own showing a request: the machine's configuration the test's
// (reservations, proxy, certificates, registry), the proxy set to a named one; the screen once it
// is still.
class EcranConfigAdminWindows : public ConfigAdminWindows {
 protected:
  void TearDown() override {
    HttpSysDefinirDossierConfiguration(std::string());
    CertDefinirDossier(std::string());
    ConfigAdminWindows::TearDown();
  }
  // The machine's configuration folders of the test, which this process changes too.
  void PreparerMachine() {
    if (FPrepare) return;
    FPrepare = true;
    const std::pair<const char*, const char*> dossiers[] = {
        {"SOLVARA_HTTPSYS", "httpsys"}, {"SOLVARA_WINHTTP", "winhttp"}, {"SOLVARA_CERTIFICATS", "certificats"},
        {"SOLVARA_REGISTRE", "registre"}};
    for (const auto& [variable, dossier] : dossiers) {
      fs::create_directories(fs::path(FRacine) / dossier);
      FEnvironnement.push_back(std::string(variable) + "=" + FRacine + "/" + dossier);
    }
    fs::create_directories(fs::path(FRacine) / "temp");
    HttpSysDefinirDossierConfiguration(FRacine + "/httpsys");
    CertDefinirDossier(FRacine + "/certificats");
    WinHttpDefinirDossierConfiguration(FRacine + "/winhttp");
    EXPECT_TRUE(WinHttpSetDefaultProxyConfiguration({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "proxy.essai:3128", "<local>;*.essai"}));
    WinHttpDefinirDossierConfiguration(std::string());
  }
  static TypeParamConfigAdminWindows Requete(Byte AAffichages) {
    TypeParamConfigAdminWindows requete;
    requete.Titre = u"Administration Windows des essais";
    requete.Affichages = AAffichages;
    return requete;
  }
  std::optional<TBitmap> Montrer(const essai::TXvfb& AXvfb, Byte AAffichages) { return Montrer(AXvfb, Requete(AAffichages)); }
  std::optional<TBitmap> Montrer(const essai::TXvfb& AXvfb, const TypeParamConfigAdminWindows& ARequete) {
    const std::optional<TBitmap> vide = CapturerEcran(AXvfb.Affichage());
    if (!vide) return std::nullopt;
    Afficher(*this, AXvfb, false);
    PreparerMachine();
    FOutil = Lancer({"CONFIG_ADMIN_WINDOWS", Utf8Encode(ParamConfigAdminWindowsEnChaine(ARequete))}, FRacine + "/erreurs");
    return CapturerEcranStable(AXvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  }
  // The screen once it shows the reference picture AReference (AttendreReference).
  std::optional<TBitmap> AttendreEcran(const essai::TXvfb& AXvfb, std::vector<const TBitmap*> AExclues,
                                       const std::string& AReference, const TPartieEcran& APartie = {}) {
    return AttendreReference(AXvfb.Affichage(), std::move(AExclues), AReference, APartie,
                             [this] { return Lire(FRacine + "/erreurs"); });
  }
  // Waits, within two minutes, until ACondition holds or the tool has ended.
  bool AttendreQue(const std::function<bool()>& ACondition) {
    for (int i = 0; i < 6000; ++i) {
      if (ACondition()) return true;
      int statut = 0;
      if (::waitpid(FOutil, &statut, WNOHANG) == FOutil) {
        std::erase(FProcessus, FOutil);
        return ACondition();
      }
      ::poll(nullptr, 0, 20);
    }
    return false;
  }
  pid_t FOutil = 0;
  bool FPrepare = false;
};

}  // namespace

TEST_F(EcranConfigAdminWindows, TheHttpAndProxyTabsShowTheMachinesConfiguration) {
  essai::TXvfb xvfb("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  ASSERT_TRUE(Montrer(xvfb, BitAffichage(cawServeurHttp) | BitAffichage(cawProxyWinhttp)).has_value()) << Lire(FRacine + "/erreurs");
  // The reservations tab first, with its creation row, the bindings and proxy tabs beside it.
  ASSERT_TRUE(AttendreEcran(xvfb, {}, "ConfigAdminWindowsHttpProxy.png").has_value());
  TEcranX x(xvfb.Affichage());
  ASSERT_TRUE(x.Connecte());
  std::optional<TEcranX::TFenetre> fenetre;
  for (const TEcranX::TFenetre& f : x.Fenetres())
    if (f.Nom == "Administration Windows des essais") fenetre = f;
  ASSERT_TRUE(fenetre) << Lire(FRacine + "/erreurs");
  x.Fermer(fenetre->Id);
  EXPECT_EQ(Attendre(FOutil), 0) << Lire(FRacine + "/erreurs");
}

TEST_F(EcranConfigAdminWindows, AnotherAccountSeesTheProxyTabReadOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs the tool as another account from root";
  essai::TXvfb xvfb("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  ::chmod(FRacine.c_str(), 0755);
  FUid = 65534;
  FGid = 65534;
  ASSERT_TRUE(Montrer(xvfb, BitAffichage(cawProxyWinhttp)).has_value()) << Lire(FRacine + "/erreurs");
  // The machine's proxy shown greyed, and the message over the window.
  EXPECT_TRUE(AttendreEcran(xvfb, {}, "ConfigAdminWindowsProxyLectureSeule.png").has_value());
}

namespace {

// The screen of a root account (only root changes the machine's configuration) on an X server of
// the test's own, the configuration folders ready for the test to fill.
class EcranMachineConfigAdminWindows : public EcranConfigAdminWindows {
 protected:
  void SetUp() override {
    EcranConfigAdminWindows::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "only root changes the machine's configuration";
    FXvfb.emplace("1024x768x24");
    EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
    ASSERT_FALSE(FXvfb->Affichage().empty()) << "Xvfb did not start";
    PreparerMachine();
  }
  std::optional<essai::TXvfb> FXvfb;
};

// The access list of a reservation as the machine's configuration holds it (empty: none).
std::u16string SddlReservation(const std::u16string& APrefixe) {
  HTTP_SERVICE_CONFIG_URLACL_SET reservation;
  return HttpQueryServiceConfigurationExacte(APrefixe, reservation) == ERROR_SUCCESS ? reservation.pStringSecurityDescriptor
                                                                                     : std::u16string();
}

// Where the reservations tab of a 1024 × 768 screen shows its rows (each 19 pixels high while its
// rights take one line, and a line between two): the first reservation's top, a point of the prefix column beyond its
// text, and one of the rights column; the access-list editor's top left corner.
constexpr int kHautPremiereReservation = 230;
constexpr int kXFinPrefixes = 440;
constexpr int kXDroits = 600;
constexpr int kEditeurX = 302, kEditeurY = 234;
// The bindings tab: the port entry's line, the binding button.
constexpr int kXPort = 185, kYPort = 266;
constexpr int kXBoutonLiaisons = 380;
// The services tab: the first service's line.
constexpr int kYPremierService = 202;

bool VertFiltre(const TypeCouleurRGB& APixel) { return APixel.Rouge == 192 && APixel.Vert == 220 && APixel.Bleu == 192; }

}  // namespace

// The reservations the machine holds, sorted (HTTPS first), those whose path begins with the
// request's filter on green, the explanation naming it; a click on a reservation's rights opens
// the access-list editor, and the list edited there becomes the reservation's.
TEST_F(EcranMachineConfigAdminWindows, TheReservationsShowTheFilterAndTheirRightsAreEditedFromTheList) {
  const essai::TXvfb& xvfb = *FXvfb;
  for (const auto& [prefixe, sddl] : {std::pair{u"http://+:8080/planning/", u"D:(A;;GX;;;BU)"},
                                      std::pair{u"http://+:8080/autre/", u"D:(A;;GX;;;BU)"},
                                      std::pair{u"https://+:8443/planning/sv/", u"D:(A;;GA;;;BU)"}})
    ASSERT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{prefixe, sddl}), DWORD(ERROR_SUCCESS));
  TypeParamConfigAdminWindows requete = Requete(BitAffichage(cawServeurHttp));
  requete.FiltreReservations = u"/planning/";
  ASSERT_TRUE(Montrer(xvfb, requete).has_value()) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> ecran = AttendreEcran(xvfb, {}, "ConfigAdminWindowsReservationsFiltre.png");
  ASSERT_TRUE(ecran.has_value());
  // Beyond the prefixes' text, each row in order: https://+:8443/planning/sv/, http://+:8080/autre/,
  // http://+:8080/planning/.
  const bool attendus[] = {true, false, true};
  for (int rang = 0; rang < 3; ++rang) {
    SCOPED_TRACE(rang);
    EXPECT_EQ(VertFiltre(ecran->ScanLine(kHautPremiereReservation + rang * 20 + 10)[kXFinPrefixes]), attendus[rang]);
  }

  // The rights of http://+:8080/autre/: its one entry removed, "delegate" given to the group
  // "users" instead.
  Xdo(xvfb, {"mousemove", std::to_string(kXDroits), std::to_string(kHautPremiereReservation + 20 + 10), "sleep", "0.3",
             "click", "--repeat", "2", "--delay", "80", "1"});
  const std::optional<TBitmap> editeur = AttendreEcran(xvfb, {&*ecran}, "ConfigAdminWindowsEditeurSddl.png");
  ASSERT_TRUE(editeur.has_value()) << Lire(FRacine + "/erreurs");
  Cliquer(xvfb, kEditeurX + 60, kEditeurY + 36);   // the entry
  Cliquer(xvfb, kEditeurX + 364, kEditeurY + 228);  // "Supprimer"
  Cliquer(xvfb, kEditeurX + 100, kEditeurY + 177);  // the account
  Saisir(xvfb, "@users");
  Cliquer(xvfb, kEditeurX + 300, kEditeurY + 172);  // "Déléguer"
  Cliquer(xvfb, kEditeurX + 56, kEditeurY + 228);   // "Autoriser"
  Cliquer(xvfb, kEditeurX + 278, kEditeurY + 278);  // "OK"
  ASSERT_NE(::getgrnam("users"), nullptr);
  const std::u16string attendu = u"D:(A;;GW;;;S-1-22-2-" + Utf8Decode(std::to_string(::getgrnam("users")->gr_gid)) + u")";
  EXPECT_TRUE(AttendreQue([&] { return SddlReservation(u"http://+:8080/autre/") == attendu; }))
      << Utf8Encode(SddlReservation(u"http://+:8080/autre/")) << Lire(FRacine + "/erreurs");
  EXPECT_EQ(SddlReservation(u"http://+:8080/planning/"), u"D:(A;;GX;;;BU)");
  const std::optional<TBitmap> apres = AttendreEcran(xvfb, {&*ecran}, "ConfigAdminWindowsReservationsDroitsModifies.png");
  ASSERT_TRUE(apres.has_value());
}

// From the bindings tab: a port typed, the button, a certificate of the machine's store "MY"
// picked in the dialog; the port is bound to it for each family the machine opens sockets with,
// the success said and the bindings listed with the certificate's subject.
TEST_F(EcranMachineConfigAdminWindows, ABindingIsMadeFromTheScreenWithACertificateOfTheStore) {
  const essai::TXvfb& xvfb = *FXvfb;
  essai::TCertificatsEssai certificats;
  certificats.Emettre("serveur.essai", "DNS:serveur.essai");
  std::string contenu = Lire(certificats.Chemin("serveur.essai.pem")) + Lire(certificats.Chemin("serveur.essai.key"));
  fs::create_directories(fs::path(FRacine) / "certificats/machine/MY");
  HCERTSTORE magasin = CertOpenSystemStoreW(u"MY", CERT_SYSTEM_STORE_LOCAL_MACHINE);
  ASSERT_NE(magasin, HCERTSTORE(0));
  EXPECT_EQ(CertImporterCertificats(magasin, std::vector<BYTE>(contenu.begin(), contenu.end()), std::string()), 1);
  CertCloseStore(magasin);

  const std::optional<TBitmap> ecran = Montrer(xvfb, BitAffichage(cawServeurHttp));
  ASSERT_TRUE(ecran.has_value()) << Lire(FRacine + "/erreurs");
  Cliquer(xvfb, 300, 122);  // "Liaisons avec les certificats"
  const std::optional<TBitmap> onglet = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(onglet.has_value());
  // Port 8443 instead of 443.
  Xdo(xvfb, {"mousemove", std::to_string(kXPort), std::to_string(kYPort), "click", "--repeat", "3", "1"});
  Saisir(xvfb, "8443");
  Cliquer(xvfb, kXBoutonLiaisons, kYPort);
  // The store's one certificate is picked.
  const std::optional<TBitmap> choix = EcranSuivant(xvfb.Affichage(), {&*onglet});
  ASSERT_TRUE(choix.has_value());
  AuDialogue(xvfb, {"key", "Return"});
  std::vector<std::u16string> attendues;
  const auto ouvre = [](int AFamille) {
    const int s = ::socket(AFamille, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s >= 0) ::close(s);
    return s >= 0;
  };
  if (ouvre(AF_INET)) attendues.push_back(u"0.0.0.0:8443");
  if (ouvre(AF_INET6)) attendues.push_back(u"[::]:8443");
  const auto liaisons = [] {
    std::vector<std::u16string> masques;
    HTTP_SERVICE_CONFIG_SSL_SET liaison;
    for (DWORD jeton = 0; HttpQueryServiceConfiguration(jeton, liaison) == ERROR_SUCCESS; ++jeton) masques.push_back(liaison.IpPort);
    std::sort(masques.begin(), masques.end());
    return masques;
  };
  std::sort(attendues.begin(), attendues.end());
  EXPECT_TRUE(AttendreQue([&] { return liaisons() == attendues; })) << Lire(FRacine + "/erreurs");
  // "Liaisons créées avec succès", then the list (the pictures are those of a machine with both
  // families).
  const bool deuxFamilles = attendues.size() == 2;
  const std::optional<TBitmap> message = deuxFamilles ? AttendreEcran(xvfb, {&*choix}, "ConfigAdminWindowsLiaisonsCreees.png")
                                                      : EcranSuivant(xvfb.Affichage(), {&*choix});
  ASSERT_TRUE(message.has_value());
  AuDialogue(xvfb, {"key", "Return"});
  const std::optional<TBitmap> liste = deuxFamilles ? AttendreEcran(xvfb, {&*message}, "ConfigAdminWindowsListeLiaisons.png")
                                                    : EcranSuivant(xvfb.Affichage(), {&*message});
  ASSERT_TRUE(liste.has_value());
}

// A request that installs the controller's service: its unit and the companion that restarts it
// after a failure are written, the success said, and the services tab lists it; selected, it shows
// its description and executable.
TEST_F(EcranMachineConfigAdminWindows, AnInstalledServiceIsListedWithItsDescription) {
  const essai::TXvfb& xvfb = *FXvfb;
  // systemd's stand-in: every order succeeds, the service is stopped.
  const std::string systemctl = FRacine + "/systemctl";
  std::ofstream(systemctl) << "#!/bin/sh\n[ \"$1\" = is-active ] && echo inactive\nexit 0\n";
  fs::permissions(systemctl, fs::perms::owner_all);
  FEnvironnement.push_back("SOLVARA_SYSTEMCTL=" + systemctl);
  FEnvironnement.push_back("SOLVARA_COMPTE_SERVICE=root");
  fs::create_directories(fs::path(FRacine) / "unites");
  TypeParamConfigAdminWindows requete = Requete(BitAffichage(cawServices));
  requete.ServiceWindows.Action = GASW_Creation;
  requete.ServiceWindows.NomApplication = u"Ctrl SV 120";
  requete.ServiceWindows.Identifiant = u"CTRLSV120Service";
  requete.ServiceWindows.Titre = u"Ctrl SV 120";
  requete.ServiceWindows.Description = u"Serveur de planning des essais (100%)";
  requete.ServiceWindows.Executable = Utf8Decode(CONTROLEUR_SV);
  ASSERT_TRUE(Montrer(xvfb, requete).has_value()) << Lire(FRacine + "/erreurs");
  const std::string unite = Lire(FRacine + "/unites/CTRLSV120Service.service");
  for (const char* ligne : {"Description=Kelvane - Ctrl SV 120\n", "X-Description=Serveur de planning des essais (100%%)\n",
                            "OnFailure=CTRLSV120Service-relance.service\n"})
    EXPECT_NE(unite.find(ligne), std::string::npos) << ligne << unite;
  EXPECT_NE(Lire(FRacine + "/unites/CTRLSV120Service-relance.service").find("ExecStart=/bin/sleep 900\n"), std::string::npos);
  const std::optional<TBitmap> message = AttendreEcran(xvfb, {}, "ConfigAdminWindowsServiceInstalle.png");
  ASSERT_TRUE(message.has_value());
  AuDialogue(xvfb, {"key", "Return"});
  const std::optional<TBitmap> liste = EcranSuivant(xvfb.Affichage(), {&*message});
  ASSERT_TRUE(liste.has_value());
  Cliquer(xvfb, 200, kYPremierService);
  // Above the executable's line, whose path is the build's.
  const std::optional<TBitmap> selection = AttendreEcran(xvfb, {&*liste}, "ConfigAdminWindowsServiceSelectionne.png",
                                                        ZoneEcran(TRect{0, 0, 1024, 590}));
  ASSERT_TRUE(selection.has_value());
}

// The option file beside the program, read by each tool mode as by the controller's run (a tool
// has an argument: no question is asked): its option is applied and journalled before the mode's
// work, even one that then fails.
TEST_F(ConfigAdminWindows, EachToolModeAppliesTheOptionFileBesideTheProgram) {
  const fs::path programme = InstallerProgrammeAPart(fs::path(FRacine) / "programme");
  EcrireFichierOptions(programme, "Options CommunProduits", kOptionSddlReservations);
  const std::vector<std::string> modes[] = {{"CONFIG_ADMIN_WINDOWS", "CAW1;requete illisible"},
                                            {"INSTALLATION_HB", "CIHB1;parametre illisible"}};
  for (const std::vector<std::string>& mode : modes) {
    SCOPED_TRACE(mode[0]);
    essai::TOptionsProgramme options;
    options.AvecErreurs = true;
    options.Environnement = std::vector<std::string>{"SOLVARA_RACINE=" + FRacine, "HOME=" + FRacine, "PATH=/usr/bin:/bin",
                                                     "TEMP=" + FRacine + "/temp"};
    std::vector<std::string> arguments{programme.string()};
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    const essai::TResultatProgramme resultat = essai::Executer(arguments, kLimiteOutil, options);
    EXPECT_TRUE(resultat.Termine && resultat.Statut != 0) << resultat.Sortie;
    EXPECT_NE(resultat.Sortie.find(kJournalSddlReservations), std::string::npos) << resultat.Sortie;
  }
}

// The elevated screen honours the option of the file beside the program: the rights of a
// reservation are followed by their access list's text, on a second line of the row.
TEST_F(EcranMachineConfigAdminWindows, TheOptionFileShowsTheAccessListsTextInTheReservations) {
  const essai::TXvfb& xvfb = *FXvfb;
  FProgramme = InstallerProgrammeAPart(fs::path(FRacine) / "programme").string();
  EcrireFichierOptions(FProgramme, "Options CommunProduits", kOptionSddlReservations);
  ASSERT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{u"http://+:8080/planning/", u"D:(A;;GX;;;BU)"}),
            DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(Montrer(xvfb, BitAffichage(cawServeurHttp)).has_value()) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(AttendreEcran(xvfb, {}, "ConfigAdminWindowsReservationsSddl.png").has_value());
  EXPECT_NE(Lire(FRacine + "/erreurs").find(kJournalSddlReservations), std::string::npos) << Lire(FRacine + "/erreurs");
  TEcranX x(xvfb.Affichage());
  ASSERT_TRUE(x.Connecte());
  for (const TEcranX::TFenetre& f : x.Fenetres())
    if (f.Nom == "Administration Windows des essais") x.Fermer(f.Id);
  EXPECT_EQ(Attendre(FOutil), 0) << Lire(FRacine + "/erreurs");
}

TEST_F(EcranConfigAdminWindows, AFailedStartTellsSystemctlsReasonAndThePropertiesFit) {
  essai::TXvfb xvfb("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  // A stopped service of the suite, and a systemctl whose start fails as systemd's does.
  fs::create_directories(fs::path(FRacine) / "unites");
  std::ofstream(fs::path(FRacine) / "unites/essai.service")
      << "[Unit]\nDescription=Kelvane - Service des essais\nX-Description=Le service des essais\n[Service]\n"
         "Type=notify\nExecStart=\"/usr/bin/true\" -svc\n";
  const fs::path systemctl = fs::path(FRacine) / "systemctl";
  std::ofstream(systemctl) << "#!/bin/sh\ncase \"$1\" in\n"
                              "  is-active) echo inactive; exit 3;;\n"
                              "  show) echo ExecMainStatus=0;;\n"
                              "  start) echo \"Job for $2 failed because the control process exited with error code.\" >&2; exit 1;;\n"
                              "esac\n";
  fs::permissions(systemctl, fs::perms::owner_all);
  FEnvironnement.push_back("SOLVARA_SYSTEMCTL=" + systemctl.string());
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Services des essais";
  requete.Affichages = BitAffichage(cawServices);
  requete.ServiceWindows.Action = GASW_Demarrage;
  requete.ServiceWindows.Identifiant = u"essai";
  requete.ServiceWindows.NomApplication = u"Service des essais";
  ASSERT_TRUE(Montrer(xvfb, requete).has_value()) << Lire(FRacine + "/erreurs");
  // The failure with the command, its exit status and what it said: the dialog alone, so that its
  // lines weigh in the comparison.
  const std::optional<TBitmap> echec =
      AttendreEcran(xvfb, {}, "ConfigAdminWindowsDemarrageEchoue.png", ZoneEcran(TRect{290, 282, 735, 487}));
  ASSERT_TRUE(echec.has_value());
  AuDialogue(xvfb, {"key", "Return"});
  const std::optional<TBitmap> renouveler = EcranSuivant(xvfb.Affichage(), {&*echec});
  ASSERT_TRUE(renouveler.has_value());
  AuDialogue(xvfb, {"key", "Return"});
  const std::optional<TBitmap> page = EcranSuivant(xvfb.Affichage(), {&*renouveler});
  ASSERT_TRUE(page.has_value());
  // The service selected: its properties whole below the list.
  Cliquer(xvfb, 300, 202);
  const std::optional<TBitmap> proprietes = AttendreEcran(xvfb, {&*page}, "ConfigAdminWindowsProprietesService.png");
  ASSERT_TRUE(proprietes.has_value());
}

namespace {

// The owner and mode of a file.
std::tuple<uid_t, gid_t, mode_t> Proprietaire(const fs::path& AChemin) {
  struct stat etat {};
  if (::stat(AChemin.c_str(), &etat) != 0) return {uid_t(-1), gid_t(-1), 0};
  return {etat.st_uid, etat.st_gid, etat.st_mode & 07777};
}

}  // namespace

// A creation of the controller's service whose "systemctl enable" fails leaves the machine as it
// was: the account and group made for it, the folders it made and its unit files go, what was
// there keeps its owner and mode; the journal says what was tried and why it failed (the
// service's administration journal when its data folder was there, else the program's journal).
TEST_F(ConfigAdminWindows, AFailedServiceCreationIsUndoneAndJournalled) {
  if (::geteuid() != 0) GTEST_SKIP() << "services are created as root";
  ASSERT_TRUE(essai::ProgrammePresent("/usr/sbin/useradd")) << "useradd (package passwd)";
  // systemd's stand-in: enabling fails, as a masked unit's does.
  const fs::path systemctl = fs::path(FRacine) / "systemctl";
  std::ofstream(systemctl) << "#!/bin/sh\ncase \"$1\" in\n"
                              "  enable) echo \"Failed to enable unit: Unit file $2 is masked.\" >&2; exit 1;;\n"
                              "  is-active) echo inactive; exit 3;;\n"
                              "esac\nexit 0\n";
  fs::permissions(systemctl, fs::perms::owner_all);
  fs::create_directories(fs::path(FRacine) / "unites");
  const std::string compte = "solvessai" + std::to_string(::getpid() % 100000);
  ASSERT_EQ(::getpwnam(compte.c_str()), nullptr) << compte;
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Service des essais";
  requete.ServiceWindows.Action = GASW_Creation;
  requete.ServiceWindows.NomApplication = u"Ctrl SV 120";
  requete.ServiceWindows.Identifiant = u"CTRLSV120Service";
  requete.ServiceWindows.Titre = u"Ctrl SV 120";
  requete.ServiceWindows.Executable = Utf8Decode(CONTROLEUR_SV);
  const std::vector<std::string> variables{"SOLVARA_SYSTEMCTL=" + systemctl.string(), "SOLVARA_COMPTE_SERVICE=" + compte};
  const std::string attendu = "Échec : Création du service Windows CTRLSV120Service de " + std::string(CONTROLEUR_SV) +
                              " : La commande « systemctl enable CTRLSV120Service.service » a échoué (code de sortie 1).";
  const fs::path donnees = DossierApplication(true) / "VERSION 12-0 (2014)/FR";
  const auto sansTrace = [&] {
    EXPECT_EQ(::getpwnam(compte.c_str()), nullptr) << "the account made for the service stays";
    EXPECT_EQ(::getgrnam(compte.c_str()), nullptr) << "the group made for the service stays";
    EXPECT_FALSE(fs::exists(fs::path(FRacine) / "unites/CTRLSV120Service.service"));
    EXPECT_FALSE(fs::exists(fs::path(FRacine) / "unites/CTRLSV120Service-relance.service"));
  };

  {
    SCOPED_TRACE("nothing there before");
    const essai::TResultatProgramme r = Executer({Utf8Encode(ParamConfigAdminWindowsEnChaine(requete))}, variables);
    ASSERT_TRUE(r.Termine);
    EXPECT_NE(r.Sortie.find("Failed to enable unit: Unit file CTRLSV120Service.service is masked."), std::string::npos) << r.Sortie;
    EXPECT_NE(r.Sortie.find(attendu), std::string::npos) << r.Sortie;
    sansTrace();
    EXPECT_FALSE(fs::exists(fs::path(FRacine) / "var")) << "the folders made for the service stay";
  }
  {
    SCOPED_TRACE("the data folder there before");
    fs::create_directories(donnees);
    fs::permissions(DossierApplication(true), fs::perms(0750));
    std::ofstream(DossierApplication(true) / "garde") << "x";
    fs::permissions(DossierApplication(true) / "garde", fs::perms(0604));
    const auto avant = Proprietaire(DossierApplication(true)), avantFichier = Proprietaire(DossierApplication(true) / "garde");
    const essai::TResultatProgramme r = Executer({Utf8Encode(ParamConfigAdminWindowsEnChaine(requete))}, variables);
    ASSERT_TRUE(r.Termine);
    sansTrace();
    EXPECT_EQ(Proprietaire(DossierApplication(true)), avant);
    EXPECT_EQ(Proprietaire(DossierApplication(true) / "garde"), avantFichier);
    const std::string journal = Lire(donnees / "JournauxAdmin/JournalAdmin.xml");
    EXPECT_NE(journal.find("<CATEGORIE>HIST</CATEGORIE>"), std::string::npos) << journal;
    EXPECT_NE(journal.find(attendu), std::string::npos) << journal << r.Sortie;
  }
}
