#pragma once
// Change publisher: an event is a path of strings, from the general to the particular (the root
// word of the publisher, a table's class name, the kind of change, an Ident). Subscribers attach a
// callback to a node of the tree of such paths and receive every event whose path passes through
// their node, the deepest first. Whole branches can be switched off, counted, so that a bulk load
// publishes nothing. Used from the main thread only (debug builds check it).
#include <vector>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

class TPublisher;
using TypeCheminEvenement = std::vector<String>;

// A subscriber: a routine and its object, called with the publisher, the segments of the event
// from the subscriber's depth to the end, and the event argument.
struct TypeCallbackNotification {
  void* Objet = nullptr;
  void (*Routine)(void* AObjet, TPublisher* APublisher, const TypeCheminEvenement& ASegments, void* AArg) = nullptr;

  void operator()(TPublisher* APublisher, const TypeCheminEvenement& ASegments, void* AArg) const {
    if (Routine) Routine(Objet, APublisher, ASegments, AArg);
  }
  friend bool operator==(const TypeCallbackNotification& A, const TypeCallbackNotification& B) {
    return A.Objet == B.Objet && A.Routine == B.Routine;
  }
  // The callback calling AMethode on AObjet.
  template <auto AMethode, class C>
  static TypeCallbackNotification De(C* AObjet) {
    return {AObjet, [](void* o, TPublisher* p, const TypeCheminEvenement& s, void* a) { (static_cast<C*>(o)->*AMethode)(p, s, a); }};
  }
};

// One node of the tree: it matches one segment at its depth.
class TNoeudEvenement {
 public:
  TNoeudEvenement(TNoeudEvenement* AParent, String AContenu);
  TNoeudEvenement(const TNoeudEvenement&) = delete;
  TNoeudEvenement& operator=(const TNoeudEvenement&) = delete;
  ~TNoeudEvenement();

  // L << 24, plus the last code unit, 256 x the one before, 65536 x the one before that (wrapping).
  static Integer Hash(std::u16string_view ASegment);

  const String& Contenu() const { return FContenu; }
  Integer NbDesactivations() const { return FNbDesactivations; }
  TNoeudEvenement* Parent() const { return FParent; }
  Integer Niveau() const { return FNiveau; }
  Integer HashContenu() const { return FHashContenu; }
  const std::vector<TNoeudEvenement*>& Suffixes() const { return FSuffixes; }
  const std::vector<TypeCallbackNotification>& Callbacks() const { return FCallbacks; }

  // The child matching the segment (same hash, same code units), none when absent.
  TNoeudEvenement* Suffixe(const String& ASegment) const;
  // The matching child, appended when absent.
  TNoeudEvenement* SuffixeOuCree(const String& ASegment);
  // Appends a subscriber; one already there is not added twice.
  void Ajouter(const TypeCallbackNotification& ACallback);
  // Removes a subscriber; false when it was not there.
  bool Retirer(const TypeCallbackNotification& ACallback);
  void ViderCallbacks() { FCallbacks.clear(); }
  // Switched off (count above 0) from above or here: nothing passes.
  void ChangerDesactivation(Integer ADelta);
  // No count, no subscriber, no child: the node may go.
  bool EstInutile() const { return FNbDesactivations == 0 && FCallbacks.empty() && FSuffixes.empty(); }
  // Removes and frees the child (which must be one of this node's).
  void SupprimerSuffixe(TNoeudEvenement* ASuffixe);

 private:
  String FContenu;
  Integer FNbDesactivations = 0;
  TNoeudEvenement* FParent;
  Integer FNiveau;
  Integer FHashContenu;
  std::vector<TNoeudEvenement*> FSuffixes;  // owned
  std::vector<TypeCallbackNotification> FCallbacks;
};

class TPublisher : public TObject {
  DECLARE_CLASS(TPublisher, TObject)

 public:
  TPublisher();
  TPublisher(const TPublisher&) = delete;
  TPublisher& operator=(const TPublisher&) = delete;
  ~TPublisher() override;

  // Publishes a path: the deepest matching node's subscribers first, then each node's up to the
  // root, each receiving the segments from its own depth. Nothing when a node on the way is off.
  void Notifier(const TypeCheminEvenement& AEvenement, void* AArg);
  // Switches the node of the path on (true) or off (false); each off needs its on. Nodes left
  // without count, subscriber or child are removed.
  void ActivationEvenement(const TypeCheminEvenement& AEvenement, bool AActiver);

  void Abonner(const TypeCheminEvenement& AEvenement, const TypeCallbackNotification& ACallback);
  void Desabonner(const TypeCheminEvenement& AEvenement, const TypeCallbackNotification& ACallback);
  void AbonnerOuDesabonner(const TypeCheminEvenement& AEvenement, const TypeCallbackNotification& ACallback, bool AAbonner);
  // A subscriber of the root receives every event, with its whole path.
  void AbonnerATout(const TypeCallbackNotification& ACallback) { Abonner({}, ACallback); }
  void ViderAbonnes();

  TNoeudEvenement* Racine() const { return FRacine; }
  // The node of the path, none when it does not exist.
  TNoeudEvenement* Noeud(const TypeCheminEvenement& AEvenement) const;

 private:
  TNoeudEvenement* NoeudOuCree(const TypeCheminEvenement& AEvenement);
  // Removes the node and its ancestors while they are of no use.
  void Elaguer(TNoeudEvenement* ANoeud);
  TNoeudEvenement* FRacine;
};

// A publisher that can be blocked, with the switch-off of its own events.
class TPublisherStd : public TPublisher {
  DECLARE_CLASS(TPublisherStd, TPublisher)

 public:
  // True when events must not be published at all.
  virtual bool EstBloque() = 0;
  // Switches the publisher's root words off / on; calls nest.
  virtual void InhiberEvenementsBase();
  virtual void DesinhiberEvenementsBase();
  bool GetBlocageApi() const { return FCompteurBlocageApi > 0; }

 protected:
  Integer FCompteurInhibationAffichage = 0;
  Integer FCompteurBlocageApi = 0;
};

class TPublisherParametresBase : public TPublisherStd {
  DECLARE_CLASS(TPublisherParametresBase, TPublisherStd)

 public:
  void InhiberEvenementsBase() override;
  void DesinhiberEvenementsBase() override;
};

// Root words of the events.
inline constexpr const char16_t* RacineEvenementsApi = u"API";
inline constexpr const char16_t* RacineEvenementsParametresBase = u"PARAMBASE";
inline constexpr const char16_t* RacineEvenementsBaseXi = u"XICS";
