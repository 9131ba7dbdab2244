/*
 * Turns events into syslog datagrams and sends them to a Unix socket without waiting. A source
 * takes its tag and socket path at registration, so a later SetLogSocketPath reaches only sources
 * registered after it. ReportEvent formats through SyslogDatagram, which takes its number from
 * SyslogPriority. The path override is process-wide and guarded by a mutex; the rest lives in the
 * handle, which the caller gives back to DeregisterEventSource.
 */
#include "platform/eventlog/EventLog.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <stdexcept>

struct EventSourceState {
  int Socket = -1;
  std::string Tag;
  std::string Path;
};

namespace {

// Bounds the message alone; the header and the structured data are added after the cut.
constexpr std::size_t kTailleMessageMax = 60000;

std::mutex& VerrouChemin() {
  static std::mutex verrou;
  return verrou;
}

std::string& CheminDefini() {
  static std::string chemin;
  return chemin;
}

// "Mon App/1" becomes "MonApp1"; a name with no accepted character falls back to the fixed tag, so
// the datagram never has an empty one.
std::string Etiquette(const std::string& ANom) {
  std::string tag;
  for (char c : ANom) {
    const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.';
    if (garde) tag.push_back(c);
  }
  return tag.empty() ? std::string("solvara") : tag;
}

// Cuts at most AMax bytes without splitting a UTF-8 sequence.
std::string Couper(const std::string& ATexte, std::size_t AMax) {
  if (ATexte.size() <= AMax) return ATexte;
  // Steps back while the first byte left out is a continuation byte (10xxxxxx). With "é" (C3 A9)
  // and AMax 1, byte 1 is A9, so n drops to 0 and the whole character goes.
  std::size_t n = AMax;
  while (n > 0 && (static_cast<unsigned char>(ATexte[n]) & 0xC0) == 0x80) --n;
  return ATexte.substr(0, n);
}

}  // namespace

std::string LogSocketPath() {
  std::lock_guard<std::mutex> garde(VerrouChemin());
  if (!CheminDefini().empty()) return CheminDefini();
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SOLVARA_SOCKET_JOURNAL"); env != nullptr && *env != '\0') return env;
  return "/dev/log";
}

void SetLogSocketPath(const std::string& APath) {
  std::lock_guard<std::mutex> garde(VerrouChemin());
  CheminDefini() = APath;
}

HEVENTSOURCE RegisterEventSource(const std::string& ASourceName) {
  const int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return nullptr;
  auto* etat = new EventSourceState;
  etat->Socket = s;
  etat->Tag = Etiquette(ASourceName);
  etat->Path = LogSocketPath();
  return etat;
}

void DeregisterEventSource(HEVENTSOURCE ASource) {
  if (ASource == nullptr) return;
  if (ASource->Socket >= 0) ::close(ASource->Socket);
  delete ASource;
}

// Facility and severity share one number: an error gives 24 + 3 = 27, an audit failure 80 + 4 =
// 84. Success, information and unknown types take the default, 30.
int SyslogPriority(std::uint16_t AType) {
  switch (AType) {
    case EVENTLOG_ERROR_TYPE: return LOG_DAEMON | LOG_ERR;
    case EVENTLOG_WARNING_TYPE: return LOG_DAEMON | LOG_WARNING;
    case EVENTLOG_AUDIT_SUCCESS: return LOG_AUTHPRIV | LOG_NOTICE;
    case EVENTLOG_AUDIT_FAILURE: return LOG_AUTHPRIV | LOG_WARNING;
    default: return LOG_DAEMON | LOG_INFO;
  }
}

std::string SyslogDatagram(const std::string& ATag, int APid, std::uint16_t AType, std::uint16_t ACategory,
                           std::uint32_t AEventId, const std::string& AMessage) {
  std::string message = AMessage;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  message = Couper(message, kTailleMessageMax);
  char horodatage[32] = "";
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&t, &local) != nullptr) {
    // The C locale's month names, as syslog expects them.
    static const char* const kMois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The day is padded with a space, not a zero ("Jan  5 03:04:05"), as the traditional syslog
    // header has it.
    std::snprintf(horodatage, sizeof horodatage, "%s %2d %02d:%02d:%02d", kMois[local.tm_mon % 12], local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
  }
  const std::string donneesStructurees =
      "[evenement@32473 id=\"" + std::to_string(AEventId) + "\" categorie=\"" + std::to_string(ACategory) + "\"] ";
  return "<" + std::to_string(SyslogPriority(AType)) + ">" + horodatage + " " + ATag + "[" + std::to_string(APid) +
         "]: " + donneesStructurees + message;
}

bool ReportEvent(HEVENTSOURCE ASource, std::uint16_t AType, std::uint16_t ACategory, std::uint32_t AEventId,
                 const std::string& AMessage) {
  if (ASource == nullptr || ASource->Socket < 0) return false;
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  // The path must leave room for its final null, which the copy below includes.
  if (ASource->Path.size() >= sizeof adresse.sun_path) return false;
  std::memcpy(adresse.sun_path, ASource->Path.c_str(), ASource->Path.size() + 1);
  const std::string datagramme =
      SyslogDatagram(ASource->Tag, static_cast<int>(::getpid()), AType, ACategory, AEventId, AMessage);
  ssize_t n;
  do {
    // The address goes with each send as the socket is never connected, so a log socket recreated
    // at the same path is found again. Only an interrupted call is retried; a full queue ends the
    // loop and the event is reported as not sent.
    n = ::sendto(ASource->Socket, datagramme.data(), datagramme.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(datagramme.size());
}

void OpenEventViewer() {
  throw std::runtime_error("There is no event viewer on this system: the events are in the system log (journalctl).");
}
