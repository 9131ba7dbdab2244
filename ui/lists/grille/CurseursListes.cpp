#include "ui/lists/grille/CurseursListes.h"

#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"

std::u16string NomCurseurProgramme(int ANumero) {
  const auto& noms = NomsCurseurs();
  if (ANumero < 1 || ANumero > int(noms.size())) return {};
  return noms[size_t(ANumero - 1)];
}

void EnregistrerCurseursProgramme() {
  for (int numero = 1; numero <= KNombreCurseursProgramme; ++numero) {
    RetirerCurseur(numero);
    try {
      // The hot spot of every cursor picture is its top-left pixel.
      if (TRessources::Instance().ModuleDe("CURSOR", NomCurseurProgramme(numero)) != nullptr)
        EnregistrerCurseur(numero, TRessources::Instance().LireImage("CURSOR", NomCurseurProgramme(numero)), TPoint{});
    } catch (const EResourceInvalide&) {
      // A damaged picture in a language module: the number keeps the default arrow.
    }
  }
}

namespace {

TInitialisationInterface gInitialisationAvantCurseurs = nullptr;

void InitialiserCurseursProgramme() {
  if (gInitialisationAvantCurseurs != nullptr) gInitialisationAvantCurseurs();
  EnregistrerCurseursProgramme();
}

[[maybe_unused]] const bool gCurseursInstalles = (gInitialisationAvantCurseurs = InstallerInitialisationInterface(&InitialiserCurseursProgramme), true);

}  // namespace
