/*
 * Shows the certificate dialogs with Qt and imports certificate files into a machine store. One
 * dialog lets the user pick a certificate from a store, another displays a single certificate, and
 * the import assistant asks for a file, asks for a password if the content is PKCS#12, imports and
 * reports the count. The import functions read the file through LireFichier, which throws on
 * unusable input, and turn the error codes left in errno into translated exceptions. The assistant
 * catches none of these, so they reach its caller.
 */
#include "admin/configadmin/DialoguesCertificats.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/security/ImportCertificats.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

RESOURCESTRING(DialoguesCertificats_RS_TitreChoix, u"Sélection d'un certificat");
RESOURCESTRING(DialoguesCertificats_RS_DelivreA, u"Délivré à");
RESOURCESTRING(DialoguesCertificats_RS_ValideJusquau, u"Date d'expiration");
RESOURCESTRING(DialoguesCertificats_RS_Empreinte, u"Empreinte numérique");
RESOURCESTRING(DialoguesCertificats_RS_TitreCertificat, u"Certificat");
RESOURCESTRING(DialoguesCertificats_RS_Sujet, u"Sujet :");
RESOURCESTRING(DialoguesCertificats_RS_Validite, u"Valide du :");
// The numbered placeholders take their arguments by position, so a translation may put the two
// dates in another order.
RESOURCESTRING(DialoguesCertificats_RS_Validite_SS, u"%0:s au %1:s");
RESOURCESTRING(DialoguesCertificats_RS_Roles, u"Rôles :");
RESOURCESTRING(DialoguesCertificats_RS_RoleServeur, u"Garantit l'identité d'un ordinateur distant");
RESOURCESTRING(DialoguesCertificats_RS_RoleClient, u"Prouve votre identité auprès d'un ordinateur distant");
RESOURCESTRING(DialoguesCertificats_RS_TousRoles, u"Tous les rôles");
RESOURCESTRING(DialoguesCertificats_RS_ClePrivee, u"Clé privée :");
RESOURCESTRING(DialoguesCertificats_RS_AvecCle, u"Vous avez une clé privée qui correspond à ce certificat.");
RESOURCESTRING(DialoguesCertificats_RS_SansCle, u"Aucune clé privée ne correspond à ce certificat.");
RESOURCESTRING(DialoguesCertificats_RS_TitreImport, u"Import de certificats");
RESOURCESTRING(DialoguesCertificats_RS_FiltreFichiers,
               u"Certificats (*.pem *.crt *.cer *.der *.p12 *.pfx);;Tous les fichiers (*)");
RESOURCESTRING(DialoguesCertificats_RS_MotDePasse, u"Mot de passe du fichier %s :");
RESOURCESTRING(DialoguesCertificats_RS_FichierIllisible_S, u"Le fichier %s ne peut pas être lu.");
RESOURCESTRING(DialoguesCertificats_RS_PasDeCertificat_S,
               u"Le fichier %s ne contient aucun certificat, ou une clé privée qui ne correspond à aucun d'eux.");
RESOURCESTRING(DialoguesCertificats_RS_MotDePasseIncorrect, u"Le mot de passe est incorrect.");
// The arguments are the file, the error code and its system message, in that order; the code is
// shown as eight hexadecimal digits, so 2 gives 0x00000002.
RESOURCESTRING(DialoguesCertificats_RS_EchecImport_SDS, u"L'import des certificats de %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(DialoguesCertificats_RS_ImportReussi_D, u"L'importation a réussi : %d certificat(s) importé(s).");

namespace {

QString Q(const String& ATexte) { return VersQString(ATexte); }

// Gives two upper-case digits per byte with a space between bytes: 0x3F, 0x0A becomes "3F 0A". The
// 20 bytes of a SHA-1 print make 59 characters.
String Hexa(const TEmpreinteSha1& AEmpreinte) {
  static constexpr char16_t KChiffres[] = u"0123456789ABCDEF";
  String texte;
  for (Byte b : AEmpreinte) {
    if (!texte.empty()) texte += u' ';
    texte += KChiffres[b >> 4];
    texte += KChiffres[b & 15];
  }
  return texte;
}

// In the short date form of the process.
String Jour(TDateTime ADate) { return FormatDateTime(u"ddddd", ADate); }

// Files larger than this are no certificate files.
constexpr std::streamsize KTailleMax = 1 << 20;

// Returns the whole content, or throws the same "cannot be read" message for a file that does not
// open, fails midway, is empty or exceeds KTailleMax.
std::vector<BYTE> LireFichier(const String& AFichier) {
  std::ifstream flux(Utf8Encode(AFichier), std::ios::binary);
  std::vector<BYTE> contenu;
  if (flux) {
    char tampon[4096];
    // The last block is usually short: read then fails but gcount still gives the bytes obtained.
    // A file of 5000 bytes comes as 4096, then 904, then 0, which ends the loop.
    while (flux.read(tampon, sizeof(tampon)) || flux.gcount() > 0) {
      contenu.insert(contenu.end(), tampon, tampon + flux.gcount());
      if (std::streamsize(contenu.size()) > KTailleMax) break;
    }
  }
  // End of file not reached means a failed opening, a read error or a stop at the size limit. The
  // size is tested as well because a file of 1048577 bytes reaches its end in the very read that
  // exceeds the limit; 1048576 bytes are still accepted.
  if (!flux.eof() || contenu.empty() || std::streamsize(contenu.size()) > KTailleMax)
    throw Exception(Format(DialoguesCertificats_RS_FichierIllisible_S.Texte(), {AFichier}));
  return contenu;
}

}  // namespace

// Gives an empty reference when there is no store, when the user cancels, and when nothing is
// selected.
Ref<ICertificat> ChoisirCertificatDansMagasin(IMagasinCertificats* AMagasin) {
  if (AMagasin == nullptr) return Ref<ICertificat>();
  // This copy of the list holds the references while the dialog is open, and its order is the
  // order of the rows.
  const std::vector<Ref<ICertificat>> certificats = AMagasin->GetCertificats();
  QDialog dialogue;
  dialogue.setWindowTitle(Q(DialoguesCertificats_RS_TitreChoix));
  // The widgets created with new belong to the dialog through Qt's parent links and are deleted
  // when the local dialog goes out of scope.
  auto* disposition = new QVBoxLayout(&dialogue);
  auto* liste = new QTreeWidget(&dialogue);
  liste->setRootIsDecorated(false);
  liste->setHeaderLabels({Q(DialoguesCertificats_RS_DelivreA), Q(DialoguesCertificats_RS_ValideJusquau),
                          Q(DialoguesCertificats_RS_Empreinte)});
  for (const Ref<ICertificat>& c : certificats)
    new QTreeWidgetItem(liste, {Q(c->GetNomSujet(CERT_SIMPLE_NAME_STR)), Q(Jour(c->GetDateFin())), Q(Hexa(c->GetEmpreinteSha1()))});
  // The first row is preselected, so accepting at once returns the first certificate.
  if (!certificats.empty()) liste->setCurrentItem(liste->topLevelItem(0));
  liste->header()->resizeSections(QHeaderView::ResizeToContents);
  disposition->addWidget(liste);
  auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogue);
  QObject::connect(boutons, &QDialogButtonBox::accepted, &dialogue, &QDialog::accept);
  QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
  QObject::connect(liste, &QTreeWidget::itemDoubleClicked, &dialogue, &QDialog::accept);
  disposition->addWidget(boutons);
  dialogue.resize(640, 320);
  if (dialogue.exec() != QDialog::Accepted) return Ref<ICertificat>();
  // The row number indexes certificats directly, so the list must not be sorted or filtered on
  // screen without another way back to the certificate. With an empty store there is no current
  // item, the index is -1 and OK gives the same result as cancelling.
  const int indice = liste->indexOfTopLevelItem(liste->currentItem());
  return indice >= 0 && std::size_t(indice) < certificats.size() ? certificats[std::size_t(indice)] : Ref<ICertificat>();
}

void AfficherDialogueCertificat(ICertificat* ACertificat) {
  if (ACertificat == nullptr) return;
  QDialog dialogue;
  dialogue.setWindowTitle(Q(DialoguesCertificats_RS_TitreCertificat));
  auto* disposition = new QVBoxLayout(&dialogue);
  auto* formulaire = new QFormLayout;
  const Integer usages = ACertificat->GetUsages();
  String roles;
  // No usage bit at all is shown as valid for all roles, not as having none. With both bits tested
  // below, the two roles appear on separate lines; a value holding neither of them but not zero
  // leaves the text empty.
  if (usages == 0) roles = DialoguesCertificats_RS_TousRoles;
  if (usages & UsageAuthentificationServeur) roles += DialoguesCertificats_RS_RoleServeur.Texte();
  if (usages & UsageAuthentificationClient) {
    if (!roles.empty()) roles += u"\n";
    roles += DialoguesCertificats_RS_RoleClient.Texte();
  }
  // Starts false so that the dialog reports no matching key unless the test sets it.
  bool cle = false;
  ACertificat->TesterClePrivee(cle);
  // The labels are created without a parent; they become the dialog's children when addLayout puts
  // the form into its layout, which also takes ownership of the form. The text can be selected
  // with the mouse so that the subject or the print can be copied.
  const auto ligne = [&](const String& ALibelle, const String& AValeur) {
    auto* valeur = new QLabel(Q(AValeur));
    valeur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valeur->setWordWrap(true);
    formulaire->addRow(Q(ALibelle), valeur);
  };
  ligne(DialoguesCertificats_RS_Sujet, ACertificat->GetNomSujet(CERT_X500_NAME_STR));
  ligne(DialoguesCertificats_RS_Validite,
        Format(DialoguesCertificats_RS_Validite_SS.Texte(), {Jour(ACertificat->GetDateDebut()), Jour(ACertificat->GetDateFin())}));
  ligne(DialoguesCertificats_RS_Roles, roles);
  ligne(DialoguesCertificats_RS_Empreinte.Texte() + u" :", Hexa(ACertificat->GetEmpreinteSha1()));
  ligne(DialoguesCertificats_RS_ClePrivee, cle ? DialoguesCertificats_RS_AvecCle : DialoguesCertificats_RS_SansCle);
  disposition->addLayout(formulaire);
  auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, &dialogue);
  // Close has the reject role in QDialogButtonBox, so rejected is the signal to connect for this
  // single button.
  QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
  disposition->addWidget(boutons);
  dialogue.resize(520, 220);
  dialogue.exec();
}

// Judges by the content, not by the file's extension, and throws as LireFichier does. A PKCS#12
// file counts as protected even if its password is empty.
bool FichierCertificatsProtege(const String& AFichier) { return CertContenuEstPkcs12(LireFichier(AFichier)); }

// Returns the number of certificates imported, which may be 0, and throws on failure. The file is
// read before the store is opened, so an unreadable file leaves no store handle to close.
int ImporterFichierCertificats(const String& AFichier, const String& AMagasin, const String& AMotDePasse) {
  const std::vector<BYTE> contenu = LireFichier(AFichier);
  const HCERTSTORE magasin = CertOpenSystemStoreW(AMagasin.c_str(), CERT_SYSTEM_STORE_LOCAL_MACHINE);
  if (magasin == 0) {
    // Copied at once, because building the message may change errno.
    const int code = errno;
    throw Exception(DialoguesCertificats_RS_EchecImport_SDS, {AFichier, code, SysErrorMessage(code)});
  }
  const int ajoutes = CertImporterCertificats(magasin, contenu, Utf8Encode(AMotDePasse));
  // Kept before CertCloseStore, which may overwrite errno; the store is then closed ahead of the
  // return and the throws below. The code has a meaning only when ajoutes is negative.
  const int code = errno;
  CertCloseStore(magasin);
  if (ajoutes >= 0) return ajoutes;
  // Two codes have messages of their own: EACCES for a wrong password and EINVAL for a file
  // without a certificate or with a key that matches none. Other codes are shown with their number
  // and system text.
  if (code == EACCES) throw Exception(DialoguesCertificats_RS_MotDePasseIncorrect);
  if (code == EINVAL) throw Exception(Format(DialoguesCertificats_RS_PasDeCertificat_S.Texte(), {AFichier}));
  throw Exception(DialoguesCertificats_RS_EchecImport_SDS, {AFichier, code, SysErrorMessage(code)});
}

void LancerAssistantImportCertificats(const String& AMagasin) {
  const QString choisi = QFileDialog::getOpenFileName(nullptr, Q(DialoguesCertificats_RS_TitreImport), QString(),
                                                      Q(DialoguesCertificats_RS_FiltreFichiers));
  if (choisi.isEmpty()) return;
  const String fichier = DeQString(choisi);
  String motDePasse;
  // Other formats skip the question and are imported with an empty password.
  if (FichierCertificatsProtege(fichier)) {
    bool ok = false;
    const QString saisi = QInputDialog::getText(nullptr, Q(DialoguesCertificats_RS_TitreImport),
                                                Q(Format(DialoguesCertificats_RS_MotDePasse.Texte(), {fichier})),
                                                QLineEdit::Password, QString(), &ok);
    // The flag separates cancelling, which ends without importing, from confirming an empty
    // password, which goes on with the import.
    if (!ok) return;
    motDePasse = DeQString(saisi);
  }
  // Reads the file a second time, after the password question, so the import uses the content
  // found at that moment.
  const int ajoutes = ImporterFichierCertificats(fichier, AMagasin, motDePasse);
  AfficherInformationAvecTitre(Format(DialoguesCertificats_RS_ImportReussi_D.Texte(), {ajoutes}),
                               DialoguesCertificats_RS_TitreImport);
}
