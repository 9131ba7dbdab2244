#pragma once
// Trace sinks: lines of text, optionally numbered, dated and indented by paragraph level, written
// in UTF-8 to a file or to memory, with a byte-order mark at the start, and told to a listener.
#include <functional>
#include <memory>
#include <string>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Format.h"
#include "foundation/support/Types.h"

class TFichierPosix;
class TCustomTraceur;

// Told every line written, prefix and final CR LF included.
using TTraceChangeEvent = std::function<void(TCustomTraceur* ASender, const String& AChaine)>;

class TCustomTraceur : public TObject {
  DECLARE_CLASS(TCustomTraceur, TObject)

 public:
  // With a file name, the file is opened at its end, or created; when that fails for any reason the
  // trace silently goes to memory. Without a file name, a memory trace.
  explicit TCustomTraceur(const String& AFileName = String());
  ~TCustomTraceur() override;
  TCustomTraceur(const TCustomTraceur&) = delete;
  TCustomTraceur& operator=(const TCustomTraceur&) = delete;

  // Each answers the text written, empty when nothing was.
  virtual String TracerDebutParagraphe(const String& ATypeParagraphe, const String& ANomParagraphe);
  // One line, only when active and not empty: "[ %5d ] " when numbering, "dd/mm/yy hh:nn:ss | "
  // when dating, level x TailleIndent spaces before each of its lines, then CR LF.
  virtual String TracerChaine(const String& AChaine);
  virtual String TracerChaine(std::u16string_view AFormat, TArgs AArgs);
  virtual String TracerFinParagraphe(const String& ATypeParagraphe);
  // The line name + " = " + value.
  virtual String TracerAttribut(const String& ANomAttribut, const String& AValeur);

  // Empties the trace; the next line starts with the byte-order mark again.
  void Effacer();

  bool Actif() const { return FActif; }
  void SetActif(bool AValeur) { FActif = AValeur; }
  Integer Indentation() const { return FIndentation; }
  void SetIndentation(Integer AValeur) { FIndentation = AValeur < 0 ? 0 : AValeur; }
  Integer TailleIndent() const { return FTailleIndent; }
  void SetTailleIndent(Integer AValeur) { FTailleIndent = AValeur < 1 ? 1 : (AValeur > 8 ? 8 : AValeur); }
  bool AvecNumerosDeLigne() const { return FAvecNumerosDeLigne; }
  void SetAvecNumerosDeLigne(bool AValeur) { FAvecNumerosDeLigne = AValeur; }
  bool AvecDateEtHeure() const { return FAvecDateEtHeure; }
  void SetAvecDateEtHeure(bool AValeur) { FAvecDateEtHeure = AValeur; }
  const TTraceChangeEvent& OnTraceChangeEvent() const { return FOnTraceChangeEvent; }
  void SetOnTraceChangeEvent(TTraceChangeEvent AEvenement) { FOnTraceChangeEvent = std::move(AEvenement); }
  Integer LigneCourante() const { return FLigneCourante; }

  // Where the trace goes: a file (its path) or memory (its bytes).
  bool EstEnMemoire() const { return FFichier == nullptr; }
  const String& NomFichier() const;
  const std::string& Memoire() const { return FMemoire; }

 private:
  Int64 Position() const;
  void Ecrire(const std::string& AOctets);

  bool FActif = true;
  Integer FIndentation = 0;
  Integer FTailleIndent = 2;
  std::unique_ptr<TFichierPosix> FFichier;
  std::string FMemoire;
  Integer FLigneCourante = 0;
  bool FAvecNumerosDeLigne = false;
  bool FAvecDateEtHeure = false;
  TTraceChangeEvent FOnTraceChangeEvent;
};

// Indents the lines of a paragraph: beginning one raises the level, ending it lowers it.
class TTraceurTexte : public TCustomTraceur {
  DECLARE_CLASS(TTraceurTexte, TCustomTraceur)

 public:
  using TCustomTraceur::TCustomTraceur;
  String TracerDebutParagraphe(const String& ATypeParagraphe, const String& ANomParagraphe) override;
  String TracerFinParagraphe(const String& ATypeParagraphe) override;
};
