#pragma once
// A temporary directory laid out like a small Linux system: device files
// under dev/, by-id links, and the sysfs entries of one USB serial adapter.

#include <QTemporaryDir>

#include <string>

#include "ports/PortInventory.h"

class PortTree {
public:
    PortTree();

    const std::string& Root() const { return m_Root; }
    // Creates root/<path> as a plain file with `mode`, in the tree's group.
    void AddDevice(const std::string& path, unsigned mode = 0660);
    void Remove(const std::string& path);
    // root/<linkPath> pointing at `target` (relative or absolute).
    void AddLink(const std::string& linkPath, const std::string& target);
    // An FTDI adapter: sysfs ids and names for ttyUSB0 and its by-id link.
    void AddFtdiAdapter();

    // The group the tree's devices belong to, and its name as the system
    // spells it (its number when it has none).
    unsigned Group() const { return m_Group; }
    std::string GroupName() const;
    // A user that owns nothing here and is not in the tree's group.
    static UserIdentity Stranger();
    // A user in the tree's group.
    UserIdentity Member() const;

private:
    QTemporaryDir m_Dir;
    std::string m_Root;
    unsigned m_Group = 0;
};

// Writes `text` into root-relative `path`, creating folders on the way.
void WriteTreeFile(const std::string& root, const std::string& path, const std::string& text);
