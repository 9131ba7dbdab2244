/*
 * Nests sections in memory: a stack of buffers, one per depth, stands in for the stream while a
 * section is open, and FProfondeur selects the current one through GetFlux. Closing a written
 * section copies its buffer as a length-prefixed block into the level below; opening one for
 * reading pulls the whole block up. Begin and end calls must therefore pair.
 */
#include "foundation/serialisation/BinaryFormatterWithSize.h"

#include "foundation/support/Stream.h"

TBinaryFormatterWithSize::TBinaryFormatterWithSize(const TEncoding* AEncodage, TStream* AFlux, bool AProprietaireFlux)
    : TBinaryFormatter(AEncodage, AFlux, AProprietaireFlux) {
  SetSansSectionsObjet(true);
}

TBinaryFormatterWithSize::~TBinaryFormatterWithSize() = default;

TStream* TBinaryFormatterWithSize::GetFlux() {
  if (FProfondeur == 0) return TBinaryFormatter::GetFlux();
  return FNiveaux[static_cast<std::size_t>(FProfondeur - 1)].get();
}

TMemoryStream* TBinaryFormatterWithSize::TamponNiveau(Integer AProfondeur) {
  const auto index = static_cast<std::size_t>(AProfondeur - 1);
  // Depth grows by one at a time, so the index is at most one past the end and a single push is
  // enough.
  if (FNiveaux.size() <= index) {
    FNiveaux.push_back(std::make_unique<TMemoryStream>());
  } else {
    FNiveaux[index]->SetSize(0);
    FNiveaux[index]->SetPosition(0);
  }
  return FNiveaux[index].get();
}

Integer TBinaryFormatterWithSize::EcrireDonnees(const void* ADonnees, Integer ATaille) {
  if (EcrireEntierBrut(ATaille) < 0) return -1;
  if (EcrireTampon(ADonnees, ATaille) < 0) return -1;
  return 4 + ATaille;
}

Integer TBinaryFormatterWithSize::LireDonnees(void* ADonnees, Integer ATaille) {
  Integer stockee = 0;
  if (LireEntierBrut(stockee) < 0) return -1;
  if (stockee == ATaille) {
    if (LireTampon(ADonnees, ATaille) < 0) return -1;
    return 4 + ATaille;
  }
  if (GetModeStrict()) throw CreerErreurLecture();
  if (stockee < 0 || stockee > GetFlux()->Restant()) {
    // A size that cannot be skipped: the stream is broken from here on.
    AbandonnerFlux();
    return -1;
  }
  // With 8 stored and 4 asked, the 8 bytes are passed over and the next value is read in step,
  // though this one fails.
  GetFlux()->Seek(stockee, TSeekOrigin::soCurrent);
  return -1;
}

Integer TBinaryFormatterWithSize::DebutEcritureSection(const String&) {
  TamponNiveau(FProfondeur + 1);
  ++FProfondeur;
  return 0;
}

Integer TBinaryFormatterWithSize::FinEcritureSection() {
  if (FProfondeur == 0) return -1;
  // The depth drops first so that the block lands in the parent, not in the buffer being copied.
  --FProfondeur;
  return EcrireFlux(FNiveaux[static_cast<std::size_t>(FProfondeur)].get());
}

Integer TBinaryFormatterWithSize::DebutLectureSection(const String&) {
  TMemoryStream* tampon = TamponNiveau(FProfondeur + 1);
  const Integer n = LireFlux(tampon);
  // On failure the depth stays as it was, so FinLectureSection must not be called for this
  // section.
  if (n == -1) return -1;
  ++FProfondeur;
  tampon->SetPosition(0);
  return n;
}

Integer TBinaryFormatterWithSize::FinLectureSection() {
  if (FProfondeur == 0) return -1;
  --FProfondeur;
  return 0;
}

Ref<IFormatter> CreerBinaryFormatterWithSize(const TEncoding* AEncodage, TStream* AFlux, bool AProprietaireFlux) {
  auto* f = Creer<TBinaryFormatterWithSize>(AEncodage, AFlux, AProprietaireFlux);
  Ref<IFormatter> r(f);
  f->LibererQuandPossible();
  return r;
}
