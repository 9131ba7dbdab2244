#pragma once
// TEchangeServeurHttp: one request and the response being built for it, as the listener fills
// and sends it. Header texts travel as US-ASCII bytes ("?" for any other character).
#include <string>
#include <string_view>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Types.h"

struct TRequeteHttpSys;

class TEchangeServeurHttp : public TObjetInterfacable {
  DECLARE_CLASS(TEchangeServeurHttp, TObjetInterfacable)

 public:
  static constexpr Cardinal CDelaiAttenteMax = 300000;

  TEchangeServeurHttp() = default;

  // The request the listener received; none before.
  void AttacherRequete(TRequeteHttpSys* ARequete) { FRequete = ARequete; }
  TRequeteHttpSys* GetRequete() const { return FRequete; }
  // 0 before a request was received.
  UInt64 GetIdRequete() const;
  // Known request header by number, or among the others by name (ignoring case); empty when absent.
  std::string GetEnteteRequete(Integer AEntete) const;
  std::string GetEnteteInconnu(std::string_view ANom) const;
  const std::string& GetEnteteReponse(Integer AEntete) const;
  void SetEnteteReponse(Integer AEntete, std::u16string_view AValeur);
  const std::string& GetAutreEnteteReponse(Byte AEntete) const;
  void SetAutreEnteteReponse(Byte AEntete, std::u16string_view AValeur);
  void AjouterCorpsRecu(const Byte* ADonnees, std::size_t ANombre);
  // The whole body as received, taken over without a copy when none was received before.
  void PrendreCorpsRecu(TBytes&& ACorps);
  const TBytes& GetCorpsRecu() const { return FCorpsRecu; }
  Word GetStatutCode() const { return FStatut; }
  void SetStatut(Word AStatut, std::u16string_view ARaison);
  const std::string& GetRaison() const { return FRaison; }
  // The body, Content-Length and Content-Type.
  void SetCorpsReponse(TBytes ACorps, std::u16string_view ATypeContenu);
  const TBytes& GetCorpsReponse() const { return FCorpsReponse; }
  // Hands status, headers and body (moved) to the request to be sent. A status never set goes as 200.
  virtual void PreparerStructureReponse();
  // 500 "Internal Server Error" with an XHTML page holding the message, escaped.
  void RepondreErreurInterne(const String& AMessage);

  bool Deconnecter = false;
  bool EnAttente = false;
  UInt64 EnAttenteDepuis = 0;
  Cardinal DelaiAttenteMax = CDelaiAttenteMax;
  // The body the request may carry: set for its verb when the headers arrive (none for GET,
  // HEAD, DELETE, OPTIONS...), raised by the header check for what a treatment takes. A body
  // announced or growing beyond it is answered 413 by the queue and the exchange ends there.
  static constexpr UInt64 CSansBorne = ~UInt64{0};  // only the queue's own bound
  UInt64 TailleMaxCorps = CSansBorne;

 protected:
  bool CorpsDefini() const { return FCorpsDefini; }

 private:
  TRequeteHttpSys* FRequete = nullptr;
  TBytes FCorpsRecu;
  TBytes FCorpsReponse;
  bool FCorpsDefini = false;
  Word FStatut = 0;
  std::string FRaison;
  std::string FEntetesReponse[30];
  std::string FAutresEntetes[2];
};

// US-ASCII bytes of a text, "?" for any other character.
std::string VersAscii(std::u16string_view ATexte);
