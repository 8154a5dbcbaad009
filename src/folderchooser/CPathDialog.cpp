/*
 * A Qt folder chooser: a path field above a tree of folders and drives, with OK and Cancel.
 * Choosing a folder in the tree sets the field's text, and each text change stores the path, cut
 * to kMaxFolderPath bytes, in m_Path, enabling OK only when that path is not empty. OK runs the
 * optional check on m_Path and closes with success only when it returns 0. DoModal reports that
 * outcome as 1 or -1.
 */
#include "folderchooser/CPathDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Paths travel as the file system's own bytes, so a folder name outside
// Latin-1 still names the same folder when the program opens files in it.
QString ToPathText(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string FromPathText(const QString& text)
{
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// `path` without trailing separators, a root kept as it is.
std::string WithoutTrailingSeparators(std::string path, char sep)
{
    // The size() > 1 test keeps "/" as it is, while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == sep)
        path.pop_back();
    return path;
}

}  // namespace

CPathDialogSub::CPathDialogSub(CPathDialog& owner) : QObject(&owner), m_Owner(owner) {}

void CPathDialogSub::OnPathEdited(const QString& text)
{
    // The field limits characters but the path is cut in bytes, so text with multibyte characters
    // may be shortened further here, never splitting a character.
    const std::string path = CutPathAtCharBoundary(FromPathText(text), kMaxFolderPath);
    m_Owner.m_Path = path;
    m_Owner.m_OkButton->setEnabled(!path.empty());
}

void CPathDialogSub::OnOK()
{
    // The field is read again first, so the check sees exactly the text shown.
    OnPathEdited(m_Owner.m_PathField->text());
    // With no check the path is accepted; a non-zero result keeps the dialog open and returns
    // focus to the field.
    const int result = m_Owner.m_Check ? m_Owner.m_Check(m_Owner.m_Path) : 0;
    if (result != 0) {
        m_Owner.m_PathField->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_Owner.m_Success = 1;
    m_Owner.accept();
}

CPathDialog::CPathDialog(QWidget* owner, const std::string& caption, const std::string& prompt,
                         const std::string& initialFolder, OperatorDialogs::FolderCheck check,
                         PathStyle style)
    : QDialog(owner), m_Check(std::move(check)), m_Style(style)
{
    setWindowTitle(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));

    auto* layout = new QVBoxLayout(this);
    auto* promptLabel =
        new QLabel(QString::fromLatin1(prompt.data(), static_cast<qsizetype>(prompt.size())), this);
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);

    m_PathField = new QLineEdit(this);
    m_PathField->setObjectName(QString::number(kPathFieldId));
    m_PathField->setMaxLength(static_cast<int>(kMaxFolderPath));
    m_PathField->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_PathField);

    m_Model = new QFileSystemModel(this);
    m_Model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_Model->setRootPath(QDir::rootPath());
    m_Tree = new QTreeView(this);
    m_Tree->setModel(m_Model);
    m_Tree->setHeaderHidden(true);
    // Only the name column stays visible.
    for (int column = 1; column < m_Model->columnCount(); ++column)
        m_Tree->hideColumn(column);
    layout->addWidget(m_Tree, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_OkButton = buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_OkButton->setEnabled(false);
    m_OkButton->setDefault(true);
    layout->addWidget(buttons);
    resize(420, 480);

    m_Hook = new CPathDialogSub(*this);
    connect(m_PathField, &QLineEdit::textChanged, m_Hook, &CPathDialogSub::OnPathEdited);
    connect(m_OkButton, &QPushButton::clicked, m_Hook, &CPathDialogSub::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Setting the field's text emits textChanged, so a tree selection also updates m_Path through
    // OnPathEdited.
    connect(m_Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnFolderSelected(current); });

    // Must follow the connections, because selecting the initial folder is what fills the field
    // and enables OK.
    SelectInitialFolder(initialFolder);
    m_PathField->setFocus(Qt::OtherFocusReason);
}

CPathDialog::~CPathDialog() = default;

int CPathDialog::DoModal()
{
    exec();
    // m_Success is set only in OnOK, so Cancel or closing the window gives -1.
    return m_Success ? 1 : -1;
}

void CPathDialog::OnFolderSelected(const QModelIndex& current)
{
    std::string path;
    if (current.isValid()) {
        path = FromPathText(QDir::toNativeSeparators(m_Model->filePath(current)));
        // A folder whose path fails IsChooserPath empties the field and disables OK.
        if (!IsChooserPath(path, m_Style))
            path.clear();
    }
    m_PathField->setText(ToPathText(path));
    m_OkButton->setEnabled(!path.empty());
}

void CPathDialog::SelectInitialFolder(const std::string& initialFolder)
{
    const char sep = PathSeparator(m_Style);
    std::string wanted = initialFolder.empty() ? FromPathText(QDir::currentPath())
                                               : WithoutTrailingSeparators(initialFolder, sep);

    // The tree can only show an existing folder: select the nearest one that
    // exists, then show the wanted folder in the path field so OK offers to
    // create it.
    SystemFolderOps ops;
    std::string shown = wanted;
    // Walks up to the nearest existing folder: for "/data/new/sub" with only "/data" present, it
    // goes "/data/new/sub", then "/data/new", then "/data"; a path containing no separator is
    // cleared.
    while (!shown.empty() && !ops.IsFolder(shown)) {
        const size_t cut = shown.find_last_of(sep);
        if (cut == std::string::npos || shown.size() == 1)
            shown.clear();
        else
            shown.resize(cut == 0 ? 1 : cut);
    }
    if (!shown.empty()) {
        const QModelIndex index = m_Model->index(ToPathText(shown));
        if (index.isValid()) {
            m_Tree->setCurrentIndex(index);
            m_Tree->scrollTo(index);
        }
    }
    // The text is set only when it differs, which avoids a second textChanged when the tree
    // already wrote the same path.
    if (FromPathText(m_PathField->text()) != wanted)
        m_PathField->setText(ToPathText(wanted));
}
