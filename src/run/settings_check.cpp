#include "run/settings_check.h"

#include <algorithm>
#include <array>

#include "base/charset.h"
#include "base/text.h"
#include "post/post.h"

namespace fileroll {

namespace {

constexpr std::size_t kPacketKeys = static_cast<std::size_t>(PacketKey::kCount);

PacketKey PacketKeyAt(std::size_t i) { return static_cast<PacketKey>(i); }

bool IsSettingKey(std::string_view word) {
  const auto keys = SettingKeys();
  return std::any_of(keys.begin(), keys.end(), [word](const SettingKey& k) { return k.name == word; });
}

// The packet key `word` names, or kCount.
PacketKey PacketKeyNamed(std::string_view word) {
  std::size_t i = 0;
  while (i < kPacketKeys && PacketKeyName(PacketKeyAt(i)) != word) ++i;
  return PacketKeyAt(i);
}

// Edits (a letter changed, added, dropped, or two swapped) from a to b.
std::size_t Edits(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The key `upper` is a slip of: one edit off a key of up to four letters
// (only for a word in capitals: free text is full of short words), two off
// a longer one; empty when none.
std::string_view NearestKey(std::string_view upper, bool inCapitals) {
  std::vector<std::string_view> keys;
  for (const SettingKey& k : SettingKeys()) keys.push_back(k.name);
  for (std::size_t i = 0; i < kPacketKeys; ++i) keys.push_back(PacketKeyName(PacketKeyAt(i)));
  for (const std::string_view key : keys) {
    if (key.size() <= 4 ? inCapitals && Edits(upper, key) <= 1 : Edits(upper, key) <= 2) return key;
  }
  return {};
}

bool LooksLikeKey(std::string_view written) {
  if (written.size() < 3 || written[0] < 'A' || written[0] > 'Z') return false;
  return std::all_of(written.begin(), written.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

// Whether the value written is the one taken: the same word in any case, or
// the same number.
bool TakenAsWritten(std::string_view written, const std::string& taken) {
  if (UpperCase(written) == UpperCase(taken)) return true;
  const Number number = ParseNumber(written);
  return number.valid && std::to_string(number.value) == taken;
}

class Checker {
 public:
  explicit Checker(std::string_view name) : name_(name) {}

  void Line(std::size_t number, const std::string& line) {
    const Word key = FirstWord(UpperCase(line));
    const std::string written = FirstWord(RestAt(line, key.end)).text;
    if (IsSettingKey(key.text)) return Setting(number, line, key.text, written);
    const PacketKey packet = PacketKeyNamed(key.text);
    if (packet != PacketKey::kCount) return Packet(number, line, packet);
    // A line this short sets nothing, and is free text.
    if (line.size() <= 3) return;
    const Word first = FirstWord(line);
    const std::string& word = first.text;
    if (word.empty() || word.front() == ';') return;
    const std::string_view near = NearestKey(key.text, LooksLikeKey(word));
    if (!near.empty()) {
      Warn(number, word + " is no key (" + std::string(near) + "?): the line is ignored");
    } else if (LooksLikeKey(word)) {
      Warn(number, word + " is no key: the line is ignored");
    }
  }

  SettingsCheck Finish() {
    const PacketSettings& p = check_.settings.packet;
    for (std::size_t i = 1; i < kPacketKeys; ++i) {
      if (p.WasGiven(PacketKeyAt(i)) && !p.Enabled()) {
        Warn(0, std::string(PacketKeyName(PacketKeyAt(i))) + " has no effect without PKTDIR");
      }
    }
    if (p.Enabled()) {
      Post post;
      std::size_t msgSize = 0;
      const Status usable = CheckPacketSettings(p, check_.settings.reportCharset, &post, &msgSize);
      if (!usable.ok()) Warn(0, "a run fails: " + std::string(usable.reason()));
      if (usable.ok()) WarnCut(post);
    }
    const Settings& s = check_.settings;
    const Status values = CheckSettingValues(s);
    if (!values.ok()) Warn(0, "a run fails: " + std::string(values.reason()));
    if (s.showMissing && s.holdMissing) Warn(0, "SHNOTFOUND YES has no effect while HOLDFILES is YES");
    if (s.cutDesc && s.continuationLimit != 0) Warn(0, "CSIZE has no effect with CUTDESC YES");
    if (s.ticAreaDesc && !s.showAreaDesc) Warn(0, "TICAREADESC YES has no effect with SHOWADESC NO");
    return std::move(check_);
  }

 private:
  void Setting(std::size_t number, const std::string& line, const std::string& key, const std::string& written) {
    Settings after = check_.settings;
    ApplySettingLine(after, line);
    const std::string taken = EffectiveValue(after, key);
    if (!TakenAsWritten(written, taken)) {
      Warn(number, (written.empty() ? key + " without a value" : key + " " + written) + " is taken as " + key + " " +
                       (taken.empty() ? "unset" : taken));
    }
    check_.settings = std::move(after);
  }

  void Packet(std::size_t number, const std::string& line, PacketKey key) {
    PacketSettings& p = check_.settings.packet;
    const std::string name(PacketKeyName(key));
    if (p.WasGiven(key)) return Warn(number, name + " again: only its first line counts");
    ApplyPacketSettingLine(p, line);
    lineOf_[static_cast<std::size_t>(key)] = number;
    if (PacketKeyValue(p, key).empty()) Warn(number, name + " without a value");
  }

  // The texts a post cuts to their fields, in the report's set.
  void WarnCut(const Post& post) {
    const PacketSettings& p = check_.settings.packet;
    const struct {
      PacketKey key;
      const std::string& kept;
      std::size_t limit;
    } fields[] = {{PacketKey::kFrom, post.from, kMaxNameField},
                  {PacketKey::kTo, post.to, kMaxNameField},
                  {PacketKey::kSubject, post.subject, kMaxSubjectField}};
    for (const auto& field : fields) {
      if (!p.WasGiven(field.key)) continue;
      const std::string typed = TypedText(PacketKeyValue(p, field.key), check_.settings.reportCharset);
      if (typed.size() <= field.kept.size()) continue;
      Warn(lineOf_[static_cast<std::size_t>(field.key)],
           std::string(PacketKeyName(field.key)) + " is longer than " + std::to_string(field.limit) +
               " bytes: cut to \"" + field.kept + "\"");
    }
  }

  void Warn(std::size_t number, const std::string& text) {
    std::string warning = name_;
    if (number != 0) warning.append(":").append(std::to_string(number));
    check_.warnings.push_back(warning.append(": ").append(text));
  }

  std::string name_;
  SettingsCheck check_;
  std::array<std::size_t, kPacketKeys> lineOf_{};  // the line each packet key was given on
};

}  // namespace

std::string EffectiveValue(const Settings& settings, std::string_view key) {
  for (const SettingKey& k : SettingKeys()) {
    if (k.name == key) return k.show(settings);
  }
  return {};
}

SettingsCheck CheckSettings(std::string_view name, const std::vector<std::string>& lines) {
  Checker checker(name);
  for (std::size_t i = 0; i < lines.size(); ++i) checker.Line(i + 1, lines[i]);
  return checker.Finish();
}

std::string SettingsText(const Settings& settings) {
  std::string text;
  for (const SettingKey& key : SettingKeys()) {
    const std::string value = EffectiveValue(settings, key.name);
    if (!value.empty()) text += std::string(key.name) + " " + value + "\n";
  }
  if (!settings.packet.Enabled()) return text + "; no PKTDIR: the report is not posted\n";
  // A key not given shows its default in a comment: a line would count as given.
  for (std::size_t i = 0; i < kPacketKeys; ++i) {
    const PacketKey key = PacketKeyAt(i);
    const bool given = settings.packet.WasGiven(key);
    std::string value = PacketKeyValue(settings.packet, key);
    if (key == PacketKey::kOrigin && !given) value = settings.packet.from;
    if (value.empty()) continue;
    text.append(given ? "" : "; ").append(PacketKeyName(key)).append(" ").append(value);
    text.append(given ? "\n" : " (the default)\n");
  }
  return text;
}

}  // namespace fileroll
