#pragma once
// A clock the test moves by whole milliseconds from a fixed local moment.
#include "comm/securite/Horloge.h"
#include "foundation/support/DateTime.h"

namespace essai {

struct THorlogeEssai {
  // 2026-03-02 10:00:00.000 unless told otherwise.
  explicit THorlogeEssai(TDateTime ADebut = EncodeDate(2026, 3, 2) + EncodeTime(10, 0, 0, 0)) : Debut(ADebut) {}
  TDateTime Debut;
  Int64 Millisecondes = 0;

  TDateTime Maintenant() const { return Debut + static_cast<double>(Millisecondes) / MSecsParJour; }
  THorloge Horloge() {
    return [this] { return Maintenant(); };
  }
  void AvancerMs(Int64 AMs) { Millisecondes += AMs; }
  void AvancerS(Int64 ASecondes) { Millisecondes += ASecondes * 1000; }
};

}  // namespace essai
