// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpWindow.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <array>

namespace {

// Builds the help page from the key table it is given and shows it in a text browser. HelpText is
// static and needs no window, so the text can be had without opening one.
const QString Title = QStringLiteral("キーとマウスの操作");
const QString Licence = QStringLiteral("GPL-3.0-or-later");
constexpr QSize DefaultSize{600, 700};

struct Section {
    KeyMode Mode;
    const char16_t* Heading;
};
// The headings appear in this order; an entry whose mode has no row here would not be listed.
constexpr std::array<Section, 3> Sections{{
    {KeyMode::Both, u"どちらのモードでも"},
    {KeyMode::Edit, u"編集モード"},
    {KeyMode::Picture, u"図のモード（ネストの深さのボタンで描いた曲線）"},
}};

} // namespace

HelpWindow::HelpWindow(const KeyTable& Keys, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(Title + QStringLiteral(" - Kurvilon"));
    setModal(false);
    auto* Layout = new QVBoxLayout(this);
    auto* Text = new QTextBrowser(this);
    Text->setHtml(HelpText(Keys));
    Layout->addWidget(Text);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it emits rejected, not accepted.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Layout->addWidget(Buttons);
    resize(DefaultSize);
}

QString HelpWindow::HelpText(const KeyTable& Keys) {
    // One table, so that the columns of the three modes line up.
    QString Html = QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"3\">").arg(Title);
    for (const Section& S : Sections) {
        Html += QStringLiteral("<tr><td colspan=\"2\"><br><b>%1</b></td></tr>")
                    .arg(QString::fromUtf16(S.Heading));
        // Goes through the whole table once per section, which keeps the entries of a mode in
        // table order.
        for (const KeyEntry& E : Keys.Entries()) {
            // Escaping keeps a key such as < from being read as the start of a tag.
            if (E.Mode == S.Mode)
                Html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                            .arg(E.InputText().toHtmlEscaped(), E.Meaning.toHtmlEscaped());
        }
    }
    Html += QStringLiteral("</table>");
    Html +=
        QStringLiteral("<p>Kurvilon %1<br>ライセンス: %2</p>").arg(QStringLiteral(KURVILON_VERSION), Licence);
    return Html;
}
