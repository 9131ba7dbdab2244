#pragma once
// TDialoguesClientSvcMaj: the windows of the update client (IEcransClientSvcMaj) in the skinned
// controls: the in-place entry state of the process, the stop confirmation (OK and Cancel, not
// stacked behind other messages, allowing the stop by itself after 5000 ms) and the explanation of
// a blocking proxy (TFrameAfficHtml). In a run without widgets (no display) the stop is allowed
// without a question and the explanation goes to the messages (the journal). Counted object,
// main thread only.
#include "foundation/objets/ObjetInterfacable.h"
#include "internet/majclient/EcransClientSvcMaj.h"

class TDialoguesClientSvcMaj : public TObjetInterfacable, public IEcransClientSvcMaj {
  DECLARE_CLASS(TDialoguesClientSvcMaj, TObjetInterfacable)
  INTERFACES(TDialoguesClientSvcMaj, TObjetInterfacable, IEcransClientSvcMaj)

 public:
  // The stop is allowed when the confirmation is left unanswered this long.
  static constexpr Cardinal DELAI_CONFIRMATION_ARRET_MS = 5000;

  TDialoguesClientSvcMaj() : TObjetInterfacable(true) {}

  bool SaisieEnCours() override;
  bool ConfirmerArretPourMaj() override;
  void AfficherExplicationHtml(const String& ATitre, const String& AExplication, const String& AMessageErreur,
                               const String& AContenuHtml) override;

 protected:
  ~TDialoguesClientSvcMaj() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};
