/*
 * Builds an inventory source with this process's own identity and CCommPort's port-to-device
 * mapping, then formats the table and writes it to `out` with a flush.
 */
#include "ports/ListPorts.h"

#include "ports/PortInventory.h"
#include "ports/PortReport.h"
#include "serial/CCommPort.h"

int PrintPortList(std::FILE* out)
{
    InventorySource source;
    source.user = ProcessIdentity();
    source.pathForPort = &CCommPort::DevicePathForPort;
    const std::string table = FormatPortTable(TakePortInventory(source));
    std::fputs(table.c_str(), out);
    std::fflush(out);
    return 0;
}
