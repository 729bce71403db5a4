/*
 * Compares what a settings file says with what the reader takes from it, and prints settings back
 * as lines. Checker passes each line to the SettingsReader, which changes `check_.settings`, then
 * picks the check for the role the reader reports. Finish runs after the last line, adds the
 * warnings that need the whole file, such as a key that another one makes useless, and moves the
 * result out, so a Checker serves one file. Warnings stand in the order they were found.
 */
#include "run/settings_check.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/charset.h"
#include "base/text.h"
#include "config/group_report.h"
#include "config/settings_reader.h"
#include "post/post.h"

namespace fileroll {

namespace {

// The enumerators below kCount are used as indexes, so they must run from 0 without a gap and
// kCount must come last.
constexpr std::size_t kPacketKeys = static_cast<std::size_t>(PacketKey::kCount);

PacketKey PacketKeyAt(std::size_t i) { return static_cast<PacketKey>(i); }

bool IsSettingKey(std::string_view word) {
  const auto keys = SettingKeys();
  return std::any_of(keys.begin(), keys.end(), [word](const SettingKey& k) { return k.name == word; });
}

// The packet key `word` names, or kCount.
PacketKey PacketKeyNamed(std::string_view word) {
  // A word that names no key runs the loop to its end, and the index there is kCount itself.
  std::size_t i = 0;
  while (i < kPacketKeys && PacketKeyName(PacketKeyAt(i)) != word) ++i;
  return PacketKeyAt(i);
}

// Edits (a letter changed, added, dropped, or two swapped) from a to b.
std::size_t Edits(std::string_view a, std::string_view b) {
  // d[i][j] holds the edits between the first i letters of `a` and the first j of `b`. The first
  // row and column are against an empty word, so they count letters.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours swapped count as one edit: REPROT is 1 from REPORT, where two changed
      // letters would make 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The key `upper` is a slip of: one edit off a key of up to four letters
// (only for a word in capitals: free text is full of short words), two off
// a longer one; empty when none. The keys of announce groups are newer than
// many a file's free text, so they are only offered for a word in capitals.
std::string_view NearestKey(std::string_view upper, bool inCapitals) {
  const auto near = [upper, inCapitals](std::string_view key) {
    // With FORM against FROM, one swap, the key is offered; Form is left alone, as the key has
    // only four letters.
    return key.size() <= 4 ? inCapitals && Edits(upper, key) <= 1 : Edits(upper, key) <= 2;
  };
  // The first key near enough is returned, not the closest, so the order of the lists decides
  // between two.
  for (const SettingKey& k : SettingKeys()) {
    if (near(k.name)) return k.name;
  }
  for (std::size_t i = 0; i < kPacketKeys; ++i) {
    if (near(PacketKeyName(PacketKeyAt(i)))) return PacketKeyName(PacketKeyAt(i));
  }
  if (!inCapitals) return {};
  for (const std::string_view key : GroupKeyNames()) {
    if (near(key)) return key;
  }
  for (const std::string_view key : {kGroupLine, kEndGroupLine}) {
    if (near(key)) return key;
  }
  return {};
}

bool LooksLikeKey(std::string_view written) {
  // R50 and NO-KEY pass; Hello and 50R do not, nor does a word of two letters.
  if (written.size() < 3 || written[0] < 'A' || written[0] > 'Z') return false;
  return std::all_of(written.begin(), written.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

// Whether the value written is the one taken: the same word in any case, or
// the same number.
bool TakenAsWritten(std::string_view written, const std::string& taken) {
  if (UpperCase(written) == UpperCase(taken)) return true;
  // Compared by value: 007 passes as 7 when ParseNumber reads it so, while 99 taken as 50 does
  // not.
  const Number number = ParseNumber(written);
  return number.valid && std::to_string(number.value) == taken;
}

std::string ShownSwitch(bool on) { return on ? "YES" : "NO"; }

using PacketKeyLines = std::array<std::size_t, kPacketKeys>;

std::string Line(std::string_view key, std::string_view value) {
  return std::string(key).append(value.empty() ? "" : " ").append(value).append("\n");
}

std::string MasksText(const AreaSelection& areas) {
  std::string text;
  for (const AreaMask& mask : areas.masks) {
    // Two masks, R50.* taken and R50.X excluded, read "R50.* !R50.X".
    text.append(text.empty() ? "" : " ").append(mask.exclude ? "!" : "").append(mask.pattern);
  }
  return text;
}

std::string PacketText(const Settings& settings) {
  if (!settings.packet.Enabled()) return "; no PKTDIR: the report is not posted\n";
  // A key not given shows its default in a comment: a line would count as given.
  std::string text;
  for (std::size_t i = 0; i < kPacketKeys; ++i) {
    const PacketKey key = PacketKeyAt(i);
    const bool given = settings.packet.WasGiven(key);
    std::string value = PacketKeyValue(settings.packet, key);
    // ORIGIN not given is shown with the value of FROM: with FROM My Board the line is "; ORIGIN
    // My Board (the default)".
    if (key == PacketKey::kOrigin && !given) value = settings.packet.from;
    if (value.empty()) continue;
    text.append(given ? "" : "; ").append(PacketKeyName(key)).append(" ").append(value);
    text.append(given ? "\n" : " (the default)\n");
  }
  if (!NodeWidePosts(settings)) text += "; no ECHO: the node-wide report is not posted\n";
  return text;
}

// A group as the lines that give it, its keys indented.
std::string GroupText(const GroupSettings& group) {
  std::string text = Line("GROUP", group.name) + "  " + Line("AREAS", MasksText(group.areas));
  const auto add = [&text](std::string_view key, std::string_view value) {
    if (!value.empty()) text += "  " + Line(key, value);
  };
  add("REPORT", group.reportFile);
  add("ECHO", group.echo);
  add("NETMAIL", group.netmail.empty() ? "" : group.netmail + (group.netmailTo.empty() ? "" : " " + group.netmailTo));
  const std::pair<std::string_view, const std::optional<std::string>&> texts[] = {
      {"FROM", group.from}, {"TO", group.to}, {"SUBJECT", group.subject}, {"ORIGIN", group.origin}};
  for (const auto& [key, value] : texts) {
    // These are printed when given, even if empty: the key then stands alone, which differs from
    // leaving it out.
    if (value) text += "  " + Line(key, *value);
  }
  if (group.view) add("VIEW", std::to_string(*group.view));
  add("HEADERTPL", group.headerTemplate);
  add("ENDTPL", group.endTemplate);
  if (group.showTicOrigin) add("TICORIGIN", "YES");
  return text + "ENDGROUP\n";
}

class Checker {
 public:
  explicit Checker(std::string_view name) : name_(name), reader_(check_.settings) {}

  void Line(std::size_t number, const std::string& line) {
    // The end of the key in the upper-cased copy serves as a place in the line as written, so
    // UpperCase must keep the length.
    const Word key = FirstWord(UpperCase(line));
    const std::string written = FirstWord(RestAt(line, key.end)).text;
    // Copied before Read, which may mark a packet key as given: afterwards a first line could not
    // be told from a repeated one.
    const PacketSettings before = check_.settings.packet;
    switch (reader_.Read(line)) {
      case LineRole::kNodeWide:
        return NodeWide(number, line, key.text, written, before);
      case LineRole::kGroupOnly:
        return Warn(number, key.text + " is a key of a group: the line is ignored");
      case LineRole::kGroupKeyAgain:
        return Warn(number, key.text + " again: only its first line counts");
      case LineRole::kGroupKey:
        return GroupKey(number, line, key.text, written);
      case LineRole::kGroupOther:
        return NoKey(number, line, key.text);
      case LineRole::kGroupStart:
      case LineRole::kGroupEnd:
      case LineRole::kProblem:  // told once every line is read
        return;
    }
  }

  SettingsCheck Finish() {
    for (const SettingsProblem& problem : reader_.Finish()) {
      Warn(problem.line, (problem.failsRun ? "a run fails: " : "") + problem.Told());
    }
    const PacketSettings& p = check_.settings.packet;
    // Judged only now, since PKTDIR may stand on a later line than the key.
    for (std::size_t i = 1; i < kPacketKeys; ++i) {
      if (p.WasGiven(PacketKeyAt(i)) && !p.Enabled()) {
        Warn(0, std::string(PacketKeyName(PacketKeyAt(i))) + " has no effect without PKTDIR");
      }
    }
    if (p.Enabled()) {
      Post post;
      std::size_t msgSize = 0;
      const Status usable =
          CheckPacketSettings(p, check_.settings.reportCharset, &post, &msgSize, GroupsPost(check_.settings));
      if (!usable.ok()) Warn(0, "a run fails: " + std::string(usable.reason()));
      if (usable.ok()) WarnCut(p, post, lineOf_);
    }
    for (const GroupSettings& group : check_.settings.groups) GroupTexts(group);
    const Settings& s = check_.settings;
    const Status values = CheckSettingValues(s);
    if (!values.ok()) Warn(0, "a run fails: " + std::string(values.reason()));
    if (s.showMissing && s.holdMissing) Warn(0, "SHNOTFOUND YES has no effect while HOLDFILES is YES");
    if (s.cutDesc && s.continuationLimit != 0) Warn(0, "CSIZE has no effect with CUTDESC YES");
    if (s.ticAreaDesc && !s.showAreaDesc) Warn(0, "TICAREADESC YES has no effect with SHOWADESC NO");
    // A member is not moved by a plain return: without std::move the settings and warnings would
    // be copied.
    return std::move(check_);
  }

 private:
  void NodeWide(std::size_t number, const std::string& line, const std::string& key, const std::string& written,
                const PacketSettings& before) {
    const Settings& s = check_.settings;
    // The line has been read already, so EffectiveValue shows what it led to.
    if (IsSettingKey(key)) return Taken(number, key, written, EffectiveValue(s, key));
    const PacketKey packet = PacketKeyNamed(key);
    if (packet != PacketKey::kCount) return Packet(number, packet, before);
    if (key == "AREAS") return Masks(number, line);
    if (key == "TICORIGIN") return Taken(number, key, written, ShownSwitch(s.showTicOrigin));
    NoKey(number, line, key);
  }

  void GroupKey(std::size_t number, const std::string& line, const std::string& key, const std::string& written) {
    // Not tested for null: this runs only for LineRole::kGroupKey, so the reader must have a group
    // open whenever it reports that role.
    const GroupSettings& group = *reader_.CurrentGroup();
    const PacketKey packet = PacketKeyNamed(key);
    if (packet != PacketKey::kCount) groupLineOf_[group.line][static_cast<std::size_t>(packet)] = number;
    if (key == "AREAS") return Masks(number, line);
    // A VIEW that is still unset counts as 0 here: "VIEW x" is then told as "VIEW x is taken as
    // VIEW 0".
    if (key == "VIEW") return Taken(number, key, written, std::to_string(group.view.value_or(0)));
    if (key == "TICORIGIN") return Taken(number, key, written, ShownSwitch(group.showTicOrigin));
    if (ValueAfterFirstWord(line).empty()) Warn(number, key + " without a value");
  }

  void Masks(std::size_t number, const std::string& line) {
    if (ParseAreaMasks(ValueAfterFirstWord(line)).empty()) Warn(number, "AREAS without a value");
  }

  // A line whose first word is no key: a comment or free text, unless that
  // word looks like a key.
  void NoKey(std::size_t number, const std::string& line, const std::string& upper) {
    // A line this short sets nothing, and is free text.
    if (line.size() <= 3) return;
    const std::string word = FirstWord(line).text;
    if (word.empty() || word.front() == ';') return;
    if (word.front() == '\t') return TabbedKey(number, line);
    // Free text such as Hello, near no key, passes in silence; HELLO is told of as no key.
    const std::string_view near = NearestKey(upper, LooksLikeKey(word));
    if (!near.empty()) {
      Warn(number, word + " is no key (" + std::string(near) + "?): the line is ignored");
    } else if (LooksLikeKey(word)) {
      Warn(number, word + " is no key: the line is ignored");
    }
  }

  // Only blanks may stand before a key: "\tREPORT x" names no key.
  void TabbedKey(std::size_t number, const std::string& line) {
    // Skips the blanks and tabs to find what would have been the key; a line of nothing else is
    // left alone.
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos) return;
    const std::string key = UpperCase(FirstWord(line.substr(at)).text);
    const auto groupKeys = GroupKeyNames();
    const bool isKey = IsSettingKey(key) || PacketKeyNamed(key) != PacketKey::kCount || key == kGroupLine ||
                       key == kEndGroupLine || std::find(groupKeys.begin(), groupKeys.end(), key) != groupKeys.end();
    if (isKey) Warn(number, key + " after a tab: the line is ignored (only blanks may stand before a key)");
  }

  void Taken(std::size_t number, const std::string& key, const std::string& written, const std::string& taken) {
    // A key with no value that ends up unset counts as taken as written, so it is not warned of.
    if (TakenAsWritten(written, taken)) return;
    Warn(number, (written.empty() ? key + " without a value" : key + " " + written) + " is taken as " + key + " " +
                     (taken.empty() ? "unset" : taken));
  }

  void Packet(std::size_t number, PacketKey key, const PacketSettings& before) {
    const std::string name(PacketKeyName(key));
    // Looks at the settings from before this line; `lineOf_` thus keeps the first line, the one
    // that counts.
    if (before.WasGiven(key)) return Warn(number, name + " again: only its first line counts");
    lineOf_[static_cast<std::size_t>(key)] = number;
    if (PacketKeyValue(check_.settings.packet, key).empty()) Warn(number, name + " without a value");
  }

  // The texts of a group's post: TO and ORIGIN are only its echo's, FROM
  // and SUBJECT its netmail's too.
  void GroupTexts(const GroupSettings& group) {
    // The map makes an entry of zeros for a group that gave none of these keys, and 0 stands for a
    // key without a line.
    PacketKeyLines& lineOf = groupLineOf_[group.line];
    for (const PacketKey key : {PacketKey::kFrom, PacketKey::kTo, PacketKey::kSubject, PacketKey::kOrigin}) {
      std::size_t& line = lineOf[static_cast<std::size_t>(key)];
      const bool echoOnly = key == PacketKey::kTo || key == PacketKey::kOrigin;
      // In a group with NETMAIL alone, TO and ORIGIN are warned of while FROM and SUBJECT pass.
      if (line == 0 || (echoOnly ? !group.echo.empty() : GroupPosts(group))) continue;
      Warn(line, "group " + group.name + ": " + std::string(PacketKeyName(key)) + " has no effect without " +
                     (echoOnly ? "ECHO" : "ECHO or NETMAIL"));
      // Forgotten, so that WarnCut does not also report a cut in a text that has no effect.
      line = 0;
    }
    if (!GroupPosts(group) || !check_.settings.packet.Enabled()) return;
    const PacketSettings own = GroupReportSettings(check_.settings, group).packet;
    Post post;
    std::size_t msgSize = 0;
    if (CheckPacketSettings(own, check_.settings.reportCharset, &post, &msgSize, true).ok()) {
      // `lineOf` has only the group's own lines, so a text that comes from the node-wide settings
      // is not told of a second time.
      WarnCut(own, post, lineOf);
    }
  }

  // The texts a post cuts to their fields, in the report's set; `lineOf`
  // tells where each was given (0: not by a line of its own).
  void WarnCut(const PacketSettings& p, const Post& post, const PacketKeyLines& lineOf) {
    const struct {
      PacketKey key;
      const std::string& kept;
      std::size_t limit;
    } fields[] = {{PacketKey::kFrom, post.from, kMaxNameField},
                  {PacketKey::kTo, post.to, kMaxNameField},
                  {PacketKey::kSubject, post.subject, kMaxSubjectField}};
    for (const auto& field : fields) {
      const std::size_t line = lineOf[static_cast<std::size_t>(field.key)];
      if (!p.WasGiven(field.key) || line == 0) continue;
      // The whole text in the report's set, so that both sides are counted in the same bytes: 40
      // typed against 35 kept is a cut, equal lengths are none.
      const std::string typed = TypedText(PacketKeyValue(p, field.key), check_.settings.reportCharset);
      if (typed.size() <= field.kept.size()) continue;
      Warn(line, std::string(PacketKeyName(field.key)) + " is longer than " + std::to_string(field.limit) +
                     " bytes: cut to \"" + field.kept + "\"");
    }
  }

  void Warn(std::size_t number, const std::string& text) {
    std::string warning = name_;
    if (number != 0) warning.append(":").append(std::to_string(number));
    check_.warnings.push_back(warning.append(": ").append(text));
  }

  std::string name_;
  // Must be declared before `reader_`: members are built in that order, and the reader is tied to
  // these settings when it is built.
  SettingsCheck check_;
  SettingsReader reader_;  // reads into check_.settings
  PacketKeyLines lineOf_{};                // the line each packet key was given on
  std::map<std::size_t, PacketKeyLines> groupLineOf_;  // by GROUP line: the lines of its FROM, TO, SUBJECT
};

}  // namespace

// A key that no setting has gives an empty text, the same as a setting that shows nothing.
std::string EffectiveValue(const Settings& settings, std::string_view key) {
  for (const SettingKey& k : SettingKeys()) {
    if (k.name == key) return k.show(settings);
  }
  return {};
}

SettingsCheck CheckSettings(std::string_view name, const std::vector<std::string>& lines) {
  Checker checker(name);
  // Lines count from 1, as 0 means no line in Warn.
  for (std::size_t i = 0; i < lines.size(); ++i) checker.Line(i + 1, lines[i]);
  return checker.Finish();
}

std::string SettingsText(const Settings& settings) {
  std::string text;
  for (const SettingKey& key : SettingKeys()) {
    const std::string value = EffectiveValue(settings, key.name);
    if (!value.empty()) text += std::string(key.name) + " " + value + "\n";
  }
  // Left out when unset, which stands for every entry, not for none.
  if (settings.areas) text += Line("AREAS", MasksText(*settings.areas));
  if (settings.showTicOrigin) text += "TICORIGIN YES\n";
  text += PacketText(settings);
  for (const GroupSettings& group : settings.groups) text += GroupText(group);
  return text;
}

}  // namespace fileroll
