/*
 * Assembles an HTML mail as a tree of MIME sections, turns it into the text given to the SMTP
 * client, and can rewrite it as a saved copy. The constructor builds the two container levels that
 * Corps and SectionHtml later reach by position. Header values are stored as given and checked for
 * line breaks when EntetesEtContenu writes them, so date, identifier and mailer have to be set
 * before that call. Recipients take two paths: the direct and copy lists become headers, while all
 * three lists feed AdressesDestinataires. CreerCopieDeSauvegarde changes the mail in place, so it
 * comes after the mail's own sending.
 */
#include "internet/courrier/CourrierHtml.h"
#include "internet/courrier/ObjetMime.h"

#include <cstring>
#include <map>

#include "foundation/conteneurs/TypeEnsemble.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/EntitesSgml.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(CourrierHtml_RS_EnvoyeLe, u"Mail envoyé le ");
RESOURCESTRING(CourrierHtml_RS_AuDestinataire, u"aux destinataires suivants :");
RESOURCESTRING(CourrierHtml_RS_DestinDirect, u"A:");
RESOURCESTRING(CourrierHtml_RS_DestinEnCopie, u"Cc:");
RESOURCESTRING(CourrierHtml_RS_DestinCopieCachee, u"Cci:");
RESOURCESTRING(CourrierHtml_RS_RetourLigneEntete_S,
               u"Le courrier électronique est refusé : un en-tête contiendrait un retour à la ligne (%s).");

namespace {


// The value shown in the refusal: its line breaks as visible marks.
String Visible(std::u16string_view AValeur) {
  // The text stays on one line in the message: "a", CR, LF, "b" reads a\r\nb. Neither replacement
  // text holds a real CR or LF, so the second pass cannot alter what the first one wrote.
  return StringReplaceAll(StringReplaceAll(AValeur, u"\r", u"\\r"), u"\n", u"\\n");
}

// One CR or one LF is enough to refuse, wherever it stands in the value; an empty value passes.
void VerifierSansRetourLigne(std::u16string_view AValeur) {
  if (AValeur.find_first_of(u"\r\n") != std::u16string_view::npos)
    throw Exception(Format(CourrierHtml_RS_RetourLigneEntete_S.Texte(), {Visible(AValeur)}));
}

// "TO: a" for one entry; for several, the first after the name and each following on a line of
// its own begun by a tab, every line but the last ended by ",".
void AjouterEnteteAdresses(std::vector<String>& AEntetes, const String& ANom, const TypeListeString& AListe) {
  const Integer n = AListe.Count();
  // An empty list adds nothing, so a mail without copies has no CC line. Three entries give "TO:
  // a,", then tab + "b,", then tab + "c".
  for (Integer i = 0; i < n; ++i) {
    // EnChaine ends each entry with a line break, and a mail header goes on over a line that
    // begins with a blank. Without the tab, the second address would be read as a new header.
    String ligne = i == 0 ? ANom + u": " + AListe[i] : u"\t" + AListe[i];
    if (i < n - 1) ligne += u",";
    AEntetes.push_back(std::move(ligne));
  }
}

String Deux(int AValeur) { return Format(u"%.2d", {AValeur}); }

}  // namespace

// The boundary named in each container's media type has to equal the one given to SetSeparateur,
// because EnChaine writes the latter between the sections. With "X", the root uses "X" and the
// body "X_Corps".
TCourrierHtml::TCourrierHtml(const String& ASeparateur)
    : TObjetMime(Format(u"multipart/mixed; boundary=\"%s\"", {ASeparateur}), String()) {
  SetSeparateur(ASeparateur);
  // Both containers are reducible, so a mail without attachments passes through the two levels and
  // is written as a plain text/html message.
  SetReduireSiUneSeuleSection(true);
  const String separateurCorps = ASeparateur + u"_Corps";
  TObjetMime* corps =
      AjouterSection(Format(u"multipart/related; type=\"%0:s\"; boundary=\"%1:s\"", {String(u"text/html"), separateurCorps}),
                     String());
  corps->SetSeparateur(separateurCorps);
  corps->SetReduireSiUneSeuleSection(true);
  // This has to be the body's first section, since SectionHtml takes index 0 of index 0. Its
  // us-ascii and 7bit declarations hold because SetContenuHtml stores ASCII text.
  corps->AjouterSection(u"text/html; charset=\"us-ascii\"", u"7bit");
}

// The enumerator's value is the index into the three lists, so its order and the size of
// FDestinataires go together. The entry may be a bare address or one with a display name.
void TCourrierHtml::AjouterDestinataire(const String& ADestinataire, TypeDestinataire AType) {
  FDestinataires[static_cast<int>(AType)].Append(ADestinataire);
}

void TCourrierHtml::AjouterDestinataire(const std::vector<String>& ADestinataires, TypeDestinataire AType) {
  for (const String& d : ADestinataires) AjouterDestinataire(d, AType);
}

// The entry is a whole header line, name included; EntetesEtContenu writes it after the built
// headers.
void TCourrierHtml::AjouterEntetePersonnalise(const String& AEntete) { FEntetesSup.Append(AEntete); }

// With a null APieceJointe the part is still declared base64 but has no content, and the caller
// can fill it through the returned pointer with text already encoded. The mail owns the part.
TObjetMime* TCourrierHtml::AjouterPieceJointe(const std::string* APieceJointe, const String& ANomPieceJointe) {
  const String type = TypeMimeDeLExtension(ExtraireExtension(ANomPieceJointe));
  const String nom = NomFichierAscii(ANomPieceJointe);
  // The "; " before name= is also where PlierEntete folds the header, so the file name goes on a
  // continuation line.
  TObjetMime* piece = AjouterSection(type + u"; " + Format(u"name=\"%s\"", {nom}), u"base64");
  piece->AjouterEntete(Format(u"Content-Description: %s", {nom}));
  piece->AjouterEntete(Format(u"Content-Disposition: attachment; filename=\"%s\"", {nom}));
  if (APieceJointe != nullptr) piece->SetContenu(EncoderEnBase64(*APieceJointe));
  return piece;
}

// All the checks run before the first header is built, so a refused mail yields no partial text.
// The headers made here are handed to EnChaine as additional ones, which places them after the
// section's own.
String TCourrierHtml::EntetesEtContenu(const TypeParametresSmtp& AParametres) const {
  for (std::u16string_view v : {std::u16string_view(AParametres.NomExpediteur), std::u16string_view(AParametres.AdresseExpediteur),
                                std::u16string_view(AParametres.AdresseReponse), std::u16string_view(FDeLaPartDe),
                                std::u16string_view(FTitre), std::u16string_view(FNomMailer),
                                std::u16string_view(FIdentifiant), std::u16string_view(FDateRfc822)})
    VerifierSansRetourLigne(v);
  // Blind copies are checked too although they give no header, since AdressesDestinataires also
  // hands them to the client.
  for (const TypeListeString& liste : FDestinataires)
    for (const String& d : liste) VerifierSansRetourLigne(d);
  for (const String& e : FEntetesSup) VerifierSansRetourLigne(e);

  std::vector<String> entetes;
  // FormerAdresseEMail returns one entry per address separated by ";"; the first one becomes the
  // sender.
  entetes.push_back(u"From: " + FormerAdresseEMail(String(), AParametres.NomExpediteur, AParametres.AdresseExpediteur)[0]);
  if (!AParametres.AdresseReponse.empty()) entetes.push_back(u"Reply-To: " + AParametres.AdresseReponse);
  if (!FDeLaPartDe.empty()) entetes.push_back(u"Sender: " + FDeLaPartDe);
  AjouterEnteteAdresses(entetes, u"TO", FDestinataires[static_cast<int>(TypeDestinataire::Direct)]);
  // The blind-copy list gets no header: the same text goes to all the recipients, who would
  // otherwise read those addresses.
  AjouterEnteteAdresses(entetes, u"CC", FDestinataires[static_cast<int>(TypeDestinataire::EnCopie)]);
  // Accented letters are left as they are here; EnChaine encodes each header line when it writes
  // it.
  entetes.push_back(u"Subject: " + FTitre);
  entetes.push_back(u"Date: " + FDateRfc822);
  entetes.push_back(u"X-Mailer: " + FNomMailer);
  entetes.push_back(u"Message-ID: <" + FIdentifiant + u">");
  for (const String& e : FEntetesSup) entetes.push_back(e);
  return EnChaine(entetes, true);
}

// Takes what stands between "<" and ">", or the whole entry when it has no "<": both "N <a>" and
// "a" give "a", which the set keeps once.
std::vector<String> TCourrierHtml::AdressesDestinataires() const {
  TypeEnsembleString adresses;
  for (const TypeListeString& liste : FDestinataires)
    for (const String& d : liste) {
      String adresse = d;
      const std::size_t ouvre = d.find(u'<');
      if (ouvre != String::npos) {
        const std::size_t ferme = d.find(u'>', ouvre + 1);
        // An opening bracket that is never closed gives an empty address, dropped just below, as
        // "<>" is.
        adresse = ferme == String::npos ? String() : d.substr(ouvre + 1, ferme - ouvre - 1);
      }
      if (!adresse.empty()) adresses.Add(adresse);
    }
  return adresses.Items();
}

// Leaving entities below 128 alone keeps "&lt;" from turning into markup, so the text can be
// changed and given back to SetContenuHtml.
String TCourrierHtml::ContenuHtml() const { return DecoderEntites(SectionHtml()->Contenu(), EntitesHtmlParDefaut(), true); }

void TCourrierHtml::SetContenuHtml(const String& AContenu) {
  SectionHtml()->SetContenu(RemplacerCaracteresNonEncodables(AContenu, TEncoding::ASCII(), EntitesHtmlParDefaut()));
}

// The banner reads the recipients before the lists are emptied, and the copy addresses are added
// last; in another order it would name the wrong people. Blind copies are listed in it as well. A
// second call would add a second banner and a second identifier prefix.
void TCourrierHtml::CreerCopieDeSauvegarde(const String& AAdresseCopie) {
  static constexpr const char16_t* Jours[] = {u"dim", u"lun", u"mar", u"mer", u"jeu", u"ven", u"sam"};
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  // tm_wday counts from 0 for Sunday, hence the table's order; tm_mon counts from 0 and tm_year
  // from 1900, so 2 and 124 are written 03 and 2024.
  const String date = String(Jours[l.tm_wday]) + u". " + Deux(l.tm_mday) + u"/" + Deux(l.tm_mon + 1) + u"/" +
                      Format(u"%.4d", {l.tm_year + 1900}) + u" " + Deux(l.tm_hour) + u":" + Deux(l.tm_min);
  const String ligne(80, u'=');
  String banniere = ligne + CrLf + CourrierHtml_RS_EnvoyeLe.Texte() + date + u" " + CourrierHtml_RS_AuDestinataire.Texte();
  // Same order as TypeDestinataire, because i indexes both the labels and the recipient lists.
  const String etiquettes[3] = {CourrierHtml_RS_DestinDirect, CourrierHtml_RS_DestinEnCopie, CourrierHtml_RS_DestinCopieCachee};
  for (int i = 0; i < 3; ++i) {
    String liste;
    for (const String& d : FDestinataires[i]) liste += (liste.empty() ? String() : String(u"; ")) + d;
    banniere += CrLf + etiquettes[i] + u" " + liste;
  }
  banniere += CrLf + ligne + CrLf + CrLf;
  // Escaping comes first: done after, it would turn the inserted br tags into visible text. It
  // also lets "<address>" show in the page.
  banniere = RetoursChariotEnBr(EchapperXml(banniere, false));
  String html = ContenuHtml();
  // The tag is found in any letter case but without attributes; 6 is its length, and it comes back
  // in lower case. When there is none, the text gets no banner but the identifier and recipients
  // still change.
  const std::size_t corps = LowerCase(html).find(u"<body>");
  if (corps != String::npos) html.replace(corps, 6, u"<body>" + banniere);
  SetContenuHtml(html);
  // The copy is a different message, so it gets a Message-ID other than that of the mail already
  // sent.
  FIdentifiant = u"Copy" + FIdentifiant;
  for (TypeListeString& liste : FDestinataires) liste.Clear();
  TArrayString adresses;
  DecouperChaine(AAdresseCopie, u";", -1, adresses);
  for (const String& a : adresses) AjouterDestinataire(a, TypeDestinataire::Direct);
}

String TCourrierHtml::GetDateRfc822() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  if (localtime_r(&t, &l) == nullptr) return DateRfc822De(std::tm{}, 0);
  // tm_gmtoff is in seconds east of UTC, while the bias is in minutes with the opposite sign: 3600
  // gives -60.
  return DateRfc822De(l, static_cast<Integer>(-l.tm_gmtoff / 60));
}

String TCourrierHtml::DateRfc822De(const std::tm& ALocal, Integer ABiais) {
  static constexpr const char16_t* Jours[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  static constexpr const char16_t* Mois[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  // The double modulo keeps the index inside the table for any value, even a negative one: weekday
  // -1 gives (-1 + 7) % 7 = 6, "Sat". The names are fixed in English, whatever the locale.
  String r = Format(u"%0:s, %1:.2d %2:s %3:.4d %4:.2d:%5:.2d:%6:.2d",
                    {String(Jours[(ALocal.tm_wday % 7 + 7) % 7]), ALocal.tm_mday, String(Mois[(ALocal.tm_mon % 12 + 12) % 12]),
                     ALocal.tm_year + 1900, ALocal.tm_hour, ALocal.tm_min, ALocal.tm_sec});
  // The written sign is the reverse of the bias: -330 gives " +0530" (330 / 60 = 5, 330 % 60 =
  // 30), 90 gives " -0130" and 0 gives " +0000".
  const Integer biais = ABiais <= 0 ? -ABiais : ABiais;
  r += ABiais <= 0 ? u" +" : u" -";
  r += Format(u"%0:.2d%1:.2d", {biais / 60, biais % 60});
  return r;
}

std::vector<String> TCourrierHtml::FormerAdresseEMail(const String& APrenom, const String& ANom, const String& AEmail) {
  // A quote would end the display name too early and an angle bracket the address, so they are
  // replaced in both before the marks are added.
  const auto nettoyer = [](String S) {
    for (char16_t& c : S)
      if (c == u'"' || c == u'<' || c == u'>') c = u'_';
    return S;
  };
  String nom = !APrenom.empty() && !ANom.empty() ? APrenom + u" " + ANom : (APrenom.empty() ? ANom : APrenom);
  nom = nettoyer(nom);
  TArrayString adresses;
  DecouperChaine(nettoyer(AEmail), u";", -1, adresses);
  std::vector<String> r;
  // "A" and "B" with "x;y" give "A B" <x> and "A B" <y>, the name being repeated for each address.
  for (const String& a : adresses) r.push_back(nom.empty() ? u"<" + a + u">" : u"\"" + nom + u"\" <" + a + u">");
  return r;
}

String TCourrierHtml::ExtraireExtension(const String& ANomCompletFichier) {
  // "r.pdf" gives "pdf"; "r.tar.gz" gives "tar.gz", for which TypeMimeDeLExtension answers its
  // default type.
  const std::size_t point = ANomCompletFichier.find(u'.');
  return point == String::npos ? String() : ANomCompletFichier.substr(point + 1);
}

String TCourrierHtml::TypeMimeDeLExtension(const String& AExtension) {
  static const std::map<String, String> types = {
      {u"txt", u"text/plain"}, {u"htm", u"text/html"}, {u"html", u"text/html"}, {u"css", u"text/css"},
      {u"png", u"image/png"}, {u"gif", u"image/gif"}, {u"jpg", u"image/jpeg"}, {u"jpeg", u"image/jpeg"},
      {u"bmp", u"image/bmp"}, {u"tif", u"image/tiff"}, {u"bz2", u"application/x-bzip"},
      {u"gz", u"application/x-gzip"}, {u"tar", u"application/x-tar"}, {u"zip", u"application/zip"},
      {u"aif", u"audio/aiff"}, {u"aiff", u"audio/aiff"}, {u"mid", u"audio/mid"}, {u"midi", u"audio/mid"},
      {u"mp3", u"audio/mpeg"}, {u"ogg", u"audio/ogg"}, {u"wav", u"audio/wav"}, {u"wma", u"audio/x-ms-wma"},
      {u"asf", u"video/x-ms-asf"}, {u"asx", u"video/x-ms-asf"}, {u"avi", u"video/avi"}, {u"mpg", u"video/mpeg"},
      {u"mpeg", u"video/mpeg"}, {u"wmv", u"video/x-ms-wmv"}, {u"wmx", u"video/x-ms-wmx"}, {u"xml", u"text/xml"},
      {u"xsl", u"text/xsl"}, {u"doc", u"application/msword"}, {u"rtf", u"application/msword"},
      {u"xls", u"application/excel"}, {u"pps", u"application/vnd.ms-powerpoint"},
      {u"ppt", u"application/vnd.ms-powerpoint"}, {u"pdf", u"application/pdf"}, {u"ai", u"application/postscript"},
      {u"eps", u"application/postscript"}, {u"psd", u"image/psd"}, {u"swf", u"application/x-shockwave-flash"},
      {u"ra", u"audio/vnd.rn-realaudio"}, {u"ram", u"audio/x-pn-realaudio"}, {u"rm", u"application/vnd.rn-realmedia"},
      {u"rv", u"video/vnd.rn-realvideo"}, {u"exe", u"application/x-msdownload"}};
  const auto t = types.find(AExtension);
  return t == types.end() ? String(u"application/octet-stream") : t->second;
}

// Opens a page that FinHTML closes, the content going between the two. Its bare body tag is the
// form CreerCopieDeSauvegarde looks for, so changing it would lose the banner. The title is
// escaped and may hold "<" or "&".
String TCourrierHtml::DebutHTML(const String& ATitre) {
  return Format(
      u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n  <head>\r\n    <meta "
      u"http-equiv=\"Content-Type\"\r\n          content=\"text/html; charset=us-ascii\">\r\n    <title>%s</title>\r\n  "
      u"</head>\r\n  <body>\r\n",
      {EchapperXml(ATitre, false)});
}

String TCourrierHtml::FinHTML() { return u"  </body>\r\n</html>"; }
