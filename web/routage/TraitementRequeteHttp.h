#pragma once
// TTraitementRequeteHttp: a request treatment, which decides whether the client may be served
// (allowed address ranges, POST admission) and composes the response through IConnexionHttp, and
// the IPv4 address ranges it is restricted to. X-Forwarded-For is believed only from a trusted
// proxy. Main thread only; not counted (the router owns the treatments it is given).
#include <memory>
#include <optional>
#include <vector>

#include "comm/fil/IPAddress.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

struct IConnexionHttp;

enum TypeGenreRequeteHttp : Byte { GRH_Get = 0, GRH_Post = 1, GRH_Put = 2, GRH_Delete = 3 };
constexpr int CNombreGenresRequeteHttp = 4;

// One range, both ends included, compared as unsigned numbers in the order of the dotted form.
class TPlageAdressesIp : public TObject {
  DECLARE_CLASS(TPlageAdressesIp, TObject)

 public:
  // "first-last" (split at the first "-") or one address; false when an end is not an address
  // (the range then holds nothing).
  bool Initialiser(const String& ATexte);
  bool Contient(const std::optional<TIPAddress>& AAdresse) const;

 private:
  std::optional<TIPAddress> FDebut;
  std::optional<TIPAddress> FFin;
};

class TPlagesAdressesIp : public TObject {
  DECLARE_CLASS(TPlagesAdressesIp, TObject)

 public:
  // A ";"-separated list of ranges, in place of the present ones. False as soon as one element is
  // not a range: that element and all later ones are kept empty (they never match).
  bool Initialiser(const String& ATexte);
  void Vider() { FPlages.clear(); }
  void Ajouter(std::unique_ptr<TPlageAdressesIp> APlage) { FPlages.push_back(std::move(APlage)); }
  bool Contient(const std::optional<TIPAddress>& AAdresse) const;
  // The address read from text (TIPAddress::Parse, "::1" as the IPv4 loopback) is in a range.
  bool ContientTexte(const String& AAdresse) const;
  int Nombre() const { return static_cast<int>(FPlages.size()); }

 private:
  std::vector<std::unique_ptr<TPlageAdressesIp>> FPlages;
};

class TTraitementRequeteHttp : public TObject {
  DECLARE_CLASS(TTraitementRequeteHttp, TObject)

 public:
  static constexpr Int64 CTailleMaxContentLengthDefaut = 10485760;

  TTraitementRequeteHttp() = default;
  ~TTraitementRequeteHttp() override;

  // May the client be served: no ranges, the peer in a range ("::1" counting as 127.0.0.1), or,
  // when the peer is a trusted proxy, the right-most X-Forwarded-For entry that is not one.
  // Otherwise answers 403 and gives false.
  virtual bool Verifier(IConnexionHttp* AConnexion);
  virtual void ComposerReponse(IConnexionHttp* AConnexion) {}
  // The two messages joined by "<BR>".
  virtual String JoindreMessages(const String& APremier, const String& ASecond);
  // POST admission while the headers are checked; true here.
  virtual bool VerifierPost(IConnexionHttp* AConnexion) { return true; }
  // ComposerReponse only when Verifier gave true.
  virtual void VerifierEtComposerReponse(IConnexionHttp* AConnexion);

  // Creates the range list on first use and fills it from a non-empty text; false when the text
  // holds an element that is not a range.
  bool DefinirIpsAutorisees(const String& ATexte);
  const TPlagesAdressesIp* IpsAutorisees() const { return FIpsAutorisees.get(); }
  // The proxies whose X-Forwarded-For is believed, same text form; none by default.
  bool DefinirProxiesDeConfiance(const String& ATexte);

  Int64 GetTailleMaxContentLength() const { return FTailleMaxContentLength; }
  void SetTailleMaxContentLength(Int64 ATaille) { FTailleMaxContentLength = ATaille; }

 private:
  bool ClientAutorise(IConnexionHttp* AConnexion) const;

  std::unique_ptr<TPlagesAdressesIp> FIpsAutorisees;
  Int64 FTailleMaxContentLength = CTailleMaxContentLengthDefaut;
  std::unique_ptr<TPlagesAdressesIp> FProxiesDeConfiance;
};
