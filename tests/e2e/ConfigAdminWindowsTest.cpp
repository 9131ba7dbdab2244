// The built controller's administration run mode, as the program's windows start it elevated: the
// request is its one argument, written by the request's own conversion. A request whose folder
// name holds blanks and dashes gives that folder the rights it asks for; a malformed request, or
// one split into several arguments, is refused before anything changes. With a display (an Xvfb
// of the test's own) the run mode opens the program's skinned window holding the
// Windows-administration screen: its HTTP and proxy tabs as their reference picture, and, run by
// another account, the proxy tab read-only with the message that says so.
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "application/outils/ParamConfigAdminWindows.h"
#include "foundation/support/String.h"
#include "platform/security/SecurityDescriptor.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/commun/Xvfb.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr auto kLimiteOutil = std::chrono::seconds(60);

class ConfigAdminWindows : public ControleurSV {
 protected:
  // The run mode with these arguments after "CONFIG_ADMIN_WINDOWS", no display, the test's root.
  essai::TResultatProgramme Executer(const std::vector<std::string>& AArguments) const {
    essai::TOptionsProgramme options;
    options.AvecErreurs = true;
    options.Environnement = std::vector<std::string>{
        "SOLVARA_RACINE=" + FRacine, "HOME=" + FRacine, "PATH=/usr/bin:/bin", "TEMP=" + FRacine + "/temp",
        "SOLVARA_UNITES_SYSTEMD=" + FRacine + "/unites", "SOLVARA_REGISTRE=" + FRacine + "/registre",
        "SOLVARA_HTTPSYS=" + FRacine + "/httpsys"};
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

// The run mode on a display of its own showing a request: the machine's configuration the test's
// (reservations, proxy, certificates, registry), the proxy set to a named one; the screen once it
// is still.
class EcranConfigAdminWindows : public ConfigAdminWindows {
 protected:
  std::optional<TBitmap> Montrer(const essai::TXvfb& AXvfb, Byte AAffichages) {
    TypeParamConfigAdminWindows requete;
    requete.Titre = u"Administration Windows des essais";
    requete.Affichages = AAffichages;
    return Montrer(AXvfb, requete);
  }
  std::optional<TBitmap> Montrer(const essai::TXvfb& AXvfb, const TypeParamConfigAdminWindows& ARequete) {
    const std::optional<TBitmap> vide = CapturerEcran(AXvfb.Affichage());
    if (!vide) return std::nullopt;
    Afficher(*this, AXvfb, false);
    const std::pair<const char*, const char*> dossiers[] = {
        {"SOLVARA_HTTPSYS", "httpsys"}, {"SOLVARA_WINHTTP", "winhttp"}, {"SOLVARA_CERTIFICATS", "certificats"},
        {"SOLVARA_REGISTRE", "registre"}};
    for (const auto& [variable, dossier] : dossiers) {
      fs::create_directories(fs::path(FRacine) / dossier);
      FEnvironnement.push_back(std::string(variable) + "=" + FRacine + "/" + dossier);
    }
    fs::create_directories(fs::path(FRacine) / "temp");
    WinHttpDefinirDossierConfiguration(FRacine + "/winhttp");
    EXPECT_TRUE(WinHttpSetDefaultProxyConfiguration({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "proxy.essai:3128", "<local>;*.essai"}));
    WinHttpDefinirDossierConfiguration(std::string());
    FOutil = Lancer({"CONFIG_ADMIN_WINDOWS", Utf8Encode(ParamConfigAdminWindowsEnChaine(ARequete))}, FRacine + "/erreurs");
    return CapturerEcranStable(AXvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAuxReferences(AEcran, AReference), "") << Lire(FRacine + "/erreurs");
  }
  pid_t FOutil = 0;
};

}  // namespace

TEST_F(EcranConfigAdminWindows, TheHttpAndProxyTabsShowTheMachinesConfiguration) {
  essai::TXvfb xvfb("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  const std::optional<TBitmap> ecran = Montrer(xvfb, BitAffichage(cawServeurHttp) | BitAffichage(cawProxyWinhttp));
  ASSERT_TRUE(ecran.has_value()) << Lire(FRacine + "/erreurs");
  // The reservations tab first, with its creation row, the bindings and proxy tabs beside it.
  ComparerEcran(*ecran, "ConfigAdminWindowsHttpProxy.png");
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
  const std::optional<TBitmap> ecran = Montrer(xvfb, BitAffichage(cawProxyWinhttp));
  ASSERT_TRUE(ecran.has_value()) << Lire(FRacine + "/erreurs");
  // The machine's proxy shown greyed, and the message over the window.
  ComparerEcran(*ecran, "ConfigAdminWindowsProxyLectureSeule.png");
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
  const std::optional<TBitmap> echec = Montrer(xvfb, requete);
  ASSERT_TRUE(echec.has_value()) << Lire(FRacine + "/erreurs");
  // The failure with the command, its exit status and what it said: the dialog alone, so that its
  // lines weigh in the comparison.
  ComparerEcran(Decouper(*echec, TRect{290, 282, 735, 487}), "ConfigAdminWindowsDemarrageEchoue.png");
  AuDialogue(xvfb, {"key", "Return"});
  const std::optional<TBitmap> renouveler = EcranSuivant(xvfb.Affichage(), {&*echec});
  ASSERT_TRUE(renouveler.has_value());
  AuDialogue(xvfb, {"key", "Return"});
  const std::optional<TBitmap> page = EcranSuivant(xvfb.Affichage(), {&*renouveler});
  ASSERT_TRUE(page.has_value());
  // The service selected: its properties whole below the list.
  Cliquer(xvfb, 300, 202);
  const std::optional<TBitmap> proprietes = EcranSuivant(xvfb.Affichage(), {&*page});
  ASSERT_TRUE(proprietes.has_value());
  ComparerEcran(*proprietes, "ConfigAdminWindowsProprietesService.png");
}
