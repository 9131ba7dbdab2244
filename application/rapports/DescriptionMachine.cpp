/*
 * Describes the Linux machine in the wording of a Windows system description, and answers two
 * questions about rights and file location. The description joins the distribution's name with the
 * kernel's version and architecture. A system query that fails gives an empty text or false, not
 * an exception.
 */
#include "application/rapports/DescriptionMachine.h"

#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/support/Format.h"
#include "foundation/support/String.h"

namespace {

// PRETTY_NAME of the distribution, without its quotes; empty when unknown.
std::string NomDistribution() {
  std::ifstream fichier("/etc/os-release");
  std::string ligne;
  while (std::getline(fichier, ligne)) {
    // Searching backwards from position 0 can only match there, which makes this a "starts with"
    // test.
    if (ligne.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=".
    std::string valeur = ligne.substr(12);
    if (valeur.size() >= 2 && (valeur.front() == '"' || valeur.front() == '\''))
      valeur = valeur.substr(1, valeur.size() - 2);
    return valeur;
  }
  return std::string();
}

}  // namespace

String FormaterDescriptionSysteme(const String& ANom, Integer AMajeur, Integer AMineur, Integer ABuild,
                                  Integer AServicePack, bool A64Bits) {
  const String edition = A64Bits ? u"Edition 64 bits" : u"Edition 32 bits";
  // The indexes let the service pack, argument 4, come before the version, arguments 1 and 2.
  if (AServicePack > 0)
    return Format(u"%s Service Pack %4:d (Version %1:d.%2:d, Build %3:d, %5:s)",
                  {ANom, AMajeur, AMineur, ABuild, AServicePack, edition});
  // The explicit 5 skips the service pack, which is passed but not shown here.
  return Format(u"%s (Version %d.%d, Build %d, %5:s)", {ANom, AMajeur, AMineur, ABuild, AServicePack, edition});
}

String DescriptionSystemeExploitation() {
  utsname u{};
  if (uname(&u) != 0) return String();
  std::string nom = NomDistribution();
  if (nom.empty()) nom = u.sysname;
  int majeur = 0, mineur = 0, build = 0;
  // "6.8.0-45-generic" gives 6, 8 and 0, reading stops at the "-"; numbers that are missing stay
  // 0.
  std::sscanf(u.release, "%d.%d.%d", &majeur, &mineur, &build);
  const std::string machine = u.machine;
  // The usual 64-bit names contain "64", as x86_64 and aarch64 do; s390x is 64-bit without it.
  const bool bits64 = machine.find("64") != std::string::npos || machine == "s390x";
  return FormaterDescriptionSysteme(Utf8Decode(nom), majeur, mineur, build, 0, bits64);
}

bool EstAdministrateurSysteme() {
  if (geteuid() == 0 || getegid() == 0) return true;
  // A size of 0 asks only for the number of supplementary groups, which sizes the list for the
  // second call.
  const int nombre = getgroups(0, nullptr);
  if (nombre <= 0) return false;
  std::vector<gid_t> groupes(static_cast<size_t>(nombre));
  // A failure returns -1, so the loop below does not run and the answer is false.
  const int lus = getgroups(nombre, groupes.data());
  for (int i = 0; i < lus; ++i)
    if (groupes[static_cast<size_t>(i)] == 0) return true;
  return false;
}

bool FichierSurDisqueDistant(const String& AChemin) {
  struct statfs s{};
  if (statfs(Utf8Encode(AChemin).c_str(), &s) != 0) return false;
  // Where f_type is a signed 32-bit number, the CIFS and SMB2 values would be negative; the
  // conversion lets them match the constants.
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x65735546UL:  // FUSE
      return true;
    default:
      return false;
  }
}
