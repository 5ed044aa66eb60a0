// The two control files of an installer archive: "$" (settings) and "!"
// (the notice text). Both are UTF-8 text, CR LF or LF lines, optional BOM.
#pragma once
#include <stdint.h>
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

struct ClassEntry {      // $Class=Extension,Title,File,RegKey
    std::string extension;   // always with a leading '.'
    std::string title;
    std::string file;
    std::string regkey;
};

struct GroupEntry {      // $Group=Menu,Title,File[,IconFile]
    std::string menu;
    std::string title;
    std::string file;
    std::string icon;
};

struct Control {
    std::string window_title, install_title, install_dir, class_title, command, group_title;
    // For the uninstall entry (DisplayVersion, Publisher); empty when absent,
    // as in installers made before they existed.
    std::string version, publisher;
    uint16_t flag = 0;
    bool has_flag = false;
    bool ask_regist = false;
    std::vector<ClassEntry> classes;
    std::vector<GroupEntry> groups;
    std::vector<std::string> warnings;   // lines that were not understood
    // $Class and $Group lines that could not be read: an installer with one
    // is refused (check_control_names), never installed without them.
    std::vector<std::string> bad_entries;
};

// Splits text into lines: drops a UTF-8 BOM, accepts CR LF and LF.
std::vector<std::string_view> text_lines(std::string_view text);

Control parse_control(std::string_view dollar_file);

}  // namespace qsfx
