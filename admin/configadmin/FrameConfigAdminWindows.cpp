/*
 * Builds and runs the four tabs for URL reservations, certificate bindings, the HTTP proxy and
 * services. InitialiserFrame creates the logic objects, the dialog hooks and the controls;
 * AppliquerParametres later chooses the tabs, runs the requested steps and loads the data. The
 * lists draw straight from FReservations, FDroitsEnClair, FLiaisons and the services of FConfig,
 * so a change goes through FAdminHttp or FConfig and is followed by a reload. The editing handlers
 * of the reservation and binding lists catch Exception and show it, whereas ReserverPrefixe and
 * EcrireProxyParDefaut let it through to their caller.
 */
#include "admin/configadmin/FrameConfigAdminWindows.h"

#include <grp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "admin/configadmin/DialoguesCertificats.h"
#include "admin/configadmin/EditeurSddl.h"
#include "application/messages/MessagesSimples.h"
#include "application/outils/CompteService.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/securite/Certificat.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/onglets/KvbsSkinTabs.h"
#include "ui/controls/onglets/UtilAffichageListeActions.h"
#include "ui/controls/saisie/KvEditEntier.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/skinliste/KvSkinListe.h"

RESOURCESTRING(FrameConfigAdminWindows_RS_OngletReservations, u"Préfixes d'URL réservés");
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletLiaisons, u"Liaisons avec les certificats");
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletProxy, u"Proxy HTTP");
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletServices, u"Services Windows");
RESOURCESTRING(FrameConfigAdminWindows_RS_Avertissement,
               u"Attention ! Les modifications effectuées ici affectent d'autres programmes sur cet ordinateur.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ExplicationReservations,
               u"Il faut réserver un préfixe d'URL pour le serveur HTTP : cela définit les droits d'utiliser certaines URL "
               u"pour des utilisateurs, des groupes d'utilisateurs ou des services.");
RESOURCESTRING(FrameConfigAdminWindows_RS_FiltreReservations_S,
               u"Les préfixes d'URL sur fond vert sont ceux dont le chemin commence par \"%s\".");
RESOURCESTRING(FrameConfigAdminWindows_RS_ExplicationLiaisons,
               u"Il faut associer un certificat à un port TCP pour activer HTTPS sur ce port. Les certificats doivent être "
               u"dans le magasin de certificats Personnel de l'ordinateur local (et non de l'utilisateur courant pour être "
               u"visibles des services Windows) et doivent avoir pour rôle de garantir l'identité d'un ordinateur distant.");
RESOURCESTRING(FrameConfigAdminWindows_RS_GroupeCreation,
               u"Création de liaisons depuis un certificat dans le magasin de certificats Personnel de l'ordinateur local");
RESOURCESTRING(FrameConfigAdminWindows_RS_PortTcp, u"Port TCP :");
RESOURCESTRING(FrameConfigAdminWindows_RS_GroupeImport,
               u"Import de certificats dans le magasin de certificats Personnel de l'ordinateur local");
RESOURCESTRING(FrameConfigAdminWindows_RS_ExplicationImport,
               u"Cet assistant Windows vous permet d'importer des certificats depuis des fichiers.");
RESOURCESTRING(FrameConfigAdminWindows_RS_LancerAssistant, u"Lancer l'assistant...");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonsV4V6, u"Créer des liaisons IP V4 et IP V6 pour ce port ...");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonV4, u"Créer une liaison IP V4 pour ce port ...");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonV6, u"Créer une liaison IP V6 pour ce port ...");
RESOURCESTRING(FrameConfigAdminWindows_RS_AucunProtocole,
               u"Aucun des deux protocoles IP V4 et IP V6 n'est activé sur ce poste");
RESOURCESTRING(FrameConfigAdminWindows_RS_ExplicationProxy,
               u"Vous pouvez définir ici un serveur proxy pour l'accès à internet depuis cet ordinateur.");
RESOURCESTRING(FrameConfigAdminWindows_RS_AccesDirect, u"Accéder à Internet directement");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServeurProxy, u"Serveur proxy :");
RESOURCESTRING(FrameConfigAdminWindows_RS_PasDeProxyPour,
               u"Ne pas utiliser de proxy pour les adresses commençant par :");
RESOURCESTRING(FrameConfigAdminWindows_RS_EnregistrerConfig, u"Enregistrer la configuration");
RESOURCESTRING(FrameConfigAdminWindows_RS_TesterConfig, u"Tester la configuration");
RESOURCESTRING(FrameConfigAdminWindows_RS_ProxyNonSpecifie, u"Le serveur proxy n'est pas spécifié.");
RESOURCESTRING(FrameConfigAdminWindows_RS_TitreListeServices, u"Liste des services Windows Kelvane :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Actualiser, u"Actualiser");
RESOURCESTRING(FrameConfigAdminWindows_RS_HintActualiser, u"Actualiser la liste des services");
RESOURCESTRING(FrameConfigAdminWindows_RS_ProprietesService, u"  Propriétés du service sélectionné  ");
RESOURCESTRING(FrameConfigAdminWindows_RS_Description, u"Description :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Executable, u"Exécutable :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Fermer, u"Fermer");
RESOURCESTRING(FrameConfigAdminWindows_RS_LancerService, u"Lancer le service");
RESOURCESTRING(FrameConfigAdminWindows_RS_ArreterService, u"Arrêter le service");
RESOURCESTRING(FrameConfigAdminWindows_RS_SupprimerService, u"Supprimer le service");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColPrefixeUrl, u"Préfixe d'URL");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColAutorisations, u"Autorisations");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColVersionProtocole, u"Version du protocole");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColMasqueReseau, u"Masque réseau");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColCertificat, u"Certificat");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColNom, u"Nom");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColEtat, u"État");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColDemarrage, u"Démarrage");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreationReservation, u"Cliquez ici pour réserver un nouveau préfixe d'URL");
RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeReserveAffiche_S, u"Le préfixe d'URL %s est maintenant réservé");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionReservation_S,
               u"Confirmez-vous la suppression de la réservation du préfixe d'URL %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ReservationSupprimee_S,
               u"La réservation du préfixe d'URL %s a été supprimée.");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonsCreees, u"Liaisons créées avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonCreee, u"Liaison créée avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_CertificatIntrouvable_SS,
               u"Certificat %0:s introuvable dans le magasin de certificats %1:s de l'ordinateur local");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionLiaison_S,
               u"Confirmez-vous la suppression de cette liaison avec le certificat %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonSupprimee_S, u"La liaison avec le certificat %s a été supprimée.");
RESOURCESTRING(FrameConfigAdminWindows_RS_EchecLectureProxy, u"La configuration du proxy HTTP de cet ordinateur ne peut pas être lue.");
RESOURCESTRING(FrameConfigAdminWindows_RS_EchecEcritureProxy,
               u"La configuration du proxy HTTP de cet ordinateur ne peut pas être enregistrée.");
RESOURCESTRING(FrameConfigAdminWindows_RS_FermerMalgreTout, u"Souhaitez-vous malgré tout fermer cette fenêtre ?");

namespace {

constexpr int KHauteurLigne = 19;
constexpr int KMargeCellule = 4;
constexpr TColor KCouleurFiltre = 0xC0DCC0;  // red 192, green 220, blue 192
constexpr int KHauteurBas = 38;
// The application identifier of the bindings: {23CB6E9A-ECD5-4ED5-A6BC-65F378452B07} as stored.
constexpr std::array<Byte, 16> KAppIdLiaisons = {0x9A, 0x6E, 0xCB, 0x23, 0xCD, 0xEC, 0xD5, 0x4E,
                                                 0xA6, 0xBC, 0x65, 0xF3, 0x78, 0x45, 0x2B, 0x07};

template <class T>
T* Ajouter(TWinControl* AParent, int ALeft = 0, int ATop = 0, int AWidth = 10, int AHeight = 10) {
  return AjouterControle<T>(*AParent, ALeft, ATop, AWidth, AHeight);
}

// The alignment is set last, so the parent lays out a panel that already has its height and style.
TPanel* Panneau(TWinControl* AParent, TAlign AAlign, int AHauteur) {
  TPanel* panel = Ajouter<TPanel>(AParent, 0, 0, AParent->Width(), AHauteur);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  panel->SetAlign(AAlign);
  return panel;
}

TLabel* Libelle(TWinControl* AParent, const String& ATexte, int ALeft, int ATop, int AWidth = 0) {
  TLabel* label = Ajouter<TLabel>(AParent, ALeft, ATop, AWidth > 0 ? AWidth : 100, 14);
  if (AWidth > 0) {
    label->AutoSize = false;
    label->WordWrap = true;
  }
  label->SetCaption(ATexte);
  return label;
}

// An explanation at the top of a page, word-wrapped.
TLabel* Explication(TWinControl* AParent, const String& ATexte, int AHauteur) {
  TPanel* panel = Panneau(AParent, TAlign::alTop, AHauteur);
  TLabel* label = Ajouter<TLabel>(panel, 6, 4, panel->Width() - 12, AHauteur - 8);
  label->AutoSize = false;
  label->WordWrap = true;
  label->SetAlign(TAlign::alClient);
  label->SetCaption(ATexte);
  return label;
}

// A zero width means a standard button, 75 wide and styled through SetCharteGraphique. A caller
// that passes a width gets that width and no such styling.
TKvbsSkinButton* Bouton(TWinControl* AParent, const String& ATexte, int ALeft, int ATop, int AWidth = 0) {
  TKvbsSkinButton* bouton = Ajouter<TKvbsSkinButton>(AParent, ALeft, ATop, AWidth > 0 ? AWidth : 75, 25);
  bouton->SetCaption(ATexte);
  if (AWidth == 0) bouton->SetCharteGraphique(true);
  return bouton;
}

// The families a socket opens with on this machine.
bool FamilleOuverte(int AFamille) {
  // Creating the socket is enough to tell whether the system supports the family. Nothing is bound
  // or connected, and a success does not mean that an address of that family is configured.
  const int s = ::socket(AFamille, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ::close(s);
  return true;
}

// Replaces from left to right and resumes after the inserted text, so a replacement that contains
// the searched text is not replaced again. ADe must not be empty: an empty text is found at every
// position and the loop would not end.
String Remplacer(String ATexte, std::u16string_view ADe, std::u16string_view AVers) {
  for (std::size_t p = ATexte.find(ADe); p != String::npos; p = ATexte.find(ADe, p + AVers.size()))
    ATexte.replace(p, ADe.size(), AVers);
  return ATexte;
}

// High half first, then low half: the byte 0x9A gives "9A". The twenty bytes of a SHA-1 make forty
// characters, without separators.
String HexaEmpreinte(const TEmpreinteSha1& AEmpreinte) {
  static constexpr char16_t KChiffres[] = u"0123456789ABCDEF";
  String texte;
  for (Byte b : AEmpreinte) {
    texte += KChiffres[b >> 4];
    texte += KChiffres[b & 15];
  }
  return texte;
}

// The service account's group, -1 while it does not exist.
Integer GroupeCompteService() {
  // Looked up on each call, so a group created while the screen is open is found at the next
  // binding.
  const struct group* g = ::getgrnam(Utf8Encode(NomCompteService()).c_str());
  return g != nullptr ? Integer(g->gr_gid) : -1;
}

// An empty text counts as one line, so a row without rights in words keeps the normal height; a
// text with two line feeds counts as three.
int NombreLignes(const String& ATexte) { return 1 + int(std::count(ATexte.begin(), ATexte.end(), u'\n')); }

}  // namespace

// One tester shared by the process, returned by reference so that other code can assign it. It
// starts empty, and TesterConnexionInternet does nothing while it is.
TTesteurParametresProxy& TesteurParametresProxy() {
  static TTesteurParametresProxy testeur;
  return testeur;
}

// The settings are converted from UTF-8 here, and a failed read becomes an Exception, which
// ActualiserProxy turns into a disabled panel.
TypeInfoProxyHttp LireProxyMachine() {
  TProxyWinHttp proxy;
  if (!WinHttpGetDefaultProxyConfiguration(proxy)) throw Exception(FrameConfigAdminWindows_RS_EchecLectureProxy);
  return TypeInfoProxyHttp{proxy.TypeAcces, Utf8Decode(proxy.Proxy), Utf8Decode(proxy.PasDeProxyPour)};
}

// Writes the three values as given, without checking them: for what the user typed,
// LireProxyAffiche has already refused an empty server. A write that fails raises, so the caller
// must be ready to report it.
void EcrireProxyMachine(const TypeInfoProxyHttp& AInfoProxy) {
  const TProxyWinHttp proxy{AInfoProxy.GenreConfig, Utf8Encode(AInfoProxy.ServeurProxy), Utf8Encode(AInfoProxy.PasDeProxyPour)};
  if (!WinHttpSetDefaultProxyConfiguration(proxy)) throw Exception(FrameConfigAdminWindows_RS_EchecEcritureProxy);
}

// The controls are not built here but in InitialiserFrame, so methods that touch them must wait
// until that has run.
TFrameConfigAdminWindows::TFrameConfigAdminWindows(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFrameConfigAdminWindows::~TFrameConfigAdminWindows() = default;

// The steps depend on each other: the handlers set by CreerControles use FConfig and FAdminHttp,
// DefinirProtocoles writes the caption of a button, and AppliquerDroits sets options on the lists,
// so these last two come after CreerControles.
void TFrameConfigAdminWindows::InitialiserFrame() {
  FConfig = std::make_unique<TConfigAdminWindows>(
      [](const TMessageConfigAdmin& AMessage) {
        if (AMessage.Genre == KGenreErreur) {
          AfficherErreur(AMessage.Texte);
        } else {
          AfficherInformation(AMessage.Texte);
        }
      },
      [](const String& AQuestion) { return DemanderConfirmation(AQuestion) == mrYes; });
  FConfig->DefinirPagesHttp(this);
  FAdminHttp = std::make_unique<TAdminConfigHttp>();
  // The four dialogs are held as replaceable functions, and their callers test them first, so an
  // empty one skips its dialog. This one must return true when the text changed, because
  // ModifierDroitsReservation rewrites the reservation on that answer.
  EditerSddl = [this](const String& ATitre, String& ASddl) { return TEditeurSddl::Editer(FormeDe(this), ATitre, DroitsEditablesReservation(), ASddl); };
  ChoisirCertificat = [](const String& AMagasin) {
    Ref<IMagasinCertificats> magasin = OuvrirMagasinCertificatsSysteme(AMagasin, true);
    return ChoisirCertificatDansMagasin(magasin.get());
  };
  MontrerCertificat = [](ICertificat* ACertificat) { AfficherDialogueCertificat(ACertificat); };
  LancerImportCertificats = [](const String& AMagasin) { LancerAssistantImportCertificats(AMagasin); };
  CreerControles();
  DefinirProtocoles(FamilleOuverte(AF_INET), FamilleOuverte(AF_INET6));
  AppliquerDroits();
}

// Builds the frame around the sheets and leaves their content to the four CreerPage methods.
// OnResize is set last, when the lists that ElargirColonnes widens exist.
void TFrameConfigAdminWindows::CreerControles() {
  TPanel* bas = Panneau(this, TAlign::alBottom, KHauteurBas);
  FBtnFermer = Bouton(bas, FrameConfigAdminWindows_RS_Fermer, bas->Width() - 85, 7);
  bas->OnResize = [this, bas](TWinControl*) {
    FBtnFermer->SetBounds(bas->Width() - FBtnFermer->Width() - 8, FBtnFermer->Top(), FBtnFermer->Width(), FBtnFermer->Height());
  };
  FBtnFermer->OnClick = [this](TWinControl*) {
    // Posted rather than closed directly, so the click handler has returned before the form
    // handles WM_CLOSE.
    if (TCustomForm* forme = FormeDe(this)) forme->PostMessage(WM_CLOSE);
  };

  FOnglets = Ajouter<TKvbsSkinPageControl>(this, 0, 0, Width(), Height() - KHauteurBas);
  FOnglets->SetAlign(TAlign::alClient);
  const auto page = [this](const String& ACaption) {
    auto feuille = std::make_unique<TKvbsSkinTabSheet>(FOnglets);
    // The plain pointer is taken before ownership moves to the page control, which then keeps the
    // sheet alive.
    TKvbsSkinTabSheet* p = feuille.get();
    FOnglets->Posseder(std::move(feuille));
    p->SetCaption(ACaption);
    return p;
  };
  FOngletReservations = page(FrameConfigAdminWindows_RS_OngletReservations);
  FOngletLiaisons = page(FrameConfigAdminWindows_RS_OngletLiaisons);
  FOngletProxy = page(FrameConfigAdminWindows_RS_OngletProxy);
  FOngletServices = page(FrameConfigAdminWindows_RS_OngletServices);
  FOnglets->SetActivePageIndex(0);
  CreerPageReservations();
  CreerPageLiaisons();
  CreerPageProxy();
  CreerPageServices();
  OnResize = [this](TWinControl*) { ElargirColonnes(); };
}

// Gives the three lists their common setup: one title row, fixed row height, and hints whose text
// comes from HintCellule. Without ASupprimer, as for the services, deletion stays unwired. The
// reservation list later gets a second fixed row in ActualiserListesHttp.
TKvSkinListe* TFrameConfigAdminWindows::CreerListe(TWinControl* AParent, std::function<void(int)> ASupprimer) {
  TKvSkinListe* liste = Ajouter<TKvSkinListe>(AParent, 0, 0, AParent->Width(), AParent->Height());
  liste->SetAlign(TAlign::alClient);
  liste->Liste().SetFixedRows(1);
  liste->Liste().SetDefaultRowHeight(KHauteurLigne);
  liste->SetScrollBars(TScrollStyle::ssBoth);
  liste->ShowHint = true;
  liste->SurAutoriserHint = [](TWinControl*, int, const std::u16string&) { return true; };
  liste->SurAccederHint = [this, liste](TWinControl*, int AColonne, int ALigne, std::u16string& ANomCol, int&) {
    ANomCol = liste->Liste().GetNomColParRangAffiche(AColonne);
    return HintCellule(liste, ANomCol, ALigne);
  };
  if (ASupprimer) {
    // Row 0 holds the titles.
    liste->SurSuppression = [liste, supprimer = std::move(ASupprimer)](TWinControl*) {
      const int n = liste->Liste().PremiereLigneSelectionnee();
      if (n > 0) supprimer(n - 1);
    };
  }
  return liste;
}

// The list is recognised by comparing AListe with the member pointers, so the member must be
// assigned from CreerListe before its columns are added; otherwise an editable column would get no
// editor. The three drawing functions serve the data cells, the creation row and the title, in
// that order.
void TFrameConfigAdminWindows::AjouterColonne(TKvSkinListe* AListe, const std::u16string& ANom, int ALargeur,
                                              const String& ATitre) {
  TInfoColonneCallbacks::TQuilloEditCellProc edition;
  if (AListe == FListeReservations && ANom == u"PrefixeUrl") {
    // The creation row: a new prefix typed in place.
    edition = [this](TQuilloStringList* L, int ACol, int ARow, TypeToucheDeValidation& ATouche, bool& AContinuer) {
      AContinuer = false;
      // The creation row is the last fixed row: with two fixed rows it is row 1, under the titles.
      // A click on an existing prefix is ignored, since a reservation is not renamed in place.
      if (ARow != L->FixedRows() - 1) return;
      std::u16string texte = u"http://+:80/";
      if (SaisirTexteDansListe(L, ACol, ARow, 10000, false, true, nullptr, ATouche, texte, nullptr)) CreerReservation(texte);
    };
  } else if ((AListe == FListeReservations && ANom == u"Sddl") || (AListe == FListeLiaisons && ANom == u"Certificat")) {
    // These cells open a dialog instead of an editor in the cell. LigneDonnees turns the grid row
    // into a data index and gives -1 on a title or creation row, where nothing happens.
    edition = [this, AListe](TQuilloStringList* L, int, int ARow, TypeToucheDeValidation&, bool& AContinuer) {
      AContinuer = false;
      const int indice = LigneDonnees(AListe, ARow);
      if (indice < 0) return;
      if (AListe == FListeReservations) {
        ModifierDroitsReservation(indice);
      } else {
        AfficherCertificatLiaison(indice);
      }
      (void)L;
    };
  }
  AListe->AjouterColonneProcedures(
      ANom, ALargeur, u"", std::move(edition),
      [this, AListe, ANom](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) {
        DessinerCellule(AListe, ANom, L, ARow, R);
      },
      [AListe](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) {
        TCanvas& canvas = *L->CanvasCourant();
        const String texte = AListe->Liste().LibelleCreationLong;
        EffacerEtDessinerTexte(canvas, R, KMargeCellule, 0, texte, DT_LEFT | DT_VCENTER);
      },
      [ATitre](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) {
        TCanvas& canvas = *L->CanvasCourant();
        TFont police = canvas.Font;
        police.Style |= fsBold;
        canvas.Font = police;
        EffacerEtDessinerTexte(canvas, R, KMargeCellule, 0, ATitre, DT_LEFT | DT_VCENTER);
      });
}

void TFrameConfigAdminWindows::CreerPageReservations() {
  // The explanation starts empty because its text depends on the filter of the request;
  // AppliquerParametres writes it.
  FLabelExplicationReservations = Explication(FOngletReservations, String(), 52);
  FListeReservations = CreerListe(FOngletReservations, [this](int ARang) { SupprimerReservation(ARang); });
  FListeReservations->Liste().LibelleCreationLong = FrameConfigAdminWindows_RS_CreationReservation;
  FListeReservations->Liste().LibelleCreationCourt = FrameConfigAdminWindows_RS_CreationReservation;
  AjouterColonne(FListeReservations, u"PrefixeUrl", 400, FrameConfigAdminWindows_RS_ColPrefixeUrl);
  AjouterColonne(FListeReservations, u"Sddl", 450, FrameConfigAdminWindows_RS_ColAutorisations);
}

void TFrameConfigAdminWindows::CreerPageLiaisons() {
  FLabelExplicationLiaisons =
      Explication(FOngletLiaisons, FrameConfigAdminWindows_RS_ExplicationLiaisons.Texte() + u"\r\n" +
                                       FrameConfigAdminWindows_RS_Avertissement.Texte(), 66);
  TPanel* groupes = Panneau(FOngletLiaisons, TAlign::alTop, 92);
  FGroupBoxCreation = Ajouter<TKvSkinGroupBox>(groupes, 6, 4, 430, 84);
  FGroupBoxCreation->SetCaption(FrameConfigAdminWindows_RS_GroupeCreation);
  Libelle(FGroupBoxCreation, FrameConfigAdminWindows_RS_PortTcp, 10, 30);
  // Left of the button, which grows leftwards to its caption.
  FEdPortTcp = Ajouter<TKvEditEntier>(FGroupBoxCreation, 70, 26, 55, 21);
  // CreerLiaisons puts the text of this field straight into the network mask, so the range of a
  // TCP port is set here.
  FEdPortTcp->SetBornes(false, 1, 65535);
  // 443 is the standard HTTPS port. ReserverPrefixe and PeutFermer replace it with the port of an
  // https prefix.
  FEdPortTcp->SetValeur(443);
  // The caption is left empty because DefinirProtocoles chooses it from the available families.
  FBtnCreerLiaisons = Bouton(FGroupBoxCreation, String(), 150, 24, 270);
  FBtnCreerLiaisons->OnClick = [this](TWinControl*) { CreerLiaisons(); };
  FGroupBoxImport = Ajouter<TKvSkinGroupBox>(groupes, 442, 4, 430, 84);
  FGroupBoxImport->SetCaption(FrameConfigAdminWindows_RS_GroupeImport);
  Libelle(FGroupBoxImport, FrameConfigAdminWindows_RS_ExplicationImport, 10, 22, 290);
  FBtnAssistantImportCertificats = Bouton(FGroupBoxImport, FrameConfigAdminWindows_RS_LancerAssistant, 310, 24, 110);
  FBtnAssistantImportCertificats->OnClick = [this](TWinControl*) { ImporterCertificats(); };
  FListeLiaisons = CreerListe(FOngletLiaisons, [this](int ARang) { SupprimerLiaison(ARang); });
  AjouterColonne(FListeLiaisons, u"StrTypeAdresse", 150, FrameConfigAdminWindows_RS_ColVersionProtocole);
  AjouterColonne(FListeLiaisons, u"MasqueReseau", 200, FrameConfigAdminWindows_RS_ColMasqueReseau);
  AjouterColonne(FListeLiaisons, u"Certificat", 500, FrameConfigAdminWindows_RS_ColCertificat);
}

void TFrameConfigAdminWindows::CreerPageProxy() {
  FLabelExplicationProxy =
      Explication(FOngletProxy, FrameConfigAdminWindows_RS_ExplicationProxy.Texte() + u"\r\n" +
                                    FrameConfigAdminWindows_RS_Avertissement.Texte(), 40);
  FPanelProxyWinHttp = Panneau(FOngletProxy, TAlign::alTop, 150);
  FCbWinHttpAccesDirect = Ajouter<TKvSkinCheckBox>(FPanelProxyWinHttp, 10, 8, 300, 17);
  FCbWinHttpAccesDirect->SetCaption(FrameConfigAdminWindows_RS_AccesDirect);
  // The server fields are usable while direct access is not ticked. AfficherProxy sets the box
  // without its event, so it has to apply the same rule itself.
  FCbWinHttpAccesDirect->OnClick = [this](TWinControl*) {
    FPanelWinHttpConfig->SetEnabled(!FCbWinHttpAccesDirect->Checked());
  };
  FPanelWinHttpConfig = Ajouter<TPanel>(FPanelProxyWinHttp, 10, 32, 640, 70);
  FPanelWinHttpConfig->BevelOuter = TBevelCut::bvNone;
  FPanelWinHttpConfig->SetParentColor(true);
  Libelle(FPanelWinHttpConfig, FrameConfigAdminWindows_RS_ServeurProxy, 0, 6);
  FEdWinHttpProxy = Ajouter<TKvbsSkinEdit>(FPanelWinHttpConfig, 330, 2, 300, 21);
  Libelle(FPanelWinHttpConfig, FrameConfigAdminWindows_RS_PasDeProxyPour, 0, 38);
  FEdWinHttpProxyBypass = Ajouter<TKvbsSkinEdit>(FPanelWinHttpConfig, 330, 34, 300, 21);
  FBtnModifierConfigWinHttp = Bouton(FPanelProxyWinHttp, FrameConfigAdminWindows_RS_EnregistrerConfig, 10, 112, 180);
  FBtnModifierConfigWinHttp->OnClick = [this](TWinControl*) { EnregistrerProxy(); };
  FBtnTesterConnexionInternet = Bouton(FPanelProxyWinHttp, FrameConfigAdminWindows_RS_TesterConfig, 200, 112, 180);
  FBtnTesterConnexionInternet->OnClick = [this](TWinControl*) {
    // The high bit of GetKeyState tells that a key is down. Ctrl and Alt must both be held at the
    // click for the test to run with its trace.
    TesterConnexionInternet((GetKeyState(VK_CONTROL) & 0x8000) != 0 && (GetKeyState(VK_MENU) & 0x8000) != 0);
  };
}

void TFrameConfigAdminWindows::CreerPageServices() {
  TPanel* haut = Panneau(FOngletServices, TAlign::alTop, 34);
  Libelle(haut, FrameConfigAdminWindows_RS_TitreListeServices, 6, 10);
  FBtnRefresh = Bouton(haut, FrameConfigAdminWindows_RS_Actualiser, haut->Width() - 85, 4);
  haut->OnResize = [this, haut](TWinControl*) {
    FBtnRefresh->SetBounds(haut->Width() - FBtnRefresh->Width() - 6, FBtnRefresh->Top(), FBtnRefresh->Width(), FBtnRefresh->Height());
  };
  FBtnRefresh->SetHint(FrameConfigAdminWindows_RS_HintActualiser);
  FBtnRefresh->OnClick = [this](TWinControl*) { ActualiserServices(); };
  TPanel* bas = Panneau(FOngletServices, TAlign::alBottom, 92);
  TKvSkinGroupBox* groupe = Ajouter<TKvSkinGroupBox>(bas, 6, 4, bas->Width() - 12, 84);
  groupe->SetAlign(TAlign::alClient);
  groupe->SetCaption(FrameConfigAdminWindows_RS_ProprietesService);
  // The box's client area starts below its caption band: the rows are placed from there, and the
  // panel takes the band, the frame and the rows, so that nothing is cut whatever the band's height.
  Libelle(groupe, FrameConfigAdminWindows_RS_Description, 10, 6);
  FLabelContenuDescription = Libelle(groupe, String(), 100, 6, 700);
  Libelle(groupe, FrameConfigAdminWindows_RS_Executable, 10, 34);
  FEditExecutable = Ajouter<TKvbsSkinEdit>(groupe, 100, 30, 700, 21);
  // The height outside the client area is what the caption band and the frame take. If that is 25,
  // with the edit at 30 and 21 high, the panel becomes 25 + 30 + 21 + 8 = 84 high.
  const int horsClient = groupe->Height() - groupe->ClientRect().Height();
  bas->SetBounds(bas->Left(), bas->Top(), bas->Width(), horsClient + FEditExecutable->Top() + FEditExecutable->Height() + 8);
  FEditExecutable->ReadOnly = true;
  FEditExecutable->SetEnabled(false);
  FListeServices = CreerListe(FOngletServices);
  AjouterColonne(FListeServices, u"Titre", 300, FrameConfigAdminWindows_RS_ColNom);
  AjouterColonne(FListeServices, u"Etat", 120, FrameConfigAdminWindows_RS_ColEtat);
  AjouterColonne(FListeServices, u"Mode de démarrage", 120, FrameConfigAdminWindows_RS_ColDemarrage);
  // No creation, modification or deletion in the grid itself: a service is started, stopped or
  // removed through the actions below.
  FListeServices->Liste().SetQuilloOptions(0);
  // Both the details and the actions depend on the selection. SelectionnerService makes the same
  // two calls itself after selecting from code.
  FListeServices->SurSelection = [this](TWinControl*) {
    AfficherProprietesService();
    ActiverActionsServices();
  };

  // Each action carries the state it asks for, which ChangerEtatServiceSelectionne hands to
  // FConfig: 4 to start, 1 to stop and 0 to delete. FActionListServices owns the actions, and the
  // members keep plain pointers to them.
  const auto action = [this](const String& ACaption, Cardinal AEtat) {
    auto a = std::make_unique<TAction>();
    a->SetCaption(ACaption);
    a->OnExecute = [this, AEtat](TCustomAction*) { ChangerEtatServiceSelectionne(AEtat); };
    return static_cast<TAction*>(FActionListServices.Ajouter(std::move(a)));
  };
  FActionLancerService = action(FrameConfigAdminWindows_RS_LancerService, 4);
  FActionArreterService = action(FrameConfigAdminWindows_RS_ArreterService, 1);
  FActionSupprimerService = action(FrameConfigAdminWindows_RS_SupprimerService, 0);
}

// Disabling controls is the visible half of the rule: the methods that edit reservations and
// bindings, and EnregistrerProxy, test EstAdministrateur again before they act.
void TFrameConfigAdminWindows::AppliquerDroits() {
  const bool admin = EstAdministrateur();
  FListeReservations->Liste().SetQuilloOptions(admin ? TQuilloOptions(AvecCreation | AvecSuppression | AvecModification)
                                                     : TQuilloOptions(0));
  // A user without rights keeps AvecModification here because a modification on this list just
  // opens the certificate through AfficherCertificatLiaison, which changes no binding.
  FListeLiaisons->Liste().SetQuilloOptions(admin ? TQuilloOptions(AvecSuppression | AvecModification) : TQuilloOptions(AvecModification));
  for (TWinControl* c : std::initializer_list<TWinControl*>{FBtnAssistantImportCertificats, FEdPortTcp, FBtnCreerLiaisons,
                                                            FCbWinHttpAccesDirect, FEdWinHttpProxy, FEdWinHttpProxyBypass,
                                                            FBtnModifierConfigWinHttp})
    c->SetEnabled(admin);
}

// The flags decide which bindings CreerLiaisons makes, and the caption has to agree with them.
// With neither family the IPv6 caption is used, but CreerLiaisons then raises AucunProtocole
// before a certificate is picked.
void TFrameConfigAdminWindows::DefinirProtocoles(bool AIpV4, bool AIpV6) {
  FIpV4 = AIpV4;
  FIpV6 = AIpV6;
  if (AIpV4 && AIpV6) {
    FBtnCreerLiaisons->SetCaption(FrameConfigAdminWindows_RS_LiaisonsV4V6);
  } else if (AIpV4) {
    FBtnCreerLiaisons->SetCaption(FrameConfigAdminWindows_RS_LiaisonV4);
  } else {
    FBtnCreerLiaisons->SetCaption(FrameConfigAdminWindows_RS_LiaisonV6);
  }
}

// Request -----------------------------------------------------------------------------------------

bool TFrameConfigAdminWindows::AppliquerParametres(const TypeParamConfigAdminWindows& AParametres) {
  // The tabs asked, before the steps (a refused prefix shows the HTTP tabs).
  const auto montrer = [this](Byte AAffichages) {
    // Both HTTP tabs depend on the one cawServeurHttp bit, which lets OngletsHttpVisibles look at
    // a single tab. The first visible tab becomes the active one; with none visible the active
    // index is not changed here.
    const bool http = (AAffichages & BitAffichage(cawServeurHttp)) != 0;
    FOngletReservations->SetTabVisible(http);
    FOngletLiaisons->SetTabVisible(http);
    FOngletProxy->SetTabVisible((AAffichages & BitAffichage(cawProxyWinhttp)) != 0);
    FOngletServices->SetTabVisible((AAffichages & BitAffichage(cawServices)) != 0);
    for (int i = 0; i < FOnglets->PageCount(); ++i) {
      if (FOnglets->Pages(i)->TabVisible()) {
        FOnglets->SetActivePageIndex(i);
        break;
      }
    }
  };
  montrer(AParametres.Affichages);
  String explication = FrameConfigAdminWindows_RS_ExplicationReservations;
  if (!AParametres.FiltreReservations.empty())
    explication += u" " + Format(FrameConfigAdminWindows_RS_FiltreReservations_S.Texte(), {AParametres.FiltreReservations});
  FLabelExplicationReservations->SetCaption(explication + u"\r\n" + FrameConfigAdminWindows_RS_Avertissement.Texte());
  // The menu is built from the actions made by CreerPageServices. It is given to administrators
  // alone, and depends on the tabs of the request, not on those left after the steps.
  if (EstAdministrateur() && (AParametres.Affichages & BitAffichage(cawServices)) != 0) {
    FMenuServices = std::make_unique<TKvSkinPopupMenu>(this);
    TUtilAffichageListeActions::ConstruireMenu(FActionListServices, FMenuServices->Items(), false);
    FListeServices->Liste().PopupMenu = FMenuServices.get();
  }
  const bool pages = FConfig->AppliquerParametres(AParametres);
  // The steps may have changed the tabs to show, so the choice is made again from FConfig's
  // parameters. Actualiser comes afterwards because it reads the HTTP lists only while their tabs
  // are visible.
  montrer(FConfig->Param().Affichages);
  Actualiser();
  if (std::optional<TMessageConfigAdmin> message = FConfig->PrendreMessageEnAttente()) DiffererMessage(*message);
  return pages;
}

// Holds a message until the window procedure receives the posted one, so the box does not open
// inside AppliquerParametres. While one is waiting a further message is dropped, and the first one
// wins.
void TFrameConfigAdminWindows::DiffererMessage(const TMessageConfigAdmin& AMessage) {
  if (FMessageDiffere) return;
  FMessageDiffere = AMessage;
  PostMessage(WM_MESSAGE_DIFFERE_CONFIG_ADMIN);
}

void TFrameConfigAdminWindows::AfficherMessageDiffere() {
  if (!FMessageDiffere) return;
  // Copied and cleared before the box opens: a modal box processes messages, and a second delivery
  // during it must find nothing to show.
  const TMessageConfigAdmin message = *FMessageDiffere;
  FMessageDiffere.reset();
  AfficherMessageSimple(true, message.Texte, String(), message.Genre, mbFermer);
}

void TFrameConfigAdminWindows::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_MESSAGE_DIFFERE_CONFIG_ADMIN) {
    AfficherMessageDiffere();
    return;
  }
  TKvSkinFrame::WndProc(AMessage);
}

void TFrameConfigAdminWindows::TraiterToucheRelachee(uint16_t& AKey, TShiftState) {
  // Function key codes follow one another, so VK_F1 + 4 is F5: 0x70 + 4 = 0x74.
  if (AKey == VK_F1 + 4) Actualiser();
}

bool TFrameConfigAdminWindows::ConfigurationHttpAccessible() {
  try {
    // The listing is done for its failure alone and its result is thrown away: an Exception means
    // that the reservations cannot be read.
    FAdminHttp->ListerReservationsUrl();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TFrameConfigAdminWindows::ReserverPrefixe(const String& APrefixe) {
  try {
    FAdminHttp->CreerReservation({APrefixe, SddlNouvelleReservation(), {}});
  } catch (const Exception&) {
    ActualiserListesHttp();
    throw;
  }
  ActualiserListesHttp();
  SelectionnerReservation(APrefixe);
  const TypePrefixeUrlDecompose prefixe = TypePrefixeUrlDecompose::Decomposer(APrefixe);
  if (prefixe.Https) FEdPortTcp->SetValeur(prefixe.Port);
}

void TFrameConfigAdminWindows::EcrireProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy) {
  EcrireProxyMachine(AInfoProxy);
}

// Reload -------------------------------------------------------------------------------------------

bool TFrameConfigAdminWindows::OngletsHttpVisibles() const { return FOngletReservations->TabVisible(); }

// Services and proxy are read whichever tabs show, while the HTTP configuration is left alone when
// its tabs are hidden.
void TFrameConfigAdminWindows::Actualiser() {
  if (OngletsHttpVisibles()) ActualiserListesHttp();
  ActualiserServices();
  ActualiserProxy();
}

void TFrameConfigAdminWindows::ActualiserListesHttp() {
  try {
    FReservations = FAdminHttp->ListerReservationsUrl();
    // Sorted before the rights are put into words, because the texts are matched to the
    // reservations by index.
    TAdminConfigHttp::TrierListeReservationsUrl(FReservations);
    FDroitsEnClair = TAdminConfigHttp::DroitsEnClair(FReservations, OptionsCommunProduits().ServeurHttp.SddlListeReservationsUrl);
    FLiaisons = FAdminHttp->ListerLiaisonsCertificats();
  } catch (const Exception&) {
    // The three are emptied together: a failure halfway, for example while listing the bindings,
    // must not leave new reservations beside old texts or old bindings.
    FReservations.clear();
    FDroitsEnClair.clear();
    FLiaisons.clear();
  }
  TQuilloStringList& reservations = FListeReservations->Liste();
  // An administrator has a second fixed row for creating a reservation, which moves the data down:
  // index 0 is then grid row 2, otherwise row 1. LigneDonnees follows this by reading FixedRows.
  reservations.SetFixedRows(EstAdministrateur() ? 2 : 1);
  FListeReservations->InitialiserNbLignes(int(FReservations.size()), 0, 0);
  // A row is 19 high per line of its rights, so three lines give 57. A reservation that has no
  // text in FDroitsEnClair gets the height of one line.
  for (std::size_t i = 0; i < FReservations.size(); ++i)
    reservations.SetRowHeights(reservations.FixedRows() + int(i),
                               KHauteurLigne * NombreLignes(i < FDroitsEnClair.size() ? FDroitsEnClair[i] : String()));
  FListeLiaisons->InitialiserNbLignes(int(FLiaisons.size()), 0, 0);
  FListeReservations->Invalidate();
  FListeLiaisons->Invalidate();
}

void TFrameConfigAdminWindows::ActualiserServices() {
  // The selection is remembered by Ident and not by position, since the reload can add, remove or
  // move services. If the service has gone, nothing is selected and AfficherProprietesService
  // empties the details.
  const int selection = ServiceSelectionne();
  const String ident = selection >= 0 ? Services()[size_t(selection)].Ident : String();
  FConfig->Actualiser();
  FListeServices->InitialiserNbLignes(int(Services().size()), 0, 0);
  FListeServices->Liste().DeselectionnerTout();
  for (std::size_t i = 0; i < Services().size(); ++i)
    if (!ident.empty() && Services()[i].Ident == ident) FListeServices->Liste().AffecterSelection({int(i) + 1});
  FListeServices->Invalidate();
  AfficherProprietesService();
}

// The fields take the values of the machine, replacing text that was typed and not saved. When
// those values cannot be read, the whole panel is disabled, so that stale fields are not saved
// over the real settings.
void TFrameConfigAdminWindows::ActualiserProxy() {
  try {
    AfficherProxy(LireProxyMachine());
    FPanelProxyWinHttp->SetEnabled(true);
  } catch (const Exception&) {
    FPanelProxyWinHttp->SetEnabled(false);
  }
}

// The first list stands for the others: while it is null there is nothing to widen. One column of
// each list takes its ideal width, and a width of zero or less leaves that column as it is.
void TFrameConfigAdminWindows::ElargirColonnes() {
  if (FListeReservations == nullptr) return;
  const auto elargir = [](TKvSkinListe* AListe, const std::u16string& ANom) {
    const int largeur = AListe->GetLargeurColIdealeParNom(ANom);
    if (largeur > 0) AListe->Liste().SetLargeurColParNom(ANom, largeur);
  };
  elargir(FListeReservations, u"Sddl");
  elargir(FListeLiaisons, u"Certificat");
  elargir(FListeServices, u"Titre");
}

// Lists ----------------------------------------------------------------------------------------------

int TFrameConfigAdminWindows::LigneDonnees(const TKvSkinListe* AListe, int ARow) const {
  // A grid row counts the fixed rows and a data index does not: with two fixed rows, row 2 is
  // index 0 and row 1 gives -1. A row past the data, or a list other than these three, also gives
  // -1, so callers may index the vectors once they have tested the sign.
  const int indice = ARow - const_cast<TKvSkinListe*>(AListe)->Liste().FixedRows();
  std::size_t nombre = 0;
  if (AListe == FListeReservations) nombre = FReservations.size();
  if (AListe == FListeLiaisons) nombre = FLiaisons.size();
  if (AListe == FListeServices) nombre = Services().size();
  return indice >= 0 && std::size_t(indice) < nombre ? indice : -1;
}

// The column names are the keys given to AjouterColonne and must be spelled the same in both
// places; an unknown name or a row without data gives an empty text. FDroitsEnClair has its own
// bound check because its length is that of the texts returned, not of FReservations.
String TFrameConfigAdminWindows::TexteCellule(const TKvSkinListe* AListe, const std::u16string& AColonne, int ARow) const {
  const int i = LigneDonnees(AListe, ARow);
  if (i < 0) return String();
  const std::size_t n = std::size_t(i);
  if (AListe == FListeReservations) {
    if (AColonne == u"PrefixeUrl") return FReservations[n].PrefixeUrl;
    if (AColonne == u"Sddl") return n < FDroitsEnClair.size() ? FDroitsEnClair[n] : String();
  } else if (AListe == FListeLiaisons) {
    if (AColonne == u"StrTypeAdresse") return FLiaisons[n].StrTypeAdresse;
    if (AColonne == u"MasqueReseau") return FLiaisons[n].MasqueReseau;
    if (AColonne == u"Certificat") return FLiaisons[n].ObjetCertificat;
  } else if (AListe == FListeServices) {
    const TypeInfosServiceNT& s = Services()[n];
    if (AColonne == u"Titre") return s.Titre;
    if (AColonne == u"Etat") return LibelleEtatService(s);
    if (AColonne == u"Mode de démarrage") return LibelleModeDemarrage(s);
  }
  return String();
}

String TFrameConfigAdminWindows::HintCellule(const TKvSkinListe* AListe, const std::u16string& AColonne, int ARow) const {
  const int i = LigneDonnees(AListe, ARow);
  if (i < 0) return String();
  // For reservations and bindings the hint ignores the column and describes the whole line, so a
  // prefix cut by a narrow column can be read from a neighbouring cell. Services fall back on the
  // text of the cell pointed at.
  if (AListe == FListeReservations) return FReservations[std::size_t(i)].PrefixeUrl;
  if (AListe == FListeLiaisons) return FLiaisons[std::size_t(i)].MasqueReseau + u" ↔ " + FLiaisons[std::size_t(i)].ObjetCertificat;
  return TexteCellule(AListe, AColonne, ARow);
}

void TFrameConfigAdminWindows::DessinerCellule(TKvSkinListe* AListe, const std::u16string& AColonne, TQuilloStringList* AGrille,
                                               int ARow, TRect ARect) {
  TCanvas& canvas = *AGrille->CanvasCourant();
  const int i = LigneDonnees(AListe, ARow);
  // Selected lines are numbered from 1 over the data, so i + 1 is tested and not ARow, which also
  // counts the fixed rows. The filter and state colours below are skipped on a selected row.
  const bool selectionnee = i >= 0 && AGrille->LigneSelectionnee(i + 1);
  if (AListe == FListeReservations && i >= 0 && !selectionnee) {
    const String& filtre = Param().FiltreReservations;
    // The filter is compared with ParamUrl and not with the whole prefix, so scheme, host and port
    // play no part. An empty filter would match every row and is ruled out first.
    if (!filtre.empty() && FReservations[std::size_t(i)].PrefixeUrlDecompose.ParamUrl.starts_with(filtre))
      canvas.Brush.Color = KCouleurFiltre;
  }
  if (AListe == FListeServices && AColonne == u"Etat" && i >= 0) {
    TFont police = canvas.Font;
    police.Style |= fsBold;
    if (!selectionnee) {
      // States 1 and 7 are the two that ActiverActionsServices treats as stopped. Colours are
      // written blue, green, red: 0x0080FF is red 255, green 128, blue 0.
      switch (Services()[std::size_t(i)].Etat) {
        case 1:
        case 7: police.Color = clRed; break;
        case 2:
        case 4: police.Color = 0x008000; break;  // green
        case 3:
        case 5:
        case 6: police.Color = 0x0080FF; break;  // orange
        default: break;
      }
    }
    canvas.Font = police;
  }
  // Rights can take several lines, so their cell wraps from the top with a margin of 3, in a row
  // whose height ActualiserListesHttp has set. The other columns show one line, centred in the
  // height.
  const unsigned alignement = AColonne == u"Sddl" ? DT_LEFT | DT_WORDBREAK : DT_LEFT | DT_VCENTER;
  EffacerEtDessinerTexte(canvas, ARect, KMargeCellule, AColonne == u"Sddl" ? 3 : 0, TexteCellule(AListe, AColonne, ARow), alignement);
}

// Reservations --------------------------------------------------------------------------------------

void TFrameConfigAdminWindows::SelectionnerReservation(const String& APrefixe) {
  // The rows are compared with the prefix as the search leaves it in cherchee, and not with
  // APrefixe. When the search finds nothing the selection stays as it was.
  TypeReservationUrl cherchee{APrefixe, String(), {}};
  if (!FAdminHttp->ChercherReservationParPrefixe(cherchee)) return;
  for (std::size_t i = 0; i < FReservations.size(); ++i) {
    if (FReservations[i].PrefixeUrl == cherchee.PrefixeUrl) {
      FListeReservations->Liste().AffecterSelection({int(i) + 1});
      FListeReservations->Liste().RendreSelectionVisible();
    }
  }
}

// The interactive way in: ReserverPrefixe does the work and reloads the lists whether it succeeds
// or not, so what remains here is the check of rights and the message.
void TFrameConfigAdminWindows::CreerReservation(const String& APrefixe) {
  if (!EstAdministrateur()) return;
  try {
    ReserverPrefixe(APrefixe);
    AfficherInformation(Format(FrameConfigAdminWindows_RS_PrefixeReserveAffiche_S.Texte(), {APrefixe}));
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
  }
}

// The old reservation has to go before the new one is created for the same prefix, which is
// unreserved in between. The last throw stands outside the inner handler, so it passes on the
// failure of the new list even when restoring the old one failed too.
void TFrameConfigAdminWindows::RemplacerReservation(const TypeReservationUrl& AAncienne, const String& ASddl) {
  FAdminHttp->SupprimerReservation(AAncienne);
  try {
    FAdminHttp->CreerReservation({AAncienne.PrefixeUrl, ASddl, {}});
  } catch (const Exception&) {
    // The prefix keeps the access list it had.
    try {
      FAdminHttp->CreerReservation(AAncienne);
    } catch (const Exception&) {
      // The failure of the new list is the one to tell.
    }
    throw;
  }
}

void TFrameConfigAdminWindows::ModifierDroitsReservation(int AIndice) {
  if (!EstAdministrateur() || AIndice < 0 || std::size_t(AIndice) >= FReservations.size()) return;
  // A copy and not a reference: a reload of FReservations must not change the entry being edited
  // or restored.
  const TypeReservationUrl ancienne = FReservations[std::size_t(AIndice)];
  try {
    // Full control shows as both rights.
    String sddl = Remplacer(ancienne.Sddl, u"GA", u"GXGW");
    if (EditerSddl && EditerSddl(ancienne.PrefixeUrl, sddl)) {
      sddl = Remplacer(sddl, u"GXGW", u"GA");
      // An AR flag directly after "D:" is cut, four characters being replaced by two:
      // "D:AR(A;;GX;;;BU)" becomes "D:(A;;GX;;;BU)".
      if (sddl.starts_with(u"D:AR")) sddl.replace(0, 4, u"D:");
      RemplacerReservation(ancienne, sddl);
    }
  } catch (const Exception& e) {
    ActualiserListesHttp();
    AfficherErreur(e.Message());
    return;
  }
  // Reached after a change and after a cancelled edit alike, so the list shows the current state
  // in both cases.
  ActualiserListesHttp();
}

void TFrameConfigAdminWindows::SupprimerReservation(int AIndice) {
  if (!EstAdministrateur() || AIndice < 0 || std::size_t(AIndice) >= FReservations.size()) return;
  // The copy still holds the prefix for the final message, when ActualiserListesHttp has already
  // replaced the vector. The lists are reloaded before the message opens in both outcomes, so the
  // screen behind it is up to date.
  const TypeReservationUrl reservation = FReservations[std::size_t(AIndice)];
  if (DemanderConfirmation(Format(FrameConfigAdminWindows_RS_ConfirmerSuppressionReservation_S.Texte(),
                                  {reservation.PrefixeUrl})) != mrYes)
    return;
  try {
    FAdminHttp->SupprimerReservation(reservation);
    ActualiserListesHttp();
    AfficherInformation(Format(FrameConfigAdminWindows_RS_ReservationSupprimee_S.Texte(), {reservation.PrefixeUrl}));
  } catch (const Exception& e) {
    ActualiserListesHttp();
    AfficherErreur(e.Message());
  }
}

// Bindings ------------------------------------------------------------------------------------------

void TFrameConfigAdminWindows::CreerLiaisons() {
  if (!EstAdministrateur()) return;
  try {
    if (!FIpV4 && !FIpV6) throw Exception(FrameConfigAdminWindows_RS_AucunProtocole);
    const String port = FEdPortTcp->Text();
    Ref<ICertificat> certificat = ChoisirCertificat ? ChoisirCertificat(u"MY") : Ref<ICertificat>();
    // A cancelled choice ends here without a message. A certificate that VerifierCertificat
    // refuses by raising is reported before a binding is created.
    if (!certificat) return;
    TAdminConfigHttp::VerifierCertificat(certificat.get());
    TypeLiaisonCertificat liaison;
    liaison.Sha1Certificat = certificat->GetEmpreinteSha1();
    liaison.AppId = KAppIdLiaisons;
    // The key is readable by root and the service account's group only.
    const Integer groupe = GroupeCompteService();
    try {
      if (FIpV4) {
        liaison.MasqueReseau = u"0.0.0.0:" + port;
        liaison.TypeAdresse = 2;
        FAdminHttp->CreerLiaisonCertificat(liaison, groupe);
      }
      if (FIpV6) {
        liaison.MasqueReseau = u"[::]:" + port;
        liaison.TypeAdresse = 23;
        FAdminHttp->CreerLiaisonCertificat(liaison, groupe);
      }
    } catch (const Exception&) {
      // The IPv4 binding may exist when the IPv6 one is refused, so the list is reloaded before
      // the error goes to the outer handler, which shows it.
      ActualiserListesHttp();
      throw;
    }
    ActualiserListesHttp();
    AfficherInformation(FIpV4 && FIpV6 ? FrameConfigAdminWindows_RS_LiaisonsCreees : FrameConfigAdminWindows_RS_LiaisonCreee);
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
  }
}

// The certificates go into the store that CreerLiaisons picks from, so an import can be followed
// by a binding. The binding list is not reloaded, as the import makes no binding.
void TFrameConfigAdminWindows::ImporterCertificats() {
  if (!EstAdministrateur()) return;
  try {
    if (LancerImportCertificats) LancerImportCertificats(u"MY");
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
  }
}

void TFrameConfigAdminWindows::AfficherCertificatLiaison(int AIndice) {
  if (AIndice < 0 || std::size_t(AIndice) >= FLiaisons.size()) return;
  const TypeLiaisonCertificat liaison = FLiaisons[std::size_t(AIndice)];
  // A binding without a store name is looked up in MY, the store that new bindings take their
  // certificate from.
  const String magasin = liaison.NomMagasin.empty() ? String(u"MY") : liaison.NomMagasin;
  try {
    Ref<ICertificat> certificat;
    try {
      certificat = OuvrirMagasinCertificatsSysteme(magasin, true)->ChercherParEmpreinteSha1(liaison.Sha1Certificat);
    } catch (const Exception&) {
      // A store that does not open holds no certificate.
    }
    // A certificate that is absent and a store that did not open end in the same message, which
    // gives the thumbprint and the store searched.
    if (!certificat)
      throw Exception(Format(FrameConfigAdminWindows_RS_CertificatIntrouvable_SS.Texte(), {HexaEmpreinte(liaison.Sha1Certificat), magasin}));
    if (MontrerCertificat) MontrerCertificat(certificat.get());
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
  }
}

void TFrameConfigAdminWindows::SupprimerLiaison(int AIndice) {
  if (!EstAdministrateur() || AIndice < 0 || std::size_t(AIndice) >= FLiaisons.size()) return;
  // Same course as SupprimerReservation: copy, question, removal, reload, then message. The copy
  // is what names the certificate in the message once FLiaisons has been read again.
  const TypeLiaisonCertificat liaison = FLiaisons[std::size_t(AIndice)];
  if (DemanderConfirmation(Format(FrameConfigAdminWindows_RS_ConfirmerSuppressionLiaison_S.Texte(), {liaison.ObjetCertificat})) != mrYes)
    return;
  try {
    FAdminHttp->SupprimerLiaisonCertificat(liaison);
    ActualiserListesHttp();
    AfficherInformation(Format(FrameConfigAdminWindows_RS_LiaisonSupprimee_S.Texte(), {liaison.ObjetCertificat}));
  } catch (const Exception& e) {
    ActualiserListesHttp();
    AfficherErreur(e.Message());
  }
}

// Proxy ---------------------------------------------------------------------------------------------

void TFrameConfigAdminWindows::AfficherProxy(const TypeInfoProxyHttp& AInfoProxy) {
  // Type 1 is direct access. The box is set without its event, so the server fields are enabled or
  // disabled here.
  FCbWinHttpAccesDirect->SetCheckedSansEvenement(AInfoProxy.GenreConfig == 1);
  FPanelWinHttpConfig->SetEnabled(AInfoProxy.GenreConfig != 1);
  FEdWinHttpProxy->SetText(AInfoProxy.ServeurProxy);
  FEdWinHttpProxyBypass->SetText(AInfoProxy.PasDeProxyPour);
}

// Direct access gives type 1 with empty texts, whatever is left in the fields; otherwise type 3
// carries the server and the exceptions. An empty server raises, while an empty list of exceptions
// is accepted.
TypeInfoProxyHttp TFrameConfigAdminWindows::LireProxyAffiche() const {
  if (FCbWinHttpAccesDirect->Checked()) return TypeInfoProxyHttp{1, String(), String()};
  if (FEdWinHttpProxy->Text().empty()) throw Exception(FrameConfigAdminWindows_RS_ProxyNonSpecifie);
  return TypeInfoProxyHttp{3, FEdWinHttpProxy->Text(), FEdWinHttpProxyBypass->Text()};
}

void TFrameConfigAdminWindows::EnregistrerProxy() {
  if (!EstAdministrateur()) return;
  try {
    EcrireProxyMachine(LireProxyAffiche());
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
  }
  // Runs after a refusal as well, so the fields return to what the machine holds and a rejected
  // entry has to be typed again.
  ActualiserProxy();
}

void TFrameConfigAdminWindows::TesterConnexionInternet(bool AAvecTrace) {
  TypeInfoProxyHttp affiche;
  try {
    // The test takes what is displayed, saved or not, and an entry without a server is reported
    // before the tester is looked for.
    affiche = LireProxyAffiche();
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
    return;
  }
  const TTesteurParametresProxy& tester = TesteurParametresProxy();
  if (!tester) return;
  // The function passed here uses the frame, which must still exist when the tester calls it.
  // Settings of another type than 0 are displayed and written to the machine; ActualiserProxy then
  // reads them back, so the fields show what was stored.
  tester(affiche, EstAdministrateur(), AAvecTrace, [this](const TypeInfoProxyHttp& ATrouve) {
    // Found settings of the machine's default type leave it as it is.
    if (ATrouve.GenreConfig != 0) {
      AfficherProxy(ATrouve);
      EcrireProxyMachine(ATrouve);
    }
    ActualiserProxy();
  });
}

// Services ------------------------------------------------------------------------------------------

int TFrameConfigAdminWindows::ServiceSelectionne() const {
  const TQuilloStringList& liste = FListeServices->Liste();
  if (liste.GetNbLignesSelectionnees() != 1) return -1;
  const int indice = liste.PremiereLigneSelectionnee() - 1;
  return indice >= 0 && std::size_t(indice) < Services().size() ? indice : -1;
}

// AIndice counts from 0 and the lines of the list from 1. The two calls bring the details and the
// actions into line with the new selection.
void TFrameConfigAdminWindows::SelectionnerService(int AIndice) {
  FListeServices->Liste().AffecterSelection({AIndice + 1});
  AfficherProprietesService();
  ActiverActionsServices();
}

void TFrameConfigAdminWindows::AfficherProprietesService() {
  const int i = ServiceSelectionne();
  if (i < 0) {
    FLabelContenuDescription->SetCaption(String());
    FEditExecutable->SetText(String());
    FEditExecutable->SetEnabled(false);
    return;
  }
  FLabelContenuDescription->SetCaption(Services()[std::size_t(i)].Description);
  FEditExecutable->SetText(Services()[std::size_t(i)].Executable);
  // The field stays read-only, so enabling it does not let an administrator change the path.
  FEditExecutable->SetEnabled(EstAdministrateur());
}

void TFrameConfigAdminWindows::ActiverActionsServices() {
  const int i = ServiceSelectionne();
  // Without a single selected service the actions keep their state. ChangerEtatServiceSelectionne
  // makes the same test, so running one then does nothing.
  if (i < 0) return;
  const Cardinal etat = Services()[std::size_t(i)].Etat;
  // Start and delete go together on states 1 and 7, and stop needs state 4. In a state such as 2
  // or 3 the three actions are disabled.
  const bool arrete = etat == 1 || etat == 7;
  FActionLancerService->SetEnabled(arrete);
  FActionSupprimerService->SetEnabled(arrete);
  FActionArreterService->SetEnabled(etat == 4);
}

void TFrameConfigAdminWindows::ChangerEtatServiceSelectionne(Cardinal ANouvelEtat) {
  const int i = ServiceSelectionne();
  if (i < 0) return;
  // The command names the service by Ident, and the reload selects it again if it is still there.
  // The actions are set last because they depend on the state just read.
  FConfig->CommandeService(Services()[std::size_t(i)].Ident, ANouvelEtat);
  ActualiserServices();
  ActiverActionsServices();
}

// Closing -------------------------------------------------------------------------------------------

bool TFrameConfigAdminWindows::PeutFermer() {
  // Closing is held back in one case: an administrator was to reserve an https prefix, its
  // reservation exists, and the check of the bindings on its port fails. A failure to read the
  // reservations lets the window close, so it cannot trap the user.
  const String& url = Param().UrlAReserver;
  if (!EstAdministrateur() || url.empty()) return true;
  TypeReservationUrl reservation{url, String(), {}};
  try {
    if (!FAdminHttp->ChercherReservationParPrefixe(reservation)) return true;
  } catch (const Exception&) {
    return true;
  }
  const TypePrefixeUrlDecompose prefixe = TypePrefixeUrlDecompose::Decomposer(reservation.PrefixeUrl);
  if (!prefixe.Https) return true;
  try {
    // The check reports a problem by raising, and its text becomes the start of the question. A
    // yes closes the window in spite of it.
    FAdminHttp->VerifierLiaisonsCertificatsAveclePort(prefixe.Port);
    return true;
  } catch (const Exception& e) {
    if (DemanderConfirmation(e.Message() + u"\r\n" + FrameConfigAdminWindows_RS_FermerMalgreTout.Texte()) == mrYes) return true;
  }
  FEdPortTcp->SetValeur(prefixe.Port);
  FOnglets->SetActivePageIndex(FOngletLiaisons->PageIndex());
  return false;
}

// Returns the frame as a plain TWinControl, so a caller can host it without knowing its class. The
// unique_ptr makes the caller its owner until it is handed to a parent.
std::unique_ptr<TWinControl> CreerFrameConfigAdminWindows(TWinControl* AParent, TKvbsSkinData* ASkinData) {
  return CreerKvFrame<TFrameConfigAdminWindows>(AParent, ASkinData);
}
