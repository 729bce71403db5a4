// The byte constants and file names of the program's formats, each defined
// once.
#pragma once

#include <string_view>

namespace fileroll {

// DOS text files end at this byte.
inline constexpr char kEndOfFileMark = 0x1A;
// Every line the program writes ends so.
inline constexpr std::string_view kLineEnd = "\r\n";

// What an entry or an area without a description shows.
inline constexpr std::string_view kNoDescription = "Description Not Available";

// The settings file, read from the current folder.
inline constexpr const char* kSettingsFileName = "fileroll.cfg";
// The support files, in the program's folder.
inline constexpr const char* kBordersFileName = "borders.tpl";
inline constexpr const char* kHeaderFileName = "header.tpl";
inline constexpr const char* kEndFileName = "end.tpl";
inline constexpr const char* kAreaDescFileName = "areadesc.fch";
inline constexpr const char* kHiddenAreasFileName = "dontshow.fch";
inline constexpr const char* kSeenListFileName = "fileroll.dup";
// Beside the seen-list when the report is posted as a packet: the message
// serials used so far (in two files, so that losing one brings none back),
// and the journal of a post under way.
inline constexpr const char* kSerialFileName = "fileroll.msgid";
inline constexpr const char* kSerialCopyFileName = "fileroll.msgid.copy";
inline constexpr const char* kJournalFileName = "fileroll.jnl";

}  // namespace fileroll
