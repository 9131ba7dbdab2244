#pragma once
// TCustomFormateurTexte: the text rendering of IFormatter. Every value becomes one text token
// ("true", 42, 1.5, 2024-03-01T08:30:00, {GUID}, an enumeration's value name...) written with
// nothing between tokens; the header text goes before the first token written at the start of
// the stream. Reading parses the same forms from the tokens a derived class supplies. Numbers
// always use "." as decimal separator, whatever the locale. The sections are the derived class's.
#include <limits>
#include <string_view>

#include "foundation/serialisation/CustomFormateur.h"

class TCustomFormateurTexte : public TCustomFormateur {
  DECLARE_CLASS(TCustomFormateurTexte, TCustomFormateur)

 public:
  TCustomFormateurTexte(const TEncoding* AEncodage, String AEntete, bool AProprietaireFlux, TStream* AFlux);

  const String& Entete() const { return FEntete; }

  Integer EcrireBoolean(bool AValeur) override;
  Integer LireBoolean(bool& AValeur) override;
  Integer EcrireChar(char16_t AValeur) override;
  Integer LireChar(char16_t& AValeur) override;
  Integer EcrireShortInt(ShortInt AValeur) override;
  Integer LireShortInt(ShortInt& AValeur) override;
  Integer EcrireSmallInt(SmallInt AValeur) override;
  Integer LireSmallInt(SmallInt& AValeur) override;
  Integer EcrireInteger(Integer AValeur) override;
  Integer LireInteger(Integer& AValeur) override;
  Integer EcrireInt64(Int64 AValeur) override;
  Integer LireInt64(Int64& AValeur) override;
  Integer EcrireByte(Byte AValeur) override;
  Integer LireByte(Byte& AValeur) override;
  Integer EcrireWord(Word AValeur) override;
  Integer LireWord(Word& AValeur) override;
  Integer EcrireCardinal(Cardinal AValeur) override;
  Integer LireCardinal(Cardinal& AValeur) override;
  Integer EcrireSingle(float AValeur) override;
  Integer LireSingle(float& AValeur) override;
  Integer EcrireDouble(double AValeur) override;
  Integer LireDouble(double& AValeur) override;
  Integer EcrireExtended(long double AValeur) override;
  Integer LireExtended(long double& AValeur) override;
  Integer EcrireDateTime(TDateTime AValeur) override;
  Integer LireDateTime(TDateTime& AValeur) override;
  Integer EcrireString(const String& AValeur) override;
  Integer LireString(String& AValeur) override;
  Integer EcrireGUID(const TGUID& AValeur) override;
  Integer LireGUID(TGUID& AValeur) override;
  // Adds enumerations, by their value names, to the kinds of the base.
  Integer EcrireValeur(const void* AValeur, const TTypeInfo* AType) override;
  Integer LireValeur(void* AValeur, const TTypeInfo* AType) override;

 protected:
  // Encodes the text (after the header when the stream is at its start) and appends it to the
  // stream; returns the bytes written, 0 for an empty text. A short write raises EWriteError in
  // strict mode, else returns -1.
  virtual Integer EcrireTexte(std::u16string_view ATexte);
  // The next token read; the base supplies none (an empty token, 0 bytes).
  virtual Integer LireJeton(String& AJeton);

 private:
  // A token read as a 64-bit integer, checked against [AMin, AMax] ("Débordement d'entier").
  Integer LireEntier(Int64& AValeur, Int64 AMin, Int64 AMax);
  template <class T>
  Integer LireEntierDe(T& AValeur) {
    Int64 v = 0;
    const Integer n = LireEntier(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (n >= 0) AValeur = static_cast<T>(v);
    return n;
  }
  Integer LireReel(long double& AValeur);

  String FEntete;
};
