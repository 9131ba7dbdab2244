/*
 * Reads text and 32-bit values from the machine or user hive, falling back to the caller's
 * default. The public readers all end in LireChaine or LireEntier, which reset the shared error
 * state, open the key, query the value and decode its bytes. The priority readers chain two such
 * reads by passing the first result as the default of the second. MachinePlusRecente reads both
 * hives as text and compares the parsed dates.
 */
#include "foundation/fichiers/Registre.h"

#include <cstring>

#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/registry/Registry.h"

RESOURCESTRING(Registre_RS_EchecOuverture_SD, u"Échec à l'ouverture de la clé de registre \"%s\". Erreur #%d");
RESOURCESTRING(Registre_RS_EchecLectureChaine_SSD, u"Impossible de lire la valeur chaîne de la clé \"%s\\%s\". Erreur #%d");
// Takes the value's name first and the path second, the reverse of the string message above.
RESOURCESTRING(Registre_RS_CleIntrouvable_SS, u"Key \"%s\" not found in path \"%s\"");
RESOURCESTRING(Registre_RS_DateHeureIncorrecte_S, u"'%s' n'est pas une date et heure correcte");

namespace {

constexpr DWORD kCapaciteChaine = 255;
// Parsed by LireDateHeure like a stored value, so it must stay in day/month/year form: 5 February
// 2007.
constexpr char16_t kDateParDefaut[] = u"5/2/2007 00:00:00";

REGSAM FlagVue(Integer AVue) {
  switch (AVue) {
    case TRegistre::Vue32: return KEY_WOW64_32KEY;
    case TRegistre::Vue64: return KEY_WOW64_64KEY;
    // Any other view adds no flag to KEY_READ.
    default: return 0;
  }
}

// The key, closed on every path.
class TCleOuverte {
 public:
  ~TCleOuverte() {
    // Zero marks a key that was never opened. Having the close here covers the early returns of
    // the readers and an exception raised while a message is being formatted.
    if (FCle != 0) RegCloseKey(FCle);
  }
  LONG Ouvrir(bool AMachine, const String& ARacine, Integer AVue) {
    return RegOpenKeyExW(AMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, ARacine.c_str(), 0,
                         KEY_READ | FlagVue(AVue), &FCle);
  }
  HKEY Cle() const { return FCle; }

 private:
  HKEY FCle = 0;
};

// Reads unsigned decimal digits at APos; false when there are none.
bool LireNombre(std::u16string_view ATexte, std::size_t& APos, Integer& AValeur) {
  const std::size_t debut = APos;
  AValeur = 0;
  // Five digits at most keep the value at 99999 or below, so the multiplication cannot overflow; a
  // sixth digit stays unread for the next step.
  while (APos < ATexte.size() && ATexte[APos] >= u'0' && ATexte[APos] <= u'9' && APos - debut < 5) {
    AValeur = AValeur * 10 + (ATexte[APos] - u'0');
    ++APos;
  }
  return APos > debut;
}

bool Sauter(std::u16string_view ATexte, std::size_t& APos, char16_t ASeparateur) {
  // APos moves only on a match, so a failed call leaves the position as it was.
  if (APos >= ATexte.size() || ATexte[APos] != ASeparateur) return false;
  ++APos;
  return true;
}

// Day/month/year, then optionally hours:minutes[:seconds].
TDateTime LireDateHeure(std::u16string_view ATexte) {
  const std::u16string_view texte = ATexte;
  std::size_t p = 0;
  while (p < texte.size() && texte[p] == u' ') ++p;
  Integer jour = 0, mois = 0, annee = 0, heure = 0, minute = 0, seconde = 0;
  // The chain stops at the first part that fails, and ok then bars all later parsing.
  bool ok = LireNombre(texte, p, jour) && Sauter(texte, p, u'/') && LireNombre(texte, p, mois) &&
            Sauter(texte, p, u'/') && LireNombre(texte, p, annee);
  // Years below 100 fall in the 2000s: 7 becomes 2007 and 99 becomes 2099.
  if (ok && annee < 100) annee += 2000;
  while (ok && p < texte.size() && texte[p] == u' ') ++p;
  // A date alone is accepted and means midnight, as the time fields are still 0.
  if (ok && p < texte.size()) {
    ok = LireNombre(texte, p, heure) && Sauter(texte, p, u':') && LireNombre(texte, p, minute);
    if (ok && p < texte.size()) ok = Sauter(texte, p, u':') && LireNombre(texte, p, seconde);
    while (ok && p < texte.size() && texte[p] == u' ') ++p;
    // Trailing spaces have been skipped, so anything left over makes the whole text invalid.
    ok = ok && p == texte.size();
  }
  TDateTime date = 0;
  TDateTime temps = 0;
  if (!ok || annee > 9999 || heure > 23 || minute > 59 || seconde > 59 ||
      !TryEncodeDate(static_cast<Word>(annee), static_cast<Word>(mois), static_cast<Word>(jour), date) ||
      !TryEncodeTime(static_cast<Word>(heure), static_cast<Word>(minute), static_cast<Word>(seconde), 0, temps)) {
    throw EConvertError(Registre_RS_DateHeureIncorrecte_S, {String(ATexte)});
  }
  return date + temps;
}

}  // namespace

void TRegistre::LireChaine(bool AMachine, std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur,
                           Integer AVue) {
  FEnErreur = false;
  FMessageErreur.clear();
  // Set before anything can fail, so that both error returns leave the default in AValeur.
  AValeur = String(ADefaut);
  TCleOuverte cle;
  if (const LONG r = cle.Ouvrir(AMachine, Racine, AVue); r != ERROR_SUCCESS) {
    FEnErreur = true;
    FMessageErreur = Format(Registre_RS_EchecOuverture_SD.Texte(), {Racine, r});
    return;
  }
  BYTE tampon[kCapaciteChaine + 1] = {};
  // One byte less than the buffer is offered, so the last byte stays zero and completes the final
  // pair in the loop below.
  DWORD taille = kCapaciteChaine;
  const String nom(ANom);
  if (const LONG r = RegQueryValueExW(cle.Cle(), nom.c_str(), nullptr, nullptr, tampon, &taille); r != ERROR_SUCCESS) {
    FEnErreur = true;
    FMessageErreur = Format(Registre_RS_EchecLectureChaine_SSD.Texte(), {Racine, nom, r});
    return;
  }
  String valeur;
  for (DWORD i = 0; i + 1 < sizeof tampon; i += 2) {
    // Bytes are joined low one first: 0x41 then 0x00 gives "A". The buffer starts zeroed, so a
    // value stored without a terminator still ends at a zero unit.
    const char16_t c = static_cast<char16_t>(tampon[i] | tampon[i + 1] << 8);
    if (c == 0) break;
    valeur += c;
  }
  AValeur = std::move(valeur);
}

Integer TRegistre::LireEntier(bool AMachine, std::u16string_view ANom, Integer ADefaut, Integer AVue) {
  FEnErreur = false;
  FMessageErreur.clear();
  TCleOuverte cle;
  if (const LONG r = cle.Ouvrir(AMachine, Racine, AVue); r != ERROR_SUCCESS) {
    FEnErreur = true;
    FMessageErreur = Format(Registre_RS_EchecOuverture_SD.Texte(), {Racine, r});
    return ADefaut;
  }
  // Zeroed beforehand, so a value shorter than four bytes reads with its upper bytes at 0. The
  // stored type is not requested, so it plays no part in the result.
  BYTE tampon[4] = {};
  DWORD taille = sizeof tampon;
  const String nom(ANom);
  if (RegQueryValueExW(cle.Cle(), nom.c_str(), nullptr, nullptr, tampon, &taille) != ERROR_SUCCESS) {
    FEnErreur = true;
    FMessageErreur = Format(Registre_RS_CleIntrouvable_SS.Texte(), {nom, Racine});
    return ADefaut;
  }
  // The lowest byte comes first: 0x10, 0x27, 0, 0 gives 10000. Unsigned arithmetic lets the top
  // byte reach bit 31, and four 0xFF bytes become -1 in the cast.
  std::uint32_t v = std::uint32_t(tampon[0]) | std::uint32_t(tampon[1]) << 8 | std::uint32_t(tampon[2]) << 16 |
                    std::uint32_t(tampon[3]) << 24;
  return static_cast<Integer>(v);
}

void TRegistre::LireChaineMachine(std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur,
                                  Integer AVue) {
  LireChaine(true, ANom, ADefaut, AValeur, AVue);
}

void TRegistre::LireChaineUtilisateur(std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur,
                                      Integer AVue) {
  LireChaine(false, ANom, ADefaut, AValeur, AVue);
}

Integer TRegistre::LireEntierMachine(std::u16string_view ANom, Integer ADefaut, Integer AVue) {
  return LireEntier(true, ANom, ADefaut, AVue);
}

Integer TRegistre::LireEntierUtilisateur(std::u16string_view ANom, Integer ADefaut, Integer AVue) {
  return LireEntier(false, ANom, ADefaut, AVue);
}

void TRegistre::LireChaineSelonPriorite(std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur,
                                        Integer APriorite) {
  // No hive is read in this case, so EnErreur keeps what the last actual read left.
  if (APriorite != 0 && APriorite != 1) {
    AValeur = String(ADefaut);
    return;
  }
  const bool machineDAbord = APriorite == 0;
  String premiere;
  LireChaine(machineDAbord, ANom, ADefaut, premiere, VueDefaut);
  // The hive read last wins when it has the value; otherwise its default, the first hive's result,
  // stands. EnErreur describes this second read alone: under priority 0, a value found only in the
  // machine hive is returned with EnErreur true.
  LireChaine(!machineDAbord, ANom, premiere, AValeur, VueDefaut);
}

Integer TRegistre::LireEntierSelonPriorite(std::u16string_view ANom, Integer ADefaut, Integer APriorite) {
  if (APriorite != 0 && APriorite != 1) return ADefaut;
  const bool machineDAbord = APriorite == 0;
  // The inner call runs first, as the default of the outer one. Under priority 1, with 5 for the
  // user and 7 for the machine, the result is 7; without the machine's value it is 5.
  return LireEntier(!machineDAbord, ANom, LireEntier(machineDAbord, ANom, ADefaut, VueDefaut), VueDefaut);
}

bool TRegistre::MachinePlusRecente(std::u16string_view ANom) {
  String utilisateur;
  String machine;
  LireChaineUtilisateur(ANom, kDateParDefaut, utilisateur);
  LireChaineMachine(ANom, kDateParDefaut, machine);
  // Equal dates give true, so a value absent from both hives counts as the machine's being recent
  // enough.
  return LireDateHeure(machine) >= LireDateHeure(utilisateur);
}
