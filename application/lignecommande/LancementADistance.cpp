/*
 * Works out once, from the executable's folder and the command line, how the program was launched,
 * and keeps the answer in a single instance. The window title and the rebuilt command line both
 * draw on that instance's fields, so arguments or options set after its creation are not seen
 * until it is reset.
 */
#include "application/lignecommande/LancementADistance.h"

#include "application/lignecommande/KvPartition.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(LancementADistance_RS_LancementDistantNormal, u"Lancé à distance");
RESOURCESTRING(LancementADistance_RS_LancementDistantForce, u"Lancé à distance *");

namespace {

const char16_t* const CommutateurCopieLocale = u"CopieLocale";
const char16_t* const CommutateurExeOriginal = u"ExeOriginal";
const char16_t* const CommutateurContexte = u"Contexte";

std::unique_ptr<TLancementADistance>& Instance() {
  static std::unique_ptr<TLancementADistance> instance;
  return instance;
}

// The size is compared first, which also keeps an empty argument from being indexed.
bool EstLeCommutateur(const String& AArgument, std::u16string_view ACommutateur) {
  return AArgument.size() == ACommutateur.size() + 1 && (AArgument[0] == u'-' || AArgument[0] == u'/') &&
         std::u16string_view(AArgument).substr(1) == ACommutateur;
}

}  // namespace

TLancementADistance::TLancementADistance() {
  // With the simulation option on, the file system is not queried at all.
  FEstLanceSurDisqueDistant =
      OptionsLibrairies().LancementADistance.Simuler || TKvPartition::EstDisqueDistant(DossierExecutable());
  FEstInitialementLanceSurDisqueDistant = TLigneDeCommande::ParametrePresent(CommutateurCopieLocale);
  // Without the switch the text keeps its initial empty value.
  TLigneDeCommande::ValeurParam(CommutateurExeOriginal, FExeOriginalDistant);
}

String TLancementADistance::LigneDeCommandeOriginale() const {
  String ligne = FExeOriginalDistant + u" ";
  const std::vector<String> arguments = ArgumentsProcessus();
  // Argument 0 is the running executable, whose place the original one has already taken. For
  // "-CopieLocale -ExeOriginal X -a" the result is "X -a " with its final blank.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const String& argument = arguments[i];
    if (EstLeCommutateur(argument, CommutateurCopieLocale)) continue;
    if (EstLeCommutateur(argument, CommutateurExeOriginal) || EstLeCommutateur(argument, CommutateurContexte)) {
      ++i;  // and its value
      continue;
    }
    ligne += argument + u" ";
  }
  return ligne;
}

TLancementADistance& TSingletonLancementADistance::LancementADistance() {
  if (!Instance()) Instance() = std::make_unique<TLancementADistance>();
  return *Instance();
}

// References obtained earlier from LancementADistance() dangle after this call.
void TSingletonLancementADistance::Reinitialiser() { Instance().reset(); }

String StrTitreApplicationSV(Ref<IInformationApplication> AInformation) {
  // Up to four numbers are asked for; 12.0.2 has three and shows as "2014 - 0.2".
  String titre = AInformation->TitreVersion(4, nullptr, TitreOptionTitreApplication | TitreOptionFournisseur);
  const TLancementADistance& lancement = TSingletonLancementADistance::LancementADistance();
  if (lancement.EstInitialementLanceSurDisqueDistant())
    titre += u" - " + LancementADistance_RS_LancementDistantNormal.Texte();
  // The two tests are independent, so a title can carry both suffixes, in this order.
  if (lancement.EstLanceSurDisqueDistant()) titre += u" - " + LancementADistance_RS_LancementDistantForce.Texte();
  return titre;
}
