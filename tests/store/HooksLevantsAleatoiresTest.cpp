/*
 * Runs long random sequences of operations on a client-server table while its hooks or its
 * subscriber throw, and mirrors the outcome in a plain map-based model. A step picks an operation,
 * may arm one thrower, runs the operation, then updates the model from two facts: whether an
 * exception came out, and whether the step aimed at falls before or after the change. Transactions
 * copy the whole model onto a stack, so a cancel is a pop. The throwers are disarmed before the
 * comparisons, which read the table, its indexes, the number set and the cursor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <memory>
#include <set>
#include <tuple>

#include "store/netbase/NetXi.h"
#include "store/tables/IndexXi.h"
#include "store/tables/XiClientServeur.h"
#include "tests/store/EnregistrementsTest.h"
#include "tests/store/HookLevant.h"

namespace {

using TGroupes = TXi<TypeGroupeTest, TXiClientServeur_>;

// The reference: records by number (Ident included), the Ident counter, the number set.
struct TModeleGroupes {
  std::map<Cardinal, TypeGroupeTest> Articles;
  Cardinal CompteurIdent = 0;
  std::set<Cardinal> Ensemble;
  // The smallest free number, since the table reuses the numbers of deleted articles: with 1, 2
  // and 4 taken it gives 3, and with none taken, 1.
  Cardinal Prochain() const {
    Cardinal n = 1;
    while (Articles.count(n)) ++n;
    return n;
  }
  // A deleted number leaves the set as well, so a later article that reuses the number does not
  // start out as a member.
  void Supprimer(Cardinal N) {
    Articles.erase(N);
    Ensemble.erase(N);
  }
};

// Where a raise leaves a change: before it (nothing changed), after it (the change stands), or
// inside a commit, a cancel or the end of batch mode (nothing raised, the operation complete).
enum class Effet { Avant, Apres, Silencieux };

// The result only matters when something raised: Aucune also lands in the default, which is
// harmless because the steps compare it together with the raise counters.
Effet EffetDe(EtapeHook AEtape) {
  switch (AEtape) {
    case EtapeHook::AvantCreation:
    case EtapeHook::AvantModification:
    case EtapeHook::AvantSuppression:
    case EtapeHook::Sauver:
    case EtapeHook::DebuterBatch: return Effet::Avant;
    case EtapeHook::ApresCreation:
    case EtapeHook::ApresModification:
    case EtapeHook::ApresSuppression:
    case EtapeHook::AvantVidage: return Effet::Apres;
    default: return Effet::Silencieux;
  }
}

// A hook that raises at the Nth call of one step, for one operation.
class THookArme : public THookLevant {
 public:
  using THookLevant::THookLevant;
  // Resets the count, so that AAppel is relative to the coming operation. Calls are counted from
  // 1, so Armer(Aucune, 0) disarms.
  void Armer(EtapeHook AEtape, Integer AAppel) {
    LeverA = AEtape;
    FAppel = AAppel;
    FAppels = 0;
  }
  bool Vise(EtapeHook AEtape) override {
    // The order of the two tests matters: calls of other steps return before the increment and are
    // not counted. Armed for call 3 of ApresSuppression, the hook lets two deletions through and
    // raises on the third.
    if (AEtape != LeverA || ++FAppels != FAppel) return false;
    // Disarmed before raising, so further calls of the same step, for instance while the table
    // recovers, go through and one arming gives at most one raise.
    LeverA = EtapeHook::Aucune;
    return true;
  }

 private:
  Integer FAppel = 0;
  Integer FAppels = 0;
};

// Index order by (key, number).
template <class F>
std::vector<Cardinal> OrdreAttendu(const TModeleGroupes& AModele, F ACle) {
  // Sorting pairs makes the number break ties between equal keys: codes 7, 3, 7 for numbers 1, 2,
  // 3 give 2, 1, 3.
  std::vector<std::pair<Integer, Cardinal>> t;
  for (const auto& [n, a] : AModele.Articles) t.emplace_back(ACle(a), n);
  std::sort(t.begin(), t.end());
  std::vector<Cardinal> r;
  for (const auto& e : t) r.push_back(e.second);
  return r;
}

// The table's persistence delegate, whose subscriber notifications before and after each guarded
// change raise when armed.
class TAbonneLevant : public TNetXi {
  DECLARE_CLASS(TAbonneLevant, TNetXi)

 public:
  using TNetXi::TNetXi;
  enum class Moment { Aucun, Avant, Apres };
  void AvantModification(Byte, Cardinal, const void*) override { Lever(Moment::Avant); }
  void ApresModification(Byte, Cardinal) override { Lever(Moment::Apres); }
  Moment LeverA = Moment::Aucun;
  Integer Levees = 0;

 private:
  void Lever(Moment AMoment) {
    if (AMoment != LeverA) return;
    // Cleared before the throw, so one arming raises once.
    LeverA = Moment::Aucun;
    ++Levees;
    throw EInvalidOperation(u"abonné en échec");
  }
};

class HooksLevantsAleatoiresTest : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

// Random changes, transactions, batch deletions and late indexes on a persistent table whose
// hooks raise at random steps: after each step the table, its Ident counter, every index and
// the number set agree with the reference.
TEST_P(HooksLevantsAleatoiresTest, TablesAndIndexesAgreeWithTheModelWhateverHooksRaise) {
  const auto [graine, avecDelegue] = GetParam();
  TGroupes table;
  TPossede<TAbonneLevant> abonne =
      avecDelegue ? CreerPossede<TAbonneLevant>(nullptr, TBytes{}, u"GROUPES", &table, nullptr) : nullptr;
  TGestionCourant_* curseur = table.GestionCourant();
  // One hook is registered before the Code index and one after it, so a raise can come on either
  // side of the index being told.
  auto* premier = new THookArme(&table);
  // Not unique: 120 or so records share codes 0 to 49, so ties are common and the order by number
  // is really tested.
  TIndexComparaison_* parCode = CreerIndex(&table, {u"Code"}, false);
  auto* dernier = new THookArme(&table);
  TEnsembleNumerosArticles* ensemble = TEnsembleNumerosArticles::Creer(&table);
  std::vector<TIndexComparaison_*> tardifs;
  std::mt19937 alea(graine);
  // Gives 0 to n - 1; n must not be zero, hence the emptiness test in existant before it draws
  // from the map size.
  auto tirer = [&](int n) { return static_cast<int>(alea() % unsigned(n)); };
  TModeleGroupes m;
  // One full copy of the model per open level, innermost last; its size is also the expected
  // number of levels.
  std::vector<TModeleGroupes> pile;
  auto existant = [&]() -> Cardinal {
    if (m.Articles.empty() || tirer(8) == 0) return Cardinal(tirer(150) + 1);  // sometimes missing
    auto it = m.Articles.begin();
    std::advance(it, tirer(int(m.Articles.size())));
    return it->first;
  };
  const std::vector<EtapeHook> etapes = {
      EtapeHook::AvantCreation,     EtapeHook::ApresCreation, EtapeHook::AvantModification, EtapeHook::ApresModification,
      EtapeHook::AvantSuppression,  EtapeHook::ApresSuppression, EtapeHook::AvantVidage,    EtapeHook::Sauver,
      EtapeHook::Restaurer,         EtapeHook::Valider,       EtapeHook::DebuterBatch,      EtapeHook::TerminerBatch,
      EtapeHook::Resynchroniser};
  int levees = 0, batchs = 0, annulations = 0;

  // A filled table to start with, so that batch deletions happen.
  for (Integer i = 0; i < 120; ++i) {
    TypeGroupeTest g{0, tirer(50), u"d" + IntToStr(i)};
    const Cardinal n = table.CreerArticle(&g);
    // CreerArticle writes the Ident it assigned back into g, so the model copies g after the call,
    // not before.
    m.Articles[n] = g;
    m.CompteurIdent = g.Ident;
  }

  for (int pas = 0; pas < 2500; ++pas) {
    // Now and then one of the hooks raises at the Nth call of a step of this operation.
    THookArme* arme = nullptr;
    EtapeHook etape = EtapeHook::Aucune;
    Integer appel = 1;
    if (tirer(3) == 0) {
      arme = tirer(2) == 0 ? premier : dernier;
      etape = etapes[std::size_t(tirer(int(etapes.size())))];
      // Mostly the first call, else one from 1 to 90. An operation with fewer calls than that
      // simply does not raise.
      appel = tirer(4) == 0 ? tirer(90) + 1 : 1;
      arme->Armer(etape, appel);
    }
    // Or the subscriber raises, before or after the change.
    if (abonne && arme == nullptr && tirer(6) == 0) {
      // The two creation steps stand in for the subscriber's moments whatever the operation is,
      // because EffetDe is asked only for before or after.
      etape = tirer(2) == 0 ? EtapeHook::AvantCreation : EtapeHook::ApresCreation;  // before, after
      abonne->LeverA = etape == EtapeHook::AvantCreation ? TAbonneLevant::Moment::Avant : TAbonneLevant::Moment::Apres;
    }
    auto toutesLevees = [&] { return premier->Levees + dernier->Levees + (abonne ? abonne->Levees : 0); };
    const Integer leveesAvant = toutesLevees();
    // Compares counters instead of looking for an exception, so raises swallowed by a commit, a
    // cancel or the end of batch mode are seen too.
    auto leve = [&] { return toutesLevees() != leveesAvant; };
    bool exception = false;
    auto essayer = [&](auto AOperation) {
      try {
        AOperation();
      } catch (const Exception&) {
        exception = true;
      }
    };

    const int op = tirer(100);
    if (op < 36) {
      TypeGroupeTest g{0, tirer(50), u"p" + IntToStr(pas)};
      // Taken before the call: when a hook raises after the creation, n stays 0 although the
      // article exists, and the model must still know its number.
      const Cardinal attendu = m.Prochain();
      Cardinal n = 0;
      essayer([&] { n = table.CreerArticle(&g); });
      if (!exception) {
        ASSERT_EQ(n, attendu) << "step " << pas;
      }
      if (!exception || EffetDe(etape) == Effet::Apres) {
        // The counter moves only when the creation stands; one refused beforehand must not use up
        // an Ident.
        g.Ident = ++m.CompteurIdent;
        m.Articles[attendu] = g;
      }
    } else if (op < 50) {
      const Cardinal n = existant();
      TypeGroupeTest g{m.Articles.count(n) ? m.Articles[n].Ident : 0, tirer(50), u"m" + IntToStr(pas)};
      bool fait = false;
      // With a subscriber, existing articles go through ModifierArticle, the guarded path that
      // notifies it; fait is set only once that call returns. Missing numbers go to Modifier,
      // which reports them by returning false.
      if (abonne && m.Articles.count(n))
        essayer([&] {
          table.ModifierArticle(n, &g);
          fait = true;
        });
      else
        essayer([&] { fait = table.Modifier(n, &g); });
      if (!exception) {
        ASSERT_EQ(fait, m.Articles.count(n) == 1) << "step " << pas;
      }
      if ((!exception && fait) || (exception && EffetDe(etape) == Effet::Apres)) m.Articles[n] = g;
    } else if (op < 60) {
      const Cardinal n = existant();
      bool fait = false;
      if (abonne && m.Articles.count(n))
        essayer([&] {
          table.SupprimerArticle(n);
          fait = true;
        });
      else
        essayer([&] { fait = table.Supprimer(n); });
      if (!exception) {
        ASSERT_EQ(fait, m.Articles.count(n) == 1) << "step " << pas;
      }
      if ((!exception && fait) || (exception && EffetDe(etape) == Effet::Apres)) m.Supprimer(n);
    } else if (op < 67) {
      // Existing numbers, distinct: sometimes few (one by one), sometimes most (batch mode).
      std::vector<Cardinal> liste;
      // Nine in ten or one in ten: of 120 articles, about 108 or about 12, to land on both sides
      // of the batch threshold.
      const int part = m.Articles.size() > 80 && tirer(2) == 0 ? 9 : 1;
      for (const auto& [n, a] : m.Articles)
        if (tirer(10) < part) liste.push_back(n);
      std::shuffle(liste.begin(), liste.end(), alea);
      const bool batch = liste.size() > TCustomXi::SEUIL_SUPPRESSION_BATCH;
      batchs += batch;
      if (arme != nullptr) {
        // Aimed at the deletions, anywhere in the list.
        const EtapeHook visees[] = {EtapeHook::AvantSuppression, EtapeHook::ApresSuppression, EtapeHook::DebuterBatch,
                                    EtapeHook::TerminerBatch, EtapeHook::Sauver};
        etape = visees[tirer(5)];
        // Ranges up to twice the list length plus one, because batch mode calls AvantSuppression
        // in a first pass over the whole list and again at the deletions.
        appel = tirer(2 * int(liste.size()) + 1) + 1;
        arme->Armer(etape, appel);
      }
      Cardinal resultat = 0;
      essayer([&] { resultat = table.SupprimerPlusieurs(liste); });
      if (!exception) {
        ASSERT_EQ(resultat, 0u) << "step " << pas;
      }
      // How many deletions stand when a hook raised.
      std::size_t faites = liste.size();
      if (exception) {
        // Call k raised. After a deletion, k deletions stand, the k-th included. Before one,
        // outside batch mode, k - 1 stand. In batch mode the first pass deletes nothing: with 100
        // numbers, k = 60 leaves 0 deletions and k = 130 leaves 130 - 100 - 1 = 29.
        const std::size_t k = std::size_t(appel);
        if (etape == EtapeHook::ApresSuppression)
          faites = k;
        else if (etape == EtapeHook::AvantSuppression)
          faites = batch ? (k <= liste.size() ? 0 : k - liste.size() - 1) : k - 1;
        else
          faites = 0;  // saving the state or entering batch mode
      }
      // Deletions follow the shuffled order of the list, so those that stand are its first ones.
      for (std::size_t i = 0; i < faites; ++i) m.Supprimer(liste[i]);
    } else if (op < 69 && m.Articles.size() > 150) {
      essayer([&] { table.Vider(); });
      if (!exception || EffetDe(etape) == Effet::Apres) {
        m.Articles.clear();
        m.Ensemble.clear();
      }
    } else if (op < 74) {
      const Cardinal n = existant();
      if (m.Articles.count(n)) {
        essayer([&] { ensemble->Add(n); });
        if (!exception) m.Ensemble.insert(n);
      }
    } else if (op < 75 && !m.Articles.empty()) {
      curseur->Acceder(existant());
    } else if (op < 76 && tardifs.size() < 3 && !pile.empty()) {
      // Created only inside an open level, so that cancels must bring back an index that did not
      // exist when the level began.
      tardifs.push_back(CreerIndex(&table, {u"Code"}, false));
    } else if (op < 86) {
      // Opening a level only leaves it pending; hooks save their state at the first change, which
      // is where an armed Sauver can raise.
      table.DebuterTransaction();
      pile.push_back(m);
    } else if (op < 93) {
      if (!pile.empty()) {
        essayer([&] { table.ValiderTransaction(); });
        // Popped even if a hook raised: the commit completes anyway. The current model is kept and
        // only the copy is dropped.
        pile.pop_back();
      }
    } else if (!pile.empty()) {
      essayer([&] { table.AnnulerTransaction(); });
      // Brings back the articles, the Ident counter and the number set together, again whether or
      // not a hook raised.
      m = pile.back();
      pile.pop_back();
      ++annulations;
    }
    // A hook whose call was not reached is still armed here; left so, it could raise in a later
    // step that does not expect it.
    if (arme != nullptr) arme->Armer(EtapeHook::Aucune, 0);
    if (abonne) abonne->LeverA = TAbonneLevant::Moment::Aucun;
    levees += leve();

    // Checked both ways: a raise before or after a change must reach the caller, a silent one must
    // not, and no exception may come from elsewhere.
    ASSERT_EQ(exception, leve() && EffetDe(etape) != Effet::Silencieux) << "step " << pas;
    ASSERT_EQ(table.GetNombreArticles(), m.Articles.size()) << "step " << pas;
    ASSERT_EQ(table.NumeroProchaineCreation(), m.Prochain()) << "step " << pas;
    ASSERT_EQ(table.NiveauxTransaction(), Integer(pile.size())) << "step " << pas;
    ASSERT_EQ(table.CompteurIdent(), m.CompteurIdent) << "step " << pas;
    std::vector<Cardinal> numeros;
    for (const auto& [n, a] : m.Articles) {
      numeros.push_back(n);
      const TypeGroupeTest lu = table.Article(n);
      ASSERT_TRUE(lu.Ident == a.Ident && lu.Code == a.Code && lu.Nom == a.Nom) << "step " << pas << " article " << n;
      ASSERT_EQ(table.NumeroParIdent(a.Ident), n) << "step " << pas;
    }
    ASSERT_EQ(table.ListeNumeros(), numeros) << "step " << pas;
    const std::vector<Cardinal> parCodeAttendu = OrdreAttendu(m, [](const TypeGroupeTest& a) { return a.Code; });
    ASSERT_EQ(parCode->ListeNumeros(), parCodeAttendu) << "step " << pas;
    // Late indexes have the same key as parCode, so one expected order serves for all of them.
    for (TIndexComparaison_* t : tardifs) ASSERT_EQ(t->ListeNumeros(), parCodeAttendu) << "step " << pas;
    ASSERT_EQ(table.IndexIdent()->ListeNumeros(), OrdreAttendu(m, [](const TypeGroupeTest& a) { return Integer(a.Ident); }))
        << "step " << pas;
    ASSERT_EQ(ensemble->Items(), std::vector<Cardinal>(m.Ensemble.begin(), m.Ensemble.end())) << "step " << pas;
    // The cursor is on a live article and shows its record, or on none.
    if (const Cardinal c = curseur->NumeroCourant()) {
      ASSERT_EQ(m.Articles.count(c), 1u) << "step " << pas;
      // The window is compared with the model, so a cursor left on the right number but showing
      // old values fails too.
      const auto* fenetre = static_cast<const TypeGroupeTest*>(curseur->Fenetre());
      ASSERT_TRUE(fenetre->Ident == m.Articles[c].Ident && fenetre->Code == m.Articles[c].Code) << "step " << pas;
    }
  }
  // These totals guard against a run that passes because it hardly raised, batched or cancelled
  // anything.
  EXPECT_GT(levees, 50) << "hooks raised often";
  EXPECT_GT(batchs, 0) << "the run deletes in batch mode";
  EXPECT_GT(annulations, 0);
  ensemble->Liberer();
}

// Five seeds, each with and without the subscriber: ten runs.
INSTANTIATE_TEST_SUITE_P(Graines, HooksLevantsAleatoiresTest,
                         ::testing::Combine(::testing::Values(1u, 7u, 42u, 2024u, 31337u), ::testing::Bool()));

}  // namespace
