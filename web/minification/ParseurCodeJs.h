#pragma once
// The tokenizer of the script and style-sheet reducer. TSmartBufferJs holds the text as lines;
// TParseurCodeJs reads it one token at a time, keeping with each token the blanks and the number of
// line breaks before it. The tokenizer holds one line at a time (FBufferLigne) and never reads a
// character outside it: a string, comment or regular expression that runs past the end of the
// text ends the tokens (FIN) and its text is dropped. Main thread only; one parser per text.
#include <memory>
#include <string_view>

#include "foundation/support/TexteFlux.h"
#include "foundation/support/Types.h"
#include "web/minification/TypesOffuscation.h"

class TEncoding;
class TParseurCodeJs;
class TStream;

// Where the tokenizer stands and what it read last.
class TContexteParseurJs {
 public:
  String FNomFichier;
  String FToken;  // the current token
  String FChaineCherchee;
  TypeGenreTokenJs FGenreToken = FIN;
  Integer FLigne = 0;    // from 0
  Integer FColonne = 1;  // from 1

  void Copier(TContexteParseurJs& ADestination) const { ADestination = *this; }
};

// The text as lines, cut at CR LF, CR or LF (a break at the very end adds no empty line). Every
// change tells the parser the new line count and that it holds no line.
class TSmartBufferJs : public TKvStringList {
 public:
  explicit TSmartBufferJs(TParseurCodeJs* AParseur) : FParseur(AParseur) {}

  void SetTexte(std::u16string_view ATexte);
  // The byte-order mark at the start of the stream decides the encoding, else the 8-bit code page.
  void ChargerFlux(TStream* AFlux);
  void ChargerFichier(const String& ANomFichier);

  bool EstModifie() const { return FModifie; }
  const TEncoding* EncodageOrigine() const { return FEncodageOrigine; }

 private:
  void Changer();

  bool FModifie = false;
  TParseurCodeJs* FParseur;
  const TEncoding* FEncodageOrigine = nullptr;
};

class TParseurCodeJs {
 public:
  TParseurCodeJs();
  TParseurCodeJs(const TParseurCodeJs&) = delete;
  TParseurCodeJs& operator=(const TParseurCodeJs&) = delete;
  ~TParseurCodeJs();

  // Loads the lines from the stream (from the named file when there is none) and goes to line 0,
  // column 1.
  void SetFichier(const String& ANomFichier, TStream* AStream);
  // Loads the lines of the text; the source is named "ENCHAINE".
  void SetChaine(std::u16string_view AChaine);
  // Goes to line 0, column 1 and reads the first token.
  void AllerAuDebut();
  // Reads the next token; false at the end (FIN).
  bool Avancer();

  const String& GetToken() const { return FContexte->FToken; }
  const String& GetPreToken() const { return FPreToken; }
  TypeGenreTokenJs GetGenreToken() const { return FContexte->FGenreToken; }
  // Line breaks before the current token.
  Integer GetNbPreLignes() const { return FNbPreLignes; }
  Integer GetLigneCourante() const { return FContexte->FLigne; }
  Integer GetColonneCourante() const { return FContexte->FColonne; }
  const String& GetNomFichier() const { return FContexte->FNomFichier; }
  TSmartBufferJs* GetBuffer() { return FBuffer.get(); }

  // Told by the buffer when its lines change.
  void BufferModifie(Integer ANbLignes);

  bool Option_CaseSensitive = false;
  bool DoubleSlashEstCommentaire = true;  // "//" starts a line comment
  bool ExpressionsRegulieres = true;      // "/" after "=" or "(" may open a regular expression

 private:
  bool ChargerLigne();
  char16_t Car(Integer AColonne) const {
    return AColonne >= 1 && AColonne <= FLengthBufferLigne ? FBufferLigne[std::size_t(AColonne - 1)] : u'\0';
  }
  bool Finir(String&& AToken, TypeGenreTokenJs AGenre);
  void LireNombre();

  std::u16string_view FBufferLigne;  // the current line, in the buffer (none once the buffer changes)
  Integer FLastLigne = -1;
  Integer FBufferCount = 0;
  Integer FLengthBufferLigne = 0;
  std::unique_ptr<TSmartBufferJs> FBuffer;
  std::unique_ptr<TContexteParseurJs> FContexte;
  String FPreToken;
  Integer FNbPreLignes = 0;
};
