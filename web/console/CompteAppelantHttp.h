#pragma once
// Who is at the other end of a loopback HTTP connection: the account that owns the client's
// socket, as the kernel knows it (socket diagnostics over NETLINK_SOCK_DIAG, else, when they give
// no answer, the tables of /proc/net/tcp and /proc/net/tcp6 looked up by both ends), and whether that account may use the
// console by the rule of the program's named pipes (the same account, root, or a member of the
// configured group). Only a connected socket that a process still holds tells its owner: once the
// client has closed its end, the kernel reports the orphan as root's, so the caller is identified
// when its connection is accepted, never later. Any thread.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/httpsys/HttpSys.h"

// The owner of the TCP socket whose own end is AIpClient:APortClient and whose peer is
// AIpServeur:APortServeur (IPv4 or IPv6 text; the server's end in its IPv4-mapped form for a
// dual-stack listener); none when no such socket is found in the established state with an inode
// (a socket its process holds). One exact look-up of the kernel's socket diagnostics, whose
// answer stands ("no such socket" too: an unknown caller costs that one look-up); the tables of
// ARacineProc ("/proc": net/tcp, then, for an IPv4 caller of a dual-stack listener, net/tcp6 by
// the mapped ends) are read only when the diagnostics give no answer (socket, send or receive
// error, a kernel without them), or with AParDiagnostic false.
std::optional<uid_t> ProprietaireSocketTcp(const std::string& AIpClient, std::uint16_t APortClient,
                                           const std::string& AIpServeur, std::uint16_t APortServeur,
                                           bool AParDiagnostic = true, const std::string& ARacineProc = "/proc");

// The pipe channel's rule for that account, with its primary and supplementary groups.
bool CompteAutorisePourLaConsole(uid_t ACompte);

// The account's name, else its number: asked of the system's account database (which may be a
// directory on another host), and kept for NomCompteConnu.
std::string NomCompte(uid_t ACompte);
// The name NomCompte found last for the account, else its number: asks nothing, for the main thread.
std::string NomCompteConnu(uid_t ACompte);

// The identification of the console's listener (THttpSys::DefinirIdentification): a loopback
// caller whose socket's owner is found (its name kept, NomCompte), admitted when
// CompteAutorisePourLaConsole says so; any other caller is neither identified nor admitted.
TAppelantHttpSys IdentifierAppelantConsole(const TAdresseHttpSys& ADistante, const TAdresseHttpSys& ALocale);
