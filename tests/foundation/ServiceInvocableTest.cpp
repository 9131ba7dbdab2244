/*
 * Checks how an interface declared through a macro is described as a 32-bit call frame, and how
 * calls on it are captured and replayed. One macro list of methods feeds both the C++ interface
 * and its run-time description, so the tests look methods up by index or name and compare slots,
 * offsets and passing modes. The description is also written to a stream and read back, including
 * from a stream too short for the method count it announces. The last tests give the description
 * to a concentrator, call its synthesised interface and let each captured frame run on a real
 * object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CompteurAllocations.h"
#include "FormateurTestUtil.h"

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

// Two 4-byte Integers, so Y sits at offset 4 and the record fills 8 bytes. The tests rely on both
// figures: changing the fields changes the dotted-name offsets and may change how Mesurer receives
// the record.
struct TPoint8 {
  Integer X;
  Integer Y;
};
DECLARE_RECORD(TPoint8, X, Y)

namespace {

// Each entry gives the result type, the name, the parameter list and the same parameters as
// arguments. SORTIE marks a reference as output only; a plain non-const reference is described as
// both input and output. The order matters: entries take the indices 3 to 7, after the three
// methods of IInterface.
#define IESSAISERVICE_METHODES(M)                                                                     \
  M(Integer, Calculer, (Integer AValeur, const String& ATexte), (AValeur, ATexte))                      \
  M(String, Nommer, (Integer AValeur), (AValeur))                                                       \
  M(void, Modifier, (Integer & ACompteur, String& ATexte), (ACompteur, SORTIE(ATexte)))                  \
  M(void, Mesurer, (const TPoint8& APoint, const double& AReel), (APoint, AReel))                       \
  M(void, Lister, (const std::vector<String>& ANoms, TTableauOuvert<Integer> AValeurs), (ANoms, AValeurs))
DECLARE_INTERFACE_INVOCABLE(IEssaiService, "{8E7C1A52-6A55-4C1B-9F40-2D0F6B3A7E11}", IESSAISERVICE_METHODES)

struct ParametreAttendu {
  const char16_t* nom;
  Integer offset;
  TypeModesParametre modes;
};

// The expected list names every described parameter in order, Result first when the method returns
// a value. An ASSERT that fails here leaves this helper only, so the calling test goes on with its
// next method. The count is asserted before the loop because the loop indexes the description by
// the length of the expected list.
void VerifierMethode(TInfoMethodeServiceInvocable* m, Integer taillePile, bool dansEax, Integer offsetInterface,
                     std::initializer_list<ParametreAttendu> attendus) {
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->FTaillePile, taillePile) << Utf8Encode(m->FNom);
  EXPECT_EQ(m->FResultatDansEax, dansEax) << Utf8Encode(m->FNom);
  EXPECT_EQ(m->FOffsetInterface, offsetInterface) << Utf8Encode(m->FNom);
  ASSERT_EQ(m->NombreParametres(), static_cast<int>(attendus.size())) << Utf8Encode(m->FNom);
  int i = 0;
  for (const ParametreAttendu& a : attendus) {
    const TInfoParametreServiceInvocable* p = m->GetIEmeInfoParametre(i++);
    EXPECT_EQ(p->FNom, a.nom);
    EXPECT_EQ(p->FOffset, a.offset) << Utf8Encode(a.nom);
    EXPECT_EQ(p->FModes, a.modes) << Utf8Encode(a.nom);
  }
}

// Sizes count the interface pointer and the arguments. Mesurer takes 4 for the interface, 4 for
// the record's address and 8 for the double, hence 16; Lister takes 4, 4 and two slots for the
// open array, also 16.
TEST(InfoServiceInvocable, FrameLayoutFollowsThe32BitCallingRules) {
  Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IEssaiService>();
  EXPECT_EQ(info->GetGuidService(), IEssaiService::iid);
  EXPECT_EQ(info->GetNomService(), u"IEssaiService");
  // Three methods inherited from IInterface plus the five declared above.
  ASSERT_EQ(info->GetNombreMethodes(), 8);
  EXPECT_EQ(info->GetInfoMethodeDIndice(0)->FTaillePile, 12);
  EXPECT_EQ(info->GetInfoMethodeDIndice(2)->FTaillePile, 4);
  // Names are found whatever their case; an unknown one gives null, so a caller must test the
  // result before using it.
  EXPECT_EQ(info->GetInfoMethodeDeNom(u"queryinterface"), info->GetInfoMethodeDIndice(0));
  EXPECT_EQ(info->GetInfoMethodeDeNom(u"Inconnue"), nullptr);

  // Arguments start at offset 8, above the saved frame pointer and the return address. The
  // interface is at 8, AValeur at 12 and ATexte at 16: three slots, 12 bytes. The Integer result
  // comes back in EAX and so has no slot; its offset stays 0.
  VerifierMethode(info->GetInfoMethodeDeNom(u"Calculer"), 12, true, 8,
                  {{u"Result", 0, MP_SORTANT}, {u"AValeur", 12, MP_ENTRANT}, {u"ATexte", 16, MP_ENTRANT}});
  // A String result is a hidden reference with a slot of its own at 8. It moves the interface to
  // 12 and AValeur to 16.
  VerifierMethode(info->GetInfoMethodeDeNom(u"Nommer"), 12, false, 12,
                  {{u"Result", 8, MP_SORTANT | MP_PAR_REFERENCE}, {u"AValeur", 16, MP_ENTRANT}});
  VerifierMethode(info->GetInfoMethodeDeNom(u"Modifier"), 12, false, 8,
                  {{u"ACompteur", 12, MP_ENTRANT | MP_SORTANT | MP_PAR_REFERENCE},
                   {u"ATexte", 16, MP_SORTANT | MP_PAR_REFERENCE}});
  // A const record of 8 bytes goes by reference; a const double stays by value.
  VerifierMethode(info->GetInfoMethodeDeNom(u"Mesurer"), 16, false, 8,
                  {{u"APoint", 12, MP_ENTRANT | MP_PAR_REFERENCE}, {u"AReel", 16, MP_ENTRANT}});
  // An open array takes two slots.
  VerifierMethode(info->GetInfoMethodeDeNom(u"Lister"), 16, false, 8, {{u"ANoms", 12, MP_ENTRANT}, {u"AValeurs", 16, MP_ENTRANT}});

  // Modifier alone has two output references, so the service cannot be without outputs.
  EXPECT_FALSE(info->SansParametreSortant(true));
}

TEST(InfoServiceInvocable, DottedNamesReachRecordFields) {
  Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IEssaiService>();
  TInfoMethodeServiceInvocable* m = info->GetInfoMethodeDeNom(u"Mesurer");
  TypeListeInfoParametresServiceInvocable chaine(false);
  // The chain is filled from the innermost name outwards: Y first, then APoint. Y's offset of 4
  // counts from the start of the record, not from the frame, where APoint itself is at 12.
  ASSERT_TRUE(m->GetListeInfoParametreDeNom(u"apoint.Y", chaine));
  ASSERT_EQ(chaine.Nombre(), 2);
  EXPECT_EQ(chaine.Item(0)->FNom, u"Y");
  EXPECT_EQ(chaine.Item(0)->FOffset, 4);
  EXPECT_EQ(chaine.Item(1)->FNom, u"APoint");
  EXPECT_EQ(m->GetInfoParametre(u"APoint.X")->FOffset, 0);
}

TEST(InfoServiceInvocable, DescriptionRoundTripsThroughTheBinaryFormatter) {
  Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IEssaiService>();
  TMemoryStream flux;
  {
    std::unique_ptr<TBinaryFormatter, void (*)(TBinaryFormatter*)> f(Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false),
                                                                      [](TBinaryFormatter* x) { x->Free(); });
    info->Serialiser(f.get(), TFSTout::Classe());
  }
  // Writing left the position at the end; without this the second formatter would find nothing to
  // read.
  flux.SetPosition(0);
  Ref<IInfoServiceInvocable> lu(Creer<TInfoServiceInvocable>());
  {
    std::unique_ptr<TBinaryFormatter, void (*)(TBinaryFormatter*)> f(Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false),
                                                                      [](TBinaryFormatter* x) { x->Free(); });
    lu->Deserialiser(f.get(), TFSTout::Classe());
  }
  // Asserted rather than expected, since the loop indexes both descriptions with one count.
  ASSERT_EQ(lu->GetNombreMethodes(), info->GetNombreMethodes());
  EXPECT_EQ(lu->GetGuidService(), info->GetGuidService());
  for (int i = 0; i < info->GetNombreMethodes(); ++i) {
    TInfoMethodeServiceInvocable* a = info->GetInfoMethodeDIndice(i);
    TInfoMethodeServiceInvocable* b = lu->GetInfoMethodeDIndice(i);
    EXPECT_EQ(a->FNom, b->FNom);
    EXPECT_EQ(a->FTaillePile, b->FTaillePile);
    ASSERT_EQ(a->NombreParametres(), b->NombreParametres());
    for (int k = 0; k < a->NombreParametres(); ++k) {
      EXPECT_EQ(a->GetIEmeInfoParametre(k)->FOffset, b->GetIEmeInfoParametre(k)->FOffset);
      EXPECT_EQ(a->GetIEmeInfoParametre(k)->FModes, b->GetIEmeInfoParametre(k)->FModes);
      EXPECT_EQ(a->GetIEmeInfoParametre(k)->TailleMemoireEx(), b->GetIEmeInfoParametre(k)->TailleMemoireEx());
    }
  }
  // A description read from a stream answers the same dotted names.
  EXPECT_EQ(lu->GetInfoMethodeDeNom(u"Mesurer")->GetInfoParametre(u"APoint.Y")->FOffset, 4);
}

// A description read from the network announces its method count before the methods: storage
// follows what the stream really holds, never the count it announces.
TEST(InfoServiceInvocable, AnnouncedMethodCountReservesNoMoreThanTheStreamHolds) {
  constexpr Int64 kTaille = 8 << 20;
  // The peak allowed is a multiple of the stream's size: 1 means 8 MiB, 8 means 64 MiB.
  struct Cas {
    Integer methodes;
    std::size_t multipleMax;
  };
  // Eight million methods cannot fit: refused before anything is held. As many methods as the
  // bytes could hold at their fewest values: empty methods are read until the stream runs out.
  for (const Cas& c : {Cas{8'000'000, 1}, Cas{static_cast<Integer>(kTaille / 6) - 8, 8}}) {
    TMemoryStream flux;
    {
      essai::Possede<TBinaryFormatter> f{Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false)};
      // The header is written by hand in the order Deserialiser reads it: GUID, name, method
      // count. No method follows, only the bytes that SetSize adds.
      f->EcrireGUID(IEssaiService::iid);
      f->EcrireString(u"IEssaiService");
      f->EcrireLongInt(c.methodes);
    }
    flux.SetSize(kTaille);
    flux.SetPosition(0);
    Ref<IInfoServiceInvocable> lu(Creer<TInfoServiceInvocable>());
    essai::Possede<TBinaryFormatter> f{Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false)};
    // Created after the 8 MiB stream and the formatter, so that the peak concerns the reading
    // alone.
    essai::TMesureAllocations mesure;
    EXPECT_THROW(lu->Deserialiser(f.get(), TFSTout::Classe()), EReadError) << c.methodes;
    EXPECT_LE(mesure.Pic(), c.multipleMax * kTaille) << c.methodes;
  }
}

// Captures the calls of a concentrator's synthesised interface, and replays them on a target.
class TEspion : public TConcentrateurDInterface {
 public:
  TEspion() : TConcentrateurDInterface(true) {}
  // Without a target the frame is left as it came, which is why a captured Calculer then returns
  // 0.
  void Invoquer(int AIndice, TTrameAppel& ATrame) override {
    ++Appels;
    DernierIndice = AIndice;
    if (Cible) AppelerMethode(Cible, AIndice, ATrame);
  }
  int Appels = 0;
  int DernierIndice = -1;
  // A plain pointer that holds no reference: whoever sets it must keep the target alive while
  // calls are forwarded.
  IEssaiService* Cible = nullptr;
};

class TImplementation : public TObjetInterfacable, public IEssaiService {
  DECLARE_CLASS(TImplementation, TObjetInterfacable)
  INTERFACES(TImplementation, TObjetInterfacable, IEssaiService)
 public:
  TImplementation() : TObjetInterfacable(true) {}
  Integer Calculer(Integer AValeur, const String& ATexte) override { return AValeur + static_cast<Integer>(ATexte.size()); }
  String Nommer(Integer AValeur) override { return u"n" + IntToStr(AValeur); }
  // Reads and changes ACompteur but only overwrites ATexte, in line with the modes declared for
  // them.
  void Modifier(Integer& ACompteur, String& ATexte) override {
    ++ACompteur;
    ATexte = u"modifié";
  }
  void Mesurer(const TPoint8& APoint, const double& AReel) override { Somme = APoint.X + APoint.Y + AReel; }
  void Lister(const std::vector<String>& ANoms, TTableauOuvert<Integer> AValeurs) override {
    Somme = static_cast<double>(ANoms.size());
    for (std::size_t i = 0; i < AValeurs.size(); ++i) Somme += AValeurs[i];
  }
  // Mesurer and Lister return nothing, so this is where a test sees that their arguments arrived.
  // Each call replaces the former value.
  double Somme = 0;
};

TEST(ConcentrateurDInterface, StubCallsReachInvoquerAndReplayOnATarget) {
  auto* espion = Creer<TEspion>();
  // Holds the concentrator for the whole test, since espion itself is a plain pointer.
  Ref<IInterface> garde(espion->AsIInterface());
  espion->Initialiser(TInfoServiceInvocableAuto::Pour<IEssaiService>());
  Ref<IEssaiService> service = Supports<IEssaiService>(espion->GetInterfaceConcentree());
  ASSERT_TRUE(service);
  // Queries through the synthesised interface answer the concentrator's own and the service's.
  EXPECT_EQ(Supports<IEssaiService>(service).get(), service.get());
  // Asking for IInterface leads to the concentrator's own identity, not to the synthesised
  // interface.
  EXPECT_EQ(Supports<IInterface>(service).get(), espion->AsIInterface());

  EXPECT_EQ(service->Calculer(1, u"abc"), 0) << "no target: the result stays empty";
  EXPECT_EQ(espion->DernierIndice, 3);

  auto* impl = Creer<TImplementation>();
  Ref<IEssaiService> refImpl(impl);
  espion->Cible = refImpl.get();
  EXPECT_EQ(service->Calculer(1, u"abc"), 4);
  EXPECT_EQ(service->Nommer(7), u"n7");
  Integer compteur = 1;
  String texte = u"avant";
  // The replay works on the caller's own variables through the references in the frame: compteur
  // goes from 1 to 2.
  service->Modifier(compteur, texte);
  EXPECT_EQ(compteur, 2);
  EXPECT_EQ(texte, u"modifié");
  service->Mesurer(TPoint8{2, 3}, 0.5);
  EXPECT_DOUBLE_EQ(impl->Somme, 5.5);
  const Integer valeurs[] = {10, 20};
  // Three names plus 10 plus 20 give 33.
  service->Lister({u"a", u"b", u"c"}, TTableauOuvert<Integer>(valeurs, 2));
  EXPECT_DOUBLE_EQ(impl->Somme, 33.0);
  // One call without a target and five replayed. The interface queries above are not counted, so
  // they do not pass through Invoquer. Index 7 is Lister, the last of the eight methods.
  EXPECT_EQ(espion->Appels, 6);
  EXPECT_EQ(espion->DernierIndice, 7);
}

TEST(ConcentrateurDInterface, UndeclaredInterfaceHasNoDescription) {
  try {
    TInfoServiceInvocableAuto info(TGUID::Parse("{00000000-0000-0000-0000-0000000000AB}"));
    // FAIL returns from the test instead of throwing, so the handler below cannot hide a missing
    // exception.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"n'a pas de RTTI."), String::npos);
  }
}

}  // namespace
