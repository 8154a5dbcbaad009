#pragma once
// The serial ports COM1 to COM32 as this machine has them: for each number the
// device path it names, whether that device exists, whether the user may open
// it for reading and writing, and a human name where one is known.
//
// Every path is looked up under a directory root ("/" on a running system), so
// a test can lay out its own /dev and /sys in a temporary folder.
//
// Access is decided for a given user identity. For the program's own identity
// the kernel is asked (faccessat with the effective ids, which also honours
// ACLs and root); for any other identity the mode bits are checked against
// the owner and group of the device, the way the kernel does without ACLs.

#include <functional>
#include <string>
#include <vector>

inline constexpr int kInventoryPorts = 32;

struct UserIdentity {
    unsigned uid = 0;
    // Primary and supplementary groups.
    std::vector<unsigned> groups;
    // True for the running process's own identity: the kernel answers.
    bool isProcess = false;
};

// The effective user and groups of this process.
UserIdentity ProcessIdentity();

struct PortEntry {
    int number = 0;
    std::string path;            // as mapped or from the default table
    bool present = false;        // the path (after links) is a device
    bool notDevice = false;      // the path is there but is no device (a folder, a plain file)
    bool accessible = false;     // present and readable and writable
    unsigned ownerGroup = 0;     // group of the device, when present
    std::string groupName;       // its name, or its number written out
    std::string name;            // human name; empty when none is known

    bool operator==(const PortEntry&) const = default;
};

struct InventorySource {
    std::string root = "/";
    UserIdentity user;
    // The device path of a port number (settings mapping or default table).
    std::function<std::string(int)> pathForPort;
    // Only root may create device files: a test's tree stands plain files
    // in for them. Elsewhere a plain file is not a serial device.
    bool plainFilesAsDevices = false;
};

// The path as found under `root`: "/" leaves it alone, another root is put in
// front of an absolute path.
std::string UnderRoot(const std::string& root, const std::string& path);

// May `user` read and write a file with this mode, owner and group?
bool ModeAllowsReadWrite(unsigned mode, unsigned ownerUid, unsigned ownerGid,
                         const UserIdentity& user);

// "usb-FTDI_FT232R_USB_UART_A12345-if00-port0" -> "FTDI FT232R USB UART A12345".
std::string NameFromByIdLink(const std::string& linkName);

PortEntry InspectPort(int number, const std::string& path, const InventorySource& source);
// COM1 to COM32 in order.
std::vector<PortEntry> TakePortInventory(const InventorySource& source);
