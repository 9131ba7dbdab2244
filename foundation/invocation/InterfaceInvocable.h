/*
 * Expands one list of methods five times: as virtual functions, as indices, as stub bodies, as
 * descriptions and as replay cases. A call on a stub goes through Transmettre, which puts the
 * addresses of the result and arguments in a frame and hands it to the dispatcher; Rejouer reads
 * the same slots in the same order to call a real object. DecrireMethode separately records names,
 * passing modes and 32-bit offsets, which the local frame does not use. Registration during static
 * initialisation makes the whole set reachable by GUID.
 */
#pragma once
// Invocable interfaces: declared once, from which come the interface itself, its description, a
// stub that implements it by handing every call to one dispatcher, and the replay of a captured
// call on a real implementation.
//
//   #define IECHO_METHODES(M)
//     M(Integer, Calculer, (Integer AValeur, const String& ATexte), (AValeur, ATexte))
//     M(void, Lire, (String& ATexte), (SORTIE(ATexte)))
// (each line of the define ends with a backslash)
//   DECLARE_INTERFACE_INVOCABLE(IEcho, "{...}", IECHO_METHODES)
//
// Each method gives its result type, its name, its parameter list and the names of its
// parameters; a non-const reference is a var parameter unless its name is wrapped in SORTIE (an
// out parameter). Methods are numbered from 3, after the three of IInterface.
#include <string_view>
#include <utility>

#include "foundation/invocation/InterfaceInvocableBase.h"
#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/invocation/SerialisateursParametres.h"

// Expands to the bare name, so the stub passes the parameter itself. The description macro
// stringises its argument unexpanded, which is how the word SORTIE survives for NomsParametres to
// find.
#define SORTIE(x) x

namespace detail {

struct TNomParametre {
  String Nom;
  bool Sortie;
};
// "(AValeur, SORTIE(ATexte))" -> AValeur, ATexte (out).
std::vector<TNomParametre> NomsParametres(std::string_view AArgs);

template <class T>
struct EstTableauOuvert : std::false_type {};
template <class E>
struct EstTableauOuvert<TTableauOuvert<E>> : std::true_type {
  using Element = E;
};

// The description of a C++ parameter type; none for a type without one.
template <class V>
const TTypeInfo* TypeInfoParametre() {
  // The test is made at compile time, so a type without a description still compiles and simply
  // yields null.
  if constexpr (requires { TTypeInfoDe<V>::Get(); }) return TypeInfo<V>();
  else return nullptr;
}

// Describes one declared parameter from its C++ type and passing form.
template <class P>
void DecrireParametre(TInfoMethodeServiceInvocable& AMethode, const TNomParametre& ANom) {
  using V = std::remove_cvref_t<P>;
  // Entries are appended, so the order of the calls fixes the order of the parameters in the
  // description.
  TInfoParametreServiceInvocable* info = AMethode.GetIEmeInfoParametre(AMethode.CreerInfoParametres(1));
  info->FNom = ANom.Nom;
  constexpr bool ouvert = EstTableauOuvert<V>::value;
  const TTypeInfo* type = nullptr;
  // An open array is described by its element type: the element's serialiser is wrapped in the
  // array's. The type stays null here, so the kind below is tkUnknown and FTypeLocal is left
  // empty.
  if constexpr (ouvert) {
    info->FSerialisateur = Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreTableauOuvert>(
        CreerSerialisateurParametre(TypeInfoParametre<typename EstTableauOuvert<V>::Element>())));
  } else {
    type = TypeInfoParametre<V>();
    info->FSerialisateur = CreerSerialisateurParametre(type);
    info->FTypeLocal = type;
  }
  const TTypeKind genre = type ? type->Kind : tkUnknown;
  constexpr bool reference = std::is_reference_v<P>;
  constexpr bool constante = std::is_const_v<std::remove_reference_t<P>>;
  if constexpr (!reference) {
    // An object passed by value: its content goes out and comes back in place.
    info->FModes = genre == tkClass ? (MP_ENTRANT | MP_SORTANT) : MP_ENTRANT;
  } else if constexpr (constante) {
    info->FModes = MP_ENTRANT;
    // A const reference wider than one 4-byte slot is described as an address, a smaller one as
    // the value itself. Floats and open arrays are exempt: an 8-byte float stays by value and
    // takes 8 bytes of stack. The serialiser must already be set, since the size comes from it.
    if (!ouvert && genre != tkFloat && info->TailleMemoireEx() > 4) info->FModes |= MP_PAR_REFERENCE;
  } else {
    // Only a non-const reference looks at the SORTIE mark; on a value or a const reference the
    // mark has no effect.
    info->FModes = ANom.Sortie ? (MP_SORTANT | MP_PAR_REFERENCE) : (MP_ENTRANT | MP_SORTANT | MP_PAR_REFERENCE);
  }
  // The modes must be settled first, because they decide how far the stack grows. With only the
  // interface slot taken, FTaillePile is 4, so the first parameter is at offset 12; if passed by
  // reference, it brings FTaillePile to 8.
  info->FOffset = AMethode.FTaillePile + 8;
  AMethode.FTaillePile += (info->FModes & MP_PAR_REFERENCE) ? 4 : info->TailleSurPile();
}

// Fills an existing method description, in a fixed order: result, interface pointer, then
// parameters, each taking the next free offset. The result, when there is one, is therefore entry
// 0 of the list and shifts the declared parameters by one.
template <class I, class R, class... P>
void DecrireMethode(TInfoServiceInvocable& AInfo, int AIndice, const char16_t* ANom, R (I::*)(P...), std::string_view AArgs) {
  TInfoMethodeServiceInvocable* m = AInfo.GetInfoMethodeDIndice(AIndice);
  m->FNom = ANom;
  if constexpr (!std::is_void_v<R>) {
    const TTypeInfo* type = TypeInfoParametre<R>();
    TInfoParametreServiceInvocable* result = m->GetIEmeInfoParametre(m->CreerInfoParametres(1));
    result->FNom = u"Result";
    result->FSerialisateur = CreerSerialisateurParametre(type);
    result->FTypeLocal = type;
    // A result in the register takes no stack and has offset 0. Otherwise its address comes first:
    // the result is at 8, the interface pointer at 12 and the first parameter at 16.
    m->FResultatDansEax = ResultatDansRegistre(type);
    if (m->FResultatDansEax) {
      result->FModes = MP_SORTANT;
      result->FOffset = 0;
    } else {
      result->FModes = MP_SORTANT | MP_PAR_REFERENCE;
      result->FOffset = m->FTaillePile + 8;
      m->FTaillePile += 4;
    }
  }
  m->NoterParametreInterface();
  const std::vector<TNomParametre> noms = NomsParametres(AArgs);
  // The comma fold runs from left to right, so k++ pairs each type with its own name. If names run
  // out, the remaining parameters get an empty name and are not marked as out.
  std::size_t k = 0;
  (DecrireParametre<P>(*m, k < noms.size() ? noms[k++] : TNomParametre{u"", false}), ...);
}

// addressof ignores an overloaded operator&. The const of the argument is dropped to fit the
// frame; ArgumentDe restores it by casting back to the declared type.
template <class V>
void* AdresseDe(V& AValeur) {
  return const_cast<void*>(static_cast<const void*>(std::addressof(AValeur)));
}

// A call of a stub: the frame holds the address of the result, then of every argument.
template <class R, class I, class... P, class... A>
R Transmettre(IRepartiteurAppels* ARepartiteur, int AIndice, R (I::*)(P...), A&... AArgs) {
  if constexpr (std::is_void_v<R>) {
    // The extra null keeps the array from having zero length when there are no arguments; it is
    // not counted in the frame.
    void* valeurs[sizeof...(A) + 1] = {AdresseDe(AArgs)..., nullptr};
    TTrameAppel trame{valeurs, static_cast<int>(sizeof...(A))};
    ARepartiteur->Invoquer(AIndice, trame);
  } else {
    // The result must exist before the call, since the dispatcher writes into it; if nothing is
    // written, the value-initialised one is returned. The frame points at locals of this call, so
    // it must not be kept after Invoquer returns.
    R resultat{};
    void* valeurs[sizeof...(A) + 1] = {AdresseDe(resultat), AdresseDe(AArgs)...};
    TTrameAppel trame{valeurs, static_cast<int>(sizeof...(A) + 1)};
    ARepartiteur->Invoquer(AIndice, trame);
    return resultat;
  }
}

// The address must be that of an object of exactly this type; nothing checks it. A by-value
// parameter comes out as an rvalue and may be moved from, so its slot may no longer hold the
// original value after the call. References come out as declared.
template <class P>
P&& ArgumentDe(void* AAdresse) {
  return static_cast<P&&>(*static_cast<std::remove_reference_t<P>*>(AAdresse));
}

[[noreturn]] void TrameInvalide(int AAttendus, int ARecus);

// Replays a captured call on a real implementation.
template <class I, class R, class... P>
void Rejouer(I* ACible, R (I::*AMethode)(P...), const TTrameAppel& ATrame) {
  // A result occupies slot 0 and pushes the arguments along by one: a method with a result and two
  // parameters needs a frame of 3 values. Only the number is checked, not the types.
  constexpr int decalage = std::is_void_v<R> ? 0 : 1;
  if (ATrame.Nombre != static_cast<int>(sizeof...(P)) + decalage) TrameInvalide(sizeof...(P) + decalage, ATrame.Nombre);
  // The index pack K runs in step with P, giving each parameter its slot. The result is assigned,
  // not constructed, so slot 0 must already hold a live R.
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    if constexpr (std::is_void_v<R>) {
      (ACible->*AMethode)(ArgumentDe<P>(ATrame.Valeurs[K + decalage])...);
    } else {
      *static_cast<R*>(ATrame.Valeurs[0]) = (ACible->*AMethode)(ArgumentDe<P>(ATrame.Valeurs[K + decalage])...);
    }
  }(std::index_sequence_for<P...>{});
}

[[noreturn]] void MethodeInconnue(const char16_t* AInterface, int AIndice);

template <class I>
IInterface* CreerStub(IRepartiteurAppels* ARepartiteur) {
  return static_cast<I*>(new typename I::TStub(ARepartiteur));
}
// Retraces the casts of CreerStub in reverse and deletes the concrete class, so the pointer must
// have come from CreerStub for this same interface.
template <class I>
void DetruireStub(IInterface* AStub) {
  delete static_cast<typename I::TStub*>(static_cast<I*>(AStub));
}

}  // namespace detail

// Applied to the parenthesised names, it puts a comma before them: (A, B) gives ", A, B", while ()
// gives nothing, which avoids a stray comma in the stub's call.
#define SI_ARGS_(...) __VA_OPT__(, ) __VA_ARGS__
#define SI_METHODE_VIRTUELLE_(R, Nom, Params, Args) virtual R Nom Params = 0;
// The name alone makes the enumerator, so two overloads in one interface would collide.
#define SI_METHODE_INDICE_(R, Nom, Params, Args) Nom##_Indice,
// The frame is built from Args, whereas Rejouer counts the declared parameters, so the list must
// name each parameter, in declared order.
#define SI_METHODE_STUB_(R, Nom, Params, Args) \
  R Nom Params override { return ::detail::Transmettre<R>(FRepartiteur, Nom##_Indice, &Interface::Nom SI_ARGS_ Args); }
#define SI_METHODE_DECRIRE_(R, Nom, Params, Args) \
  ::detail::DecrireMethode(AInfo, Nom##_Indice, u"" #Nom, &Interface::Nom, #Args);
// The return is required: what follows the switch throws for an unknown index.
#define SI_METHODE_REJOUER_(R, Nom, Params, Args) \
  case Nom##_Indice:                              \
    ::detail::Rejouer(static_cast<Interface*>(ACible), &Interface::Nom, ATrame); \
    return;

// PremierIndice_ is 2 so that the first method gets 3. With two methods they are 3 and 4, and
// NombreMethodes_ is 5, a count that includes the three of IInterface. The stub keeps a bare
// pointer to its dispatcher, which must outlive it. The inline variable at the end lets the
// declaration sit in a header included by several units and still register through a single
// definition.
#define DECLARE_INTERFACE_INVOCABLE(I, GuidText, METHODES)                                                   \
  struct I : IInterface {                                                                                   \
    DECLARE_IID(I, GuidText)                                                                                \
    METHODES(SI_METHODE_VIRTUELLE_)                                                                         \
    enum : int { PremierIndice_ = 2, METHODES(SI_METHODE_INDICE_) NombreMethodes_ };                        \
    static void DecrireMethodes(TInfoServiceInvocable& AInfo);                                              \
    static void RejouerMethode(IInterface* ACible, int AIndice, const TTrameAppel& ATrame);                \
    class TStub;                                                                                            \
  };                                                                                                        \
  class I::TStub final : public I {                                                                         \
    using Interface = I;                                                                                    \
                                                                                                            \
   public:                                                                                                  \
    explicit TStub(IRepartiteurAppels* ARepartiteur) : FRepartiteur(ARepartiteur) {}                        \
    HRESULT QueryInterface(const TGUID& AIid, void** AObj) override {                                      \
      return FRepartiteur->QueryInterfaceSynthetisee(AIid, AObj);                                          \
    }                                                                                                       \
    Integer _AddRef() override { return FRepartiteur->AddRefSynthetisee(); }                               \
    Integer _Release() override { return FRepartiteur->ReleaseSynthetisee(); }                             \
    METHODES(SI_METHODE_STUB_)                                                                              \
                                                                                                            \
   private:                                                                                                 \
    IRepartiteurAppels* FRepartiteur;                                                                       \
  };                                                                                                        \
  inline void I::DecrireMethodes(TInfoServiceInvocable& AInfo) {                                           \
    using Interface = I;                                                                                    \
    METHODES(SI_METHODE_DECRIRE_)                                                                           \
  }                                                                                                         \
  inline void I::RejouerMethode(IInterface* ACible, int AIndice, const TTrameAppel& ATrame) {              \
    using Interface = I;                                                                                    \
    switch (AIndice) {                                                                                      \
      METHODES(SI_METHODE_REJOUER_)                                                                         \
      default:                                                                                              \
        break;                                                                                              \
    }                                                                                                       \
    ::detail::MethodeInconnue(u"" #I, AIndice);                                                             \
  }                                                                                                         \
  inline const bool I##_DeclarationInvocable_ = TRegistreInterfacesInvocables::Enregistrer(                \
      {I::iid, u"" #I, I::NombreMethodes_, &I::DecrireMethodes, &::detail::CreerStub<I>,                    \
       &::detail::DetruireStub<I>, &I::RejouerMethode, &::detail::CreerInvocateurMultiple<I>});
