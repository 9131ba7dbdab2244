#pragma once
// TBinaryFormatterWithSize: the version-tolerant binary encoding. Every primitive value carries an
// int32 size before it and every section is an int32-length block, so a reader skips a value of
// another size (in lenient mode) and whatever a newer writer appended at the end of a section.
// Strings and streams carry only their own int32 byte count; objects have no section blocks.
#include <memory>
#include <vector>

#include "foundation/serialisation/BinaryFormatter.h"

class TMemoryStream;

class TBinaryFormatterWithSize : public TBinaryFormatter {
  DECLARE_CLASS(TBinaryFormatterWithSize, TBinaryFormatter)

 public:
  TBinaryFormatterWithSize(const TEncoding* AEncodage = nullptr, TStream* AFlux = nullptr, bool AProprietaireFlux = false);
  ~TBinaryFormatterWithSize() override;

  // The buffer of the open section, or the formatter's stream outside any section.
  TStream* GetFlux() override;

  // P(n) then the n bytes. Reading a stored size other than n raises EReadError in strict mode;
  // otherwise the stored value is skipped and the result is -1.
  Integer EcrireDonnees(const void* ADonnees, Integer ATaille) override;
  Integer LireDonnees(void* ADonnees, Integer ATaille) override;
  bool DonneesSansCadre() const override { return false; }

  Integer DebutEcritureSection(const String& ANom) override;
  Integer DebutLectureSection(const String& ANom) override;
  // -1 when no section is open. Closing a section being read skips what was left unread in it.
  Integer FinEcritureSection() override;
  Integer FinLectureSection() override;

  Integer Profondeur() const { return FProfondeur; }

 private:
  // The level buffer of a depth (1-based), created or emptied.
  TMemoryStream* TamponNiveau(Integer AProfondeur);

  std::vector<std::unique_ptr<TMemoryStream>> FNiveaux;
  Integer FProfondeur = 0;
};

// A size-prefixed binary formatter that dies with its last reference.
Ref<IFormatter> CreerBinaryFormatterWithSize(const TEncoding* AEncodage, TStream* AFlux, bool AProprietaireFlux);
