// Debian's crashmail as the node's tosser, for the tests that toss what
// FileRoll posts: it stores the echo as *.MSG files, which are read back.
#pragma once

#include <string>
#include <vector>

#include "e2e_support.h"
#include "ftn_messages.h"
#include "test_support.h"

namespace fileroll::testing {

bool HaveCrashmail();

// A node with crashmail: a local inbound and the echo, NETMAIL, BAD and
// DEFAULT areas as *.MSG folders, no links.
class Tosser {
 public:
  // The echo's folder is "echo".
  Tosser(const std::string& address, const std::string& echo);
  // Several echoes, each in the folder of its tag in lower case, with more
  // lines for crashmail.prefs (ROUTE, NODE, ...) and the nodes and points
  // whose netmail the NETMAIL area takes besides the node's own (its
  // IMPORT line).
  Tosser(const std::string& address, const std::vector<std::string>& echoes,
         const std::vector<std::string>& prefs, const std::vector<std::string>& netmailImports);

  // The tosser's own folder, which holds all it keeps.
  const std::string& Folder() const { return dir_.path(); }

  // The folder crashmail tosses, where FileRoll's PKTDIR points.
  std::string Inbound() const { return dir_ / "in"; }
  // Its crashmail.prefs, for crashmail's SETTINGS.
  std::string Settings() const { return dir_ / "crashmail.prefs"; }

  // Drops a packet into the inbound as <8 hex digits>.pkt, the only names
  // crashmail tosses.
  void Drop(const std::string& packet);

  ProgramResult Toss() const;

  // The messages of an area folder ("echo", "netmail", "bad", "default"),
  // in the order crashmail numbered them.
  std::vector<FtnMessage> Area(const std::string& name) const;
  // The files crashmail wrote into its outbound for other nodes (routed
  // netmail), named below it ("139c0001.out", "139c04d2.pnt/00000005.out").
  std::vector<std::string> OutboundNames() const;
  // The messages of the outbound packet `name`; a file that is no whole
  // packet fails the calling test.
  std::vector<FtnMessage> OutboundPacket(const std::string& name) const;

  std::string Log() const { return ReadFile(dir_ / "crashmail.log"); }
  bool InboundEmpty() const;

 private:
  struct Echo {
    std::string tag, folder;
  };
  void Configure(const std::string& address, const std::vector<Echo>& echoes,
                 const std::vector<std::string>& prefs, const std::vector<std::string>& netmailImports);

  TempDir dir_;
  unsigned packets_ = 0;
};

// The count crashmail's log gives after `label` for its last toss, or -1.
long Logged(const std::string& log, const std::string& label);
// The counts after `label` over every toss in the log, added up.
long LoggedTotal(const std::string& log, const std::string& label);

// A toss as it should be: every message of the echo has its own MSGID,
// none went to BAD or DEFAULT, and crashmail logged no bad message and no
// dupe.
void ExpectCleanTosses(const Tosser& tosser);

// The stored texts with the kludges before and the tail after the report
// taken off, joined; checks each tail as crashmail leaves it (it drops the
// AREA line and, without IMPORTSEENBY, SEEN-BY), with the origin line of
// ORIGIN "Test node".
std::vector<std::string> JoinedReport(const std::vector<FtnMessage>& echo, const std::string& address);

}  // namespace fileroll::testing
