// libFuzzer target of the SOAP runtime: random and mutated envelopes are read and dispatched to a
// small declared service (strings, integers, a struct holding an enumeration, a date and an array,
// an array, a var parameter, a raising operation). The dispatcher must answer every input with a
// well-formed envelope, a response or a fault, and never raise, crash or reserve what an array
// only declared (the memory limit of the run catches that).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/objets/ObjetInterfacable.h"
#include "platform/soap/SoapInvoker.h"
#include "platform/xml/DomDocument.h"
#include "web/soap/InvocationSoap.h"
#include "web/soap/XSDateTime.h"

DECLARE_ENUM(TypeEtatFuzz, efOuvert, efFerme, efArchive)

struct TFicheFuzz {
  String Nom;
  Integer Rang;
  TypeEtatFuzz Etat;
  TXSDateTime Date;
  std::vector<Integer> Valeurs;
};
DECLARE_RECORD(TFicheFuzz, Nom, Rang, Etat, Date, Valeurs)

DECLARE_EXCEPTION(ERefusFuzz, Exception)

namespace {

#define IFUZZ_METHODES(M)                                                                  \
  M(String, Echo, (const String& ATexte), (ATexte))                                       \
  M(Int64, Somme, (const std::vector<Int64>& AValeurs), (AValeurs))                       \
  M(TFicheFuzz, Copier, (const TFicheFuzz& AFiche), (AFiche))                             \
  M(void, Doubler, (Integer & AValeur, double& AReel), (AValeur, AReel))                  \
  M(void, Refuser, (bool ARefus), (ARefus))
DECLARE_INTERFACE_INVOCABLE(IFuzzSoap, "{0E3C6B52-7D1A-4B8E-A0C4-95F2D1E36B07}", IFUZZ_METHODES)

class TFuzzSoap : public TObjetInterfacable, public IFuzzSoap {
  DECLARE_CLASS(TFuzzSoap, TObjetInterfacable)
  INTERFACES(TFuzzSoap, TObjetInterfacable, IFuzzSoap)

 public:
  TFuzzSoap() : TObjetInterfacable(true) {}
  String Echo(const String& ATexte) override { return ATexte; }
  Int64 Somme(const std::vector<Int64>& AValeurs) override {
    Int64 s = 0;
    for (Int64 v : AValeurs) s = static_cast<Int64>(static_cast<UInt64>(s) + static_cast<UInt64>(v));
    return s;
  }
  TFicheFuzz Copier(const TFicheFuzz& AFiche) override { return AFiche; }
  void Doubler(Integer& AValeur, double& AReel) override {
    AValeur = static_cast<Integer>(static_cast<Cardinal>(AValeur) * 2u);
    AReel *= 2;
  }
  void Refuser(bool ARefus) override {
    if (ARefus) throw ERefusFuzz(u"refus");
  }
};

struct Registres {
  TRegistreInvocationSoap Registre[4];
  Registres() {
    for (unsigned options = 0; options < 4; ++options) {
      Registre[options].EnregistrerType<TFicheFuzz>(u"urn:fuzz-types");
      Registre[options].EnregistrerInterface<IFuzzSoap>(u"urn:fuzz-PortFuzz", options);
      Registre[options].EnregistrerException<ERefusFuzz>(u"urn:fuzz-types", IFuzzSoap::iid);
      Registre[options].EnregistrerClasse<IFuzzSoap, TFuzzSoap>();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static Registres registres;
  if (ASize == 0) return 0;
  // First byte: bits 0-1 the invoke options (SOAP 1.2, multi-reference), bit 2 an action given.
  const unsigned choix = AData[0];
  const std::string_view enveloppe(reinterpret_cast<const char*>(AData + 1), ASize - 1);
  std::u16string action;
  if (choix & 4) {
    // The action names the operation the body's first element would name, when it can be told.
    const std::size_t debut = enveloppe.find(":", enveloppe.find("Body") == std::string_view::npos ? 0 : enveloppe.find("Body") + 5);
    const std::size_t fin = debut == std::string_view::npos ? debut : enveloppe.find_first_of(" >/", debut);
    action = u"urn:fuzz-PortFuzz#";
    if (fin != std::string_view::npos)
      for (char c : enveloppe.substr(debut + 1, fin - debut - 1)) action += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  soap::SoapResponse r;
  try {
    r = soap::SoapInvoker(registres.Registre[choix & 3].Registre()).Dispatch(enveloppe, action);
  } catch (...) {
    __builtin_trap();  // the dispatcher answers every input
  }
  DomDocument reponse = DomDocument::Create();
  if (!reponse.loadBytes(r.Body)) __builtin_trap();
  return 0;
}
