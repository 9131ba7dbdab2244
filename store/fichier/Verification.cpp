/*
 * Builds the options and reports given to a check, runs the check that ends a read, and holds the
 * two process-wide hooks the application installs. The final check asks the Control hook first,
 * because its answer goes into the options before they are created and passed to the object.
 */
#include "store/fichier/Verification.h"

#include "foundation/support/ResourceString.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(Verification_RS_ErreursFinLecture, u"ERREURS VERIFICATIONS FIN LECTURE");

namespace {

IInscriptionVerifiables* Inscription = nullptr;
bool (*SourceToucheControle)() = nullptr;

}  // namespace

TImplOptionsVerification::TImplOptionsVerification(Byte AOptions, TRapportsVerification ARapports)
    : TObjetInterfacable(true), FOptions(AOptions), FRapports(std::move(ARapports)) {
  // The bit is only added: 0x4C with one report becomes 0x5C, while a caller's own 0x10 stays even
  // without reports.
  if (!FRapports.empty()) FOptions |= kOptionVerificationRapports;
  // The map holds bare pointers that FRapports keeps alive. Null reports are skipped, and of two
  // with the same name the later is found.
  for (const Ref<TRapportVerification>& rapport : FRapports)
    if (rapport) FParNom[rapport->Nom()] = rapport.get();
}

Ref<TRapportVerification> TImplOptionsVerification::GetRapport(const String& ANom) {
  if (!(FOptions & kOptionVerificationRapports)) return nullptr;
  const auto it = FParNom.find(ANom);
  return it == FParNom.end() ? nullptr : Ref<TRapportVerification>(it->second);
}

Ref<IOptionsVerification> CreerOptionsVerification(Byte AOptions, TRapportsVerification ARapports) {
  return Ref<IOptionsVerification>(Creer<TImplOptionsVerification>(AOptions, std::move(ARapports)));
}

Ref<IErreur> VerifierFinLecture(IVerifiable* AVerifiable) {
  if (AVerifiable == nullptr) return nullptr;
  Byte options = kOptionsVerificationFinLecture;
  if (ToucheControleEnfoncee()) options |= kOptionVerificationToucheControle;
  const Ref<IOptionsVerification> opts = CreerOptionsVerification(options);
  Ref<IErreur> resultat;
  AjouterErreurTexte(AVerifiable->Verifier(opts.get()).get(), resultat,
                     String(39, u'-') + u"\r\n" + Verification_RS_ErreursFinLecture.Texte());
  return resultat;
}

// Only the pointer is kept, without ownership, so the object must stay alive until another or null
// replaces it.
void SetInscriptionVerifiables(IInscriptionVerifiables* AInscription) { Inscription = AInscription; }

IInscriptionVerifiables* InscriptionVerifiables() { return Inscription; }

void SetSourceToucheControle(bool (*ASource)()) { SourceToucheControle = ASource; }

// The source is asked each time and nothing is cached.
bool ToucheControleEnfoncee() { return SourceToucheControle != nullptr && SourceToucheControle(); }
