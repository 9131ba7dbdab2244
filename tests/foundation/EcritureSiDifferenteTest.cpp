// A content written over a current one: nothing reaches the target while the bytes are the
// current ones (sizes left blank and written back included); any other content ends whole in the
// target, opened once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/support/EcritureSiDifferente.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"

using namespace std::string_literals;

namespace {

std::span<const unsigned char> Vue(const std::string& ATexte) {
  return {reinterpret_cast<const unsigned char*>(ATexte.data()), ATexte.size()};
}

std::string Contenu(TMemoryStream& AFlux) {
  return {reinterpret_cast<const char*>(AFlux.Memory()), static_cast<std::size_t>(AFlux.Size())};
}

// One step of a writer: bytes written at the position, a move (a negative position counts from
// the end), or a size given.
struct Etape {
  enum { Ecrire, Aller, Taille } Genre;
  std::string Octets;
  Int64 Position = 0;
};
Etape E(std::string AOctets) { return {Etape::Ecrire, std::move(AOctets), 0}; }
Etape A(Int64 APosition) { return {Etape::Aller, {}, APosition}; }
Etape T(Int64 ATaille) { return {Etape::Taille, {}, ATaille}; }

void Jouer(TFluxSiDifferent& AFlux, const std::vector<Etape>& AEtapes) {
  for (const Etape& e : AEtapes) {
    if (e.Genre == Etape::Ecrire) {
      ASSERT_EQ(AFlux.Write(e.Octets.data(), Int64(e.Octets.size())), Int64(e.Octets.size()));
    }
    if (e.Genre == Etape::Aller) AFlux.Seek(e.Position, e.Position < 0 ? TSeekOrigin::soEnd : TSeekOrigin::soBeginning);
    if (e.Genre == Etape::Taille) AFlux.SetSize(e.Position);
  }
}

const std::string kActuel = "en-tete:0007:donnees:fin";

TEST(FluxSiDifferent, SeulUnContenuAutreQueLActuelArriveDansLaCible) {
  struct Cas {
    const char* Nom;
    std::vector<Etape> Etapes;
    std::optional<std::string> Attendu;  // none: the current content, nothing written
  } cas[] = {
      {"the same bytes, in pieces", {E("en-tete:"), E("0007:donnees"), E(":fin")}, {}},
      {"a size left blank, then written back", {E("en-tete:"), E("0000"), E(":donnees:fin"), A(8), E("0007"), A(-0)}, {}},
      {"a size written back with another value",
       {E("en-tete:"), E("0000"), E(":donnees:fin"), A(8), E("0008"), A(-0)}, "en-tete:0008:donnees:fin"s},
      {"a short field that changed", {E("en-tete:"), E("0009"), E(":donnees:fin")}, "en-tete:0009:donnees:fin"s},
      {"a longer piece that changed", {E("en-tete:0007:DONNEES:fin")}, "en-tete:0007:DONNEES:fin"s},
      {"a changed field, then a piece that differs",
       {E("en-tete:"), E("0009"), E(":DONNEES:fin")}, "en-tete:0009:DONNEES:fin"s},
      {"longer than the current content", {E("en-tete:0007:donnees:fin"), E("+")}, "en-tete:0007:donnees:fin+"s},
      {"shorter than the current content", {E("en-tete:0007:donnees")}, "en-tete:0007:donnees"s},
      {"cut short by its size", {E("en-tete:0007:donnees:fin"), T(7)}, "en-tete"s},
      {"a size beyond the current content", {E("en-tete:0007:donnees:fin"), T(26)}, "en-tete:0007:donnees:fin\0\0"s},
      {"a hole left by a move past the end", {E("en-tete:"), A(12), E(":donnees:fin")}, "en-tete:\0\0\0\0:donnees:fin"s},
      {"nothing written", {}, ""s},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TMemoryStream cible;
    int ouvertures = 0;
    TFluxSiDifferent flux(Vue(kActuel), [&]() -> TStream& {
      ++ouvertures;
      return cible;
    });
    Jouer(flux, c.Etapes);
    const bool different = flux.Terminer();
    EXPECT_EQ(different, c.Attendu.has_value());
    EXPECT_EQ(ouvertures, different ? 1 : 0);
    if (c.Attendu) {
      EXPECT_EQ(Contenu(cible), *c.Attendu);
    }
  }
}

// A writer that reads back what it wrote gets its own bytes, those left blank included.
TEST(FluxSiDifferent, RelireDonneLesOctetsEcritsAvantToutEcart) {
  TMemoryStream cible;
  TFluxSiDifferent flux(Vue(kActuel), [&]() -> TStream& { return cible; });
  Jouer(flux, {E("en-tete:"), E("0000"), E(":donnees")});
  char lu[32] = {};
  flux.SetPosition(3);
  ASSERT_EQ(flux.Read(lu, sizeof lu), 17);
  EXPECT_EQ(std::string(lu, 17), "tete:0000:donnees");
  EXPECT_EQ(flux.Size(), 20);
  EXPECT_FALSE(flux.CibleOuverte());
}

// A target that cannot be opened: the write comes out short, and the end raises what the opening
// raised.
TEST(FluxSiDifferent, UneCibleQuiNePeutSOuvrirFaitEchouerLEcritureEtLaFin) {
  TFluxSiDifferent flux(Vue(kActuel), []() -> TStream& { throw EWriteError(u"disque plein"); });
  EXPECT_EQ(flux.Write("en-tete:", 8), 8);
  EXPECT_EQ(flux.Write("autre chose que l'actuel", 24), 0);
  EXPECT_THROW(flux.Terminer(), EWriteError);
}

// A file seen through an open descriptor: its bytes as they are, the descriptor still usable
// afterwards; an empty file or a descriptor that is not a file gives nothing.
TEST(ContenuFichierProjete, UnDescripteurOuvertDonneLesOctetsDuFichierEtResteOuvert) {
  char modele[] = "/tmp/projeteXXXXXX";
  const int fd = ::mkstemp(modele);
  ASSERT_GE(fd, 0);
  {
    const TContenuFichierProjete vide(fd);
    EXPECT_FALSE(vide.Projete());
    EXPECT_TRUE(vide.Octets().empty());
  }
  ASSERT_EQ(::write(fd, kActuel.data(), kActuel.size()), static_cast<ssize_t>(kActuel.size()));
  {
    const TContenuFichierProjete projete(fd);
    ASSERT_TRUE(projete.Projete());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(projete.Octets().data()), projete.Octets().size()), kActuel);
  }
  EXPECT_EQ(::write(fd, "+", 1), 1);
  EXPECT_EQ(::close(fd), 0);
  ::unlink(modele);
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  EXPECT_FALSE(TContenuFichierProjete(tube[0]).Projete());
  EXPECT_FALSE(TContenuFichierProjete(-1).Projete());
  ::close(tube[0]);
  ::close(tube[1]);
}


// The resident kilobytes of the mapping that starts at AAdresse (its line of /proc/self/smaps).
long ResidentKio(const void* AAdresse) {
  std::ifstream smaps("/proc/self/smaps");
  char debut[32];
  std::snprintf(debut, sizeof debut, "%lx-", reinterpret_cast<unsigned long>(AAdresse));
  bool dedans = false;
  for (std::string ligne; std::getline(smaps, ligne);) {
    if (ligne.find('-') != std::string::npos && ligne.find(' ') > ligne.find('-')) dedans = ligne.rfind(debut, 0) == 0;
    if (dedans && ligne.rfind("Rss:", 0) == 0) return std::atol(ligne.c_str() + 4);
  }
  return -1;
}

// A mapped file of several steps read front to back, compared by a write of the same
// content, or copied into a target at a late difference: every way gives the file's bytes, and
// the mapping keeps at most about one step resident behind it. A seek back reads the bytes again.
TEST(ContenuFichierProjete, LesPagesLuesSontLacheesSansChangerLesOctets) {
  constexpr std::size_t kTaille = 5 * std::size_t(TRelachementProjete::KPasRelache) + 12345;
  std::string octets(kTaille, '\0');
  for (std::size_t i = 0; i < kTaille; ++i) octets[i] = static_cast<char>((i * 7919) >> 5);
  char modele[] = "/tmp/projeteXXXXXX";
  const int fd = ::mkstemp(modele);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, octets.data(), kTaille), static_cast<ssize_t>(kTaille));
  const long pasKio = TRelachementProjete::KPasRelache / 1024;
  {
    const TContenuFichierProjete projete(fd);
    ASSERT_TRUE(projete.Projete());
    TFluxContenuProjete flux(projete);
    std::string lu(kTaille, '\0');
    for (std::size_t fait = 0; fait < kTaille;) fait += static_cast<std::size_t>(flux.Read(lu.data() + fait, 65536));
    EXPECT_EQ(lu, octets);
    EXPECT_LE(ResidentKio(projete.Octets().data()), pasKio + 4);
    flux.SetPosition(1000);
    char debut[16];
    ASSERT_EQ(flux.Read(debut, sizeof debut), 16);
    EXPECT_EQ(std::string(debut, 16), octets.substr(1000, 16));
  }
  for (const bool different : {false, true}) {
    const TContenuFichierProjete projete(fd);
    TMemoryStream cible;
    TFluxSiDifferent flux(projete.Octets(), [&]() -> TStream& { return cible; });
    flux.RelacherDerriere(projete);
    std::string ecrit = octets;
    if (different) ecrit[kTaille - 10] ^= 0x55;
    for (std::size_t fait = 0; fait < kTaille; fait += 4096)
      ASSERT_EQ(flux.Write(ecrit.data() + fait, std::min<std::size_t>(4096, kTaille - fait)),
                static_cast<Int64>(std::min<std::size_t>(4096, kTaille - fait)));
    EXPECT_EQ(flux.Terminer(), different);
    EXPECT_EQ(Contenu(cible), different ? ecrit : std::string());
    EXPECT_LE(ResidentKio(projete.Octets().data()), pasKio + 4) << (different ? "copied" : "compared");
  }
  ::close(fd);
  ::unlink(modele);
}

}  // namespace
