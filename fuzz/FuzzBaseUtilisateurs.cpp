// libFuzzer target of the user-base file reader: random bytes read as a ".profils" file, in the
// layouts its header's version chooses (the older ones too: every product is accepted so that the
// product byte does not stop the read), must end in an exception of the program, never in a crash,
// a sanitizer report or a leak. Beyond that:
// - after a read that succeeded, every article of every table is found again by its Ident;
// - the base read is copied into a new file (current layouts); that copy reads back, and its own
//   copy is the same bytes (article numbers may differ between reads, the stored Idents may not).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_base/InstanciateurEssai.h"

namespace {

void Echec(const char* AQuoi) {
  std::fprintf(stderr, "%s\n", AQuoi);
  std::abort();
}

// A folder of this process for the files of each run, removed when the process ends.
const std::filesystem::path& Dossier() {
  static const struct TDossier {
    std::filesystem::path Chemin =
        std::filesystem::temp_directory_path() / ("fuzz_baseutilisateurs-" + std::to_string(getpid()));
    TDossier() { std::filesystem::create_directories(Chemin); }
    ~TDossier() {
      std::error_code code;
      std::filesystem::remove_all(Chemin, code);
    }
  } dossier;
  return dossier.Chemin;
}

essai::TInstanciateurBasesEssai& Instanciateur() {
  static const Ref<essai::TInstanciateurBasesEssai> instanciateur = [] {
    Ref<essai::TInstanciateurBasesEssai> i(Creer<essai::TInstanciateurBasesEssai>());
    i->ProduitsAcceptes = 0xFFFF;
    return i;
  }();
  return *instanciateur;
}

// Whether the file reads; raises nothing.
bool Lire(essai::Paire& APaire, const std::filesystem::path& AFichier) {
  try {
    APaire.Net->LireBaseDepuisFichiers(Utf8Decode(AFichier.string()), {GOF_LectureSeule});
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void VerifierIdents(TBaseXiUTI& ABase) {
  for (TXiClientServeur_* t : ABase.TablesOrdreFusion())
    for (Cardinal n : t->ListeNumeros())
      if (t->NumeroParIdent(t->IdentParNumero(n)) != n) Echec("an article is not found by its Ident");
}

// The copy of the base read from AFichier into ACopie; false when the file does not read.
bool Copier(const std::filesystem::path& AFichier, const std::filesystem::path& ACopie, bool AVerifier) {
  essai::Paire paire(Instanciateur());
  if (!Lire(paire, AFichier)) return false;
  if (AVerifier) VerifierIdents(*paire.Base);
  std::filesystem::remove(ACopie);
  Ref<IErreur> erreur;
  if (!paire.Net->CopierBaseSous(Utf8Decode(ACopie.string()), true, erreur)) Echec("a base read cannot be written again");
  return true;
}

std::string Octets(const std::filesystem::path& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const std::filesystem::path fichier = Dossier() / "SrvLicSV.profils";
  const std::filesystem::path copie = Dossier() / "Copie.profils";
  const std::filesystem::path copie2 = Dossier() / "Copie2.profils";
  {
    std::ofstream f(fichier, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ATaille));
  }
  if (!Copier(fichier, copie, true)) return 0;
  if (!Copier(copie, copie2, true)) Echec("a base written cannot be read back");
  if (Octets(copie) != Octets(copie2)) Echec("a base read back is written to other bytes");
  return 0;
}
