#pragma once
// Checks of a base's consistency: the options and reports handed to a check (IOptionsVerification),
// the checkable interface (IVerifiable), the check that ends the read of a base, and the
// process-wide registration of checkable objects. The registry itself runs on the main loop and
// belongs to the application: it installs itself here (SetInscriptionVerifiables); without it,
// nothing is registered and nothing is checked on the loop.
#include <map>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Resultat.h"
#include "store/fichier/RapportVerification.h"

using TRapportsVerification = std::vector<Ref<TRapportVerification>>;

// Set by the constructor of options that are given reports.
constexpr Byte kOptionVerificationRapports = 0x10;
// The options of the check that ends a read, and the bit added while Control is held.
constexpr Byte kOptionsVerificationFinLecture = 0x4C;
constexpr Byte kOptionVerificationToucheControle = 0x01;

struct IOptionsVerification : IInterface {
  DECLARE_IID(IOptionsVerification, "{5E0C2B71-86A4-4F4B-9D0E-3C1B7A62F845}")
  virtual Byte GetOptions() = 0;
  // A second byte the check may set.
  virtual Byte GetOptions2() = 0;
  virtual void SetOptions2(Byte AValeur) = 0;
  virtual const TRapportsVerification& GetRapports() = 0;
  // The report of that name; none unless the options have kOptionVerificationRapports.
  virtual Ref<TRapportVerification> GetRapport(const String& ANom) = 0;
};

class TImplOptionsVerification : public TObjetInterfacable, public IOptionsVerification {
  DECLARE_CLASS(TImplOptionsVerification, TObjetInterfacable)
  INTERFACES(TImplOptionsVerification, TObjetInterfacable, IOptionsVerification)

 public:
  TImplOptionsVerification(Byte AOptions, TRapportsVerification ARapports);

  Byte GetOptions() override { return FOptions; }
  Byte GetOptions2() override { return FOptions2; }
  void SetOptions2(Byte AValeur) override { FOptions2 = AValeur; }
  const TRapportsVerification& GetRapports() override { return FRapports; }
  Ref<TRapportVerification> GetRapport(const String& ANom) override;

 private:
  Byte FOptions;
  Byte FOptions2 = 0;
  TRapportsVerification FRapports;
  std::map<String, TRapportVerification*> FParNom;
};

Ref<IOptionsVerification> CreerOptionsVerification(Byte AOptions, TRapportsVerification ARapports = {});

// A checkable object; the options may be none.
struct IVerifiable : IInterface {
  DECLARE_IID(IVerifiable, "{8DA79C1D-901D-4D7B-A53C-B7C615F57A0A}")
  virtual Ref<IErreur> Verifier(IOptionsVerification* AOptions) = 0;
};

// The check that ends the read of a base: options 0x4C (0x4D while Control is held), no reports;
// the object's errors under a heading ("-" x 39, CR LF, "ERREURS VERIFICATIONS FIN LECTURE").
// None without an object.
Ref<IErreur> VerifierFinLecture(IVerifiable* AVerifiable);

// Where checkable objects are registered for the checks of the main loop.
class IInscriptionVerifiables {
 public:
  virtual bool Ajouter(IInterface* AVerifiable) = 0;
  virtual bool Enlever(IInterface* AVerifiable) = 0;
  virtual ~IInscriptionVerifiables() = default;
};
// None: registration does nothing.
void SetInscriptionVerifiables(IInscriptionVerifiables* AInscription);
IInscriptionVerifiables* InscriptionVerifiables();

// Whether the Control key is held (false until the application gives a source).
void SetSourceToucheControle(bool (*ASource)());
bool ToucheControleEnfoncee();
