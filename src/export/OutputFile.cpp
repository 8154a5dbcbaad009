#include "export/OutputFile.h"

#include <QSaveFile>

OutputFile::OutputFile(const std::string& path)
    : m_Path(path), m_File(std::make_unique<QSaveFile>(QString::fromLocal8Bit(path.c_str())))
{
    if (!m_File->open(QIODevice::WriteOnly))
        m_Error = m_File->errorString().toLocal8Bit().toStdString();
    m_Buffer.reserve(kFlushBytes + 64 * 1024);
}

// Without Commit the temporary file is removed, never renamed.
OutputFile::~OutputFile() = default;

void OutputFile::Flush()
{
    if (!m_Error.empty() || m_Buffer.empty()) {
        m_Buffer.clear();
        return;
    }
    const qint64 size = static_cast<qint64>(m_Buffer.size());
    if (m_File->write(m_Buffer.data(), size) != size)
        m_Error = m_File->errorString().toLocal8Bit().toStdString();
    m_Buffer.clear();
}

bool OutputFile::Commit()
{
    Flush();
    if (!m_Error.empty()) {
        m_File->cancelWriting();
        m_File->commit();
        return false;
    }
    if (!m_File->commit()) {
        m_Error = m_File->errorString().toLocal8Bit().toStdString();
        return false;
    }
    return true;
}
