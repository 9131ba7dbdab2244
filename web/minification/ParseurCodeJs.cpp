/*
 * Turns a text, held as lines by the buffer, into tokens with their kind and the blanks before
 * them. A caller loads the text with SetChaine or SetFichier, calls AllerAuDebut for the first
 * token, then Avancer until the kind is FIN. Loading goes through the buffer's Changer, which
 * calls back BufferModifie so that the parser drops its view of the old line. The position and the
 * last token live in the context, and Avancer reads that last token to tell a division from a
 * regular expression.
 */
#include "web/minification/ParseurCodeJs.h"

#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"

namespace {

bool EstBlanc(char16_t C) { return C == 9 || C == 10 || C == 13 || C == 32; }
bool EstGuillemet(char16_t C) { return C == u'"' || C == u'\''; }
bool EstChiffre(char16_t C) { return C >= u'0' && C <= u'9'; }

// Accented letters are listed by character code, 233 being "é". "$" is not a letter here: "$a"
// comes as the symbol "$" and then the identifier "a", with no blank between them.
bool EstLettre(char16_t C) {
  if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_') return true;
  switch (C) {
    case 224: case 226: case 228: case 230: case 231: case 232: case 233: case 234: case 235: case 236:
    case 238: case 239: case 242: case 244: case 246: case 249: case 251: case 252: case 339:
      return true;
    default:
      return false;
  }
}

// Car returns 0 outside the line and 0 belongs to no set, so loops built on this test stop at the
// end of the line.
bool Contient(std::u16string_view AEnsemble, char16_t C) { return C != 0 && AEnsemble.find(C) != std::u16string_view::npos; }

// The two-character operators, in the order they are tried.
constexpr std::u16string_view KOperateurs2[] = {u"+=", u"-=", u"*=", u"/=", u"%=", u"++", u"--", u"==",
                                                u"!=", u"<=", u">=", u"||", u"&&", u"<<", u">>"};

}  // namespace

void TSmartBufferJs::Changer() {
  FModifie = true;
  if (FParseur) FParseur->BufferModifie(Count());
}

void TSmartBufferJs::SetTexte(std::u16string_view ATexte) {
  SetText(ATexte);
  Changer();
}

void TSmartBufferJs::ChargerFlux(TStream* AFlux) {
  String texte;
  const TEncoding* encodage = nullptr;
  if (AFlux != nullptr) {
    // The whole stream is read, wherever the caller left its position.
    AFlux->SetPosition(0);
    LireTexteFluxEncodage(AFlux, texte, TEncoding::ANSI(), encodage);
  }
  FEncodageOrigine = encodage ? encodage : TEncoding::ANSI();
  SetTexte(texte);
}

void TSmartBufferJs::ChargerFichier(const String& ANomFichier) {
  TFileStream flux(ANomFichier, fmOpenRead | fmShareDenyNone);
  ChargerFlux(&flux);
}

TParseurCodeJs::TParseurCodeJs()
    : FBuffer(std::make_unique<TSmartBufferJs>(this)), FContexte(std::make_unique<TContexteParseurJs>()) {}

TParseurCodeJs::~TParseurCodeJs() = default;

void TParseurCodeJs::BufferModifie(Integer ANbLignes) {
  FBufferCount = ANbLignes;
  // No line has the number -1, so ChargerLigne fetches its line again even if the number is the
  // same as before the change.
  FLastLigne = -1;
  FBufferLigne = {};
  FLengthBufferLigne = 0;
}

void TParseurCodeJs::SetFichier(const String& ANomFichier, TStream* AStream) {
  FContexte->FNomFichier = ANomFichier;
  if (AStream != nullptr) FBuffer->ChargerFlux(AStream);
  else FBuffer->ChargerFichier(ANomFichier);
  FContexte->FLigne = 0;
  FContexte->FColonne = 1;
}

void TParseurCodeJs::SetChaine(std::u16string_view AChaine) {
  FContexte->FNomFichier = u"ENCHAINE";
  FBuffer->SetTexte(AChaine);
  FContexte->FLigne = 0;
  FContexte->FColonne = 1;
}

void TParseurCodeJs::AllerAuDebut() {
  FContexte->FLigne = 0;
  FContexte->FColonne = 1;
  // A "=" or "(" left from an earlier reading would otherwise let a "/" at the start of the text
  // open a regular expression.
  FContexte->FToken.clear();
  FContexte->FGenreToken = FIN;
  Avancer();
}

bool TParseurCodeJs::ChargerLigne() {
  if (FContexte->FLigne < 0 || FContexte->FLigne >= FBufferCount) return false;
  if (FContexte->FLigne != FLastLigne) {
    FBufferLigne = (*FBuffer)[FContexte->FLigne];
    FLengthBufferLigne = static_cast<Integer>(FBufferLigne.size());
    FLastLigne = FContexte->FLigne;
  }
  return true;
}

bool TParseurCodeJs::Finir(String&& AToken, TypeGenreTokenJs AGenre) {
  FContexte->FToken = std::move(AToken);
  FContexte->FGenreToken = AGenre;
  return AGenre != FIN;
}

// Moves the column past the number; Avancer cuts the text out afterwards. The first loop stops
// before "..", so "1..5" gives "1" first. In "1.5e-3" it stops at "e", then the sign is passed and
// the last loop takes the "3".
void TParseurCodeJs::LireNombre() {
  Integer& col = FContexte->FColonne;
  const bool hexa = Car(col) == u'0' && Car(col + 1) == u'x';
  const std::u16string_view permis =
      hexa ? std::u16string_view(u"0123456789.ABCDEFGHabcdefgh") : std::u16string_view(u"0123456789.");
  if (hexa) col += 2;
  while (Contient(permis, Car(col)) && !(Car(col) == u'.' && Car(col + 1) == u'.')) ++col;
  if (Car(col) == u'E' || Car(col) == u'e') {
    ++col;
    if (Contient(u"0123456789+-", Car(col))) {
      ++col;
      while (Contient(permis, Car(col))) ++col;
    }
  }
}

bool TParseurCodeJs::Avancer() {
  TContexteParseurJs& c = *FContexte;
  // A "/" may open a regular expression only after the symbol "=" or "(".
  const bool apresEgalOuParenthese = c.FGenreToken == SYMBOLE && (c.FToken == u"=" || c.FToken == u"(");
  String token;
  FPreToken.clear();
  FNbPreLignes = 0;
  // A string, comment or regular expression can run over several lines, so the mode and the token
  // outlive each turn of the loop.
  enum { Normal, DansChaine, DansCommentaire, DansExpReg } mode = Normal;
  char16_t terminateur = 0;
  Integer& col = c.FColonne;

  for (;;) {
    if (!ChargerLigne()) return Finir(String(), FIN);
    if (col > FLengthBufferLigne) {
      // A line with nothing left but blanks, or an empty one, ends as a VIDE token. The next call
      // clears the blanks and moves to the following line, so the line break counts for the token
      // found there.
      if (mode == Normal && (!FPreToken.empty() || FNbPreLignes > 0)) return Finir(String(), VIDE);
      if (c.FLigne + 1 >= FBufferCount) return Finir(String(), FIN);
      ++c.FLigne;
      col = 1;
      // Inside a token the break is part of its text, written as CR LF whatever the source used.
      if (mode == Normal) ++FNbPreLignes;
      else token += u"\r\n";
      continue;
    }
    const char16_t ch = Car(col);
    switch (mode) {
      case DansCommentaire:
        if (ch == u'*' && token.size() >= 2 && Car(col + 1) == u'/') {
          token += u"*/";
          col += 2;
          return Finir(std::move(token), COMMENTAIRE);
        }
        token += ch;
        ++col;
        continue;
      case DansExpReg:
        token += ch;
        // Looks one character ahead for the closing "/". In /a\/b/ the first inner "/" follows a
        // backslash and is passed over, and the token ends after "b". Flags such as "g" come as
        // the next identifier.
        if (Car(col + 1) == u'/' && ch != u'\\') {
          token += u'/';
          col += 2;
          return Finir(std::move(token), EXPREG);
        }
        ++col;
        continue;
      case DansChaine:
        token += ch;
        // An escaped quote is taken together with its backslash, so it cannot close the string. In
        // 'a\\' the second backslash follows another one, so the quote after it does close.
        if (ch == u'\\' && Car(col - 1) != u'\\' && EstGuillemet(Car(col + 1))) {
          token += Car(col + 1);
          col += 2;
          continue;
        }
        ++col;
        if (ch == terminateur) return Finir(std::move(token), CHAINE);
        continue;
      case Normal:
        break;
    }

    if (EstBlanc(ch)) {
      FPreToken += ch;
      ++col;
      continue;
    }
    if (EstGuillemet(ch)) {
      mode = DansChaine;
      terminateur = ch;
      token = ch;
      ++col;
      continue;
    }
    const char16_t suivant = Car(col + 1);
    if (ch == u'/') {
      if (suivant == u'/' && DoubleSlashEstCommentaire) {
        token.assign(FBufferLigne.substr(std::size_t(col - 1)));
        // One past the end, so the next call goes on to the following line.
        col = FLengthBufferLigne + 1;
        return Finir(std::move(token), COMMENTAIRE);
      }
      if (suivant == u'*') {
        mode = DansCommentaire;
        token = u"/*";
        col += 2;
        continue;
      }
      // After any other token a "/" is a division and falls through to the operators below, as do
      // "//" when it is no comment, and "/=".
      if (suivant != u'/' && suivant != u'=' && apresEgalOuParenthese && ExpressionsRegulieres) {
        mode = DansExpReg;
        token = u"/";
        ++col;
        continue;
      }
    }
    const Integer debut = col;
    TypeGenreTokenJs genre;
    if (EstLettre(ch)) {
      while (EstLettre(Car(col)) || EstChiffre(Car(col))) ++col;
      genre = IDENT;
    } else if (EstChiffre(ch)) {
      LireNombre();
      genre = NOMBRE;
    } else {
      const char16_t troisieme = Car(col + 2);
      // Three characters are tried before two: otherwise "===" would be cut into "==" and "=".
      if (suivant == u'=' && troisieme == u'=' && (ch == u'=' || ch == u'!')) {
        col += 3;
        genre = OPERATEURMUL;
      } else if (ch == u'>' && suivant == u'>' && troisieme == u'>') {
        col += 3;
        genre = OPERATEURMUL;
      } else {
        // Any character not recognised becomes a symbol of length 1, so the column advances and
        // the loop cannot stall.
        genre = SYMBOLE;
        for (std::u16string_view op : KOperateurs2) {
          if (op[0] == ch && op[1] == suivant) {
            genre = OPERATEURMUL;
            break;
          }
        }
        col += genre == OPERATEURMUL ? 2 : 1;
      }
    }
    // Columns count from 1 and the view from 0: for "var x", debut is 1 and col is 4, which gives
    // 3 characters from index 0.
    token.assign(FBufferLigne.substr(std::size_t(debut - 1), std::size_t(col - debut)));
    return Finir(std::move(token), genre);
  }
}
