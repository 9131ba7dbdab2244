#pragma once
// Machine-level network queries: the full machine name, its IPv4 addresses, service ports and
// their classification, and the program that holds a local TCP or UDP port (read from /proc).
// Only the full machine name raises; the other queries answer empty results on failure.
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"

struct TypeParametresPublication;

// The host name, then "." and the DNS domain when the machine has one. Raises Exception "Impossible
// d'accéder aux paramètres réseau (0x%.8x) : %s" when the name cannot be read.
String NomCompletMachineLocale();
// The same for what answers peers, which never waits: the first call starts that lookup on a
// thread of its own (the domain may come from the name server); until it has ended, the host name
// alone. Any thread; raises as above when the host name cannot be read.
String NomCompletMachineLocaleSansAttente();

// The port of a service of the system's services database, in network byte order; none when unknown.
std::optional<Word> ChercherServiceParNom(std::u16string_view ANom, std::u16string_view AProtocole);

// The machine's IPv4 addresses (interfaces that are up, loopback left out unless it is the only
// one), as raw values (network byte order read as a little-endian integer) or as dotted texts.
std::vector<Integer> ListerAdressesIPLocales();
std::vector<String> AdressesIPLocales();
// The same joined by ", ".
String AdressesIPLocalesEnTexte();
// The addresses a peer reaches a server on when it listens on AAdresseEcoute: that address alone
// when it is one (IPv4, or IPv6 with or without brackets, written without them), AAdressesLocales
// for the wildcard ("0.0.0.0", "::", empty, or a text that is no address).
std::vector<String> AdressesJoignables(const String& AAdresseEcoute, const std::vector<String>& AAdressesLocales);

// The program that owns the local port (the first such socket in address order; for TCP a
// listening one: the local end of a connection names no program): found, and its name. Sockets of
// other users may be invisible to this process: they read as not found.
bool ApplicationSurPortTcp(Word APort, String& ANomApplication);
bool ApplicationSurPortUdp(Word APort, String& ANomApplication);

// Classification of a port text.
enum TypeResultatConversionPort : Integer {
  RCP_PortDynamique = 0,    // 49152 to 65535
  RCP_ServiceInconnu = 1,   // a name no known service has
  RCP_HorsLimites = 2,      // a number outside 1..65535
  RCP_PortEnregistre = 3,   // 1 to 49151
};
enum TypeProtocolePort : Integer { PP_UDP = 0, PP_TCP = 1 };
// A decimal number, however many digits it has, is taken as a number; otherwise the service is
// looked up for the protocol's name ("udp", "tcp"), then for its number as text (17, 6). APort
// receives the port (host order).
TypeResultatConversionPort ConvertirPort(std::u16string_view ATexte, TypeProtocolePort AProtocole, Integer& APort);

// The URL prefix an HTTP server of that publication listens on: "https://" or "http://", the
// listen address ("+" for none or "0.0.0.0"), ":" and the port, "/", then the root and "/" when
// there is one ("https://+:8443/sv/").
String PrefixeURLEcoute(const TypeParametresPublication& APublication);

// The public URL a publication has when none is set: empty without a machine name; else the scheme
// by Chiffre, the machine name in lower case, the listen port (80 when the port text is no port),
// and the path "/" followed by the root and "/" when there is one. The port is written only when it
// is not the scheme's own.
String URLPubliqueParDefaut(const TypeParametresPublication& APublication);
// AdressePublique when set, else the default public URL.
String URLPublique(const TypeParametresPublication& APublication);
// An empty URL clears AdressePublique; any other is read as an absolute http or https URL (raises
// Exception "Échec de la requête http (0x%0:.8x) : %1:s" and changes nothing when it is not one),
// its host lower-cased and a final "/" added to its path; it is kept only when it differs from the
// default public URL, which clears the field.
void DefinirAdressePublique(TypeParametresPublication& APublication, const String& AUrl);
