/*
 * Builds a throwaway tree inside a QTemporaryDir that looks like part of a Linux system (device
 * files, by-id links, the sysfs entries of one USB adapter), so port-inventory code can be pointed
 * at it. The constructor fixes the tree's group once. AddDevice gives every device file that
 * group. Member and Stranger build users inside and outside that group. Paths passed in are
 * appended to the root as they stand, so they must start with "/".
 */
#include "PortTree.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// A group no test user below is in. Only root may give a file another
// group; any other user's files keep its own primary group.
constexpr unsigned kForeignGroup = 4242;
constexpr unsigned kStrangerUid = 5000;
constexpr unsigned kStrangerGroup = 5001;
}  // namespace

void WriteTreeFile(const std::string& root, const std::string& path, const std::string& text)
{
    const fs::path full = fs::path(root + path);
    fs::create_directories(full.parent_path());
    // The temporary stream truncates the file, so an empty text leaves an empty file.
    std::ofstream(full) << text;
}

// m_Root reads m_Dir's path, which works only because m_Dir is declared before m_Root and so is
// constructed first.
PortTree::PortTree() : m_Root(m_Dir.path().toStdString())
{
    fs::create_directories(m_Root + "/dev");
    // As root, any group can be set with chown, so one no test user is in is picked. Otherwise
    // files can only keep the creator's group, so that group is recorded.
    m_Group = geteuid() == 0 ? kForeignGroup : getegid();
}

void PortTree::AddDevice(const std::string& path, unsigned mode)
{
    WriteTreeFile(m_Root, path, "");
    const std::string full = m_Root + path;
    ASSERT_EQ(::chmod(full.c_str(), mode), 0);
    if (geteuid() == 0) {
        // Passing -1 as the owner leaves the owner unchanged and sets only the group.
        ASSERT_EQ(::chown(full.c_str(), static_cast<uid_t>(-1), m_Group), 0);
    }
}

void PortTree::Remove(const std::string& path)
{
    std::error_code ec;
    // The error_code overload makes a missing path a silent no-op instead of an exception.
    fs::remove(m_Root + path, ec);
}

void PortTree::AddLink(const std::string& linkPath, const std::string& target)
{
    fs::create_directories(fs::path(m_Root + linkPath).parent_path());
    fs::create_symlink(target, m_Root + linkPath);
}

void PortTree::AddFtdiAdapter()
{
    AddDevice("/dev/ttyUSB0");
    // The relative target resolves from dev/serial/by-id two levels up to dev/ttyUSB0.
    AddLink("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0", "../../ttyUSB0");
    const std::string usb = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";
    WriteTreeFile(m_Root, usb + "/idVendor", "0403\n");
    WriteTreeFile(m_Root, usb + "/idProduct", "6001\n");
    WriteTreeFile(m_Root, usb + "/manufacturer", "FTDI\n");
    WriteTreeFile(m_Root, usb + "/product", "FT232R USB UART\n");
    fs::create_directories(m_Root + usb + "/1-1:1.0/ttyUSB0/tty/ttyUSB0");
    fs::create_directories(m_Root + "/sys/class/tty/ttyUSB0");
    // From sys/class/tty/ttyUSB0, three levels up reach sys. The target is the interface's ttyUSB0
    // folder, two levels below the usb1/1-1 folder holding idVendor and product.
    AddLink("/sys/class/tty/ttyUSB0/device",
            "../../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0");
}

std::string PortTree::GroupName() const
{
    const group* entry = getgrgid(m_Group);
    // Falls back to the number, for example "4242", when the system has no entry for the group.
    return entry ? entry->gr_name : std::to_string(m_Group);
}

UserIdentity PortTree::Stranger()
{
    UserIdentity user;
    user.uid = kStrangerUid;
    user.groups = {kStrangerGroup};
    return user;
}

UserIdentity PortTree::Member() const
{
    // Same uid 5000 as Stranger, differing only by the extra tree group.
    UserIdentity user = Stranger();
    user.groups.push_back(m_Group);
    return user;
}
