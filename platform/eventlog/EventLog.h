#pragma once
// The event-log calls of the program over the system log: an event source is a datagram socket
// connected to the log socket ("/dev/log" unless the setting says otherwise); each event reported
// is one syslog datagram "<PRI>Mmm dd hh:mm:ss TAG[PID]: [evenement@32473 id=.. categorie=..] message",
// its severity taken from the event type. Sending never blocks: an event the log cannot take now is dropped (false).
// Texts are UTF-8. No header of the program's subsystems here.
#include <cstdint>
#include <string>

// Event types, as the program names them.
constexpr std::uint16_t EVENTLOG_SUCCESS = 0x0000;
constexpr std::uint16_t EVENTLOG_ERROR_TYPE = 0x0001;
constexpr std::uint16_t EVENTLOG_WARNING_TYPE = 0x0002;
constexpr std::uint16_t EVENTLOG_INFORMATION_TYPE = 0x0004;
constexpr std::uint16_t EVENTLOG_AUDIT_SUCCESS = 0x0008;
constexpr std::uint16_t EVENTLOG_AUDIT_FAILURE = 0x0010;

// The path of the log socket: the one set last, else the environment variable
// SOLVARA_SOCKET_JOURNAL, else "/dev/log".
std::string LogSocketPath();
// An empty path goes back to the default.
void SetLogSocketPath(const std::string& APath);

struct EventSourceState;
using HEVENTSOURCE = EventSourceState*;

// A source for that name (the syslog tag: its characters other than letters, digits, "_", "-"
// and "." are left out), bound to the current log socket; none when no socket can be made.
HEVENTSOURCE RegisterEventSource(const std::string& ASourceName);
// One datagram; false when the source is none or the log did not take it.
bool ReportEvent(HEVENTSOURCE ASource, std::uint16_t AType, std::uint16_t ACategory, std::uint32_t AEventId,
                 const std::string& AMessage);
void DeregisterEventSource(HEVENTSOURCE ASource);

// The syslog priority of an event type: facility daemon (audit events: authpriv) and severity
// error, warning, notice (audit success) or informational.
int SyslogPriority(std::uint16_t AType);
// The datagram of one event, as ReportEvent sends it: the header the system log reads
// ("<PRI>Mmm dd hh:mm:ss TAG[PID]: "), then the event's identifier and category as one structured
// data element in the syslog form (SD-ID "evenement@32473", the enterprise number set aside for
// examples, as no registered one is ours): [evenement@32473 id="10" categorie="0"] , then the
// message. Messages longer than 60,000 bytes are cut at a character boundary; the final line break
// of the message is left out.
std::string SyslogDatagram(const std::string& ATag, int APid, std::uint16_t AType, std::uint16_t ACategory,
                           std::uint32_t AEventId, const std::string& AMessage);

// The system's event viewer cannot be opened here: always raises std::runtime_error saying so.
[[noreturn]] void OpenEventViewer();
