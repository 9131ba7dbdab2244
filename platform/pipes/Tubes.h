#pragma once
// The program's named pipes as Unix-domain sockets, one socket file a pipe name in one folder.
// Byte-mode pipes are stream sockets, message-mode pipes sequenced-packet sockets. Access is
// decided by the socket, never by what travels on it: a listening socket is mode 0660 with the
// configured group, and every peer (accepted by a server, or the server a client reaches) must be
// the same account, root, or a member of that group; any other peer is closed before a byte is
// read. Every call answers an errno value (0 = success) and never raises. Any thread.
#include <sys/types.h>

#include <string>
#include <vector>

enum class TModeTube : unsigned char { Octets, Messages };

// The group whose members may be at the other end, besides the same account and root; none (-1)
// leaves the same account and root only.
struct TAccesTube {
  gid_t Groupe = static_cast<gid_t>(-1);
};

// The access the program configured for its pipes: the group set by DefinirGroupeTubes, else the
// group SOLVARA_GROUPE_TUBES names (a name or a number), else none.
TAccesTube AccesTubesConfigure();
void DefinirGroupeTubes(gid_t AGroupe);

// The folder of the socket files: the one set by DefinirDossierTubes, else SOLVARA_TUBES, else
// "/run/solvara/tubes". Missing folders are created (0755) by the first server.
std::string DossierTubes();
void DefinirDossierTubes(const std::string& ADossier);

// The socket file of a pipe name: the "\\.\pipe\" prefix dropped, each "\" becoming "+" and every
// byte other than a letter, a digit, "-", "_" or "." written "%XX", so that no name leaves the
// folder; a path too long for a socket address ends in "h-" and a 64-bit digest of the name.
std::string CheminTube(const std::string& ANomTube);

// What a socket tells of its peer.
struct TIdentitePair {
  uid_t Uid = 0;
  gid_t Gid = 0;
  std::vector<gid_t> Groupes;  // supplementary groups
};
// The rule: the account ASoi, root, or a member (primary or supplementary) of the group.
bool IdentiteAutorisee(const TIdentitePair& APair, const TAccesTube& AAcces, uid_t ASoi);
// 0 when the peer of the connected socket may stay, EACCES when not, or why its credentials
// could not be read.
int VerifierPair(int ADescripteur, const TAccesTube& AAcces);

// The listening side of one pipe name. A lock file beside the socket ("<socket>.verrou", flock)
// is held while the server lives: a second server of the same name fails with EADDRINUSE, and
// the socket file left by a dead server is replaced.
class TEcouteTube {
 public:
  TEcouteTube() = default;
  ~TEcouteTube();
  TEcouteTube(const TEcouteTube&) = delete;
  TEcouteTube& operator=(const TEcouteTube&) = delete;

  int Ouvrir(const std::string& AChemin, TModeTube AMode, const TAccesTube& AAcces);
  // The listening descriptor (readable when a client waits), -1 when closed.
  int Descripteur() const { return FDescripteur; }
  // A connected client (non-blocking descriptor); EAGAIN when none waits; EACCES when the peer
  // was refused (and closed).
  int Accepter(int& ADescripteur);
  // Stops listening and removes the socket file (the lock file stays); 0 or the close error.
  int Fermer();

 private:
  int FDescripteur = -1;
  int FVerrou = -1;
  std::string FChemin;
  TAccesTube FAcces;
};

// Connects to the server of a pipe (blocking, then made non-blocking) and checks it: ENOENT when
// no server exists, ECONNREFUSED for a socket file without a server, EACCES for a server of an
// account that is not allowed.
int ConnecterTube(const std::string& AChemin, TModeTube AMode, const TAccesTube& AAcces, int& ADescripteur);
