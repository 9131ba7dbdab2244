/*
 * Wraps one registry handle with typed reads and writes that go through two routines: one fetches
 * raw bytes and checks their type, the other stores them. An attempt to open first closes the key
 * held before, and the path kept beside the handle feeds the error messages. While a group is
 * pending, writes are queued in memory and reach the registry in one call when validated. Reads go
 * straight to the registry, so they do not see the queue.
 */
#include "foundation/fichiers/CleRegistre.h"

#include <cstring>

#include "foundation/support/ResourceString.h"
#include "platform/registry/Registry.h"

RESOURCESTRING(CleRegistre_RS_Creation_SD, u"Impossible de créer la clé de registre \"%s\". Erreur #%d");
RESOURCESTRING(CleRegistre_RS_Lecture_SSD, u"Impossible de lire la valeur \"%s\" de la clé \"%s\". Erreur #%d");
RESOURCESTRING(CleRegistre_RS_Type_SS, u"La valeur \"%s\" de la clé \"%s\" n'est pas du type attendu.");
RESOURCESTRING(CleRegistre_RS_Ecriture_SSD, u"Impossible d'écrire la valeur \"%s\" de la clé \"%s\". Erreur #%d");
RESOURCESTRING(CleRegistre_RS_SousCles_SD, u"Impossible de lister les sous-clés de la clé \"%s\". Erreur #%d");
RESOURCESTRING(CleRegistre_RS_NonOuverte, u"Aucune clé de registre n'est ouverte.");

namespace {

// The longest name of a key or a value the store keeps, with its terminating zero.
constexpr DWORD kLongueurMaxNom = 16384;

}  // namespace

TCleRegistre::~TCleRegistre() { Fermer(); }

// Zeroing the handle makes a second call, or the destructor after it, close nothing. A group still
// pending is dropped unwritten.
void TCleRegistre::Fermer() {
  if (FCle != 0) RegCloseKey(FCle);
  FCle = 0;
  FEnsemble.reset();
}

// The new handle is stored only on success, so a failed open leaves FCle at 0 and EstOuverte
// false.
bool TCleRegistre::Ouvrir(HKEY AParent, std::u16string_view AChemin) {
  Fermer();
  const String chemin(AChemin);
  HKEY cle = 0;
  if (RegOpenKeyExW(AParent, chemin.c_str(), 0, KEY_READ, &cle) != ERROR_SUCCESS) return false;
  FCle = cle;
  return true;
}

bool TCleRegistre::OuvrirLecture(HKEY ARacine, std::u16string_view AChemin) {
  FChemin = String(AChemin);
  return Ouvrir(ARacine, AChemin);
}

bool TCleRegistre::OuvrirLecture(const TCleRegistre& AParent, std::u16string_view AChemin) {
  // An object cannot be its own parent: Ouvrir closes this object's key first, so the parent
  // handle would be gone before its use. A refusal here leaves the current key and path as they
  // were.
  if (&AParent == this || !AParent.EstOuverte()) return false;
  FChemin = AParent.FChemin + u"\\" + String(AChemin);
  return Ouvrir(AParent.FCle, AChemin);
}

void TCleRegistre::OuvrirEcriture(HKEY ARacine, std::u16string_view AChemin) {
  Fermer();
  // Set before the call so that the exception can name the key.
  FChemin = String(AChemin);
  HKEY cle = 0;
  if (const LONG r = RegCreateKeyExW(ARacine, FChemin.c_str(), KEY_READ | KEY_WRITE, &cle, nullptr);
      r != ERROR_SUCCESS)
    throw ERegistre(CleRegistre_RS_Creation_SD, {FChemin, r});
  FCle = cle;
}

// Passes no data buffer, so only the type and size are asked for. False also covers an object
// without an open key and a failed query.
bool TCleRegistre::TypeValeur(std::u16string_view ANom, DWORD& AType) const {
  const String nom(ANom);
  DWORD taille = 0;
  return FCle != 0 && RegQueryValueExW(FCle, nom.c_str(), nullptr, &AType, nullptr, &taille) == ERROR_SUCCESS;
}

bool TCleRegistre::ValeurExiste(std::u16string_view ANom) const {
  DWORD type = 0;
  return TypeValeur(ANom, type);
}

TBytes TCleRegistre::Lire(std::u16string_view ANom, DWORD AType, bool AAbsenteVide) const {
  if (FCle == 0) throw ERegistre(CleRegistre_RS_NonOuverte);
  const String nom(ANom);
  DWORD type = 0;
  DWORD taille = 0;
  // This first call only learns the size. Absence becomes an empty result just for callers that
  // ask for it; other failures skip the loop and reach the throw below.
  LONG r = RegQueryValueExW(FCle, nom.c_str(), nullptr, &type, nullptr, &taille);
  if (r == ERROR_FILE_NOT_FOUND && AAbsenteVide) return TBytes();
  TBytes octets;
  // The value may grow between the two calls: read again with the new size, a few times.
  for (int essai = 0; r == ERROR_SUCCESS && essai < 3; ++essai) {
    octets.resize(taille);
    r = RegQueryValueExW(FCle, nom.c_str(), nullptr, &type, octets.data(), &taille);
    if (r == ERROR_SUCCESS) {
      // Trims the buffer to the bytes really returned, as the value may have shrunk since its size
      // was asked.
      octets.resize(taille);
      break;
    }
    // Clearing the error lets the loop run again with the size the failed call reported. The third
    // attempt keeps it, so a value that grows each time raises instead of looping.
    if (r == ERROR_MORE_DATA && essai < 2) r = ERROR_SUCCESS;
  }
  if (r != ERROR_SUCCESS) throw ERegistre(CleRegistre_RS_Lecture_SSD, {nom, FChemin, r});
  // An expandable string is accepted where a plain one is asked for; its variables are returned as
  // stored, not expanded.
  const bool chaine = AType == REG_SZ && type == REG_EXPAND_SZ;
  if (type != AType && !chaine) throw ERegistre(CleRegistre_RS_Type_SS, {nom, FChemin});
  return octets;
}

String TCleRegistre::LireChaine(std::u16string_view ANom) const {
  const TBytes octets = Lire(ANom, REG_SZ, true);
  String r;
  // Joins byte pairs, low byte first: 0x41 0x00 gives "A". The bound ignores an odd last byte and
  // skips the loop for an absent value; a missing terminating zero is accepted.
  for (std::size_t i = 0; i + 1 < octets.size(); i += 2) {
    const auto c = static_cast<char16_t>(octets[i] | octets[i + 1] << 8);
    if (c == 0) break;
    r += c;
  }
  return r;
}

Integer TCleRegistre::LireEntier(std::u16string_view ANom) const {
  const TBytes octets = Lire(ANom, REG_DWORD, false);
  // The type alone does not fix the length, and the copy below reads exactly four bytes.
  if (octets.size() != 4) throw ERegistre(CleRegistre_RS_Type_SS, {String(ANom), FChemin});
  std::uint32_t v = 0;
  std::memcpy(&v, octets.data(), 4);
  return static_cast<Integer>(v);
}

TBytes TCleRegistre::LireBinaire(std::u16string_view ANom) const { return Lire(ANom, REG_BINARY, false); }

std::vector<String> TCleRegistre::SousCles() const {
  if (FCle == 0) throw ERegistre(CleRegistre_RS_NonOuverte);
  std::vector<String> noms;
  std::vector<char16_t> nom(kLongueurMaxNom);
  for (DWORD i = 0;; ++i) {
    // Reset on each turn, because the call replaces the capacity with the length of the name it
    // returned.
    DWORD taille = kLongueurMaxNom;
    const LONG r = RegEnumKeyExW(FCle, i, nom.data(), &taille, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) throw ERegistre(CleRegistre_RS_SousCles_SD, {FChemin, r});
    noms.emplace_back(nom.data(), taille);
  }
  return noms;
}

void TCleRegistre::Ecrire(std::u16string_view ANom, DWORD AType, const void* AOctets, std::size_t ATaille) {
  if (FCle == 0) throw ERegistre(CleRegistre_RS_NonOuverte);
  if (FEnsemble) {
    // The name and bytes are copied, since the callers pass buffers that may die on return, long
    // before the group is validated.
    FEnsemble->push_back({std::u16string(ANom), AType, std::string(static_cast<const char*>(AOctets), ATaille)});
    return;
  }
  const String nom(ANom);
  if (const LONG r = RegSetValueExW(FCle, nom.c_str(), 0, AType, static_cast<const BYTE*>(AOctets),
                                    static_cast<DWORD>(ATaille));
      r != ERROR_SUCCESS)
    throw ERegistre(CleRegistre_RS_Ecriture_SSD, {nom, FChemin, r});
}

// Calling this again before validation discards the writes queued so far.
void TCleRegistre::DebuterEnsemble() { FEnsemble.emplace(); }

void TCleRegistre::ValiderEnsemble() {
  if (!FEnsemble) return;
  // The queue is taken out and the group ended before anything can raise, so after a failure
  // nothing stays pending and later writes go directly to the registry.
  const std::vector<TValeurRegistre> valeurs = std::move(*FEnsemble);
  FEnsemble.reset();
  if (FCle == 0) throw ERegistre(CleRegistre_RS_NonOuverte);
  if (const LONG r = RegSetValuesEnsemble(FCle, valeurs); r != ERROR_SUCCESS)
    throw ERegistre(CleRegistre_RS_Ecriture_SSD, {valeurs.empty() ? String() : String(valeurs.front().Nom), FChemin, r});
}

// Stores two bytes per character, low byte first, then a two-byte zero: "A" becomes 41 00 00 00.
void TCleRegistre::EcrireChaine(std::u16string_view ANom, std::u16string_view AValeur) {
  TBytes octets;
  octets.reserve((AValeur.size() + 1) * 2);
  for (char16_t c : AValeur) {
    octets.push_back(static_cast<Byte>(c & 0xFF));
    octets.push_back(static_cast<Byte>(c >> 8));
  }
  octets.insert(octets.end(), {0, 0});
  Ecrire(ANom, REG_SZ, octets.data(), octets.size());
}

void TCleRegistre::EcrireEntier(std::u16string_view ANom, Integer AValeur) {
  // Going through the unsigned type keeps the bit pattern of negative values: -2 is stored as FE
  // FF FF FF.
  const auto v = static_cast<std::uint32_t>(AValeur);
  const Byte octets[4] = {static_cast<Byte>(v), static_cast<Byte>(v >> 8), static_cast<Byte>(v >> 16),
                          static_cast<Byte>(v >> 24)};
  Ecrire(ANom, REG_DWORD, octets, sizeof octets);
}

void TCleRegistre::EcrireBinaire(std::u16string_view ANom, const TBytes& AValeur) {
  Ecrire(ANom, REG_BINARY, AValeur.data(), AValeur.size());
}
