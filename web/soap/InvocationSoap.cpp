/*
 * Turns the run-time description of an invocable interface into SOAP operations, then plays
 * incoming calls on an object of the implementing class. At registration the interface's methods
 * are walked, their parameter types are mapped to SOAP types held in one table, and a handler is
 * left with the SOAP registry. At call time that handler reads the arguments into typed storage,
 * replays the method over the addresses of that storage and converts the result and the out
 * parameters back. The interface must be registered before its options, its class or an exception
 * tied to it, which look it up by GUID and raise when it is absent.
 */
#include "web/soap/InvocationSoap.h"

#include <cmath>

#include "foundation/invocation/ConcentrateurDInterface.h"
#include "foundation/support/DateTime.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/Exception.h"
#include "platform/soap/SoapRegistry.h"
#include "web/soap/XSDateTime.h"

namespace {

using soap::SoapKind;
using soap::SoapValue;

const soap::SoapType* TypeEntier(TOrdType AOrd) {
  switch (AOrd) {
    case otSByte: return soap::IntegerType(u"byte");
    case otUByte: return soap::IntegerType(u"unsignedByte");
    case otSWord: return soap::IntegerType(u"short");
    case otUWord: return soap::IntegerType(u"unsignedShort");
    case otSLong: return soap::IntegerType(u"int");
    case otULong: return soap::IntegerType(u"unsignedInt");
    case otSQWord: return soap::IntegerType(u"long");
    // otUQWord has no SOAP type here: the null result makes EnregistrerTypeInfo raise
    // ETypeNonDistant, so such a parameter stops the registration instead of failing during a
    // call.
    case otUQWord: break;
  }
  return nullptr;
}

// Writes exactly as many bytes as the type holds, since a wider store would run over the next
// field or element. The ordinal is expected in the type's range: the casts check nothing and would
// make 300 into 44 for otUByte.
void EcrireOrdinal(PTypeInfo AType, void* AValeur, Int64 AOrdinal) {
  switch (AType->OrdType) {
    case otSByte: *static_cast<std::int8_t*>(AValeur) = static_cast<std::int8_t>(AOrdinal); break;
    case otUByte: *static_cast<std::uint8_t*>(AValeur) = static_cast<std::uint8_t>(AOrdinal); break;
    case otSWord: *static_cast<std::int16_t*>(AValeur) = static_cast<std::int16_t>(AOrdinal); break;
    case otUWord: *static_cast<std::uint16_t*>(AValeur) = static_cast<std::uint16_t>(AOrdinal); break;
    case otSLong: *static_cast<std::int32_t*>(AValeur) = static_cast<std::int32_t>(AOrdinal); break;
    case otULong: *static_cast<std::uint32_t*>(AValeur) = static_cast<std::uint32_t>(AOrdinal); break;
    case otSQWord:
    case otUQWord: *static_cast<std::int64_t*>(AValeur) = AOrdinal; break;
  }
}

bool EstDateTime(PTypeInfo AType) { return AType == TypeInfo<TXSDateTime>(); }
bool EstBooleen(PTypeInfo AType) { return AType == TypeInfo<bool>(); }

// A local date and time as an XML Schema dateTime with the local offset.
soap::SoapDateTime VersDateSoap(TDateTime ALocale) {
  soap::SoapDateTime d;
  // Day 0 is 30 December 1899, so -693593 is 1 January of year 1 and 2958466 is 1 January 10000.
  // The finite test is needed because a NaN compares false with both bounds and would reach
  // DecodeDate; a refused value gives the default SoapDateTime.
  if (!std::isfinite(ALocale) || ALocale < -693593 || ALocale >= 2958466) return d;  // outside years 1 to 9999
  Word a, m, j, h, n, s, ms;
  DecodeDate(ALocale, a, m, j);
  DecodeTime(ALocale, h, n, s, ms);
  d.Year = a;
  d.Month = m;
  d.Day = j;
  d.Hour = h;
  d.Minute = n;
  d.Second = s;
  d.Millisecond = ms;
  d.HasOffset = true;
  d.OffsetMinutes = static_cast<int>(DecalageUtcSecondes(ALocale) / 60);
  return d;
}

// A date without an offset is taken as local already. With one, the day is turned into seconds
// since 1 January 1970, which is day 25569, and the offset is subtracted:
// 1970-01-02T01:00:00+02:00 gives 86400 + 3600 - 7200 = 82800, or 23:00 UTC on 1 January, which is
// then moved to local time.
TDateTime DepuisDateSoap(const soap::SoapDateTime& ADate) {
  const TDateTime jour = EncodeDate(static_cast<Word>(ADate.Year), static_cast<Word>(ADate.Month), static_cast<Word>(ADate.Day));
  const double secondes = ADate.Hour * 3600.0 + ADate.Minute * 60.0 + ADate.Second;
  if (!ADate.HasOffset) return jour + (secondes + ADate.Millisecond / 1000.0) / 86400.0;
  // A moment at a given offset: to UTC, then to local time.
  const Int64 unix = static_cast<Int64>(std::llround((jour - 25569.0) * 86400.0)) + static_cast<Int64>(secondes) -
                     static_cast<Int64>(ADate.OffsetMinutes) * 60;
  return UnixVersDateTimeLocal(unix, ADate.Millisecond * 1000000);
}

}  // namespace

bool XmlVersDateTimeLocale(std::u16string_view ATexte, TDateTime& ADate) {
  soap::SoapDateTime d;
  if (!soap::SoapDateTime::Parse(ATexte, d)) return false;
  // A text may parse and still name a date that the conversion refuses with an Exception; that too
  // gives false. ADate is assigned last, so a false result leaves it as it was.
  try {
    ADate = DepuisDateSoap(d);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

namespace {

// Builds the SOAP value by recursion over the type's description. Dates and Booleans are told by
// identity before the switch on Kind: TXSDateTime is declared as a record and would otherwise
// travel as a struct with one number in it.
SoapValue VersSoap(PTypeInfo AType, const void* AValeur) {
  SoapValue v;
  if (EstDateTime(AType)) {
    v.Kind = SoapKind::DateTime;
    v.DateTime = VersDateSoap(static_cast<const TXSDateTime*>(AValeur)->Valeur);
    return v;
  }
  if (EstBooleen(AType)) {
    v.Kind = SoapKind::Boolean;
    v.Boolean = *static_cast<const bool*>(AValeur);
    return v;
  }
  switch (AType->Kind) {
    case tkUString: v.Kind = SoapKind::String; v.Text = *static_cast<const String*>(AValeur); break;
    case tkInteger:
    case tkInt64: v.Kind = SoapKind::Integer; v.Integer = AType->LireOrdinal(AValeur); break;
    case tkEnumeration:
      v.Kind = SoapKind::Enumeration;
      v.Integer = AType->LireOrdinal(AValeur);
      v.Text = AType->NomValeur(v.Integer);
      break;
    case tkFloat:
      v.Kind = SoapKind::Double;
      v.Double = AType->FloatType == ftSingle ? *static_cast<const float*>(AValeur)
                 : AType->FloatType == ftExtended ? static_cast<double>(*static_cast<const long double*>(AValeur))
                                                  : *static_cast<const double*>(AValeur);
      break;
    case tkRecord:
      v.Kind = SoapKind::Struct;
      for (const TChampDecl& c : AType->Champs) v.Items.push_back(VersSoap(c.Type(), c.Adresse(AValeur)));
      break;
    case tkDynArray: {
      v.Kind = SoapKind::Array;
      const Integer n = AType->LongueurTableau(AValeur);
      const Byte* elements = static_cast<const Byte*>(AType->ElementsTableau(AValeur));
      for (Integer i = 0; i < n; ++i) v.Items.push_back(VersSoap(AType->TypeElement, elements + i * AType->TypeElement->Taille));
      break;
    }
    default: break;
  }
  return v;
}

// The inverse of VersSoap. ADestination must already hold a live value of AType, because strings,
// records and arrays are assigned or resized in place rather than built; Appeler provides this
// with TStockageValeur.
void DepuisSoap(PTypeInfo AType, const SoapValue& AValeur, void* ADestination) {
  if (EstDateTime(AType)) {
    static_cast<TXSDateTime*>(ADestination)->Valeur = DepuisDateSoap(AValeur.DateTime);
    return;
  }
  if (EstBooleen(AType)) {
    *static_cast<bool*>(ADestination) = AValeur.Boolean;
    return;
  }
  switch (AType->Kind) {
    case tkUString: *static_cast<String*>(ADestination) = AValeur.Text; break;
    case tkInteger:
    case tkInt64:
    case tkEnumeration: EcrireOrdinal(AType, ADestination, AValeur.Integer); break;
    case tkFloat:
      if (AType->FloatType == ftSingle) *static_cast<float*>(ADestination) = static_cast<float>(AValeur.Double);
      else if (AType->FloatType == ftExtended) *static_cast<long double*>(ADestination) = AValeur.Double;
      else *static_cast<double*>(ADestination) = AValeur.Double;
      break;
    case tkRecord:
      // An absent (nil) struct leaves the record blank.
      for (std::size_t i = 0; i < AType->Champs.size() && i < AValeur.Items.size(); ++i)
        DepuisSoap(AType->Champs[i].Type(), AValeur.Items[i], AType->Champs[i].Adresse(ADestination));
      break;
    case tkDynArray: {
      // Sized from the elements read, never from a declared size.
      AType->RedimensionnerTableau(ADestination, static_cast<Integer>(AValeur.Items.size()));
      for (std::size_t i = 0; i < AValeur.Items.size(); ++i)
        DepuisSoap(AType->TypeElement, AValeur.Items[i], AType->ElementTableau(ADestination, static_cast<Integer>(i)));
      break;
    }
    default: break;
  }
}

}  // namespace

// One parameter of a method's description as the call holds it.
struct TParametreSoap {
  PTypeInfo Type;
  // Appeler hands the storage a pointer to this member, so the description has to outlive the
  // call.
  TOperationsValeur Operations;
  int IndiceSoap;  // position among the operation's SOAP parameters, -1 for the result
};

struct TOperationInvocable {
  int IndiceMethode;
  std::vector<TParametreSoap> Parametres;  // in the description's order (the result first)
};

// What one registered interface needs to be called. Its address is captured by the SOAP handler,
// so it is held through a unique_ptr and is not copied or moved itself.
struct TRegistreInvocationSoap::TService {
  TGUID Iid;
  String Port;
  const TDeclarationInterfaceInvocable* Declaration = nullptr;
  std::map<String, TOperationInvocable> Operations;
  std::function<Ref<IInterface>()> Fabrique;
};

TRegistreInvocationSoap::TRegistreInvocationSoap() : FRegistre(std::make_unique<soap::SoapRegistry>()) {}
TRegistreInvocationSoap::~TRegistreInvocationSoap() = default;

const soap::SoapType* TRegistreInvocationSoap::EnregistrerTypeInfo(PTypeInfo AType, const String& ANamespace, const String& ANom) {
  if (AType == nullptr) throw ETypeNonDistant(u"Type sans description");
  // The first registration of a type wins: a later one gets the same SOAP type, and its namespace
  // and name are ignored. A type that needs its own name must therefore be registered before an
  // interface that uses it.
  const auto deja = FTypes.find(AType);
  if (deja != FTypes.end()) return deja->second;
  const soap::SoapType* resultat = nullptr;
  if (EstDateTime(AType)) resultat = soap::DateTimeType();
  else if (EstBooleen(AType)) resultat = soap::BooleanType();
  else {
    switch (AType->Kind) {
      case tkUString: resultat = soap::StringType(); break;
      case tkInteger:
      case tkInt64: resultat = TypeEntier(AType->OrdType); break;
      case tkFloat:
        if (AType->FloatType == ftSingle || AType->FloatType == ftDouble || AType->FloatType == ftExtended)
          resultat = soap::DoubleType();
        break;
      case tkEnumeration: {
        soap::SoapType& t = FRegistre->RegisterType(ANamespace, ANom.empty() ? AType->Nom : ANom, SoapKind::Enumeration);
        t.Values = AType->NomsValeurs;
        resultat = &t;
        break;
      }
      case tkRecord: {
        soap::SoapType& t = FRegistre->RegisterType(ANamespace, ANom.empty() ? AType->Nom : ANom, SoapKind::Struct);
        FTypes[AType] = &t;  // before the fields, which may name it again
        t.Fields.clear();
        // Nested types take this namespace and their own names. A record that holds an array of
        // itself finds its entry in FTypes here, which ends the recursion.
        for (const TChampDecl& c : AType->Champs) t.Fields.push_back({c.Nom, EnregistrerTypeInfo(c.Type(), ANamespace)});
        resultat = &t;
        break;
      }
      case tkDynArray: {
        // The element comes first because its name makes the default array name: an element named
        // int gives ArrayOfint.
        const soap::SoapType* element = EnregistrerTypeInfo(AType->TypeElement, ANamespace);
        soap::SoapType& t =
            FRegistre->RegisterType(ANamespace, ANom.empty() ? u"ArrayOf" + element->Name : ANom, SoapKind::Array);
        t.Element = element;
        resultat = &t;
        break;
      }
      default: break;
    }
  }
  if (resultat == nullptr) throw ETypeNonDistant(u"Le type %s ne peut pas être transmis par SOAP", {AType->Nom});
  FTypes[AType] = resultat;
  return resultat;
}

void TRegistreInvocationSoap::EnregistrerException(TClass AClasse, const String& ANamespace, const TGUID& AInterface) {
  // This table is shared by the whole registry: ClasseDistante finds the class whichever operation
  // raised it, while AInterface only adds it to one service's Exceptions.
  FExceptions[AClasse] = AClasse->ClassName();
  const soap::SoapException* e = FRegistre->RegisterException(ANamespace, AClasse->ClassName());
  if (AInterface == TGUID{}) return;
  FRegistre->Service(Service(AInterface).Port).Exceptions.push_back(e);
}

String TRegistreInvocationSoap::ClasseDistante(const Exception& AErreur) const {
  for (TClass c = AErreur.ClassType(); c != nullptr; c = c->Parent) {
    const auto it = FExceptions.find(c);
    if (it != FExceptions.end()) return it->second;
  }
  return String();
}

TRegistreInvocationSoap::TService& TRegistreInvocationSoap::Service(const TGUID& AIid) {
  for (const std::unique_ptr<TService>& s : FServices)
    if (s->Iid == AIid) return *s;
  throw EArgumentException(u"Interface non enregistrée pour SOAP");
}

// The operations are built in full before RegisterInterface is called, so a parameter that cannot
// travel raises without publishing a partial service; types registered on the way stay registered.
void TRegistreInvocationSoap::EnregistrerInterfaceGuid(const TGUID& AIid, const String& ANamespacePort, unsigned AOptions) {
  const TDeclarationInterfaceInvocable* declaration = TRegistreInterfacesInvocables::Chercher(AIid);
  if (declaration == nullptr) throw EArgumentException(u"L'interface n'est pas déclarée invocable");
  Ref<IInfoServiceInvocable> info(Creer<TInfoServiceInvocableAuto>(AIid));
  auto service = std::make_unique<TService>();
  service->Iid = AIid;
  service->Port = declaration->Nom;
  service->Declaration = declaration;
  std::vector<soap::SoapOperation> operations;
  // The first three methods are those of IInterface.
  for (int i = 3; i < info->GetNombreMethodes(); ++i) {
    const TInfoMethodeServiceInvocable* m = info->GetInfoMethodeDIndice(i);
    soap::SoapOperation op;
    op.Name = m->FNom;
    TOperationInvocable invocable{i, {}};
    for (int k = 0; k < m->NombreParametres(); ++k) {
      const TInfoParametreServiceInvocable* p = m->GetIEmeInfoParametre(k);
      if (p->FTypeLocal == nullptr)
        throw ETypeNonDistant(u"Le paramètre %s de %s ne peut pas être transmis par SOAP", {p->FNom, m->FNom});
      const soap::SoapType* type = EnregistrerTypeInfo(p->FTypeLocal, ANamespacePort);
      TParametreSoap parametre{p->FTypeLocal, OperationsDeType(p->FTypeLocal), -1};
      // Only a first parameter named Result that is out and not in becomes the SOAP result; the
      // same name elsewhere is an ordinary parameter. With a result and two parameters, IndiceSoap
      // runs -1, 0, 1.
      if (k == 0 && p->FNom == u"Result" && p->A(mpSortant) && p->ARien(mpEntrant)) {
        op.Result = type;
      } else {
        parametre.IndiceSoap = static_cast<int>(op.Parameters.size());
        // An object passed by value comes back in place: an in parameter only.
        const bool sortant = p->A(mpSortant) && !p->RetourSurPlace();
        op.Parameters.push_back({p->FNom, type, p->A(mpEntrant), sortant});
      }
      invocable.Parametres.push_back(std::move(parametre));
    }
    service->Operations.emplace(op.Name, std::move(invocable));
    operations.push_back(std::move(op));
  }
  soap::SoapService& s = FRegistre->RegisterInterface(service->Port, ANamespacePort, AOptions);
  s.Operations = std::move(operations);
  // Moving the unique_ptr later changes the owner, not the object's address, so the captured
  // pointer stays good while FServices holds the service.
  const TService* cible = service.get();
  s.Handler = [this, cible](soap::SoapCall& AAppel) { Appeler(*cible, AAppel); };
  // At most one service is kept for a GUID. The earlier one is destroyed by the assignment below,
  // after the handler has been set to the new one.
  for (std::unique_ptr<TService>& ancien : FServices)
    if (ancien->Iid == AIid) {
      // Registered again: the implementing class stays.
      service->Fabrique = std::move(ancien->Fabrique);
      ancien = std::move(service);
      return;
    }
  FServices.push_back(std::move(service));
}

void TRegistreInvocationSoap::DefinirOptionsGuid(const TGUID& AIid, unsigned AOptions) {
  FRegistre->SetInvokeOptions(Service(AIid).Port, AOptions);
}

void TRegistreInvocationSoap::EnregistrerClasseGuid(const TGUID& AIid, std::function<Ref<IInterface>()> AFabrique) {
  Service(AIid).Fabrique = std::move(AFabrique);
}

// AAppel must have an argument slot for each SOAP parameter, out-only ones included, as they are
// all read before the call.
void TRegistreInvocationSoap::Appeler(const TService& AService, soap::SoapCall& AAppel) const {
  if (!AService.Fabrique) throw soap::SoapFault(soap::SoapFaultCode::Server, u"Aucune classe n'implémente " + AService.Port);
  const TOperationInvocable& op = AService.Operations.at(AAppel.Operation->Name);
  // The values of the call, held as the declared types hold them.
  std::vector<std::unique_ptr<TStockageValeur>> valeurs;
  // Each storage is on the heap, so the addresses noted here hold while valeurs grows; adresses
  // itself is complete before trame takes its data pointer.
  std::vector<void*> adresses;
  for (const TParametreSoap& p : op.Parametres) {
    valeurs.push_back(std::make_unique<TStockageValeur>(&p.Operations));
    adresses.push_back(valeurs.back()->Adresse());
    if (p.IndiceSoap >= 0) DepuisSoap(p.Type, AAppel.Arguments[static_cast<std::size_t>(p.IndiceSoap)], adresses.back());
  }
  TTrameAppel trame{adresses.data(), static_cast<int>(adresses.size())};
  try {
    // The object is made inside the try, so a factory that raises is answered with a fault like a
    // method that raises.
    Ref<IInterface> objet = AService.Fabrique();
    AService.Declaration->RejouerMethode(objet.get(), op.IndiceMethode, trame);
  } catch (const Exception& e) {
    throw soap::SoapFault(soap::SoapFaultCode::Server, MessageComplet(e), ClasseDistante(e));
  }
  // Reached only when the method returned, so a fault leaves the arguments as they came. In-only
  // parameters are not written back.
  for (std::size_t i = 0; i < op.Parametres.size(); ++i) {
    const TParametreSoap& p = op.Parametres[i];
    if (p.IndiceSoap < 0) AAppel.Result = VersSoap(p.Type, adresses[i]);
    else if (AAppel.Operation->Parameters[static_cast<std::size_t>(p.IndiceSoap)].Out)
      AAppel.Arguments[static_cast<std::size_t>(p.IndiceSoap)] = VersSoap(p.Type, adresses[i]);
  }
}
