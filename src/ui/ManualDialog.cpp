/*
 * Picks the manual's start page among the program's Qt resources and shows it as Markdown in a
 * dialog that handles link clicks itself. The constructor loads the page and sends each clicked
 * link either back to the browser or out to the desktop. ShowOver finds an earlier dialog by its
 * object name among the parent's direct children, so the name set in the constructor and the name
 * searched for must stay equal.
 */
#include "ui/ManualDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace de4 {

QUrl ManualSource(const QString& language) {
    // QFile takes the ":/" form of a resource path and QUrl the "qrc:/" form: "uk" is looked up as
    // ":/manual/manual.uk.md" and returned as "qrc:/manual/manual.uk.md".
    const QString translated = QStringLiteral(":/manual/manual.%1.md").arg(language);
    if (!language.isEmpty() && QFile::exists(translated)) {
        return QUrl(QStringLiteral("qrc") + translated);
    }
    return QUrl(QStringLiteral("qrc:/manual/manual.md"));
}

ManualDialog::ManualDialog(QWidget* parent, const QString& language)
    : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("ManualDialog"));
    setWindowTitle(tr("Довідка de4prog"));
    browser_->setObjectName(QStringLiteral("ManualBrowser"));
    browser_->setAccessibleName(tr("Текст довідки"));
    // The manual's own pages and pictures here; an address elsewhere in the browser of
    // the desktop.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QStringLiteral("qrc") || url.isRelative()) {
            // A relative link is resolved against the page now shown: "a.md" on
            // qrc:/manual/manual.md becomes qrc:/manual/a.md.
            const QUrl page = browser_->source().resolved(url);
            if (QFile::exists(QLatin1Char(':') + page.path())) {
                browser_->setSource(page, QTextDocument::MarkdownResource);
            } else if (url.hasFragment()) {
                browser_->scrollToAnchor(url.fragment());
            }
        } else {
            QDesktopServices::openUrl(url);
        }
    });
    browser_->setSource(ManualSource(language), QTextDocument::MarkdownResource);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it through rejected(), not accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    resize(760, 600);
}

ManualDialog* ManualDialog::ShowOver(QWidget* parent) {
    auto* dialog = parent->findChild<ManualDialog*>(QStringLiteral("ManualDialog"),
                                                    Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
        dialog = new ManualDialog(parent);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

}  // namespace de4
