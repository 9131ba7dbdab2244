/*
 * Gives the test orders their behaviour and their place on the accepted list, and packs and
 * unpacks by hand the payloads that carry orders and replies. ChargeOrdre wraps order bytes that
 * are already serialised; LireChargeReponse splits a reply into class name and body, and
 * MessageException decodes such a body. Both layouts share one fixed-width name field, which keeps
 * the offsets behind it constant.
 */
#include "tests/comm/OrdresEssai.h"

#include "comm/proxies/FormateurOctets.h"

namespace essai {

ENREGISTRER_CLASSE_SERIALISABLE(TOrdreEssai)
ENREGISTRER_CLASSE_SERIALISABLE(TCommandeEssai)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreReponseImpossible)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreNonAccepte)

Ref<IResultat> TOrdreEssai::TraiterOrdre() {
  // Counted before the check, so a run that throws counts too and leaves Valeur as it was.
  ++Executions;
  if (Valeur < 0) throw Exception(u"valeur négative");
  Valeur *= 2;
  return nullptr;
}

// TOrdreNonAccepte is registered above but left out here, so that tests can see a known class
// refused.
void AccepterOrdresEssai() {
  TListeOrdresAcceptes::AccepterRequete<TOrdreEssai>();
  TListeOrdresAcceptes::AccepterRequete<TCommandeEssai>();
  TListeOrdresAcceptes::AccepterRequete<TOrdreReponseImpossible>();
  // Refused by the list whatever its caller says.
  TListeOrdresAcceptes::AccepterRequete<TOrdreDeclencherException>();
}

namespace {
void AjouterNom(Octets& A, const String& ANom) {
  A.push_back(static_cast<std::uint8_t>(ANom.size()));
  A.push_back(static_cast<std::uint8_t>(ANom.size() >> 8));
  // Zero padding makes the field 2 + 2 * 128 = 258 bytes for any name; a longer one loses its tail
  // but keeps its length.
  for (std::size_t i = 0; i < 128; ++i) {
    const char16_t c = i < ANom.size() ? ANom[i] : 0;
    A.push_back(static_cast<std::uint8_t>(c));
    A.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

String LireNom(const Octets& A, std::size_t APosition) {
  const std::size_t n = A[APosition] | A[APosition + 1] << 8;
  String s;
  for (std::size_t i = 0; i < n && i < 128; ++i) s += char16_t(A[APosition + 2 + 2 * i] | A[APosition + 3 + 2 * i] << 8);
  return s;
}
}  // namespace

Octets ChargeOrdre(std::int32_t AIdent, std::uint8_t AGenre, const String& ANom, std::int32_t AAutorisations,
                   std::int32_t AInterlocuteur, const TBytes& AOrdre, std::uint8_t AVersion) {
  Octets p{AVersion, 0};
  AjouterU32(p, static_cast<std::uint32_t>(AIdent));
  p.push_back(AGenre);
  AjouterNom(p, ANom);
  AjouterU32(p, static_cast<std::uint32_t>(AAutorisations));
  AjouterU32(p, static_cast<std::uint32_t>(AInterlocuteur));
  AjouterU32(p, static_cast<std::uint32_t>(AOrdre.size()));
  p.insert(p.end(), AOrdre.begin(), AOrdre.end());
  return p;
}

std::optional<ReponseLue> LireChargeReponse(const Octets& APayload) {
  // 262 is the 258-byte name field plus the u32 body length. Testing the size first keeps that
  // read in bounds and the subtraction from wrapping.
  if (APayload.size() < 262 || LireU32(APayload, 258) != APayload.size() - 262) return std::nullopt;
  return ReponseLue{LireNom(APayload, 0), TBytes(APayload.begin() + 262, APayload.end())};
}

String MessageException(const TBytes& ACorps) {
  TFormateurOctets lecture(nullptr, ACorps);
  TOrdreReseauPossede ordre(lecture.Formateur()->LireObjetDe<TOrdreReseau>(TFSModeReponse::Classe()));
  auto* e = dynamic_cast<TOrdreDeclencherException*>(ordre.get());
  return e && e->ExceptionPortee() ? e->ExceptionPortee()->Message() : String(u"<pas une exception>");
}

}  // namespace essai
