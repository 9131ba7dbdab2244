#pragma once
// TThreadCommunication: the I/O thread of one channel service. It alone touches the sockets: it
// asks its attach point for channels, reads (4096 bytes at a time), cuts byte streams into
// messages (the 8-byte length header) and writes (several messages may wait on one channel),
// waiting in one poll on every channel, on its request eventfd and on the connection descriptor.
// It never decodes nor calls anything of the main thread: requests come in and events go out
// through two lists under one mutex, held only to add or take items; each event posted wakes the
// main loop. Created, asked and freed on the main thread; the thread ends after posting gpArret.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "comm/canal/ParamServiceCommunication.h"
#include "comm/canal/PointDAttache.h"

using TListeParamServiceCommunication = std::deque<std::unique_ptr<TypeParamServiceCommunication>>;

class TThreadCommunication {
 public:
  static constexpr int TAILLE_TAMPON = 4096;

  // AReveil wakes the main loop (called on the thread after each event posted).
  TThreadCommunication(Ref<IPointDAttacheCanauxCommunication> APointDAttache, std::function<void()> AReveil);
  // Joins the thread; the owner asked it to stop and waited for gpArret first.
  ~TThreadCommunication();
  TThreadCommunication(const TThreadCommunication&) = delete;
  TThreadCommunication& operator=(const TThreadCommunication&) = delete;

  // Starts the thread (raises when the system refuses an eventfd or a thread).
  void Demarrer();

  // Requests from the main thread. The bytes are taken.
  void DemanderEnvoiDonnees(TCanal ACanal, TBytes& ADonnees, Integer ANumeroAppel);
  void DemanderDiffusionParametre(TCanal ACanal, const Ref<IInterface>& AParametre);
  // The reason (when not empty) reaches the subscribers as an error of the channel before it
  // closes.
  void DemanderFermetureCanal(TCanal ACanal, const String& ARaison);
  // Stops accepting and closes every channel; with AAttendreFinEnvois, a channel whose writes
  // are still pending closes once they are done.
  void DemanderArret(bool AAttendreFinEnvois);
  // Moves every pending event to the end of AListe.
  void RecupererParamPourService(TListeParamServiceCommunication& AListe);

  // The thread has posted gpArret.
  bool Termine() const { return FTermine.load(); }
  bool EnModeMessage() const { return FEnModeMessage; }

 private:
  struct TEcriture {
    TBytes Octets;
    std::size_t Position = 0;
    Integer NumeroAppel = 0;
  };
  struct TCanalOuvert {
    TDescripteurCanal Descripteur = -1;
    TBytes Lus;
    std::deque<TEcriture> Ecritures;
    bool FermerApresEnvois = false;
  };

  void Executer();
  void Boucler();
  void Poster(std::unique_ptr<TypeParamServiceCommunication> AParam);
  void Poster(TypeGenreParamServiceCommunication AGenre, TCanal ACanal = CANAL_AUCUN, String AMessage = String());
  void TraiterDemandes();
  void AccepterCanal();
  void Lire(TCanal ACanal);
  void Ecrire(TCanal ACanal);
  // Delivers the complete messages of the bytes read; false after a header error (channel closed).
  bool ExtraireMessages(TCanal ACanal, TCanalOuvert& AOuvert);
  void FermerCanal(TCanal ACanal, bool AAttendreFinEnvois);
  void Arreter(bool AAttendreFinEnvois);
  void FermerTout();

  Ref<IPointDAttacheCanauxCommunication> FPointDAttache;
  std::function<void()> FReveil;
  bool FEnModeMessage;
  int FEvenementService = -1;
  std::mutex FSectionCritique;
  TListeParamServiceCommunication FListeParamDeService;
  TListeParamServiceCommunication FListeParamPourService;
  // Thread side only: the open channels, in opening order.
  std::map<TCanal, TCanalOuvert> FPointsTerminaux;
  std::atomic<bool> FTermine{false};
  std::thread FThread;
};
