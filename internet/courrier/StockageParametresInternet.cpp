/*
 * Fills a set of SMTP settings by trying sources in turn: the application's own registry key, then
 * three kinds of mail program set-up, and at last the defaults. A reader builds a local set from
 * the defaults and moves it into the caller's object as its last step, so a source that fails half
 * way leaves that object as it was for the next one. The imports share small helpers that leave
 * the password out, filter the port and pick the login. Writing goes the other way, as one
 * registry batch, and lets its errors reach the caller.
 */
#include "internet/courrier/StockageParametresInternet.h"

#include <algorithm>
#include <vector>

#include "foundation/fichiers/CleRegistre.h"
#include "foundation/fichiers/Directory.h"
#include "foundation/fichiers/Path.h"
#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNode.h"

namespace {

// Deeper than this, a profile tree is not searched further (a loop of links or a damaged store).
constexpr Integer kProfondeurMaxMapi = 16;

// The login an import gives: scrambled from its text, exact comparison; an import never gives a
// password.
void PoserCompte(TypeParametresSmtp& AParametres, std::u16string_view ALogin) {
  AParametres.Identifiant.SetValeur(ALogin);
  AParametres.Identifiant.FModeComparaison = 0;
  // A fresh password object replaces whatever the set held, so an import proposes a login alone.
  AParametres.MotDePasse = TypeMotDePasseChiffre();
}

// A port given by a mail program: kept only when it is one.
void PoserPort(TypeParametresSmtp& AParametres, Int64 APort) {
  // Zero, a negative number or anything above 65535 leaves the port the set already had, here the
  // default one: 65535 is kept, 65536 is ignored.
  if (APort > 0 && APort <= 0xFFFF) AParametres.PortTcpServeur = static_cast<Word>(APort);
}

// A hexadecimal number as Windows Mail writes them ("00000019" is 25).
bool LireHexa(const String& ATexte, Int64& AValeur) {
  const String texte = Trim(ATexte);
  // Eight digits give at most FFFFFFFF, which is 4294967295, so the Int64 built below cannot
  // overflow.
  if (texte.empty() || texte.size() > 8) return false;
  // A bad digit further on leaves a partly built number here, so a caller may use AValeur only
  // after a true answer.
  AValeur = 0;
  for (char16_t c : texte) {
    Int64 chiffre;
    if (c >= u'0' && c <= u'9') chiffre = c - u'0';
    else if (c >= u'a' && c <= u'f') chiffre = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') chiffre = c - u'A' + 10;
    else return false;
    // For "00000019" the zeros keep the value at 0, then 1 gives 1 and 9 gives 1 * 16 + 9 = 25.
    AValeur = AValeur * 16 + chiffre;
  }
  return true;
}

// An account file of Windows Mail: a name ending with ".oeaccount", in any case.
bool EstCompteWindowsMail(const String& ANom) {
  constexpr std::u16string_view extension = u".oeaccount";
  // The strict size comparison refuses a file whose whole name is the extension; "a.OEAccount"
  // passes.
  return ANom.size() > extension.size() && LowerCase(ANom).ends_with(extension);
}

// The value of the first node the path selects; false when it selects none.
bool Selection(const DomDocument& ADocument, const std::u16string& AChemin, String& AValeur) {
  const DomNode n = ADocument.selectSingleNode(AChemin);
  // AValeur stays untouched here, which lets the caller keep a default when the node is missing.
  if (!n) return false;
  AValeur = n.nodeValue();
  return true;
}

// The answer of Selection can be ignored because v starts empty and is left so when the path
// selects nothing.
String SelectionOuVide(const DomDocument& ADocument, const std::u16string& AChemin) {
  String v;
  Selection(ADocument, AChemin, v);
  return v;
}

// The login text that a "Use Sicily" code names: 2 the incoming account's, 3 the outgoing one's.
template <class FLecture>
void PoserAuthentificationSicily(TypeParametresSmtp& AParametres, Int64 ACode, FLecture ALire) {
  // Code 2 calls ALire(true) and code 3 calls ALire(false). Another code reads no login: the
  // authentication flag stays as the set had it and the login becomes the empty text.
  String login;
  if (ACode == 2 || ACode == 3) {
    AParametres.AvecAuthentification = true;
    login = ALire(ACode == 2);
  }
  PoserCompte(AParametres, login);
}

}  // namespace

// The || chain stops at the first source that answers, so the order of the calls is the order of
// preference. The defaults are reached when the four have answered false.
void TStockageParametresInternet::LireParametres(TypeParametresSmtp& AParametres) {
  if (LireRegistre(AParametres) || ImporterGestionnaireComptes(AParametres) || ImporterProfilsMapi(AParametres) ||
      ImporterWindowsMail(AParametres))
    return;
  AParametres = ParametresSmtpParDefaut();
}

bool TStockageParametresInternet::LireRegistre(TypeParametresSmtp& AParametres) {
  try {
    TCleRegistre cle;
    if (!cle.OuvrirLecture(HKEY_CURRENT_USER, CleParametres)) return false;
    TypeParametresSmtp p = ParametresSmtpParDefaut();
    // Starts true and is lowered below when the login or the password is not stored in its
    // scrambled form.
    p.Confirmes = true;
    p.NomServeur = cle.LireChaine(u"NomServeur");
    // Read without testing that it exists, unlike the optional values below, so a key without a
    // port is refused as a whole. The mask keeps the low 16 bits: 65561 would give 25.
    p.PortTcpServeur = static_cast<Word>(cle.LireEntier(u"PortIpServeur") & 0xFFFF);
    p.NomExpediteur = cle.LireChaine(u"NomExpediteur");
    p.AdresseExpediteur = cle.LireChaine(u"AdresseExpediteur");
    p.AdresseReponse = cle.LireChaine(u"AdresseReponse");
    // The values guarded by ValeurExiste may be absent from the key; each then keeps its default
    // instead of making the read fail.
    if (cle.ValeurExiste(u"ConserverUneCopie")) p.ConserverUneCopie = cle.LireBooleen(u"ConserverUneCopie");
    if (cle.ValeurExiste(u"AdresseDesCopies")) p.AdresseDesCopies = cle.LireChaine(u"AdresseDesCopies");
    if (cle.ValeurExiste(u"TousEnCopieCachee")) p.TousEnCopieCachee = cle.LireBooleen(u"TousEnCopieCachee");
    p.AvecAuthentification = cle.LireBooleen(u"AvecAuthentification");
    if (cle.ValeurExiste(u"IdentifiantChiffre")) {
      // The stored bytes are already scrambled and go straight into the field; SetValeur, used for
      // the older plain text below, would scramble them a second time.
      p.Identifiant.FValeurChiffree = cle.LireBinaire(u"IdentifiantChiffre");
    } else {
      p.Confirmes = false;
      p.Identifiant.SetValeur(cle.LireChaine(u"Identifiant"));
    }
    // Set after both branches, since the one that fills the field directly does not touch the
    // comparison mode.
    p.Identifiant.FModeComparaison = 0;
    if (cle.ValeurExiste(u"MotDePasseChiffre")) {
      p.MotDePasse.FValeurChiffree = cle.LireBinaire(u"MotDePasseChiffre");
    } else {
      // With neither form of the password stored, the default one stays and the set is still
      // marked unconfirmed.
      p.Confirmes = false;
      // An older password that does not descramble is no password: the form asks for it.
      if (cle.ValeurExiste(u"MotDePasseCrypte")) p.MotDePasse = MotDePasseDepuisAncienFormat(cle.LireBinaire(u"MotDePasseCrypte"));
    }
    p.MotDePasse.FModeComparaison = 0;
    if (cle.ValeurExiste(u"TLSImplicite")) p.TLSImplicite = cle.LireBooleen(u"TLSImplicite");
    if (cle.ValeurExiste(u"IgnorerStartTls")) p.IgnorerStartTls = cle.LireBooleen(u"IgnorerStartTls");
    // Stored as a signed number by EcrireParametres; the cast back restores a time-out above
    // 2147483647.
    if (cle.ValeurExiste(u"TimeOut")) p.TimeOut = static_cast<Cardinal>(cle.LireEntier(u"TimeOut"));
    AParametres = std::move(p);
    return true;
  } catch (const Exception&) {
    // A key that cannot be read counts as no stored settings, and LireParametres goes on to the
    // imports.
    return false;
  }
}

bool TStockageParametresInternet::ImporterGestionnaireComptes(TypeParametresSmtp& AParametres) {
  try {
    TCleRegistre gestionnaire;
    if (!gestionnaire.OuvrirLecture(HKEY_CURRENT_USER, CleGestionnaireComptes)) return false;
    // This value names a sub-key of "Accounts". The test for an empty name matters, because the
    // path would otherwise stop at "Accounts\" instead of one account.
    const String compte = gestionnaire.LireChaine(u"Default Mail Account");
    TCleRegistre cle;
    if (compte.empty() || !cle.OuvrirLecture(gestionnaire, u"Accounts\\" + compte)) return false;
    TypeParametresSmtp p = ParametresSmtpParDefaut();
    p.NomServeur = cle.LireChaine(u"SMTP Server");
    if (cle.ValeurExiste(u"SMTP Port")) PoserPort(p, static_cast<Cardinal>(cle.LireEntier(u"SMTP Port")));
    p.NomExpediteur = cle.LireChaine(u"SMTP Display Name");
    p.AdresseExpediteur = cle.LireChaine(u"SMTP Email Address");
    p.AdresseReponse = cle.LireChaine(u"SMTP Reply To Email Address");
    // A missing code counts as 0, which names no login and leaves authentication at its default.
    const Integer sicily = cle.ValeurExiste(u"SMTP Use Sicily") ? cle.LireEntier(u"SMTP Use Sicily") : 0;
    PoserAuthentificationSicily(p, sicily, [&](bool APop3) {
      return cle.LireChaine(APop3 ? u"POP3 User Name" : u"SMTP User Name");
    });
    AParametres = std::move(p);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TStockageParametresInternet::ImporterProfilsMapi(TypeParametresSmtp& AParametres) {
  TCleRegistre profils;
  // The older location is tried when the first cannot be opened. If the first opens but holds no
  // account, the older one is not searched.
  if (!profils.OuvrirLecture(HKEY_CURRENT_USER, CleProfilsMapi) &&
      !profils.OuvrirLecture(HKEY_CURRENT_USER, CleProfilsMapiAncienne))
    return false;
  return ChercherCompteMapi(profils, AParametres);
}

bool TStockageParametresInternet::ChercherCompteMapi(const TCleRegistre& ACle, TypeParametresSmtp& AParametres,
                                                     Integer AProfondeur) {
  try {
    TypeParametresSmtp p = ParametresSmtpParDefaut();
    // A key is taken for an account when these three values are all present in binary form. A key
    // with some of them may leave p half filled, but p is local and is dropped before the sub-keys
    // are searched.
    if (LireValeurTexteBinaire(ACle, u"SMTP Server", p.NomServeur) &&
        LireValeurTexteBinaire(ACle, u"Display Name", p.NomExpediteur) &&
        LireValeurTexteBinaire(ACle, u"Email", p.AdresseExpediteur)) {
      if (ACle.ValeurExiste(u"SMTP Port")) PoserPort(p, static_cast<Cardinal>(ACle.LireEntier(u"SMTP Port")));
      String login;
      if (ACle.ValeurExiste(u"SMTP Use Auth") && ACle.LireBooleen(u"SMTP Use Auth")) {
        p.AvecAuthentification = true;
        // Without a method the incoming account's login is used, and method 1 takes the outgoing
        // one. With another method, or a login value that cannot be read, authentication stays on
        // with an empty login.
        if (!ACle.ValeurExiste(u"SMTP Auth Method"))
          LireValeurTexteBinaire(ACle, u"POP3 User", login);
        else if (ACle.LireEntier(u"SMTP Auth Method") == 1)
          LireValeurTexteBinaire(ACle, u"SMTP User", login);
      }
      PoserCompte(p, login);
      AParametres = std::move(p);
      return true;
    }
    // Tested after the key itself was read: a key at depth 16 can still answer, but its sub-keys
    // are not opened.
    if (AProfondeur >= kProfondeurMaxMapi) return false;
    for (const String& nom : ACle.SousCles()) {
      TCleRegistre sousCle;
      // A sub-key that cannot be opened is passed over and the loop goes on with the next.
      if (sousCle.OuvrirLecture(ACle, nom) && ChercherCompteMapi(sousCle, AParametres, AProfondeur + 1)) return true;
    }
    return false;
  } catch (const Exception&) {
    // The failure ends the search below this key alone; the calling level sees false and tries its
    // next sub-key.
    return false;
  }
}

bool TStockageParametresInternet::LireValeurTexteBinaire(const TCleRegistre& ACle, std::u16string_view ANom,
                                                         String& ATexte) {
  DWORD type = REG_NONE;
  if (!ACle.TypeValeur(ANom, type) || type != REG_BINARY) return false;
  const TBytes octets = ACle.LireBinaire(ANom);
  // Without its terminating zero character.
  const std::size_t taille = octets.size() >= 2 ? octets.size() - 2 : 0;
  String texte;
  // Two bytes make a character, the low one first. The six bytes 41 00 42 00 00 00 give a size of
  // 4, so two turns and the text "AB"; an odd byte at the end is left out by the i + 1 test.
  for (std::size_t i = 0; i + 1 < taille; i += 2) texte += static_cast<char16_t>(octets[i] | octets[i + 1] << 8);
  // Assigned once the whole text is built, so a false answer above leaves ATexte as it was.
  ATexte = std::move(texte);
  return true;
}

bool TStockageParametresInternet::ImporterWindowsMail(TypeParametresSmtp& AParametres) {
  try {
    TCleRegistre cle;
    if (!cle.OuvrirLecture(HKEY_CURRENT_USER, CleWindowsMail) || !cle.ValeurExiste(u"Store Root")) return false;
    String dossier = TPath::SubstituerVariablesDEnvironnement(cle.LireChaine(u"Store Root"));
    // The mail program writes the root with the system's backslashes: they separate folders here
    // too. The root and its local folders are joined by one separator, whether the root ends with
    // one or not.
    std::replace(dossier.begin(), dossier.end(), u'\\', u'/');
    while (dossier.size() > 1 && dossier.back() == u'/') dossier.pop_back();
    // An empty root would turn into "/Local Folders", a folder unrelated to the mail store.
    if (dossier.empty()) return false;
    dossier += u"/Local Folders";
    // The extension compares without case, as the mail program's own search does.
    std::vector<String> comptes = TDirectory::GetFiles(dossier, u"*", true);
    std::erase_if(comptes, [](const String& ANom) { return !EstCompteWindowsMail(ANom); });
    if (comptes.empty()) return false;
    // The system lists a folder in no fixed order: the first by name is the one read.
    std::sort(comptes.begin(), comptes.end());
    // The listed names are relative to the folder, hence the join. One file is tried: if it does
    // not load, the others are not.
    return LireCompteWindowsMail(dossier + u"/" + comptes.front(), AParametres);
  } catch (const Exception&) {
    return false;
  }
}

bool TStockageParametresInternet::LireCompteWindowsMail(const String& AFichier, TypeParametresSmtp& AParametres) {
  try {
    const DomDocument document = DomDocument::Create();
    if (!document.load(AFichier)) return false;
    TypeParametresSmtp p = ParametresSmtpParDefaut();
    // Shared by the reads below; it is used right after a Selection that answered true, so an
    // earlier node's text is not taken for a missing one.
    String v;
    if (Selection(document, u"/MessageAccount/SMTP_Server/text()", v)) p.NomServeur = v;
    Int64 nombre = 0;
    // The port is hexadecimal text: "00000019" sets port 25. A missing node or a bad number keeps
    // the default.
    if (Selection(document, u"/MessageAccount/SMTP_Port/text()", v) && LireHexa(v, nombre)) PoserPort(p, nombre);
    if (Selection(document, u"/MessageAccount/SMTP_Display_Name/text()", v)) p.NomExpediteur = v;
    if (Selection(document, u"/MessageAccount/SMTP_Email_Address/text()", v)) p.AdresseExpediteur = v;
    if (Selection(document, u"/MessageAccount/SMTP_Reply_To_Email_Address/text()", v)) p.AdresseReponse = v;
    // LireHexa starts again from zero, so the port read above does not leak into this code. When
    // the node is missing, the login stays as the defaults give it.
    if (Selection(document, u"/MessageAccount/SMTP_Use_Sicily/text()", v) && LireHexa(v, nombre)) {
      PoserAuthentificationSicily(p, nombre, [&](bool APop3) {
        return SelectionOuVide(document, APop3 ? u"/MessageAccount/POP3_User_Name/text()"
                                               : u"/MessageAccount/SMTP_User_Name/text()");
      });
    }
    AParametres = std::move(p);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TStockageParametresInternet::EcrireParametres(const TypeParametresSmtp& AParametres) {
  TCleRegistre cle;
  // Nothing is caught in this method: a failure to open or write goes to the caller.
  cle.OuvrirEcriture(HKEY_CURRENT_USER, CleParametres);
  // Every value or none: a failure leaves the settings as they were.
  cle.DebuterEnsemble();
  cle.EcrireChaine(u"NomServeur", AParametres.NomServeur);
  cle.EcrireEntier(u"PortIpServeur", AParametres.PortTcpServeur);
  cle.EcrireChaine(u"NomExpediteur", AParametres.NomExpediteur);
  cle.EcrireChaine(u"AdresseExpediteur", AParametres.AdresseExpediteur);
  cle.EcrireChaine(u"AdresseReponse", AParametres.AdresseReponse);
  cle.EcrireBooleen(u"ConserverUneCopie", AParametres.ConserverUneCopie);
  cle.EcrireChaine(u"AdresseDesCopies", AParametres.AdresseDesCopies);
  cle.EcrireBooleen(u"TousEnCopieCachee", AParametres.TousEnCopieCachee);
  cle.EcrireBooleen(u"AvecAuthentification", AParametres.AvecAuthentification);
  // The scrambled bytes are written as they stand. Having both binary values in the key is what
  // makes LireRegistre mark the settings as confirmed.
  cle.EcrireBinaire(u"IdentifiantChiffre", AParametres.Identifiant.FValeurChiffree.Octets());
  cle.EcrireBinaire(u"MotDePasseChiffre", AParametres.MotDePasse.FValeurChiffree.Octets());
  cle.EcrireBooleen(u"TLSImplicite", AParametres.TLSImplicite);
  cle.EcrireBooleen(u"IgnorerStartTls", AParametres.IgnorerStartTls);
  cle.EcrireEntier(u"TimeOut", static_cast<Integer>(AParametres.TimeOut));
  // Must stay last: an exception in a write above skips it, and the batch is then not validated.
  cle.ValiderEnsemble();
}
