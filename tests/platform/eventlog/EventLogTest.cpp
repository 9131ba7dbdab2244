/*
 * Checks the Windows-style event functions by listening where the system log would: a Unix
 * datagram socket bound in a temporary folder, whose path is given to SetLogSocketPath. The tests
 * register a source, report events and read each datagram back to compare its priority, tag,
 * structured data and text. The cutting of long messages is checked on SyslogDatagram directly,
 * without a socket. The path is state shared by the whole process, so whatever sets it must also
 * put it back, or later tests would send elsewhere.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/eventlog/EventLog.h"

namespace {

// A datagram socket bound in a fresh folder, standing for the system log.
class JournalSysteme {
 public:
  JournalSysteme() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char modele[] = "/tmp/eventlogXXXXXX";
    FDossier = mkdtemp(modele);
    FChemin = FDossier + "/log";
    FSocket = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The path is 23 characters long, well within sun_path.
    std::strcpy(a.sun_path, FChemin.c_str());
    EXPECT_EQ(bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    SetLogSocketPath(FChemin);
  }
  // The order matters at the end: rmdir removes only an empty folder, so the socket's file has to
  // go first.
  ~JournalSysteme() {
    SetLogSocketPath("");
    close(FSocket);
    unlink(FChemin.c_str());
    rmdir(FDossier.c_str());
  }
  // The next datagram, or empty when none is waiting.
  std::string Recevoir() {
    // A datagram is read in one go and whatever does not fit the buffer is lost, hence the
    // generous size.
    std::string tampon(70000, '\0');
    const ssize_t n = recv(FSocket, tampon.data(), tampon.size(), MSG_DONTWAIT);
    return n < 0 ? std::string() : tampon.substr(0, static_cast<std::size_t>(n));
  }

 private:
  std::string FDossier, FChemin;
  int FSocket = -1;
};

}  // namespace

TEST(EventLog, EachTypeGivesItsPriority) {
  const struct {
    std::uint16_t Type;
    int Priorite;
  } cas[] = {{EVENTLOG_ERROR_TYPE, LOG_DAEMON | LOG_ERR},
             {EVENTLOG_WARNING_TYPE, LOG_DAEMON | LOG_WARNING},
             {EVENTLOG_INFORMATION_TYPE, LOG_DAEMON | LOG_INFO},
             {EVENTLOG_AUDIT_SUCCESS, LOG_AUTHPRIV | LOG_NOTICE},
             {EVENTLOG_AUDIT_FAILURE, LOG_AUTHPRIV | LOG_WARNING}};
  JournalSysteme log;
  HEVENTSOURCE source = RegisterEventSource("ControleurSV ");
  ASSERT_NE(source, nullptr);
  for (const auto& c : cas) {
    ASSERT_TRUE(ReportEvent(source, c.Type, 0, 10, "Application\r\nLancement application\r\n"));
    const std::string d = log.Recevoir();
    // Facility and severity are combined in one number: LOG_DAEMON | LOG_ERR is 24 | 3, so the
    // datagram starts with "<27>".
    const std::string attendu = "<" + std::to_string(c.Priorite) + ">";
    EXPECT_EQ(d.substr(0, attendu.size()), attendu) << d;
    // The tag lost its space; the message its final line break.
    const std::string suite = " ControleurSV[" + std::to_string(getpid()) + "]: [evenement@32473 id=\"10\" categorie=\"0\"] Application\r\nLancement application";
    // Keeps the subtraction below from wrapping round when the datagram is shorter than expected.
    // Only its start and end are compared; what lies between is left open.
    ASSERT_GE(d.size(), suite.size());
    EXPECT_EQ(d.substr(d.size() - suite.size()), suite) << d;
  }
  DeregisterEventSource(source);
}

// The event's identifier and category travel as structured data before the message.
TEST(EventLog, TheDatagramCarriesTheEventIdentifierAndCategory) {
  // The last case takes the largest 16-bit category and 32-bit identifier, which would come out
  // negative if printed as signed numbers.
  const struct {
    std::uint16_t Categorie;
    std::uint32_t Id;
    const char* Attendu;
  } cas[] = {{0, 10, "[evenement@32473 id=\"10\" categorie=\"0\"] "},
             {3, 9, "[evenement@32473 id=\"9\" categorie=\"3\"] "},
             {65535, 4294967295u, "[evenement@32473 id=\"4294967295\" categorie=\"65535\"] "}};
  JournalSysteme log;
  HEVENTSOURCE source = RegisterEventSource("ControleurSV");
  ASSERT_NE(source, nullptr);
  for (const auto& c : cas) {
    ASSERT_TRUE(ReportEvent(source, EVENTLOG_WARNING_TYPE, c.Categorie, c.Id, "Base\r\nx\r\n"));
    const std::string d = log.Recevoir();
    EXPECT_NE(d.find("]: " + std::string(c.Attendu) + "Base\r\nx"), std::string::npos) << d;
  }
  DeregisterEventSource(source);
}

TEST(EventLog, NoLogListeningLosesTheEventWithoutBlocking) {
  SetLogSocketPath("/tmp/no-such-folder-for-the-log/log");
  HEVENTSOURCE source = RegisterEventSource("x");
  ASSERT_NE(source, nullptr);
  // The call must report the loss by returning false; a null source is refused in the same way.
  EXPECT_FALSE(ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 1, "perdu"));
  DeregisterEventSource(source);
  SetLogSocketPath("");
  EXPECT_FALSE(ReportEvent(nullptr, EVENTLOG_ERROR_TYPE, 0, 1, "perdu"));
}

TEST(EventLog, LongMessagesAreCutOnACharacterBoundary) {
  std::string message(59999, 'a');
  message += "\xC3\xA9\xC3\xA9";  // two 2-byte characters across the limit
  // Keeping the first accented character would make 60001 bytes. Both are expected to go whole,
  // leaving the 59999 letters and no lone 0xC3 at the end.
  const std::string d = SyslogDatagram("t", 1, EVENTLOG_INFORMATION_TYPE, 0, 10, message);
  // The structured data ends with a quote, a bracket and a space; the message starts 3 bytes after
  // that quote.
  const std::string fin = d.substr(d.find("\"] ") + 3);
  EXPECT_EQ(fin.size(), 59999u);
  EXPECT_EQ(fin, std::string(59999, 'a'));
}

TEST(EventLog, DefaultSocketIsDevLogUnlessTheEnvironmentSaysOtherwise) {
  SetLogSocketPath("");
  unsetenv("SOLVARA_SOCKET_JOURNAL");
  EXPECT_EQ(LogSocketPath(), "/dev/log");
  setenv("SOLVARA_SOCKET_JOURNAL", "/run/autre.sock", 1);
  EXPECT_EQ(LogSocketPath(), "/run/autre.sock");
  // The variable is still set at this point, so this shows that a path set by the program wins
  // over the environment.
  SetLogSocketPath("/run/defini.sock");
  EXPECT_EQ(LogSocketPath(), "/run/defini.sock");
  SetLogSocketPath("");
  unsetenv("SOLVARA_SOCKET_JOURNAL");
}
