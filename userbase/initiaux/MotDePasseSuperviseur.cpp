/*
 * Moves the supervisor's password from raw input to the stored record. One function turns a line
 * of the stream into checked text, another puts that text into the record, and a third tells
 * whether the record still has none. The record is found through NumeroSuperviseur, where 0 stands
 * for no supervisor.
 */
#include "userbase/initiaux/MotDePasseSuperviseur.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(BaseUtilisateurs_RS_SuperviseurSansMotDePasse,
               u"Le superviseur n'a pas encore de mot de passe : sa connexion depuis un autre poste est refusée. "
               u"Définissez-le en démarrant le contrôleur avec l'option -%s (mot de passe lu sur l'entrée standard).");
RESOURCESTRING(BaseUtilisateurs_RS_MotDePasseSuperviseurVide, u"Le mot de passe du superviseur ne peut pas être vide");
RESOURCESTRING(BaseUtilisateurs_RS_MotDePasseSuperviseurIllisible,
               u"Le mot de passe du superviseur lu sur l'entrée standard est illisible (absent, trop long ou mal codé)");
RESOURCESTRING(BaseUtilisateurs_RS_PasDeSuperviseur, u"La base des utilisateurs n'a pas de superviseur");

bool SuperviseurSansMotDePasse(const TXiUtilisateur& AUtilisateurs) {
  TypeUtilisateur superviseur{};
  const Cardinal numero = AUtilisateurs.NumeroSuperviseur();
  // A missing supervisor gives false, just like one that has a password; GetValeur is reached only
  // when EstVide is false.
  if (numero == 0 || !AUtilisateurs.LireArticleSiExiste(numero, superviseur)) return false;
  return superviseur.MotDePasse.EstVide() || superviseur.MotDePasse.GetValeur().empty();
}

String MessageSuperviseurSansMotDePasse() {
  return Format(LoadResString(BaseUtilisateurs_RS_SuperviseurSansMotDePasse), {String(OptionMotDePasseSuperviseur)});
}

// The loop bound leaves room for the line end: 256 bytes, a CR and an LF take 258 reads, the last
// ending the line without being stored. A 257th byte of text is kept so that the length test can
// refuse it.
String LireMotDePasseSuperviseur(std::istream& AEntree) {
  std::string ligne;
  bool finDeLigne = false;
  char c = 0;
  // Byte by byte, so nothing past the line is taken from the stream and no length is trusted.
  while (ligne.size() <= TailleMaxMotDePasseSuperviseur + 1 && AEntree.get(c)) {
    if (c == '\n') {
      finDeLigne = true;
      break;
    }
    ligne += c;
  }
  if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
  // A last line without LF is accepted at the end of the stream if it has text; an LF alone counts
  // as read and gets the empty-password error instead.
  const bool lu = finDeLigne || (AEntree.eof() && !ligne.empty());
  if (!lu || ligne.size() > TailleMaxMotDePasseSuperviseur) throw EConvertError(BaseUtilisateurs_RS_MotDePasseSuperviseurIllisible);
  if (ligne.empty()) throw EConvertError(BaseUtilisateurs_RS_MotDePasseSuperviseurVide);
  String texte = Utf8Decode(ligne);
  // Invalid sequences decode to U+FFFD and so do not encode back to the same bytes.
  if (Utf8Encode(texte) != ligne) throw EConvertError(BaseUtilisateurs_RS_MotDePasseSuperviseurIllisible);
  return texte;
}

bool DefinirMotDePasseSuperviseur(TXiUtilisateur& AUtilisateurs, std::u16string_view AMotDePasse) {
  if (AMotDePasse.empty()) throw EConvertError(BaseUtilisateurs_RS_MotDePasseSuperviseurVide);
  const Cardinal numero = AUtilisateurs.NumeroSuperviseur();
  TypeUtilisateur superviseur{};
  if (numero == 0 || !AUtilisateurs.LireArticleSiExiste(numero, superviseur))
    throw EInvalidOperation(BaseUtilisateurs_RS_PasDeSuperviseur);
  // The same password again changes nothing: no change, so no write of the whole base.
  if (!superviseur.MotDePasse.EstVide() && superviseur.MotDePasse.GetValeur() == AMotDePasse) return false;
  // superviseur is a local copy with the other fields as read; the table changes only through
  // ModifierArticle.
  superviseur.MotDePasse.SetValeur(AMotDePasse);
  AUtilisateurs.ModifierArticle(numero, superviseur);
  return true;
}
