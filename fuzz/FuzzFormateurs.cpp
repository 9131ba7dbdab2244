// Random bytes to the readers of the binary formatters. The first byte chooses the formatter
// (bit 0: size-prefixed), the mode (bit 1: lenient) and what is read (the rest); the others are
// the stream. A reader may refuse the data with an exception of the program, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/Encodage.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/Stream.h"
#include "foundation/serialisation/Version.h"

enum TypeEssai : Byte { Un, Deux, Trois, Quatre };
DECLARE_ENUM_NOMS(TypeEssai, u"Un", u"Deux", u"Trois", u"Quatre")

namespace {

void LireObjets(IFormatter* AFormateur, TClass AClasse) {
  Ref<IInterface> objet;
  AFormateur->LireObjetInterface(TFSTout::Classe(), objet, AClasse);
  LibererObjet(objet);
}

void Lire(IFormatter* f, int AQuoi) {
  switch (AQuoi) {
    case 0: LireObjets(f, TObject::StaticClass()); break;
    case 1: LireObjets(f, TResultat::StaticClass()); break;
    case 2: {
      std::unique_ptr<TObject> e(f->LireObjet(TFSTout::Classe(), EExceptionSerialisable::StaticClass()));
      break;
    }
    case 3: {
      TypeVersion v;
      v.Deserialiser(f);
      String s;
      f->LireString(s);
      TClass c = nullptr;
      f->LireClasse(c);
      break;
    }
    case 4: {
      f->DebutLectureSection(u"Externe");
      std::vector<String> textes;
      f->Lire(textes);
      f->DebutLectureSection(u"Interne");
      TEnsemble<3, 12> ensemble;
      f->Lire(ensemble);
      TypeEssai e = Un;
      f->Lire(e);
      f->FinLectureSection();
      std::vector<std::vector<Integer>> tableaux;
      f->Lire(tableaux);
      f->FinLectureSection();
      LireObjets(f, TObject::StaticClass());
      break;
    }
    default: {
      bool b;
      char16_t c;
      ShortInt si;
      SmallInt sm;
      Integer i;
      Int64 i64;
      Byte o;
      Word w;
      Cardinal ca;
      float fl;
      double d;
      long double e;
      TGUID g;
      Byte brut[7];
      f->LireBoolean(b);
      f->LireChar(c);
      f->LireShortInt(si);
      f->LireSmallInt(sm);
      f->LireInteger(i);
      f->LireInt64(i64);
      f->LireByte(o);
      f->LireWord(w);
      f->LireCardinal(ca);
      f->LireSingle(fl);
      f->LireDouble(d);
      f->LireExtended(e);
      f->LireGUID(g);
      f->LireDonnees(brut, sizeof brut);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ATaille) {
  if (ATaille < 1) return 0;
  const std::uint8_t mode = AData[0];
  auto* flux = new TMemoryStream(TBytes(AData + 1, AData + ATaille));
  TCustomFormateur* f = (mode & 1) != 0 ? static_cast<TCustomFormateur*>(Creer<TBinaryFormatterWithSize>(TEncoding::UTF8(), flux, true))
                                        : static_cast<TCustomFormateur*>(Creer<TBinaryFormatter>(TEncoding::UTF8(), flux, true));
  f->SetModeStrict((mode & 2) == 0);
  try {
    Lire(f, (mode >> 2) % 6);
  } catch (const Exception&) {
    // Refused: a clear error is the expected outcome of bad data.
  }
  f->Free();
  return 0;
}
