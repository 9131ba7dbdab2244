/*
 * Turns host announcements into bytes and back. Serialiser fills a zeroed record of fixed size for
 * the older forms and leaves the rest to EnXml, which builds the document and calls the virtual
 * EcrireXml, where derived classes append their children after those of the base. In the other
 * direction Deserialiser recognises the form by its first two bytes, then by its size, and reads
 * fixed offsets or calls LireXml. LireXml reads the base part first and goes on past a missing
 * child, so a False result can leave the object partly updated.
 */
#include "comm/annonce/EnvoiHost.h"

#include <cstring>
#include <new>
#include <string_view>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "foundation/types/ChaineCourte.h"
#include "foundation/xml/RoutinesXml.h"
#include "foundation/xml/XmlUtilitaire.h"
#include "platform/xml/DomDocument.h"

namespace {

constexpr std::size_t kNombresVersion = 4;

// Writes at fixed offsets of a zeroed record.
class TEcritureRecord {
 public:
  explicit TEcritureRecord(std::size_t ATaille) : FOctets(ATaille, 0) {}
  template <int N>
  void Ansi(std::size_t AOffset, const String& ATexte) {
    // Takes N + 1 bytes from AOffset, whatever the length of the text; nothing here checks the
    // bounds, so the record size must cover them.
    const TChaineCourte<N> c(ATexte);
    FOctets[AOffset] = c.Longueur;
    std::memcpy(FOctets.data() + AOffset + 1, c.Caracteres, N);
  }
  // Low byte first, whatever the host's byte order: 8080 (0x1F90) is stored as 0x90, 0x1F.
  void U16(std::size_t AOffset, Word AValeur) {
    FOctets[AOffset] = static_cast<Byte>(AValeur);
    FOctets[AOffset + 1] = static_cast<Byte>(AValeur >> 8);
  }
  void U32(std::size_t AOffset, Cardinal AValeur) {
    for (int i = 0; i < 4; ++i) FOctets[AOffset + i] = static_cast<Byte>(AValeur >> (8 * i));
  }
  // Fills sixteen bytes in every case: a version {2, 5} is written as 2, 5, 0, 0, and numbers
  // after the fourth are dropped.
  void Version(std::size_t AOffset, const TypeVersion& AVersion) {
    for (std::size_t i = 0; i < kNombresVersion; ++i) {
      U32(AOffset + 4 * i, i < AVersion.Numeros.size() ? AVersion.Numeros[i] : 0);
    }
  }
  // Moves the buffer out, so it must be the last call on the writer.
  TBytes Octets() { return std::move(FOctets); }

 private:
  TBytes FOctets;
};

template <int N>
String LireAnsi(const Byte* ABuffer) {
  TChaineCourte<N> c;
  c.Longueur = ABuffer[0];
  std::memcpy(c.Caracteres, ABuffer + 1, N);
  return c.Texte();  // raises for a length byte above N
}

// Four u32, of which the low bytes are kept.
TypeVersion LireVersion(const Byte* ABuffer) {
  TypeVersion v;
  for (std::size_t i = 0; i < kNombresVersion; ++i) v.Numeros.push_back(ABuffer[4 * i]);
  return v;
}

template <class E>
String NomEnum(E AValeur) {
  return TypeInfo<E>()->NomValeur(static_cast<Int64>(AValeur));
}

// An unknown name reads as 255.
template <class E>
E EnumDuNom(const String& ANom) {
  // The 255 is not a failure for LireXml, which still counts the element as found.
  const Int64 v = TypeInfo<E>()->ValeurDuNom(ANom);
  return static_cast<E>(v < 0 ? 255 : v);
}

// The text of the first child of that name; false when there is none.
bool Enfant(const DomNode& ARacine, const char16_t* ANom, String& ATexte) {
  DomNode n;
  if (!TXmlUtilitaire::GetFirst(n, ARacine, ANom)) return false;
  ATexte = n.text();
  return true;
}

// Every child of that name, as decimal integers; false when one is not.
bool EnfantsEntiers(const DomNode& ARacine, const char16_t* ANom, std::vector<Integer>& AValeurs) {
  // One bad value does not stop the loop: "1", "x", "3" appends 1 and 3 and returns false. With no
  // child of that name the result is true and AValeurs is unchanged.
  bool ok = true;
  DomNode n;
  for (bool trouve = TXmlUtilitaire::GetFirst(n, ARacine, ANom); trouve; trouve = TXmlUtilitaire::GetNext(n, ARacine, ANom)) {
    Integer v = 0;
    if (TryStrToInt(n.text(), v)) AValeurs.push_back(v);
    else ok = false;
  }
  return ok;
}

// Searching with both separators matches whole options only: "MAJ" is found in ";MAJ;" but not in
// ";MAJX;". The text must therefore begin and end with a semicolon, as EcrireXml writes it.
bool ContientOption(const String& ATexte, std::u16string_view AOption) {
  return ATexte.find(u";" + String(AOption) + u";") != String::npos;
}

}  // namespace

// ---- TEnvoiHost

void TEnvoiHost::EcrireXml(const DomNode& ARacine) const {
  AjouterElementTexte(ARacine, u"GenreProcess", NomEnum(FGenreProcess));
  AjouterElementTexte(ARacine, u"GenreProduit", NomEnum(FGenreProduit));
  for (Byte n : FVersion.Numeros) AjouterElementEntier(ARacine, u"NumeroVersion", n);
  AjouterElementTexte(ARacine, u"StrVersion", FStrVersion);
  AjouterElementTexte(ARacine, u"PaysDistribution", NomEnum(FPaysDeDistribution));
}

bool TEnvoiHost::LireXml(const DomNode& ARacine) {
  bool complet = true;
  String texte;
  if (Enfant(ARacine, u"GenreProcess", texte)) FGenreProcess = EnumDuNom<TypeGenreProcess>(texte);
  else complet = false;
  if (Enfant(ARacine, u"GenreProduit", texte)) FGenreProduit = EnumDuNom<TypeProduitKelvane>(texte);
  else complet = false;
  std::vector<Integer> numeros;
  if (!EnfantsEntiers(ARacine, u"NumeroVersion", numeros)) complet = false;
  // Replaces the earlier version even when the document has no number; that case leaves it empty
  // and does not make the read incomplete.
  FVersion.Numeros.clear();
  for (Integer n : numeros) FVersion.Numeros.push_back(static_cast<Byte>(n));
  // This text and the country are optional: when absent, the field keeps its value and complet is
  // untouched.
  if (Enfant(ARacine, u"StrVersion", texte)) FStrVersion = texte;
  if (Enfant(ARacine, u"PaysDistribution", texte)) FPaysDeDistribution = EnumDuNom<TypePaysDistribution>(texte);
  return complet;
}

TBytes TEnvoiHost::EnXml() const {
  DomDocument document = DomDocument::Create();
  document.node().appendChild(document.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  const DomNode racine = document.createElement(u"Root");
  document.setDocumentElement(racine);
  // Virtual call: the derived class's children join the document here.
  EcrireXml(racine);
  const std::string octets = document.saveToBytes();
  return TBytes(octets.begin(), octets.end());
}

// ---- TEnvoiHostServeur

TBytes TEnvoiHostServeur::Serialiser(TypeVersionHostServeur AVersion) const {
  switch (AVersion) {
    case VHS_HostServeurOldTL1: {
      TEcritureRecord r(108);
      r.Ansi<50>(0, FNomFichier);
      r.Ansi<31>(51, FHost);
      // The host ends at byte 82 (51 + 1 + 31 bytes). In this form and the next the port starts at
      // 84, leaving byte 83 zero, whereas the later binary forms put it at 83; offsets cannot be
      // shared between the two groups.
      r.U16(84, FPortTCP);
      r.Version(92, FVersion);
      return r.Octets();
    }
    case VHS_HostServeur1: {
      TEcritureRecord r(360);
      r.Ansi<50>(0, FNomFichier);
      r.Ansi<31>(51, FHost);
      r.U16(84, FPortTCP);
      r.Ansi<255>(88, FNomApplication);
      r.Version(344, FVersion);
      return r.Octets();
    }
    case VHS_HostServeurOldTL: {
      TEcritureRecord r(109);
      r.Ansi<50>(0, FNomFichier);
      r.Ansi<31>(51, FHost);
      r.U16(83, FPortTCP);
      r.Version(89, FVersion);
      r.U32(105, FIdentServeurDonnees);
      return r.Octets();
    }
    case VHS_HostServeur2:
    case VHS_HostServeur3: {
      TEcritureRecord r(AVersion == VHS_HostServeur2 ? 361 : 402);
      r.Ansi<50>(0, FNomFichier);
      r.Ansi<31>(51, FHost);
      r.U16(83, FPortTCP);
      r.Ansi<255>(85, FNomApplication);
      r.Version(341, FVersion);
      r.U32(357, FIdentServeurDonnees);
      // The longest form only extends the previous one: its 41 extra bytes (length byte and 40
      // characters) start at 361 and end the record at 402.
      if (AVersion == VHS_HostServeur3) r.Ansi<40>(361, FIdentifiantBase);
      return r.Octets();
    }
    default:
      return EnXml();
  }
}

TypeVersionHostServeur TEnvoiHostServeur::GetVersionDepuisClient(TypeVersionHostClient AVersionClient) {
  switch (AVersionClient) {
    case VHC_HostClientOldTL: return VHS_HostServeurOldTL;
    case VHC_HostClientAvant2012:
    case VHC_HostClientAvant2013: return VHS_HostServeur2;
    // Serialiser has no case for this value, so its default branch answers in XML.
    default: return VHS_HostServeur;
  }
}

void TEnvoiHostServeur::EcrireXml(const DomNode& ARacine) const {
  TEnvoiHost::EcrireXml(ARacine);
  AjouterElementTexte(ARacine, u"NomFichier", FNomFichier);
  AjouterElementTexte(ARacine, u"Host", FHost);
  AjouterElementEntier(ARacine, u"PortTcp", FPortTCP);
  AjouterElementCardinal(ARacine, u"IdentServeurDonnees", FIdentServeurDonnees);
  AjouterElementTexte(ARacine, u"IdentifiantBase", FIdentifiantBase);
}

bool TEnvoiHostServeur::LireXml(const DomNode& ARacine) {
  bool complet = TEnvoiHost::LireXml(ARacine);
  String texte;
  if (Enfant(ARacine, u"NomFichier", texte)) FNomFichier = texte;
  else complet = false;
  if (Enfant(ARacine, u"Host", texte)) FHost = texte;
  else complet = false;
  if (Enfant(ARacine, u"PortTcp", texte)) FPortTCP = static_cast<Word>(StrToIntDef(texte, 0));
  else complet = false;
  if (Enfant(ARacine, u"IdentServeurDonnees", texte)) {
    Int64 v = 0;
    // Goes through 64 bits because a Cardinal such as 4000000000 does not fit a signed 32-bit
    // integer. A text that is not a number gives 0 without making the read incomplete.
    FIdentServeurDonnees = TryStrToInt64(texte, v) ? static_cast<Cardinal>(v) : 0;
  } else {
    complet = false;
  }
  if (Enfant(ARacine, u"IdentifiantBase", texte)) FIdentifiantBase = texte;
  else complet = false;
  return complet;
}

// ---- TEnvoiHostClient

bool TEnvoiHostClient::Deserialiser(const Byte* ABuffer, std::size_t ATaille, TypeVersionHostClient& AVersion) {
  // Tested before the size, since an XML document may happen to be 53, 305 or 306 bytes long.
  // AVersion is set before loading, so it reports the XML form even when the read fails.
  if (ATaille > 2 && ABuffer[0] == '<' && ABuffer[1] == '?') {
    AVersion = VHC_HostClient;
    try {
      DomDocument document = DomDocument::Create();
      if (!document.loadBytes(std::string_view(reinterpret_cast<const char*>(ABuffer), ATaille))) return false;
      const DomNode racine = document.documentElement();
      return racine && LireXml(racine);
    } catch (const std::bad_alloc&) {
      // bad_alloc derives from std::exception: without this handler, placed first, a lack of
      // memory would be reported as a malformed document.
      throw;
    } catch (const std::exception&) {
      return false;  // not XML
    }
  }
  std::size_t offsetHost, offsetVersion;
  switch (ATaille) {
    case 53:
      AVersion = VHC_HostClientOldTL;
      offsetHost = 1;
      // In all three forms the version is the last sixteen bytes: 37 + 16 = 53, 289 + 16 = 305,
      // 290 + 16 = 306.
      offsetVersion = 37;
      break;
    case 305:
      AVersion = VHC_HostClientAvant2012;
      offsetHost = 1;
      offsetVersion = 289;
      break;
    case 306:
      AVersion = VHC_HostClientAvant2013;
      offsetHost = 2;
      offsetVersion = 290;
      break;
    default:
      return false;
  }
  FGenreProcess = static_cast<TypeGenreProcess>(ABuffer[0]);
  // Outside the try above, so the exception for a bad length byte reaches the caller, with
  // AVersion and FGenreProcess already changed.
  FHost = LireAnsi<31>(ABuffer + offsetHost);
  FVersion = LireVersion(ABuffer + offsetVersion);
  return true;
}

void TEnvoiHostClient::EcrireXml(const DomNode& ARacine) const {
  TEnvoiHost::EcrireXml(ARacine);
  AjouterElementTexte(ARacine, u"Host", FHost);
  // Addresses with the high bit set are written as negative numbers: 0xFFFFFFFF becomes -1, and
  // the cast in LireXml restores it.
  for (Cardinal a : FAdressesIpLocales) AjouterElementEntier(ARacine, u"AdresseIpLocale", static_cast<Integer>(a));
  String options = u";";
  if (FOptions & OptionLancement(OL_MiseAJour)) options += u"MAJ;";
  AjouterElementTexte(ARacine, u"Options", options);
}

bool TEnvoiHostClient::LireXml(const DomNode& ARacine) {
  bool complet = TEnvoiHost::LireXml(ARacine);
  String texte;
  if (Enfant(ARacine, u"Host", texte)) FHost = texte;
  else complet = false;
  std::vector<Integer> adresses;
  if (!EnfantsEntiers(ARacine, u"AdresseIpLocale", adresses)) complet = false;
  FAdressesIpLocales.clear();
  for (Integer a : adresses) FAdressesIpLocales.push_back(static_cast<Cardinal>(a));
  if (Enfant(ARacine, u"Options", texte)) {
    FOptions = ContientOption(texte, u"MAJ") ? OptionLancement(OL_MiseAJour) : 0;
  }
  return complet;
}
