/*
 * Turns the text of a stored description into a tree of TObjetLu in one forward pass, by recursive
 * descent over the bytes. LireRacine reads the outer object, which reads its properties and child
 * objects, and each property reads its value, which may nest further. These methods share one
 * position and one line number, so each must leave both just after what it consumed. Names and
 * strings are cut out as UTF-8 and converted to UTF-16 as they enter the model; VersUtf8 converts
 * back. Malformed text ends the reading with EDescription and no partial tree is returned.
 */
#include "platform/vcl/descriptions/Description.h"

#include <cctype>
#include <cmath>

namespace {

// Objects and values draw on the same depth count, which bounds the recursion and so the use of
// the stack. A property's value sits one level below its object, a list element one below its
// list, and the value of a collection item's property two below the collection.
constexpr int KProfondeurMax = 64;

// The lead byte gives the first bits and the number of continuation bytes, each of which adds six
// bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which is é. ALigne serves only for the error
// message.
std::u16string DepuisUtf8(const std::string& ATexte, int ALigne) {
  std::u16string resultat;
  for (size_t i = 0; i < ATexte.size();) {
    const unsigned char c = static_cast<unsigned char>(ATexte[i]);
    uint32_t point;
    int suite;
    if (c < 0x80) point = c, suite = 0;
    else if ((c & 0xE0) == 0xC0) point = c & 0x1F, suite = 1;
    else if ((c & 0xF0) == 0xE0) point = c & 0x0F, suite = 2;
    else if ((c & 0xF8) == 0xF0) point = c & 0x07, suite = 3;
    else throw EDescription("Texte UTF-8 invalide, ligne " + std::to_string(ALigne));
    // Tested before the continuation bytes are read, since a sequence cut off by the end of the
    // text would otherwise index past it.
    if (i + size_t(suite) >= ATexte.size()) throw EDescription("Texte UTF-8 invalide, ligne " + std::to_string(ALigne));
    for (int k = 1; k <= suite; ++k) {
      const unsigned char s = static_cast<unsigned char>(ATexte[i + size_t(k)]);
      if ((s & 0xC0) != 0x80) throw EDescription("Texte UTF-8 invalide, ligne " + std::to_string(ALigne));
      point = (point << 6) | (s & 0x3F);
    }
    i += size_t(suite) + 1;
    // Code points beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, whose upper ten
    // bits give 0xD83D and lower ten 0xDE00.
    if (point >= 0x10000) {
      point -= 0x10000;
      resultat += char16_t(0xD800 + (point >> 10));
      resultat += char16_t(0xDC00 + (point & 0x3FF));
    } else {
      resultat += char16_t(point);
    }
  }
  return resultat;
}

// The text is held by reference and must outlive the reader. FPosition goes back only after a
// look-ahead, and FLigne must then go back with it.
class TLecteur {
 public:
  explicit TLecteur(const std::string& ATexte) : FTexte(ATexte) {}

  TObjetLu LireRacine() {
    Blancs();
    TObjetLu racine = LireObjet(0);
    Blancs();
    if (FPosition < FTexte.size()) Erreur("Texte après la fin de la description");
    return racine;
  }

 private:
  [[noreturn]] void Erreur(const std::string& AMessage) const {
    throw EDescription(AMessage + ", ligne " + std::to_string(FLigne));
  }

  // Line numbers advance here, so a line end must pass through this method to be counted.
  void Blancs() {
    while (FPosition < FTexte.size()) {
      const char c = FTexte[FPosition];
      if (c == '\n') ++FLigne;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++FPosition;
    }
  }

  bool Fin() const { return FPosition >= FTexte.size(); }
  // The '\0' returned at the end makes a test for an expected character fail by itself, but a loop
  // that waits for a closing character must test Fin as well.
  char Courant() const { return Fin() ? '\0' : FTexte[FPosition]; }

  static bool DebutIdentifiant(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool DansIdentifiant(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  // With APoints, a dot is taken only when the start of an identifier follows: Font.Name is read
  // whole, while a trailing dot is left unread.
  std::string Identifiant(bool APoints) {
    Blancs();
    if (!DebutIdentifiant(Courant())) Erreur("Identificateur attendu");
    const size_t debut = FPosition;
    while (!Fin() && (DansIdentifiant(Courant()) || (APoints && Courant() == '.' && FPosition + 1 < FTexte.size() &&
                                                    DebutIdentifiant(FTexte[FPosition + 1]))))
      ++FPosition;
    return FTexte.substr(debut, FPosition - debut);
  }

  void Attendre(char c) {
    Blancs();
    if (Courant() != c) Erreur(std::string("'") + c + "' attendu");
    ++FPosition;
  }

  // Only AMot is lowered, so ACle must be given in lower case.
  static bool MotCle(const std::string& AMot, const char* ACle) {
    if (AMot.size() != std::char_traits<char>::length(ACle)) return false;
    for (size_t i = 0; i < AMot.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(AMot[i])) != ACle[i]) return false;
    return true;
  }

  // Looks at the next word without consuming it.
  std::string MotSuivant() {
    // Blanks are skipped before the position is saved, so they stay consumed and FLigne is then
    // the line of the word; LireObjet and LirePropriete rely on this when they note their line. An
    // empty result means that no identifier starts here, as at the end of the text.
    Blancs();
    const size_t position = FPosition;
    const int ligne = FLigne;
    std::string mot = DebutIdentifiant(Courant()) ? Identifiant(false) : "";
    FPosition = position;
    FLigne = ligne;
    return mot;
  }

  TObjetLu LireObjet(int AProfondeur) {
    if (AProfondeur > KProfondeurMax) Erreur("Description trop imbriquée");
    TObjetLu objet;
    objet.Ligne = FLigne;
    const std::string genre = Identifiant(false);
    if (MotCle(genre, "object")) objet.Genre = TObjetLu::Objet;
    else if (MotCle(genre, "inherited")) objet.Genre = TObjetLu::Herite;
    else if (MotCle(genre, "inline")) objet.Genre = TObjetLu::EnLigne;
    else Erreur("'object' attendu");
    // The name is optional: the first identifier is the class unless a colon follows it, in which
    // case it was the name and the class comes next.
    std::string premier = Identifiant(false);
    Blancs();
    if (Courant() == ':') {
      ++FPosition;
      objet.Nom = DepuisUtf8(premier, FLigne);
      premier = Identifiant(true);
    }
    objet.Classe = DepuisUtf8(premier, FLigne);
    Blancs();
    if (Courant() == '[') {  // position of an inherited child: kept out of the model
      while (!Fin() && Courant() != ']') ++FPosition;
      Attendre(']');
    }
    for (;;) {
      const std::string mot = MotSuivant();
      if (mot.empty()) Erreur("Propriété, objet ou 'end' attendu");
      if (MotCle(mot, "end")) {
        Identifiant(false);
        return objet;
      }
      // Properties and children may be mixed in the text, but they go to separate lists, so their
      // order relative to each other is not kept.
      if (MotCle(mot, "object") || MotCle(mot, "inherited") || MotCle(mot, "inline")) {
        objet.Enfants.push_back(LireObjet(AProfondeur + 1));
        continue;
      }
      objet.Proprietes.push_back(LirePropriete(AProfondeur));
    }
  }

  TProprieteLue LirePropriete(int AProfondeur) {
    TProprieteLue propriete;
    propriete.Ligne = FLigne;
    propriete.Nom = DepuisUtf8(Identifiant(true), FLigne);
    Attendre('=');
    propriete.Valeur = LireValeur(AProfondeur + 1);
    return propriete;
  }

  // 'texte' and #nnn parts, without blanks between them.
  std::u16string LireMorceauChaine() {
    // Quoted bytes are gathered and decoded together, since one character may take several of
    // them. They must be flushed before a #nnn code is appended, or the order would be lost:
    // 'a'#233'b' gives a, é, b.
    std::string octets;
    std::u16string resultat;
    auto vider = [&] {
      resultat += DepuisUtf8(octets, FLigne);
      octets.clear();
    };
    bool lu = false;
    while (!Fin() && (Courant() == '\'' || Courant() == '#')) {
      lu = true;
      if (Courant() == '\'') {
        ++FPosition;
        for (;;) {
          if (Fin() || Courant() == '\n') Erreur("Chaîne non terminée");
          if (Courant() == '\'') {
            // Two quotes in a row stand for one, so 'l''eau' reads as l'eau; a single quote closes
            // the part.
            if (FPosition + 1 < FTexte.size() && FTexte[FPosition + 1] == '\'') {
              octets += '\'';
              FPosition += 2;
              continue;
            }
            ++FPosition;
            break;
          }
          octets += Courant();
          ++FPosition;
        }
      } else {
        ++FPosition;
        vider();
        uint32_t code = 0;
        int chiffres = 0;
        // Six digits at most keep code far from overflow, yet let 70000 be read whole and refused
        // below, as a code must fit one UTF-16 unit.
        while (!Fin() && std::isdigit(static_cast<unsigned char>(Courant())) && chiffres < 6) {
          code = code * 10 + uint32_t(Courant() - '0');
          ++chiffres;
          ++FPosition;
        }
        if (chiffres == 0 || code > 0xFFFF) Erreur("Caractère #nnn invalide");
        resultat += char16_t(code);
      }
    }
    if (!lu) Erreur("Chaîne attendue");
    vider();
    return resultat;
  }

  TValeurLue LireValeur(int AProfondeur) {
    if (AProfondeur > KProfondeurMax) Erreur("Description trop imbriquée");
    Blancs();
    TValeurLue valeur;
    // Taken after the blanks, because a value may start on a line below its property's name.
    valeur.Ligne = FLigne;
    const char c = Courant();
    if (c == '\'' || c == '#') {
      valeur.Genre = TValeurLue::Chaine;
      valeur.Texte = LireMorceauChaine();
      for (;;) {
        // When no '+' follows, the line count returns with the position, or the same line ends
        // would be counted twice.
        const size_t position = FPosition;
        const int ligne = FLigne;
        Blancs();
        if (Courant() != '+') {
          FPosition = position;
          FLigne = ligne;
          break;
        }
        ++FPosition;
        Blancs();
        valeur.Texte += LireMorceauChaine();
      }
    } else if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
      LireNombre(valeur);
    } else if (c == '[') {
      valeur.Genre = TValeurLue::Ensemble;
      ++FPosition;
      Blancs();
      if (Courant() != ']') {
        for (;;) {
          valeur.Elements.push_back(DepuisUtf8(Identifiant(false), FLigne));
          Blancs();
          if (Courant() == ',') {
            ++FPosition;
            continue;
          }
          break;
        }
      }
      Attendre(']');
    } else if (c == '(') {
      valeur.Genre = TValeurLue::Liste;
      ++FPosition;
      for (Blancs(); Courant() != ')'; Blancs()) {
        if (Fin()) Erreur("')' attendu");
        valeur.Valeurs.push_back(LireValeur(AProfondeur + 1));
      }
      ++FPosition;
    } else if (c == '{') {
      valeur.Genre = TValeurLue::Binaire;
      ++FPosition;
      // demi holds the first digit of a pair, or -1 between bytes: 4 then D gives 4 * 16 + 13 =
      // 77. Blanks may stand even inside a pair, but an odd number of digits is refused.
      int demi = -1;
      for (Blancs(); Courant() != '}'; Blancs()) {
        if (Fin() || !std::isxdigit(static_cast<unsigned char>(Courant()))) Erreur("Donnée hexadécimale invalide");
        const char h = Courant();
        const int chiffre = std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10;
        ++FPosition;
        if (demi < 0) demi = chiffre;
        else {
          valeur.Octets.push_back(uint8_t(demi * 16 + chiffre));
          demi = -1;
        }
      }
      if (demi >= 0) Erreur("Donnée hexadécimale tronquée");
      ++FPosition;
    } else if (c == '<') {
      valeur.Genre = TValeurLue::Collection;
      ++FPosition;
      for (;;) {
        Blancs();
        if (Courant() == '>') {
          ++FPosition;
          break;
        }
        if (!MotCle(Identifiant(false), "item")) Erreur("'item' attendu");
        std::vector<TProprieteLue> item;
        for (;;) {
          const std::string mot = MotSuivant();
          if (MotCle(mot, "end")) {
            Identifiant(false);
            break;
          }
          if (mot.empty()) Erreur("Propriété ou 'end' attendu");
          item.push_back(LirePropriete(AProfondeur + 1));
        }
        valeur.Items.push_back(std::move(item));
      }
    } else if (DebutIdentifiant(c)) {
      valeur.Genre = TValeurLue::Identifiant;
      valeur.Texte = DepuisUtf8(Identifiant(true), FLigne);
    } else {
      Erreur("Valeur attendue");
    }
    return valeur;
  }

  void LireNombre(TValeurLue& AValeur) {
    const size_t debut = FPosition;
    if (Courant() == '-') ++FPosition;
    if (Courant() == '$') {
      ++FPosition;
      uint64_t nombre = 0;
      int chiffres = 0;
      while (!Fin() && std::isxdigit(static_cast<unsigned char>(Courant()))) {
        const char h = Courant();
        nombre = nombre * 16 + uint64_t(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
        // Sixteen digits fill the 64 bits; $FFFFFFFFFFFFFFFF is stored as -1.
        if (++chiffres > 16) Erreur("Nombre trop grand");
        ++FPosition;
      }
      if (chiffres == 0) Erreur("Nombre hexadécimal invalide");
      AValeur.Genre = TValeurLue::Entier;
      AValeur.Nombre = FTexte[debut] == '-' ? -int64_t(nombre) : int64_t(nombre);
      return;
    }
    // A sign is taken only right after e or E, so 1e-5 is one number. The scan is loose: 1.2.3 is
    // gathered whole and refused below, because stod stops after 1.2.
    while (!Fin() && (std::isdigit(static_cast<unsigned char>(Courant())) || Courant() == '.' || Courant() == 'e' ||
                      Courant() == 'E' || ((Courant() == '+' || Courant() == '-') && (FTexte[FPosition - 1] == 'e' || FTexte[FPosition - 1] == 'E'))))
      ++FPosition;
    const std::string texte = FTexte.substr(debut, FPosition - debut);
    if (texte == "-" || texte.empty()) Erreur("Nombre invalide");
    try {
      if (texte.find_first_of(".eE") == std::string::npos) {
        AValeur.Genre = TValeurLue::Entier;
        AValeur.Nombre = std::stoll(texte);
      } else {
        AValeur.Genre = TValeurLue::Flottant;
        size_t lu = 0;
        AValeur.Reel = std::stod(texte, &lu);
        if (lu != texte.size() || !std::isfinite(AValeur.Reel)) Erreur("Nombre invalide");
      }
    } catch (const std::logic_error&) {
      // Reached when stoll or stod finds no number or one out of range. The EDescription raised by
      // Erreur above is a runtime_error and passes this handler by.
      Erreur("Nombre invalide");
    }
  }

  const std::string& FTexte;
  size_t FPosition = 0;
  int FLigne = 1;
};

}  // namespace

TObjetLu LireDescription(const std::string& ATexte) { return TLecteur(ATexte).LireRacine(); }

// Letters outside A to Z are compared as they stand, so É and é differ.
bool MemeIdentifiant(const std::u16string& A, const std::u16string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return false;
  }
  return true;
}

std::string VersUtf8(const std::u16string& ATexte) {
  std::string resultat;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    uint32_t c = ATexte[i];
    // A surrogate pair is joined before encoding: 0xD83D 0xDE00 gives 0x1F600, written as the
    // bytes F0 9F 98 80.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (ATexte[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) resultat += char(c);
    else if (c < 0x800) resultat += char(0xC0 | (c >> 6)), resultat += char(0x80 | (c & 0x3F));
    else if (c < 0x10000)
      resultat += char(0xE0 | (c >> 12)), resultat += char(0x80 | ((c >> 6) & 0x3F)), resultat += char(0x80 | (c & 0x3F));
    else
      resultat += char(0xF0 | (c >> 18)), resultat += char(0x80 | ((c >> 12) & 0x3F)),
          resultat += char(0x80 | ((c >> 6) & 0x3F)), resultat += char(0x80 | (c & 0x3F));
  }
  return resultat;
}
