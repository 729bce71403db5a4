// Any bytes as fileroll.cfg, and the same bytes as borders.tpl: the settings
// always end in their ranges, --check takes the same settings from them, and
// the border set takes exactly the first 17 bytes.
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "config/borders.h"
#include "config/settings.h"
#include "base/text.h"
#include "platform/line_reader.h"
#include "run/settings_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fileroll;
  const std::string path = "/node/fileroll.cfg";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  testing::FakeEnv env;
  env.MakeFolder("/node");
  env.WriteFile(path, bytes);

  Settings settings;
  std::ostringstream console;
  const Status loaded = LoadSettings(env, settings, path, console);
  const std::string upper = UpperCase(bytes);
  // Only a CHARSET line that names no set of the report, or an announce
  // group or the node-wide AREAS that a run cannot carry out, fails the file.
  const bool namesCharset = upper.find("CHARSET") != std::string::npos;
  const bool namesGroups = upper.find("GROUP") != std::string::npos || upper.find("AREAS") != std::string::npos;
  FUZZ_CHECK(loaded.ok() || (namesCharset && loaded.message().starts_with(path + ": CHARSET \"")) ||
             (namesGroups && loaded.message().starts_with(path)));
  FUZZ_CHECK(console.str() == "\r\n");
  // --check reads the lines as a run reads them, and tells of what fails it.
  std::unique_ptr<SequentialFile> file;
  FUZZ_CHECK(env.OpenForReading(path, &file).ok());
  LineReader reader(*file);
  std::vector<std::string> lines;
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  const SettingsCheck check = CheckSettings(path, lines);
  if (!loaded.ok()) {
    FUZZ_CHECK(!check.warnings.empty());
    return 0;
  }
  FUZZ_CHECK(check.settings == settings);
  FUZZ_CHECK(settings.view <= 3);
  FUZZ_CHECK(settings.headerStyle == 1 || settings.headerStyle == 2);
  FUZZ_CHECK(namesCharset || settings.reportCharset == Charset::kCp866);
  // A switch leaves its default only through a line that names it.
  const Settings defaults;
  const struct {
    const char* key;
    bool value, fallback;
  } switches[] = {{"SHNOTFOUND", settings.showMissing, defaults.showMissing},
                  {"USELDESC", settings.useLongDesc, defaults.useLongDesc},
                  {"SHOWADESC", settings.showAreaDesc, defaults.showAreaDesc},
                  {"CUTDESC", settings.cutDesc, defaults.cutDesc},
                  {"AFTFESTAT", settings.showAreaStats, defaults.showAreaStats},
                  {"USEDUPES", settings.useSeenList, defaults.useSeenList},
                  {"HOLDFILES", settings.holdMissing, defaults.holdMissing},
                  {"SORT", settings.sortByName, defaults.sortByName},
                  {"LONGNAMES", settings.longNames, defaults.longNames},
                  {"TICAREADESC", settings.ticAreaDesc, defaults.ticAreaDesc}};
  for (const auto& s : switches) {
    if (upper.find(s.key) == std::string::npos) FUZZ_CHECK(s.value == s.fallback);
  }

  BorderSet border = DefaultBorders();
  const BorderSet defaultBorder = border;
  FUZZ_CHECK(LoadBorders(env, border, path).ok());
  for (std::size_t i = 0; i < border.size(); ++i) {
    FUZZ_CHECK(border[i] == (i < bytes.size() ? bytes[i] : defaultBorder[i]));
  }
  return 0;
}
