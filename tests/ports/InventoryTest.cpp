// The port inventory over a temporary tree: present and missing devices,
// mapped paths, by-id names with USB ids, and access for a given user.

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include <gtest/gtest.h>

#include "PortTree.h"
#include "ports/PortInventory.h"
#include "serial/DevicePath.h"
#include "support/Pty.h"

namespace {

// Builds a source rooted at the test tree. With plainFilesAsDevices set, ordinary files in the
// tree are taken as devices. The lambda copies the map, so the source does not depend on the
// argument outliving it. A port in the map gets its mapped path; any other port gets
// DefaultDevicePathForPort.
InventorySource SourceFor(const PortTree& tree, const UserIdentity& user,
                          std::map<int, std::string> mapped = {})
{
    InventorySource source;
    source.root = tree.Root();
    source.user = user;
    source.plainFilesAsDevices = true;
    source.pathForPort = [mapped](int n) {
        const auto it = mapped.find(n);
        return it != mapped.end() ? it->second : DefaultDevicePathForPort(n);
    };
    return source;
}

}  // namespace

// Each port is inspected twice: once as a stranger (neither owner nor in the tree's group) and
// once as a member of the tree's group. For a 0660 device, for example, only the member may read
// and write.
TEST(Inventory, TreeOfDevicesLinksAndMappings)
{
    PortTree tree;
    tree.AddFtdiAdapter();                      // COM1, also reached through COM3's mapping
    tree.AddDevice("/dev/ttyACM0", 0600);       // COM9: owner only, and the owner is not the user
    tree.AddDevice("/dev/ttyS0", 0666);         // COM17: anyone
    tree.AddDevice("/dev/ttyS1", 0660);         // COM18: the tree's group
    PtyPair pty;
    ASSERT_TRUE(OpenPty(pty, false));
    tree.AddLink("/links/gps", pty.slavePath);  // COM4: a link leaving the tree for a pty

    const std::map<int, std::string> mapped = {
        {3, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0"},
        {4, "/links/gps"},
        {5, "/links/missing"},
    };
    const std::string ftdi = "FTDI FT232R USB UART A12345 [0403:6001]";
    struct Case {
        int port;
        std::string path;
        bool present, strangerMay, memberMay;
        std::string name;
    };
    const Case cases[] = {
        {1, "/dev/ttyUSB0", true, false, true, ftdi},
        {2, "/dev/ttyUSB1", false, false, false, ""},
        {3, mapped.at(3), true, false, true, ftdi},
        {4, "/links/gps", true, false, false, ""},  // the pty is the test user's own
        {5, "/links/missing", false, false, false, ""},
        {9, "/dev/ttyACM0", true, false, false, ""},
        {17, "/dev/ttyS0", true, true, true, ""},
        {18, "/dev/ttyS1", true, false, true, ""},
        {32, "/dev/ttyS15", false, false, false, ""},
    };
    const std::vector<PortEntry> asStranger =
        TakePortInventory(SourceFor(tree, PortTree::Stranger(), mapped));
    const std::vector<PortEntry> asMember =
        TakePortInventory(SourceFor(tree, tree.Member(), mapped));
    // The inventory always has 32 entries, COM1 to COM32, so entry port-1 belongs to port.
    ASSERT_EQ(asStranger.size(), 32u);
    for (const Case& c : cases) {
        const PortEntry& s = asStranger[static_cast<size_t>(c.port - 1)];
        const PortEntry& m = asMember[static_cast<size_t>(c.port - 1)];
        EXPECT_EQ(s.number, c.port);
        EXPECT_EQ(s.path, c.path) << c.port;
        EXPECT_EQ(s.present, c.present) << c.port;
        EXPECT_EQ(s.accessible, c.strangerMay) << c.port;
        EXPECT_EQ(m.accessible, c.memberMay) << c.port;
        EXPECT_EQ(s.name, c.name) << c.port;
        // Port 4 leads to a pty outside the tree, whose group is not the tree's, so the group
        // check is skipped for it.
        if (c.present && c.port != 4) {
            EXPECT_EQ(s.groupName, tree.GroupName()) << c.port;
        }
    }
    ClosePty(pty);
    // Entry 3 is COM4. Once the pty is closed, the link's target no longer exists.
    EXPECT_FALSE(TakePortInventory(SourceFor(tree, PortTree::Stranger(), mapped))[3].present)
        << "a closed pty is gone";
}

// With the by-id link removed, the name is built from the adapter's sysfs data: maker, product and
// [vendor:product] ids, without the "A12345" found in the link.
TEST(Inventory, SysfsNamesWithoutByIdLink)
{
    PortTree tree;
    tree.AddFtdiAdapter();
    tree.Remove("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0");
    const PortEntry port = InspectPort(1, "/dev/ttyUSB0", SourceFor(tree, PortTree::Stranger()));
    EXPECT_EQ(port.name, "FTDI FT232R USB UART [0403:6001]");
}

// Read and write bits must both be set in the one class that applies: the owner class if the uid
// matches, else the group class if any of the user's groups matches, else others. So 0066 is
// refused to its owner. The default-constructed identity is allowed even with 0000.
TEST(Inventory, ModeBitsForAUser)
{
    UserIdentity user;
    user.uid = 1000;
    user.groups = {1000, 20};
    UserIdentity root;
    struct Case {
        unsigned mode, owner, group;
        const UserIdentity* who;
        bool allowed;
    };
    const Case cases[] = {
        {0660, 0, 20, &user, true},      // group member
        {0600, 0, 20, &user, false},     // group has nothing
        {0640, 0, 20, &user, false},     // group may only read
        {0600, 1000, 0, &user, true},    // owner
        {0066, 1000, 20, &user, false},  // the owner class applies, not group or others
        {0606, 0, 5, &user, true},       // others
        {0660, 0, 5, &user, false},      // neither owner nor member
        {0000, 0, 0, &root, true},       // root may always
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModeAllowsReadWrite(c.mode, c.owner, c.group, *c.who), c.allowed)
            << std::oct << c.mode << " owner " << std::dec << c.owner << " group " << c.group;
}

// The devices are created by this test process, so the process's own identity owns them.
TEST(Inventory, ProcessIdentityAsksTheKernel)
{
    PortTree tree;
    tree.AddDevice("/dev/ttyUSB0", 0600);
    tree.AddDevice("/dev/ttyUSB1", 0000);
    InventorySource source = SourceFor(tree, ProcessIdentity());
    EXPECT_TRUE(InspectPort(1, "/dev/ttyUSB0", source).accessible) << "the user's own file";
    // Only root may open a file without any permission bits.
    EXPECT_EQ(InspectPort(2, "/dev/ttyUSB1", source).accessible, geteuid() == 0);
}

// Expected names drop the "usb-" or "pci-" prefix and the "-ifNN" or "-portN" tail, turn '_' into
// spaces, and decode "\x20" to a space. A name without those parts is kept as it stands.
TEST(Inventory, ByIdLinkNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"usb-FTDI_FT232R_USB_UART_A12345-if00-port0", "FTDI FT232R USB UART A12345"},
        {"usb-Arduino__www.arduino.cc__0043_75830-if00", "Arduino  www.arduino.cc  0043 75830"},
        {"usb-Silicon\\x20Labs_CP2102_0001-if00-port0", "Silicon Labs CP2102 0001"},
        {"pci-0000:00:16.3", "0000:00:16.3"},
        {"my-adapter", "my-adapter"},
    };
    for (const auto& [link, name] : cases)
        EXPECT_EQ(NameFromByIdLink(link), name) << link;
}

TEST(Inventory, FoldersAndPlainFilesAreNotSerialDevices)
{
    PortTree tree;
    tree.AddDevice("/dev/ttyS0", 0666);
    PtyPair pty;
    ASSERT_TRUE(OpenPty(pty, false));
    tree.AddLink("/links/gps", pty.slavePath);
    const std::map<int, std::string> mapped = {{1, "/dev"}, {2, "/dev/ttyS0"}, {3, "/links/gps"}};
    InventorySource source = SourceFor(tree, tree.Member(), mapped);
    // With plain files no longer counted as devices, the folder on COM1 and the plain file on COM2
    // are absent and marked notDevice. The pty on COM3 is a real device and present. COM4's
    // default path does not exist, so it is neither present nor marked notDevice.
    source.plainFilesAsDevices = false;
    struct Case {
        int port;
        bool present, notDevice;
    };
    for (const Case& c : {Case{1, false, true}, Case{2, false, true}, Case{3, true, false},
                          Case{4, false, false}}) {
        const PortEntry entry = InspectPort(c.port, source.pathForPort(c.port), source);
        EXPECT_EQ(entry.present, c.present) << c.port;
        EXPECT_EQ(entry.notDevice, c.notDevice) << c.port;
        EXPECT_FALSE(entry.accessible && !c.present) << c.port;
    }
    ClosePty(pty);
}

// An empty or "/" root leaves the path unchanged. A trailing slash on the root is not doubled, and
// a relative path is not prefixed.
TEST(Inventory, PathsUnderARoot)
{
    EXPECT_EQ(UnderRoot("/", "/dev/ttyS0"), "/dev/ttyS0");
    EXPECT_EQ(UnderRoot("", "/dev/ttyS0"), "/dev/ttyS0");
    EXPECT_EQ(UnderRoot("/tmp/t/", "/dev/ttyS0"), "/tmp/t/dev/ttyS0");
    EXPECT_EQ(UnderRoot("/tmp/t", "relative"), "relative");
}
