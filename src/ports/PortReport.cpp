/*
 * Turns inventory entries into what the operator reads: list tooltips, console lines ending in CR
 * LF, and a fixed-width table. Paths and names pass through TerminalText before they are shown. An
 * absent entry is worded "not a serial device" when its path holds something else, otherwise "not
 * present". Find matches by COM number rather than by position, so NewlyPresentPorts does not
 * depend on the order of either list.
 */
#include "ports/PortReport.h"

#include <algorithm>
#include <map>

#include "platform/TerminalText.h"

namespace {

std::string Com(int number)
{
    return "COM" + std::to_string(number);
}

// A mapped path is whatever the settings hold: printed escaped, so a line
// feed or an escape sequence in it cannot break or restyle the line.
std::string PathText(const PortEntry& port)
{
    return port.path.empty() ? "no device" : TerminalText(port.path);
}

std::string AbsentText(const PortEntry& port)
{
    return port.notDevice ? "not a serial device" : "not present";
}

std::string NoAccessText(const PortEntry& port)
{
    return "no read/write access, group " + port.groupName;
}

const PortEntry* Find(const std::vector<PortEntry>& ports, int number)
{
    for (const PortEntry& port : ports)
        if (port.number == number)
            return &port;
    return nullptr;
}

// Columns stay apart by at least one space: Padded("COM1", 7) gives "COM1" and three spaces, while
// a text of 7 or more characters gets just one.
std::string Padded(const std::string& text, size_t width)
{
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::string PortTooltip(const PortEntry& port)
{
    // An empty path gets nothing more, not even an absence note.
    if (port.path.empty())
        return "no device";
    std::string text = PathText(port);
    if (!port.name.empty())
        text += " - " + TerminalText(port.name);
    if (!port.present)
        text += " (" + AbsentText(port) + ")";
    else if (!port.accessible)
        text += " (" + NoAccessText(port) + ")";
    return text;
}

std::string SelectedPortLine(const PortEntry& port)
{
    // Empty means a usable port; callers print nothing and forget what they reported.
    if (port.present && port.accessible)
        return {};
    const std::string state = !port.present ? AbsentText(port) : NoAccessText(port);
    return ">> " + Com(port.number) + " is " + PathText(port) + ": " + state + "\r\n";
}

std::string PluggedInLine(const PortEntry& port)
{
    std::string line = ">> Serial device plugged in: " + Com(port.number) + " = " + PathText(port);
    if (!port.name.empty())
        line += ", " + TerminalText(port.name);
    if (!port.accessible)
        line += " (" + NoAccessText(port) + ")";
    return line + "\r\n";
}

std::string PortBackLine(const PortEntry& port)
{
    return ">> Serial port " + PathText(port) + " (" + Com(port.number) +
           ") is back. Disconnect and connect again to use it.\r\n";
}

std::string GroupHintLine(const std::vector<PortEntry>& ports, const UserIdentity& user)
{
    // The group that owns most of the present devices the user is kept from.
    std::map<unsigned, int> deniedByGroup;
    std::map<unsigned, std::string> names;
    for (const PortEntry& port : ports) {
        if (!port.present)
            continue;
        // One device the user can open is enough: no hint at all.
        if (port.accessible)
            return {};
        ++deniedByGroup[port.ownerGroup];
        names[port.ownerGroup] = port.groupName;
    }
    const auto notMember = [&user](unsigned gid) {
        // Group 0 is never suggested, nor any group the user already has.
        return gid != 0 &&
               std::find(user.groups.begin(), user.groups.end(), gid) == user.groups.end();
    };
    unsigned best = 0;
    int bestCount = 0;
    // The map runs in ascending gid order and only a larger count replaces the best, so on a tie
    // (2 ports in gid 14, 2 in gid 20) the lower gid, 14, wins.
    for (const auto& [gid, count] : deniedByGroup) {
        if (notMember(gid) && count > bestCount) {
            best = gid;
            bestCount = count;
        }
    }
    if (bestCount == 0)
        return {};
    const std::string& group = names[best];
    return ">> The serial devices belong to group " + group +
           ", which this user is not in. To open them: sudo usermod -aG " + group +
           " $USER, then log in again.\r\n";
}

std::vector<int> NewlyPresentPorts(const std::vector<PortEntry>& before,
                                   const std::vector<PortEntry>& after)
{
    std::vector<int> numbers;
    for (const PortEntry& now : after) {
        const PortEntry* was = Find(before, now.number);
        // A port absent from `before` counts as no arrival.
        if (now.present && was && !was->present && was->path == now.path)
            numbers.push_back(now.number);
    }
    return numbers;
}

std::string FormatPortTable(const std::vector<PortEntry>& ports)
{
    // The path column is as wide as the longest escaped path, at least "PATH", plus two spaces:
    // /dev/ttyUSB0 (12) gives 14.
    size_t pathWidth = 4;
    for (const PortEntry& port : ports)
        pathWidth = std::max(pathWidth, TerminalText(port.path).size());
    pathWidth += 2;
    std::string out = Padded("PORT", 7) + Padded("PATH", pathWidth) + Padded("PRESENT", 9) +
                      Padded("ACCESS", 8) + "NAME\n";
    for (const PortEntry& port : ports) {
        const std::string access = !port.present ? "-" : port.accessible ? "rw" : "denied";
        const std::string name = port.notDevice ? "not a serial device" : TerminalText(port.name);
        std::string row = Padded(Com(port.number), 7) +
                          Padded(port.path.empty() ? "-" : TerminalText(port.path), pathWidth) +
                          Padded(port.present ? "yes" : "no", 9) + Padded(access, 8) + name;
        // Trailing padding is cut, so a row with no name ends after its access column.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        out += row + "\n";
    }
    return out;
}
