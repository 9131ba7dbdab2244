#pragma once
// TFormateurTexte: the line-oriented text formatter of the journals. Every value written becomes
// one line: the current prefix, the value's text, CR LF. Opening a section for writing writes its
// name as a line and indents what follows by one unit; closing it takes the unit back. The header
// goes before the first line of an empty stream.
#include <memory>

#include "web/CustomFormateurTexte.h"

class TFormateurTexte : public TCustomFormateurTexte {
  DECLARE_CLASS(TFormateurTexte, TCustomFormateurTexte)

 public:
  TFormateurTexte(const TEncoding* AEncodage, String AUniteIndentation, String AEntete, bool AProprietaireFlux,
                  TStream* AFlux);

  Integer DebutEcritureSection(const String& ANom) override;
  Integer DebutLectureSection(const String& ANom) override;
  Integer FinEcritureSection() override;
  Integer FinLectureSection() override;

  const String& Prefixe() const { return FPrefixe; }
  const String& UniteIndentation() const { return FUniteIndentation; }

 protected:
  Integer EcrireTexte(std::u16string_view ATexte) override;

 private:
  void RetirerUnite();

  String FUniteIndentation;
  String FPrefixe;
};

// Formatters are not counted: their owner frees them through this deleter.
struct TLibererFormateur {
  void operator()(TCustomFormateur* AFormateur) const { AFormateur->Free(); }
};
using PFormateurTexte = std::unique_ptr<TFormateurTexte, TLibererFormateur>;
