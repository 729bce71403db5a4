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

// A node with crashmail: a local inbound and the echo, BAD and DEFAULT
// areas as *.MSG folders, no links.
class Tosser {
 public:
  Tosser(const std::string& address, const std::string& echo);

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

  // The messages of an area folder ("echo", "bad", "default"), in the
  // order crashmail numbered them.
  std::vector<FtnMessage> Area(const char* name) const;

  std::string Log() const { return ReadFile(dir_ / "crashmail.log"); }
  bool InboundEmpty() const;

 private:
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
