#pragma once
// Orders of the tests: a request that doubles its value, a command, a request whose reply cannot
// be written, and a registered order that is not on the accepted list; and the byte layouts of
// orders 0x70003 and 0x70004 written from their tables.
#include "comm/ordres/TransportOrdres.h"
#include "tests/comm/CodecEssai.h"

namespace essai {

class TOrdreEssai : public TRequeteReseau {
  DECLARE_CLASS(TOrdreEssai, TRequeteReseau)

 public:
  using TRequeteReseau::TRequeteReseau;
  Integer Valeur = 0;
  static inline int Executions = 0;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { AFormateur->EcrireInteger(Valeur); }
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { AFormateur->LireInteger(Valeur); }
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TRequeteReseau::SerialiserReponse(AFormateur, AFormat);
    AFormateur->EcrireInteger(Valeur);
  }
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TRequeteReseau::DeserialiserReponse(AFormateur, AFormat);
    AFormateur->LireInteger(Valeur);
  }
};

class TCommandeEssai : public TCommandeReseau {
  DECLARE_CLASS(TCommandeEssai, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  static inline int Executions = 0;
  Ref<IResultat> TraiterOrdre() override {
    ++Executions;
    return nullptr;
  }
};

class TOrdreReponseImpossible : public TRequeteReseau {
  DECLARE_CLASS(TOrdreReponseImpossible, TRequeteReseau)

 public:
  using TRequeteReseau::TRequeteReseau;
  Ref<IResultat> TraiterOrdre() override { return nullptr; }
  void SerialiserReponse(IFormatter*, TypeClasseFormatSerialisation) override { throw Exception(u"écriture impossible"); }
};

class TOrdreNonAccepte : public TRequeteReseau {
  DECLARE_CLASS(TOrdreNonAccepte, TRequeteReseau)

 public:
  using TRequeteReseau::TRequeteReseau;
  static inline int Executions = 0;
  Ref<IResultat> TraiterOrdre() override {
    ++Executions;
    return nullptr;
  }
};

// The accepted requests of the tests.
void AccepterOrdresEssai();

// 0x70003: version, 0, the exchange info, the class name (u16 length, 128 UTF-16 units),
// authorisations, interlocutor, length, the order bytes.
Octets ChargeOrdre(std::int32_t AIdent, std::uint8_t AGenre, const String& ANom, std::int32_t AAutorisations,
                   std::int32_t AInterlocuteur, const TBytes& AOrdre, std::uint8_t AVersion = 1);
// The start of a request's bytes as the order's body holds it: whether a reply is awaited, then the
// class name (ASCII); enough for the server to see which class the body is.
inline TBytes CorpsNommant(const std::string& ANom, bool AReponseAttendue = true) {
  TBytes octets(5 + ANom.size(), 0);
  octets[0] = AReponseAttendue ? 1 : 0;
  const auto taille = static_cast<std::uint32_t>(ANom.size());
  for (int i = 0; i < 4; ++i) octets[1 + i] = Byte(taille >> (8 * i));
  std::copy(ANom.begin(), ANom.end(), octets.begin() + 5);
  return octets;
}
// 0x70004 read back: the class name and the reply bytes; none when the layout is wrong.
struct ReponseLue {
  String Nom;
  TBytes Corps;
};
std::optional<ReponseLue> LireChargeReponse(const Octets& APayload);
// The message of the exception a TOrdreDeclencherException reply carries.
String MessageException(const TBytes& ACorps);

}  // namespace essai
