/*
 * Builds the serial port inventory. For each port number from 1 to kInventoryPorts, the mapping
 * function gives a device path, which InspectPort looks up under an optional root prefix. It finds
 * whether the path is a character device, whether the user may read and write it, its group, and a
 * readable name. The name comes from its /dev/serial/by-id link or from the USB attributes found
 * by walking up its sysfs device folder. Paths are compared after canonical resolution, so a link
 * and its device match.
 */
#include "ports/PortInventory.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string GroupName(unsigned gid)
{
    // When the entry does not fit in 4096 bytes or no group exists, the numeric gid is returned
    // instead.
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(static_cast<gid_t>(gid), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found && found->gr_name)
        return found->gr_name;
    return std::to_string(gid);
}

// The first line of a small sysfs attribute file; empty when it cannot be read.
std::string ReadAttribute(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

fs::path Canonical(const fs::path& path)
{
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    // An error gives an empty path instead of an exception.
    return ec ? fs::path() : real;
}

// The by-id link that leads to `device`, by the name of the first in sorted order.
std::string ByIdName(const std::string& root, const fs::path& device)
{
    std::error_code ec;
    std::vector<std::string> matches;
    // A missing by-id folder sets ec and ends the loop with no matches.
    for (fs::directory_iterator it(UnderRoot(root, "/dev/serial/by-id"), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (Canonical(it->path()) == device)
            matches.push_back(it->path().filename().string());
    }
    if (matches.empty())
        return {};
    // The smallest name is chosen, so the choice among several links to one device does not depend
    // on directory order.
    return NameFromByIdLink(*std::min_element(matches.begin(), matches.end()));
}

// Manufacturer, product and "vvvv:pppp" of the USB device above a tty in sysfs.
struct UsbInfo {
    std::string maker, product, ids;
};

UsbInfo UsbInfoOf(const std::string& root, const std::string& ttyName)
{
    UsbInfo info;
    const fs::path sysRoot = UnderRoot(root, "/sys");
    fs::path dir = Canonical(UnderRoot(root, "/sys/class/tty/" + ttyName + "/device"));
    // Walk up from the interface to the USB device that carries the ids.
    while (!dir.empty() && dir.string().size() > sysRoot.string().size()) {
        std::error_code ec;
        if (fs::exists(dir / "idVendor", ec)) {
            const std::string vendor = ReadAttribute(dir / "idVendor");
            const std::string product = ReadAttribute(dir / "idProduct");
            if (!vendor.empty() && !product.empty()) {
                info.ids = vendor;
                info.ids.append(":").append(product);
            }
            info.maker = ReadAttribute(dir / "manufacturer");
            info.product = ReadAttribute(dir / "product");
            break;
        }
        if (dir == dir.parent_path())
            break;
        dir = dir.parent_path();
    }
    return info;
}

std::string HumanName(const std::string& root, const fs::path& device)
{
    std::string name = ByIdName(root, device);
    const UsbInfo usb = UsbInfoOf(root, device.filename().string());
    // A by-id name wins; otherwise maker and product are joined, and the ids are appended either
    // way, e.g. "Maker Widget [1234:abcd]".
    if (name.empty()) {
        name = usb.maker;
        if (!usb.product.empty())
            name += (name.empty() ? "" : " ") + usb.product;
    }
    if (!usb.ids.empty())
        name += (name.empty() ? "USB device [" : " [") + usb.ids + "]";
    return name;
}

}  // namespace

UserIdentity ProcessIdentity()
{
    UserIdentity user;
    // Effective ids are used, as they decide the process's access. The effective gid is added
    // first because getgroups need not list it.
    user.uid = geteuid();
    user.groups.push_back(getegid());
    // A count of 0 asks only for the number of groups. The second call may return fewer, so only
    // `got` entries are copied.
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        const int got = getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            user.groups.push_back(groups[static_cast<size_t>(i)]);
    }
    user.isProcess = true;
    return user;
}

std::string UnderRoot(const std::string& root, const std::string& path)
{
    // Example: root "/tmp/r/" and "/dev/ttyS0" give "/tmp/r/dev/ttyS0". An empty or "/" root, or a
    // relative path, returns the path unchanged.
    if (root.empty() || root == "/" || path.empty() || path.front() != '/')
        return path;
    std::string base = root;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + path;
}

bool ModeAllowsReadWrite(unsigned mode, unsigned ownerUid, unsigned ownerGid,
                         const UserIdentity& user)
{
    // Uid 0 passes whatever the mode bits say.
    if (user.uid == 0)
        return true;
    // Exactly one class applies: owner, else group, else others.
    if (user.uid == ownerUid)
        return (mode & S_IRUSR) && (mode & S_IWUSR);
    if (std::find(user.groups.begin(), user.groups.end(), ownerGid) != user.groups.end())
        return (mode & S_IRGRP) && (mode & S_IWGRP);
    return (mode & S_IROTH) && (mode & S_IWOTH);
}

std::string NameFromByIdLink(const std::string& linkName)
{
    std::string name = linkName;
    // Example: "usb-Maker_Widget_123-if00-port0" loses "usb-", then "-if00-port0", and its
    // underscores become spaces, giving "Maker Widget 123".
    for (const char* bus : {"usb-", "pci-", "platform-"}) {
        if (name.starts_with(bus)) {
            name.erase(0, std::char_traits<char>::length(bus));
            break;
        }
    }
    // "-if00", "-if00-port0": the interface of the device, not its name.
    const size_t interfacePart = name.rfind("-if");
    // The check for a position above 0 keeps a name that starts with "-if" from being erased to
    // nothing.
    if (interfacePart != std::string::npos && interfacePart > 0)
        name.erase(interfacePart);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // The four characters \x20 in a link name stand for a space.
        if (name.compare(i, 4, "\\x20") == 0) {
            out += ' ';
            i += 3;
        } else {
            out += name[i] == '_' ? ' ' : name[i];
        }
    }
    return out;
}

PortEntry InspectPort(int number, const std::string& path, const InventorySource& source)
{
    PortEntry entry;
    entry.number = number;
    entry.path = path;
    if (path.empty())
        return entry;
    const std::string full = UnderRoot(source.root, path);
    struct stat st {};
    // stat follows links; a path that cannot be stat'ed leaves the entry not present and not
    // marked as a non-device.
    if (::stat(full.c_str(), &st) != 0)
        return entry;
    // plainFilesAsDevices lets a regular file count as a port.
    if (!S_ISCHR(st.st_mode) && !(source.plainFilesAsDevices && S_ISREG(st.st_mode))) {
        entry.notDevice = true;
        return entry;
    }
    entry.present = true;
    entry.ownerGroup = st.st_gid;
    entry.groupName = GroupName(st.st_gid);
    // For the process itself, the kernel is asked with its effective ids. For any other identity,
    // only the mode bits are judged.
    if (source.user.isProcess)
        entry.accessible = ::faccessat(AT_FDCWD, full.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
    else
        entry.accessible = ModeAllowsReadWrite(st.st_mode, st.st_uid, st.st_gid, source.user);
    entry.name = HumanName(source.root, Canonical(full));
    return entry;
}

std::vector<PortEntry> TakePortInventory(const InventorySource& source)
{
    std::vector<PortEntry> ports;
    ports.reserve(kInventoryPorts);
    for (int n = 1; n <= kInventoryPorts; ++n)
        ports.push_back(InspectPort(n, source.pathForPort ? source.pathForPort(n) : std::string(),
                                    source));
    return ports;
}
