// Random bytes to the readers of the binary formatters. The first byte chooses the formatter
// (bit 0: size-prefixed), the mode (bit 1: lenient) and what is read (the rest); the others are
// the stream. A reader may refuse the data with an exception of the program, never crash or leak.
// In strict mode, what was read is written again by a formatter of the same class; those bytes
// must read back without error and be written again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/Encodage.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/Stream.h"
#include "foundation/serialisation/Version.h"

enum TypeEssai : Byte { Un, Deux, Trois, Quatre };
DECLARE_ENUM_NOMS(TypeEssai, u"Un", u"Deux", u"Trois", u"Quatre")

namespace {

// The primitives read and written one after the other.
#define PRIMITIVES(X)                                                                                 \
  X(bool, Boolean) X(char16_t, Char) X(ShortInt, ShortInt) X(SmallInt, SmallInt) X(Integer, Integer) \
  X(Int64, Int64) X(Byte, Byte) X(Word, Word) X(Cardinal, Cardinal) X(float, Single) X(double, Double) \
  X(long double, Extended) X(TGUID, GUID)

// What one input holds, once read.
struct TValeurs {
  Ref<IInterface> Objet;
  std::unique_ptr<TObject> Exception;
  TypeVersion Version;
  String Texte;
  TClass Classe = nullptr;
  std::vector<String> Textes;
  TEnsemble<3, 12> Ensemble;
  TypeEssai Essai = Un;
  std::vector<std::vector<Integer>> Tableaux;
#define CHAMP(T, N) T Valeur##N{};
  PRIMITIVES(CHAMP)
#undef CHAMP
  Byte Brut[7] = {};

  TValeurs() = default;
  TValeurs(const TValeurs&) = delete;
  TValeurs& operator=(const TValeurs&) = delete;
  ~TValeurs() { LibererObjet(Objet); }
};

// The same sequence of values, read into AValeurs or written from it.
void Transferer(IFormatter* f, int AQuoi, TValeurs& v, bool ALire) {
  auto objet = [&](TClass AClasse) {
    if (ALire)
      f->LireObjetInterface(TFSTout::Classe(), v.Objet, AClasse);
    else
      f->EcrireObjetInterface(v.Objet.get(), TFSTout::Classe());
  };
  auto section = [&](const char16_t* ANom) { ALire ? f->DebutLectureSection(ANom) : f->DebutEcritureSection(ANom); };
  auto finSection = [&] { ALire ? f->FinLectureSection() : f->FinEcritureSection(); };
  auto valeur = [&](auto& AValeur) { ALire ? f->Lire(AValeur) : f->Ecrire(AValeur); };
  switch (AQuoi) {
    case 0: objet(TObject::StaticClass()); break;
    case 1: objet(TResultat::StaticClass()); break;
    case 2:
      if (ALire)
        v.Exception.reset(f->LireObjet(TFSTout::Classe(), EExceptionSerialisable::StaticClass()));
      else
        f->EcrireObjet(v.Exception.get(), TFSTout::Classe());
      break;
    case 3:
      if (ALire) {
        v.Version.Deserialiser(f);
        f->LireString(v.Texte);
        f->LireClasse(v.Classe);
      } else {
        v.Version.Serialiser(f);
        f->EcrireString(v.Texte);
        f->EcrireClasse(v.Classe);
      }
      break;
    case 4:
      section(u"Externe");
      valeur(v.Textes);
      section(u"Interne");
      valeur(v.Ensemble);
      valeur(v.Essai);
      finSection();
      valeur(v.Tableaux);
      finSection();
      objet(TObject::StaticClass());
      break;
    default:
#define TRANSFERT(T, N) ALire ? f->Lire##N(v.Valeur##N) : f->Ecrire##N(v.Valeur##N);
      PRIMITIVES(TRANSFERT)
#undef TRANSFERT
      ALire ? f->LireDonnees(v.Brut, sizeof v.Brut) : f->EcrireDonnees(v.Brut, sizeof v.Brut);
      break;
  }
}

using TFormateurPossede = std::unique_ptr<TCustomFormateur, void (*)(TCustomFormateur*)>;

TFormateurPossede Formateur(bool AAvecTailles, const TBytes& AOctets, bool AStrict) {
  auto* flux = new TMemoryStream(AOctets);
  TCustomFormateur* f = AAvecTailles ? static_cast<TCustomFormateur*>(Creer<TBinaryFormatterWithSize>(TEncoding::UTF8(), flux, true))
                                     : static_cast<TCustomFormateur*>(Creer<TBinaryFormatter>(TEncoding::UTF8(), flux, true));
  f->SetModeStrict(AStrict);
  return TFormateurPossede(f, [](TCustomFormateur* x) { x->Free(); });
}

TBytes Ecrire(bool AAvecTailles, int AQuoi, TValeurs& v) {
  TFormateurPossede f = Formateur(AAvecTailles, {}, true);
  Transferer(f.get(), AQuoi, v, false);
  return static_cast<TMemoryStream*>(f->GetFlux())->Bytes();
}

void Echec(const char* AQuoi) {
  std::fprintf(stderr, "%s\n", AQuoi);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ATaille) {
  if (ATaille < 1) return 0;
  const std::uint8_t mode = AData[0];
  const bool avecTailles = (mode & 1) != 0, strict = (mode & 2) == 0;
  const int quoi = (mode >> 2) % 6;
  TValeurs lu;
  try {
    TFormateurPossede f = Formateur(avecTailles, TBytes(AData + 1, AData + ATaille), strict);
    Transferer(f.get(), quoi, lu, true);
  } catch (const Exception&) {
    // Refused: a clear error is the expected outcome of bad data.
    return 0;
  }
  if (!strict) return 0;
  try {
    const TBytes ecrit = Ecrire(avecTailles, quoi, lu);
    TValeurs relu;
    TFormateurPossede f = Formateur(avecTailles, ecrit, true);
    Transferer(f.get(), quoi, relu, true);
    if (Ecrire(avecTailles, quoi, relu) != ecrit) Echec("a value read back is written to other bytes");
  } catch (const Exception&) {
    Echec("a value read cannot be written and read again");
  }
  return 0;
}
